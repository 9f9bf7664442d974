#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QList>
#include <QSslCertificate>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

class QSslSocket;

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
// handling its events meanwhile; each reply has one deadline from the moment its command was
// sent, and what the server sends is bounded in line length and message size.
//
// The session is encrypted from the start on port 995; on any other port the client asks for
// the server's capabilities (CAPA) and switches to TLS (STLS) when the server offers it. The
// server's certificate is checked against the system's authorities before the user name and
// password are sent; a server that offers no TLS is spoken to in plain text.
class Pop3Client : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 110;
    static constexpr quint16 kEncryptedPort = 995;
    static constexpr int kDefaultTimeoutMs = 120000;
    // Headers are handed over this many messages at a time; with PIPELINING at most two such
    // batches of commands travel before their replies are read. Each batch costs a repaint of
    // the header list where it is shown, and a thousand headers take the server some 30 ms.
    static constexpr int kPipelineBatch = 500;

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
    // The port spoken to in TLS from the start: 995, or a test server's own.
    void setEncryptedPort(quint16 port) { m_encryptedPort = port; }
    // Authorities trusted besides the system's. Only tests use it (a server of their own with
    // a certificate they made); the program also takes them from the PEM file named by
    // VELASTRIN_TEST_CA, which is only ever set by the test scripts.
    void addAuthorities(const QList<QSslCertificate> &authorities) { m_authorities += authorities; }

    // Splits "host:port"; a bare name, or one the colon would not split cleanly, takes port 110.
    static void splitHost(const QString &text, QString &host, quint16 &port);

    bool connected() const;
    // Whether the open session runs over TLS, and whether its server takes pipelined commands.
    bool encrypted() const;
    bool pipelining() const { return m_pipelining; }
    // Connects, reads the greeting, sets up TLS as the server allows and logs in.
    void connectAndLogin();
    // STAT: how many messages wait.
    int count();
    // TOP k 0: the header lines of message k.
    QByteArray header(int k);
    // LIST k: its size in bytes, -1 when the reply gives none.
    qint64 size(int k);
    // TOP k 0 then LIST k for each message k from `first` to `last`, in order, handed over in
    // batches of kPipelineBatch messages as each batch has come. Where the server offers
    // PIPELINING the commands go without waiting for each reply, and the next batch is on its
    // way while `batch` handles one; the deadline of each batch counts from when it was sent.
    struct Listed
    {
        QByteArray header;
        qint64 size = -1;
    };
    using Batch = std::function<void(int first, const QList<Listed> &listed)>;
    void headers(int first, int last, const Batch &batch);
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

    Reply command(const QByteArray &line);
    void send(const QByteArray &lines);
    QList<Listed> readListed(int first, int last);
    Reply readStatus();
    Reply statusOf(QByteArrayView line);
    QByteArray readLine();
    // The next line without its line end, where it lies in the buffer until the next read.
    std::pair<const char *, qsizetype> takeLine();
    QByteArray readMultiline();
    void readCapabilities();
    void startTls(const QString &host);
    [[noreturn]] void failConnection(const QString &message);
    [[noreturn]] static void failReply(const Reply &reply);
    [[noreturn]] void failTls(const QString &host);
    void waitFor(const char *what, const std::function<bool()> &done);
    void requireConnected() const;
    static qint64 sizeOf(const Reply &reply);

    QSslSocket *m_socket = nullptr;
    QTimer m_deadline; // the reply awaited, from the moment its command went
    QTimer m_aheadDeadline; // the batch sent while the one before it is read
    QByteArray m_buffer;
    qsizetype m_pos = 0; // where the unread part of the buffer starts
    QString m_host;
    QString m_user;
    QString m_password;
    Limits m_limits;
    quint16 m_encryptedPort = kEncryptedPort;
    QList<QSslCertificate> m_authorities;
    bool m_pipelining = false;
    bool m_stls = false;
};

} // namespace mail
