#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Tells the main window that the desktop session is ending: the session manager's request to
// save before logging out or shutting down, and SIGTERM. Each arrives as sessionEnding(true),
// the counterpart of the system's end-of-session message.
class SessionWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SessionWatcher(QObject *parent = nullptr);
    ~SessionWatcher() override;

Q_SIGNALS:
    void sessionEnding(bool reallyEnding);

private:
    void onSignalPipe();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
