#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class QTcpSocket;

namespace mail {

// A POP3 exchange that failed: the server's own text for a "-ERR" reply, else what went wrong
// with the connection.
class Pop3Error : public platform::Error
{
public:
    using Error::Error;
};

// A POP3 client (RFC 1939) that only looks at mail: it logs in with USER and PASS, counts,
// fetches headers, sizes and whole messages, and never sends a command that deletes or changes
// anything. Every call waits for its reply in a local event loop, so the window goes on
// handling its events meanwhile; each wait has a time-out, and what the server sends is bounded
// in line length and message size.
class Pop3Client : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 110;
    static constexpr int kDefaultTimeoutMs = 120000;

    struct Limits
    {
        int timeoutMs = kDefaultTimeoutMs; // for the connection and for every reply
        int lineBytes = 64 * 1024;         // one line of a reply
        qint64 messageBytes = 64 * 1024 * 1024; // a whole reply of several lines
    };

    explicit Pop3Client(QObject *parent = nullptr);
    ~Pop3Client() override;

    // The server as an account names it: a host name or address, optionally ":port".
    void setHost(const QString &host) { m_host = host; }
    void setUsername(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    void setLimits(const Limits &limits) { m_limits = limits; }
    QString host() const { return m_host; }

    // Splits "host:port"; a bare name, or one the colon would not split cleanly, takes port 110.
    static void splitHost(const QString &text, QString &host, quint16 &port);

    bool connected() const;
    // Connects, reads the greeting and logs in.
    void connectAndLogin();
    // STAT: how many messages wait.
    int count();
    // TOP k 0: the header lines of message k.
    QByteArray header(int k);
    // LIST k: its size in bytes, -1 when the reply gives none.
    qint64 size(int k);
    // RETR k: the whole message; nothing when the server answers "-ERR".
    std::optional<QByteArray> retrieve(int k);
    // Sends QUIT without waiting for the answer and closes the connection.
    void disconnect();

private:
    struct Reply
    {
        bool ok = false;
        QString text; // after "+OK " or "-ERR "
    };

    Reply command(const QByteArray &line, bool sensitive = false);
    Reply readStatus();
    QByteArray readLine();
    QByteArray readMultiline();
    [[noreturn]] void failConnection(const QString &message);
    [[noreturn]] static void failReply(const Reply &reply);
    void waitForData(const char *what);
    void requireConnected() const;

    QTcpSocket *m_socket = nullptr;
    QByteArray m_buffer;
    QString m_host;
    QString m_user;
    QString m_password;
    Limits m_limits;
};

} // namespace mail
