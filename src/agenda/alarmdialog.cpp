/*
 * Shows one due task in a small window that stays on top, and lets the user postpone or finish it.
 * The constructor builds the controls and connects the buttons; Set_DATOS must then supply the
 * task before a button is used. The click handlers pass the stored date and hour, not the task's
 * text, to the agenda functions along with the table. Each handler ends by closing the window,
 * which also deletes it.
 */
#include "agenda/alarmdialog.h"

#include "agenda/reminders.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/maskedit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {
const QColor kFondo(248, 255, 100);
constexpr int kAltoPanel = 44;
constexpr int kMinutosIniciales = 5;
} // namespace

// Qt::Window makes it a window of its own even with an owner. The customize hint with only the
// title hint asks for a title bar without a close button.
TForm2::TForm2(agenda::TaskTable &tabla, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_tabla(tabla)
{
    setObjectName(QStringLiteral("Form2"));
    // The object deletes itself once closed, so it must be created with new and not used after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Alarma:"));
    setFixedSize(kAncho, kAlto);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFondo);
    setPalette(pal);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    setCursor(Qt::IBeamCursor);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 0, kAncho, kAlto - kAltoPanel);
    Label1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    Label1->setWordWrap(true);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    QFont lf(QStringLiteral("Arial"));
    lf.setPixelSize(16);
    Label1->setFont(lf);
    // Task text is the user's own, so anything in it that looks like markup is shown as typed.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setCursor(Qt::CrossCursor);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, kAlto - kAltoPanel, kAncho, kAltoPanel);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    QPalette pp = Panel1->palette();
    // Without its own colour the panel would inherit the yellow set on the window above.
    pp.setColor(QPalette::Window, pp.color(QPalette::ToolTipBase));
    Panel1->setPalette(pp);

    Label2 = new QLabel(QStringLiteral("Minutos"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(4, 2, 50, 14);
    // Two places, each a digit or a sign, neither required; the text keeps no literals.
    MaskEdit1 = new platform::MaskEdit(QStringLiteral("##;_"), false, Panel1);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setMaxLength(2);
    MaskEdit1->setGeometry(4, 18, 30, 21);
    UpDown1 = new platform::UpDown(0, 59, kMinutosIniciales, true, MaskEdit1, Panel1);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(34, 18, 16, 21);
    // The same constant starts the arrows and the field, so both begin at 5.
    MaskEdit1->setText(QString::number(kMinutosIniciales));

    auto button = [this](const char *name, const QString &caption, int x) {
        auto *b = new QPushButton(caption, Panel1);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 10, 64, 25);
        return b;
    };
    Button2 = button("Button2", QStringLiteral("&Aplazar"), 56);
    Button1 = button("Button1", QStringLiteral("&Terminar"), 124);
    Button3 = button("Button3", QString::fromUtf8("&Períodica"), 192);
    // Each call places the second control right after the first, so the calls must run in this
    // order to form one chain from the minutes to the arrows.
    setTabOrder(MaskEdit1, Button2);
    setTabOrder(Button2, Button1);
    setTabOrder(Button1, Button3);
    setTabOrder(Button3, UpDown1);
    UpDown1->setFocusPolicy(Qt::StrongFocus);
    UpDown1->setFocus();

    // Exceptions must not pass through Qt's event loop, so the handlers run inside guard.
    connect(Button2, &QPushButton::clicked, this, [this] { platform::ErrorReport::guard([this] { Button2Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { platform::ErrorReport::guard([this] { Button1Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { platform::ErrorReport::guard([this] { Button3Click(); }); });
    FormCreate();
}

// The title carries the time the window was created, not the hour of the task.
void TForm2::FormCreate()
{
    setWindowTitle(QStringLiteral("AVISO:") + platform::timeToStr(platform::Clock::now().time()));
}

// Only the task's text is shown; date and hour are kept as given for the button handlers.
void TForm2::Set_DATOS(const QString &tarea, const QString &fecha, const QString &hora)
{
    m_tarea = tarea;
    m_fecha = fecha;
    m_hora = hora;
    Label1->setText(tarea);
}

// Postpones from the present moment, not from the task's own hour: 5 minutes chosen at 10:58 give
// 11:03.
void TForm2::Button2Click()
{
    // The corrected value goes back into the field first, so the user sees the minutes that are
    // then read and applied.
    const QString tope = agenda::topeMinutos(MaskEdit1->maskedText());
    if (tope != MaskEdit1->maskedText())
        MaskEdit1->setText(tope);
    const int minutos = platform::strToInt(MaskEdit1->maskedText());
    agenda::aplazar(m_tabla, m_fecha, m_hora, platform::Clock::now().addSecs(qint64(minutos) * 60));
    close();
}

void TForm2::Button1Click()
{
    agenda::terminar(m_tabla, m_fecha, m_hora);
    close();
}

void TForm2::Button3Click()
{
    close();
}

// Describes the window in one line of text; the minutes are those in the field now, which
// Button2Click may still correct.
QString TForm2::printable() const
{
    return QStringLiteral("\"%1\" task \"%2\" %3 %4 at %5,%6 minutes \"%7\"")
        .arg(windowTitle(), m_tarea, m_fecha, m_hora)
        .arg(x())
        .arg(y())
        .arg(MaskEdit1->maskedText());
}
