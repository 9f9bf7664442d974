#pragma once

#include "platform/ui.h"

#include <QDialog>
#include <QPointer>

class QIcon;
class QMessageBox;

namespace platform {

// The about box: the program's icon, its name and version, the line naming the author and an OK
// button; wide enough for the desktop to show its whole caption.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    AboutBox(const QString &application, const QString &author, const QIcon &icon, QWidget *parent = nullptr);
};

// The boxes of the desktop: QMessageBox, QInputDialog and QFileDialog; addresses go to
// QDesktopServices and programs to QProcess.
class WidgetUi : public Ui
{
public:
    void showMessage(const QString &text) override;
    void showTimedMessage(const QString &text, int ms) override;
    void closeTimedMessage() override;
    bool inputQuery(const QString &caption, const QString &prompt, QString &value, int maxLength) override;
    QString openFile(const QString &filter) override;
    void showAbout(const QString &application, const QString &author) override;
    void openAddress(const QString &address) override;
    void startProgram(const QString &program) override;

private:
    QPointer<QMessageBox> m_timed;
};

} // namespace platform
