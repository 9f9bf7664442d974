#pragma once

#include "platform/ui.h"

#include <QPointer>

class QMessageBox;

namespace platform {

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
