/*
 * Shows the program's boxes with Qt dialogs and hands addresses and program names to the desktop.
 * Message, query and about boxes live on the stack and run in exec(), a nested event loop: the
 * caller waits until the box closes, while timers and other events still run. The active window at
 * that moment becomes the parent. m_timed is the one piece of state shared between calls:
 * showTimedMessage sets it, and closeTimedMessage, called from within that nested loop, uses it to
 * end the wait.
 */
#include "platform/widgetui.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace platform {
namespace {
// Room for the buttons and margins of a window's title bar.
constexpr int kCaptionButtons = 160;

// "Audio (*.wav)|*.wav|Sound |*.wav" -> "Audio (*.wav);;Sound  (*.wav)"
QString qtFilter(const QString &filter)
{
    // Names and patterns alternate, so the loop takes them in pairs; a last part without a partner
    // is dropped.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts.at(i);
        const QString pattern = parts.at(i + 1);
        // Qt reads the patterns from the parentheses in the name and separates them by blanks. A
        // name without any gets them added: "Sound" with "*.wav;*.mp3" becomes "Sound (*.wav
        // *.mp3)".
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (%1)").arg(QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')));
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}
} // namespace

void WidgetUi::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kApplicationTitle), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void WidgetUi::showTimedMessage(const QString &text, int ms)
{
    // A second timed message is dropped, not queued, while the first is open.
    if (m_timed)
        return;
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kApplicationTitle), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // The box is the timer's context object: if the user closes it early, its destruction cancels
    // the timer and the captured reference is never used afterwards.
    QTimer::singleShot(ms, &box, [&box] { box.done(QMessageBox::Ok); });
    // The QPointer turns null when the box is destroyed at the end of this method, so the next
    // timed message can open without a reset here.
    m_timed = &box;
    box.exec();
}

void WidgetUi::closeTimedMessage()
{
    if (m_timed)
        m_timed->done(QMessageBox::Ok);
}

bool WidgetUi::inputQuery(const QString &caption, const QString &prompt, QString &value, int maxLength)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    // QInputDialog has no length setting of its own, so the limit goes on its line edit. A preset
    // value longer than maxLength is cut to it.
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setMaxLength(maxLength);
    // On cancel the caller's value stays as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

QString WidgetUi::openFile(const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), qtFilter(filter));
}

AboutBox::AboutBox(const QString &application, const QString &author, const QIcon &icon, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(application);
    setWindowIcon(icon);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("AboutIcon"));
    picture->setPixmap(icon.pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);
    auto *name = new QLabel(application, this);
    name->setObjectName(QStringLiteral("AboutName"));
    QFont big = name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    name->setFont(big);
    auto *line = new QLabel(author, this);
    line->setObjectName(QStringLiteral("AboutAuthor"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(line);
    texts->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(buttons);
    // The desktop draws the caption in a bold face beside its own buttons; a narrow box would
    // show only its first letters.
    QFont captionFont = font();
    captionFont.setBold(true);
    const int caption = QFontMetrics(captionFont).horizontalAdvance(application);
    // The layout is filled by now, so sizeHint() covers the contents. A caption 200 pixels wide
    // asks for at least 360; wider contents win.
    setMinimumWidth(std::max(caption + kCaptionButtons, sizeHint().width()));
}

void WidgetUi::showAbout(const QString &application, const QString &author)
{
    AboutBox box(application, author, QApplication::windowIcon(), QApplication::activeWindow());
    box.exec();
}

void WidgetUi::openAddress(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address));
}

void WidgetUi::startProgram(const QString &program)
{
    // The whole text names the program file, blanks and all; it takes no arguments.
    QProcess::startDetached(program, {});
}

} // namespace platform
