#include "platform/session.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {
int g_pipe[2] = {-1, -1};

void onTerm(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &byte, 1);
}
} // namespace

SessionWatcher::SessionWatcher(QObject *parent)
    : QObject(parent)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Saving is all this request asks: the session may go on, and the end comes as a quit.
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { Q_EMIT saveRequested(); });
        app->installEventFilter(this);
    }
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) == 0) {
        ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
        struct sigaction sa = {};
        sa.sa_handler = onTerm;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &sa, nullptr);
    }
    if (g_pipe[0] >= 0) {
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SessionWatcher::onSignalPipe);
    }
}

SessionWatcher::~SessionWatcher() = default;

bool SessionWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // The session manager's quit would close every window, which the main window refuses.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        Q_EMIT sessionEnding(true);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SessionWatcher::onSignalPipe()
{
    // One signal, one end request: the first one may hold a box open, in whose loop the
    // notifier fires again for the next one.
    char byte;
    if (::recv(g_pipe[0], &byte, 1, MSG_DONTWAIT) == 1)
        Q_EMIT sessionEnding(true);
}

} // namespace platform
