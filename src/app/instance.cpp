/*
 * Lets one assistant run per program folder, using a lock file and a local socket whose paths
 * share a base made from the folder. Call first() before the rest: if it succeeds, answer() serves
 * later starts; if it fails, askToShow() sends one line to the running assistant and waits for it
 * to hang up.
 */
#include "app/instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {
const QByteArray kShow("muestra\n");
// A later start may come while the first one is still starting and not yet answering.
constexpr int kReachMs = 20000;
constexpr int kRetryMs = 100;
} // namespace

AssistantInstance::AssistantInstance(const QString &programFolder, QObject *parent)
    : QObject(parent)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    // canonicalPath resolves links and "..", so different spellings of one folder give the same
    // lock. It is empty for a folder that does not exist, and then the path is hashed as given.
    const QByteArray folder = QDir(programFolder).canonicalPath().toUtf8();
    // Sixteen hex digits whatever the folder's length, which matters because Unix limits a socket
    // path to about a hundred bytes.
    const QByteArray hash = QCryptographicHash::hash(folder.isEmpty() ? programFolder.toUtf8() : folder,
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(16);
    m_base = runtime + QStringLiteral("/velastrin-") + QString::fromLatin1(hash);
}

AssistantInstance::~AssistantInstance()
{
    if (m_server)
        m_server->close();
}

bool AssistantInstance::first()
{
    m_lock = std::make_unique<QLockFile>(lockPath());
    m_lock->setStaleLockTime(0); // stale only when its process is gone
    // Zero means do not wait. The lock is held as long as m_lock lives.
    return m_lock->tryLock(0);
}

bool AssistantInstance::askToShow()
{
    const QDeadlineTimer deadline(kReachMs);
    while (!deadline.hasExpired()) {
        // A fresh socket for each try, until one connects or the deadline passes.
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(1000)) {
            socket.write(kShow);
            if (!socket.waitForBytesWritten(2000))
                return false;
            // The answer is the running assistant closing the connection once its window is up.
            socket.waitForDisconnected(5000);
            // Once the request is written it counts as delivered, even if the other side has not
            // hung up within five seconds.
            return true;
        }
        QThread::msleep(kRetryMs);
    }
    return false;
}

void AssistantInstance::answer(std::function<void()> show)
{
    // Call answer() only while holding the lock: removing the socket of a live assistant would cut
    // it off from later starts.
    QLocalServer::removeServer(socketPath()); // a socket left by a run that crashed
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath()))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this, show] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, s, [s, show] {
                // The line may arrive in pieces; nothing is read until its line end is there.
                if (!s->canReadLine())
                    return;
                if (s->readLine() == kShow)
                    show();
                // Hanging up after `show` has run is what tells askToShow that the window is up. A
                // different line is hung up on without showing anything.
                s->disconnectFromServer();
            });
        }
    });
}
