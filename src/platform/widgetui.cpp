#include "platform/widgetui.h"

#include <QApplication>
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
// "Audio (*.wav)|*.wav|Sound |*.wav" -> "Audio (*.wav);;Sound  (*.wav)"
QString qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts.at(i);
        const QString pattern = parts.at(i + 1);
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
    if (m_timed)
        return;
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kApplicationTitle), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    QTimer::singleShot(ms, &box, [&box] { box.done(QMessageBox::Ok); });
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
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setMaxLength(maxLength);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

QString WidgetUi::openFile(const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), qtFilter(filter));
}

void WidgetUi::showAbout(const QString &application, const QString &author)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(application);
    box.setText(application);
    box.setInformativeText(author);
    box.setIconPixmap(QApplication::windowIcon().pixmap(48, 48));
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
