/*
 * Builds the main window in code at fixed design positions, with its tray icon and menu, and keeps
 * the layout fitted as sizes change. Click handlers are registered by object name, so a real mouse
 * click and a call to clickControl run the same function inside the error guard. A window resize
 * changes the page control, whose own resize refits the reminder page and then the grid's
 * description column. While the pages are hidden, fitPages does that work directly.
 */
#include "app/mainwindow.h"

#include "app/formwidgets.h"
#include "app/trayimages.h"
#include "platform/calendar/plannercalendar.h"
#include "platform/calendar/plannercalendargroup.h"
#include "platform/calendar/yearplanner.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/grid.h"
#include "platform/pagecontrol.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>

// Points at the live form: set by the constructor, null before it and after the destructor.
TForm1 *Form1 = nullptr;

using formwidgets::button;

namespace {
constexpr int kDesignWidth = 796;
constexpr int kDesignHeight = 537;
constexpr int kLeftColumn = 217;
// The page control as drawn, and what on the reminder page follows its width.
constexpr int kDesignPagesWidth = 583;
constexpr int kDesignDescriptionWidth = 559;
// Drawn width of the reminder page's title and of its task grid.
constexpr int kDesignPageWidth = 575;
// The page control was drawn 3 pixels past the window's right edge, and keeps that as it stretches.
constexpr int kPagesLeft = 216;
// 216 + 583 - 796 = 3.
constexpr int kPagesPastRight = kPagesLeft + kDesignPagesWidth - kDesignWidth;
// What the task grid's description column leaves to the other columns, as drawn.
constexpr int kDescriptionMargin = 187;

// The order is that of `pages`: index 0 is the reminder page, 3 the mail page, 5 the character
// page. The texts are read as Latin-1, so keep them plain ASCII.
const char *const kPageCaptions[10] = {"Recordatorio", "Anuario", "Calendario", "Correo", "Utilidades",
                                       "Personaje", "Personalizar", "WWW", "Traductor", "Report"};

const QString kTrayTip = QStringLiteral("(Pulsa el boton de la derecha, (Propiedades) o bien Doble click");

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
{
    // Set before anything is built, so code called while building already finds the form.
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(assistantIcon());
    buildLayout();
    buildTray();
    // Has to follow both builders, since buildLayout creates the calendar and buildTray the menu.
    Pcalendar1->setPopupMenu(PopupMenu1);
}

TForm1::~TForm1()
{
    // Cleared only if it still points here, so destroying an older form does not drop a newer one.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildLayout()
{
    // The window is not visible yet, so Qt holds the resize event back until it is shown. That
    // matters because resizeEvent uses PageControl1 and Memo2, which do not exist at this point.
    resize(kDesignWidth, kDesignHeight);
    // The layout was drawn for a small sans-serif face 11 pixels high.
    QFont small = font();
    small.setPixelSize(11);
    // Set before the children are created, so they inherit it; the larger fonts below start from
    // this one.
    setFont(small);

    // Left column: the clock, the month calendar, the view buttons, the list title, the day memo.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 0, 140, 32);
    Label1->setAlignment(Qt::AlignCenter);
    QFont clockFont = Label1->font();
    clockFont.setBold(true);
    clockFont.setPixelSize(24);
    Label1->setFont(clockFont);
    Label1->setStyleSheet(QStringLiteral("color: navy"));
    // Sends the label's mouse events through eventFilter, which looks for a handler under the name
    // Label1.
    Label1->installEventFilter(this);

    Pcalendar1 = new platform::calendar::PlannerCalendar(this);
    Pcalendar1->setObjectName(QStringLiteral("Pcalendar1"));
    Pcalendar1->setGeometry(8, 32, 209, 185);

    Button16 = button(this, "Button16", QStringLiteral("Todas las tareas"), 0, 224, 145, 25);
    Button18 = button(this, "Button18", QStringLiteral("Tareas Pendientes"), 0, 249, 145, 25);
    Button42 = button(this, "Button42", QStringLiteral("Tareas Pasadas"), 0, 274, 145, 25);
    Button46 = button(this, "Button46", QStringLiteral("Tareas Terminadas"), 0, 299, 145, 25);
    Button28 = button(this, "Button28", QStringLiteral("Hoy"), 152, 224, 57, 49);
    Button48 = button(this, "Button48", QStringLiteral("Semana"), 152, 275, 57, 49);
    Button16->setToolTip(QStringLiteral("Muestra todas las tareas (pendientes y no pendientes)"));
    Button18->setToolTip(QStringLiteral("Muestra solamente las tareas pendientes."));

    Label12 = new QLabel(this);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->setGeometry(0, 326, kLeftColumn, 16);
    Label12->setAlignment(Qt::AlignCenter);

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(0, 344, kLeftColumn, 193);
    Memo2->setReadOnly(true);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setToolTip(QString::fromUtf8("Lista de tareas del día seleccionado."));

    // Top row.
    Button37 = button(this, "Button37", QStringLiteral("<<"), 144, 0, 25, 25);
    Button54 = button(this, "Button54", QStringLiteral("||"), 168, 0, 25, 25);
    Button39 = button(this, "Button39", QStringLiteral(">>"), 192, 0, 25, 25);
    Button15 = button(this, "Button15", QStringLiteral("Salir YA!!"), 224, 0, 75, 25);
    Button38 = button(this, "Button38", QStringLiteral("Terminar"), 304, 0, 75, 25);
    Button6 = button(this, "Button6", QStringLiteral("Pagina WEB"), 392, 0, 105, 25);
    Button21 = button(this, "Button21", QStringLiteral("Acerca de"), 512, 0, 65, 25);
    Button44 = button(this, "Button44", QStringLiteral("Guarda Config."), 584, 0, 89, 25);
    Button53 = button(this, "Button53", QStringLiteral("&Donaciones"), 680, 0, 89, 25);
    Button21->setStyleSheet(QStringLiteral("color: green"));

    // The pages.
    PageControl1 = new platform::PageControl(this); // tabs on several rows, all in sight
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(kPagesLeft, 32, kDesignPagesWidth, 505);
    for (int i = 0; i < 10; ++i) {
        pages[i] = new QWidget;
        // Names count from 1 and indexes from 0, so pages[3] is TabSheet4.
        pages[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PageControl1->addTab(pages[i], QString::fromLatin1(kPageCaptions[i]));
    }
    // Lets eventFilter see the page control's resizes and refit the reminder page.
    PageControl1->installEventFilter(this);

    QWidget *recordatorio = pages[0];
    Label11 = new QLabel(recordatorio);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setGeometry(0, 176, 575, 24);
    Label11->setAlignment(Qt::AlignCenter);
    QFont titleFont = Label11->font();
    titleFont.setPixelSize(19);
    Label11->setFont(titleFont);
    Button19 = button(recordatorio, "Button19", QStringLiteral("&Eliminar las Terminadas"), 8, 428, 160, 25);
    Button20 = button(recordatorio, "Button20", QStringLiteral("E&liminar tareas ya pasadas"), 176, 428, 170, 25);
    buildEditor(recordatorio);
    buildSearchButton();
    Stringgrid2 = new platform::StringGrid(7, recordatorio);
    Stringgrid2->setObjectName(QStringLiteral("Stringgrid2"));
    Stringgrid2->setGeometry(0, 200, 575, 224);
    // Starting widths. The second is replaced by PageControl1Resize as soon as the page is fitted;
    // the other four add up to 173.
    const int widths[5] = {32, 340, 54, 45, 42};
    for (int c = 0; c < 5; ++c)
        Stringgrid2->setColumnWidth(c, widths[c]);
    // The last two columns stay in the grid without being shown, and PageControl1Resize leaves
    // them out of its sum.
    Stringgrid2->setColumnHidden(5, true);
    Stringgrid2->setColumnHidden(6, true);
    Stringgrid2->setRowsMovable(true);
    // A scroll bar that comes or goes changes the room the columns have.
    Stringgrid2->viewport()->installEventFilter(this);
    // Both grid signals lead to Stringgrid2SelectCell. The lambdas copy column and row, and the
    // call runs inside the error guard, as the other handlers here do.
    connect(Stringgrid2, &platform::StringGrid::cellChosen, this, [this](int column, int row) {
        platform::ErrorReport::guard([=, this] { Stringgrid2SelectCell(column, row); });
    });
    // The editor's task is the row the user sees current, however the row was reached.
    connect(Stringgrid2, &platform::StringGrid::currentRowMoved, this, [this](int column, int row) {
        platform::ErrorReport::guard([=, this] { Stringgrid2SelectCell(column, row); });
    });

    buildCalendars();

    stringgrid3 = new platform::StringGrid(5, pages[3]);
    stringgrid3->setObjectName(QStringLiteral("stringgrid3"));
    stringgrid3->setGeometry(8, 8, 200, 160);

    ComboBox1 = new QComboBox(pages[5]);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setGeometry(8, 24, 145, 24);


    Timer1 = new platform::Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Milliseconds: Timer1 works in seconds, Timer2 below in minutes.
    Timer1->setInterval(1000);
    connect(Timer1, &platform::Timer::timeout, this, [this] { platform::ErrorReport::guard([this] { Timer1Timer(); }); });
    Timer2 = new platform::Timer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(60000);
    connect(Timer2, &platform::Timer::timeout, this, [this] { platform::ErrorReport::guard([this] { Timer2Timer(); }); });
    buildSettingsControls();
    buildCharacterControls();
    buildClockButtons();

    // Some of these buttons, such as Button11, are not created in this method, so binding waits
    // until the build helpers above have run.
    bindClick(Button15, [this] { Button15Click(); });
    bindClick(Button38, [this] { Button38Click(); });
    bindClick(Button19, [this] { Button19Click(); });
    bindClick(Button20, [this] { Button20Click(); });
    bindClick(Button11, [this] { Button11Click(); });
    bindClick(Button12, [this] { Button12Click(); });
    bindClick(Button13, [this] { Button13Click(); });
    bindClick(Button25, [this] { Button25Click(); });
    bindClick(Button17, [this] { Button17Click(); });
    bindClick(Button16, [this] { Button16Click(); });
    bindClick(Button42, [this] { Button42Click(); });
    bindClick(Button46, [this] { Button46Click(); });
    bindClick(Button48, [this] { Button48Click(); });
    bindClick(Button28, [this] { Button28Click(); });
    bindClick(Button18, [this] { Button18Click(); });
    bindClick(Button44, [this] { Button44Click(); });
    bindClick(Button37, [this] { Button37Click(); });
    bindClick(Button39, [this] { Button39Click(); });
    bindClick(Button54, [this] { Button54Click(); });
    buildWebControls();
    buildMailControls();
    buildVoiceCommandControls();
}

void TForm1::buildTray()
{
    // Creating the icon does not show it; oculta and alEmpezar make it visible.
    antTaskbarIcon1 = new QSystemTrayIcon(this);
    antTaskbarIcon1->setObjectName(QStringLiteral("antTaskbarIcon1"));
    antTaskbarIcon1->setToolTip(kTrayTip);
    antTaskbarIcon1->setIcon(trayImage(0));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    struct Item
    {
        const char *name;
        const char *caption;
        std::function<void()> run;
    };
    // The position in this list matters: PopupMenu1Popup enables or disables entry 0, so "Mostrar"
    // has to stay first.
    const Item items[8] = {
        {"smMostrar1", "&Mostrar", [this] { Button1Click(); }},
        {"smPortapapels1", "&Leer Portapapeles", [this] { Button9Click(); }},
        {"smPrograma1", "&Programa", [this] { muestra(); }},
        {"smCorreo1", "&Correo", [this] { Button8Click(); }},
        {"smTareashoy1", "&Tareas hoy", [this] { Button28Click(); }},
        {"smHora1", "&Hora", [this] { Button2Click(); }},
        {"smSalirya1", "&Salir ya!!", [this] { Button15Click(); }},
        {"smAdios1", "&Adios", [this] { Button38Click(); }},
    };
    for (int i = 0; i < 8; ++i) {
        QAction *a = PopupMenu1->addAction(QString::fromUtf8(items[i].caption));
        a->setObjectName(QLatin1String(items[i].name));
        // `items` ends with this method, so the click table and the connection each keep their own
        // copy of the function.
        auto run = items[i].run;
        // Registers the entry under its action name, so clickControl can run a menu command as it
        // does a button.
        m_clicks.insert(a->objectName(), run);
        connect(a, &QAction::triggered, this, [run] { platform::ErrorReport::guard(run); });
        menuItems[i] = a;
    }
    // Emitted just before the menu opens, so its first entry is brought up to date each time.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { platform::ErrorReport::guard([this] { PopupMenu1Popup(); }); });
    antTaskbarIcon1->setContextMenu(PopupMenu1);
    connect(antTaskbarIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        // Trigger is a single click. Where a desktop reports both for one double click, the second
        // call finds the window already showing and leaves it in place.
        if (why == QSystemTrayIcon::DoubleClick || why == QSystemTrayIcon::Trigger)
            platform::ErrorReport::guard([this] { antTaskbarIcon1DblClick(); });
    });
    m_dblClicks.insert(antTaskbarIcon1->objectName(), [this] { antTaskbarIcon1DblClick(); });
}

// The control must already have its object name, which is the key. Bind a button once: a second
// call replaces the table entry but adds another connection, and a real click would run both
// handlers.
void TForm1::bindClick(QWidget *control, std::function<void()> handler)
{
    m_clicks.insert(control->objectName(), handler);
    // Buttons use their own signal, which also covers the keyboard. Other controls have no such
    // signal in common, so their mouse events are watched by eventFilter.
    if (auto *b = qobject_cast<QPushButton *>(control))
        connect(b, &QPushButton::clicked, this, [handler] { platform::ErrorReport::guard(handler); });
    else
        control->installEventFilter(this);
}

void TForm1::bindDblClick(QWidget *control, std::function<void()> handler)
{
    m_dblClicks.insert(control->objectName(), handler);
    control->installEventFilter(this);
}

// False means that no handler is registered under the name; it says nothing about how the handler
// fared. Whether the control is enabled is not checked.
bool TForm1::clickControl(const QString &name)
{
    const auto it = m_clicks.constFind(name);
    if (it == m_clicks.constEnd())
        return false;
    platform::ErrorReport::guard(*it);
    return true;
}

bool TForm1::dblClickControl(const QString &name)
{
    // Double clicks have their own table, so a control may have a different handler for each kind.
    const auto it = m_dblClicks.constFind(name);
    if (it == m_dblClicks.constEnd())
        return false;
    platform::ErrorReport::guard(*it);
    return true;
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // Stringgrid2 is used for each filtered event, so it must exist before a watched control
    // receives one. Returning false lets the viewport handle its resize as usual.
    if (watched == Stringgrid2->viewport() && event->type() == QEvent::Resize) {
        PageControl1Resize();
        return false;
    }
    if (watched == PageControl1 && event->type() == QEvent::Resize) {
        // The order matters: the grid gets its new width first, and the column is then computed
        // from the grid.
        fitReminderPage();
        PageControl1Resize();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
        auto *me = static_cast<QMouseEvent *>(event);
        // Push buttons are left out because their clicked signal already runs the handler;
        // handling the release too would run it twice.
        if (me->button() == Qt::LeftButton && !qobject_cast<QPushButton *>(watched)) {
            // Qt sends release, double click and release again for a double click, so a control
            // found in both tables has its click handler run before and after the other one.
            const auto &table = event->type() == QEvent::MouseButtonDblClick ? m_dblClicks : m_clicks;
            const auto it = table.constFind(watched->objectName());
            if (it != table.constEnd()) {
                platform::ErrorReport::guard(*it);
                // True stops the event here, so the control itself does not see it. Without a
                // handler it goes on to the base class.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The width is measured from the page control's present left edge. At 216 in a window 796 wide,
// 796 + 3 - 216 gives the drawn 583; at 1000 it gives 787. The lower limit of 0 covers a window
// narrower than that edge.
void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pages stretch with the window; the memo with its height.
    PageControl1->resize(std::max(0, width() + kPagesPastRight - PageControl1->x()), std::max(0, height() - PageControl1->y()));
    Memo2->resize(Memo2->width(), std::max(0, height() - Memo2->y()));
    fitPages();
}

// --- tray and layout -------------------------------------------------------------------------

void TForm1::setTrayImageIndex(int index)
{
    m_trayImage = index;
    antTaskbarIcon1->setIcon(trayImage(index));
}

bool TForm1::hayBandeja() const
{
    // A probe, when set, answers in place of the desktop.
    return m_sondaBandeja ? m_sondaBandeja() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TForm1::setSondaBandeja(std::function<bool()> sonda)
{
    // Passing an empty function brings back the desktop's own answer.
    m_sondaBandeja = std::move(sonda);
}

void TForm1::alEmpezar()
{
    // Designed minimized: the assistant starts in the tray. A desktop without a notification
    // area would leave nothing on screen to reach it by, so there the window shows instead.
    if (hayBandeja()) {
        oculta();
    } else {
        antTaskbarIcon1->setVisible(true); // it appears by itself if a tray comes later
        showNormal();
    }
}

void TForm1::oculta()
{
    // The icon is shown before the window goes, so that there is something left to bring it back
    // with.
    antTaskbarIcon1->setVisible(true);
    if (hayBandeja()) {
        hide(); // no taskbar entry while in the tray
    } else if (!isMinimized()) {
        showMinimized(); // without a tray, the taskbar entry is the way back
    }
}

void TForm1::muestra()
{
    // The tray picture goes back to the first one even when the window is already on screen.
    setTrayImageIndex(0);
    // A window already showing is neither raised nor activated; only a hidden or minimized one is.
    if (isHidden() || isMinimized()) {
        showNormal();
        raise();
        activateWindow();
    }
}

void TForm1::antTaskbarIcon1DblClick()
{
    muestra();
}

void TForm1::PopupMenu1Popup()
{
    // "Mostrar" is greyed out while a loaded character is on screen. The first test keeps
    // personajeVisible from being asked when no character is loaded.
    menuItems[0]->setEnabled(!personajecargado || !personajeVisible());
}

void TForm1::Button37Click()
{
    // Spreads the pages over the left column, ending 10 pixels short of the frame's width.
    PageControl1->move(0, PageControl1->y());
    PageControl1->resize(frameGeometry().width() - 10, PageControl1->height());
    fitPages();
}

void TForm1::Button39Click()
{
    PageControl1->move(224, PageControl1->y());
    // 234 is the left edge of 224 plus the same 10 pixels, so the right edge is where
    // Button37Click puts it and only the left one moves.
    PageControl1->resize(frameGeometry().width() - 234, PageControl1->height());
    fitPages();
}

void TForm1::Button54Click()
{
    // The two target widths include the window borders, while resize takes the inside width. With
    // borders of 12 pixels in all, the wide form is 808 - 12 = 796, the design width, and the
    // narrow one 209 + 20 - 12 = 217.
    const int frame = frameGeometry().width() - width();
    if (ventanaestrecha)
        resize(808 - frame, height());
    else
        resize(Pcalendar1->width() + 20 - frame, height());
    // The flag follows the presses of this button, not the window's real width, so dragging the
    // border does not change what the next press does.
    ventanaestrecha = !ventanaestrecha;
}

// A hidden widget gets its resize event only when it is shown again, and the window lives hidden
// in the tray: the column is fitted at once instead of waiting for the event.
void TForm1::fitPages()
{
    if (!PageControl1->isVisible()) {
        fitReminderPage();
        PageControl1Resize();
    }
}

// The description field, the list title and the task grid keep their right margins as the pages
// widen or narrow.
void TForm1::fitReminderPage()
{
    // Negative when the pages are narrower than drawn. At 783 it is 200, giving a description
    // field of 759 and a title and grid of 775; near 0 the results would drop below zero, hence
    // the limits.
    const int grow = PageControl1->width() - kDesignPagesWidth;
    Edit4->resize(std::max(0, kDesignDescriptionWidth + grow), Edit4->height());
    Label11->resize(std::max(0, kDesignPageWidth + grow), Label11->height());
    Stringgrid2->resize(std::max(0, kDesignPageWidth + grow), Stringgrid2->height());
}

// The description column follows the page control's width, but never past what the grid has
// beside its other columns and its row handles: every column shows whole, with no sideways
// scrolling to reach "Avisar".
void TForm1::PageControl1Resize()
{
    // Adds up the visible columns other than the description, which takes what is left.
    int others = 0;
    for (int c = 0; c < Stringgrid2->columnCount(); ++c) {
        if (c != 1 && !Stringgrid2->isColumnHidden(c))
            others += Stringgrid2->columnWidth(c);
    }
    // The room there would be with no scroll bars.
    int room = Stringgrid2->maximumViewportSize().width();
    // A visible grid also has a real viewport, narrower when the vertical scroll bar is showing,
    // and the smaller figure counts. A hidden grid may not have been laid out yet, so its viewport
    // width is not used.
    if (Stringgrid2->isVisible())
        room = std::min(room, Stringgrid2->viewport()->width());
    // With pages 583 wide the first limit is 583 - 187 = 396. If the other columns take 173 and
    // the room is 560, the second is 387 and wins; with a room of 600 it would be 427, and 396 is
    // used.
    Stringgrid2->setColumnWidth(1, std::max(0, std::min(PageControl1->width() - kDescriptionMargin, room - others)));
}
