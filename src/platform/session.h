#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Tells the main window about the end of the desktop session. The session manager's request to
// save its data (before a logout, which may still be cancelled, or for a checkpoint) arrives as
// saveRequested(). A real end arrives as sessionEnding(true), the counterpart of the system's
// end-of-session message: the session manager's order to quit, and each SIGTERM.
// The program's own end must go through QCoreApplication::exit(): a quit request is taken for
// the session manager's.
class SessionWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SessionWatcher(QObject *parent = nullptr);
    ~SessionWatcher() override;

Q_SIGNALS:
    void saveRequested();
    void sessionEnding(bool reallyEnding);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSignalPipe();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
