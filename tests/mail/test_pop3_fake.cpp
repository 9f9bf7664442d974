// The POP3 client against small servers of the test's own, for what a real server rarely does:
// the exact commands sent, odd replies, hostile input, a dropped or silent connection.
#include "mail/pop3client.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

bool velastrinNeedsPop3Server()
{
    return false;
}

using mail::Pop3Client;
using mail::Pop3Error;

namespace {
// Greets each connection and answers every command line through a script; keeps what it heard.
class FakeServer : public QTcpServer
{
public:
    using Answer = std::function<void(QTcpSocket *, const QByteArray &command)>;

    explicit FakeServer(QByteArray greeting, Answer answer)
        : m_greeting(std::move(greeting))
        , m_answer(std::move(answer))
    {
        EXPECT_TRUE(listen(QHostAddress::LocalHost));
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                if (!m_greeting.isEmpty())
                    s->write(m_greeting);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    while (s->canReadLine()) {
                        const QByteArray line = s->readLine().trimmed();
                        heard.append(line);
                        m_answer(s, line);
                    }
                });
            }
        });
    }

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
    QList<QByteArray> heard;

private:
    QByteArray m_greeting;
    Answer m_answer;
};

// A well-behaved mailbox of two messages, one of them with a line that starts with a dot.
void mailbox(QTcpSocket *s, const QByteArray &c)
{
    if (c.startsWith("USER") || c.startsWith("PASS"))
        s->write("+OK\r\n");
    else if (c == "STAT")
        s->write("+OK 2 320\r\n");
    else if (c == "TOP 1 0")
        s->write("+OK\r\nSubject: uno\r\n\r\n.\r\n");
    else if (c == "LIST 1")
        s->write("+OK 1 120\r\n");
    else if (c == "LIST 2")
        s->write("+OK 2\r\n");
    else if (c == "RETR 1")
        s->write("+OK 120 octets\r\nSubject: uno\r\n\r\n..punto\r\n.\r\n");
    else if (c == "RETR 2")
        s->write("-ERR no such message\r\n");
    else if (c == "QUIT")
        s->write("+OK bye\r\n");
    else
        s->write("-ERR unknown command\r\n");
}

Pop3Client::Limits quick()
{
    Pop3Client::Limits l;
    l.timeoutMs = 300;
    l.lineBytes = 4096;
    l.messageBytes = 64 * 1024;
    return l;
}

void expectFailure(const std::function<void()> &f, const char *says)
{
    try {
        f();
        ADD_FAILURE() << "no error";
    } catch (const Pop3Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String(says))) << e.message().toStdString();
    }
}
} // namespace

TEST(Pop3Fake, ASessionSendsOnlyCommandsThatLook)
{
    FakeServer server("+OK ready\r\n", mailbox);
    Pop3Client pop;
    pop.setLimits(quick());
    pop.setHost(server.address());
    pop.setUsername(QStringLiteral("ana"));
    pop.setPassword(QStringLiteral("s3creto"));
    pop.connectAndLogin();
    EXPECT_TRUE(pop.connected());
    EXPECT_EQ(pop.count(), 2);
    EXPECT_EQ(pop.header(1), QByteArray("Subject: uno\r\n\r\n"));
    EXPECT_EQ(pop.size(1), 120);
    EXPECT_EQ(pop.size(2), -1) << "a reply without a size";
    EXPECT_EQ(pop.retrieve(1), QByteArray("Subject: uno\r\n\r\n.punto\r\n")) << "dot-stuffing undone";
    EXPECT_EQ(pop.retrieve(2), std::nullopt) << "-ERR to RETR is no failure";
    pop.disconnect();
    EXPECT_FALSE(pop.connected());
    // The QUIT arrives without the client waiting for it.
    for (int i = 0; i < 200 && !server.heard.contains("QUIT"); ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(server.heard, (QList<QByteArray>{"USER ana", "PASS s3creto", "STAT", "TOP 1 0", "LIST 1", "LIST 2",
                                               "RETR 1", "RETR 2", "QUIT"}));
}

TEST(Pop3Fake, RefusalsCarryTheServersOwnText)
{
    FakeServer server("+OK ready\r\n", [](QTcpSocket *s, const QByteArray &c) {
        if (c.startsWith("USER"))
            s->write("+OK\r\n");
        else if (c.startsWith("PASS"))
            s->write("-ERR [AUTH] Authentication failed.\r\n");
        else
            s->write("-ERR [IN-USE] Mailbox locked\r\n");
    });
    Pop3Client pop;
    pop.setLimits(quick());
    pop.setHost(server.address());
    expectFailure([&] { pop.connectAndLogin(); }, "[AUTH] Authentication failed.");
    EXPECT_TRUE(pop.connected()) << "left for the next check to close";
    expectFailure([&] { pop.count(); }, "[IN-USE] Mailbox locked");
    expectFailure([&] { pop.header(1); }, "[IN-USE] Mailbox locked");
    expectFailure([&] { pop.size(1); }, "[IN-USE] Mailbox locked");
}

TEST(Pop3Fake, HostileOrBrokenServersEndTheSessionWithAClearError)
{
    struct Case
    {
        const char *what;
        QByteArray greeting;
        FakeServer::Answer answer;
        std::function<void(Pop3Client &)> run;
        const char *says;
    };
    auto login = [](Pop3Client &p) { p.connectAndLogin(); };
    auto retrieve = [](Pop3Client &p) {
        p.connectAndLogin();
        p.retrieve(1);
    };
    auto okThen = [](std::function<void(QTcpSocket *)> after) {
        return [after](QTcpSocket *s, const QByteArray &c) {
            if (c.startsWith("RETR"))
                after(s);
            else
                s->write("+OK\r\n");
        };
    };
    // An endless line: more and more bytes, never a line end.
    auto endless = [](QTcpSocket *s) {
        auto *t = new QTimer(s);
        QObject::connect(t, &QTimer::timeout, s, [s] { s->write(QByteArray(1024, 'A')); });
        t->start(1);
    };
    const Case cases[] = {
        {"huge greeting", "+OK " + QByteArray(10000, 'A'), [](QTcpSocket *, const QByteArray &) {}, login,
         "longer than 4096"},
        {"endless reply", "+OK hi\r\n", okThen(endless), retrieve, "longer than 4096"},
        {"a message over the size bound", "+OK hi\r\n",
         okThen([](QTcpSocket *s) {
             s->write("+OK\r\n");
             for (int i = 0; i < 100; ++i)
                 s->write(QByteArray(1000, 'x') + "\r\n");
         }),
         retrieve, "larger than"},
        {"garbage greeting", "HELLO THERE\r\n", [](QTcpSocket *, const QByteArray &) {}, login, "Unexpected answer"},
        {"closes after the greeting", "+OK hi\r\n", [](QTcpSocket *s, const QByteArray &) { s->disconnectFromHost(); },
         login, "closed the connection"},
        {"closes in the middle of a message", "+OK hi\r\n",
         okThen([](QTcpSocket *s) {
             s->write("+OK\r\nSubject: a\r\n");
             s->disconnectFromHost();
         }),
         retrieve, "closed the connection"},
        {"silent", "", [](QTcpSocket *, const QByteArray &) {}, login, "time-out"},
        {"count without a number", "+OK hi\r\n",
         [](QTcpSocket *s, const QByteArray &c) { s->write(c == "STAT" ? "+OK many\r\n" : "+OK\r\n"); },
         [](Pop3Client &p) {
             p.connectAndLogin();
             p.count();
         },
         "Unexpected answer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeServer server(c.greeting, c.answer);
        Pop3Client pop;
        pop.setLimits(quick());
        pop.setHost(server.address());
        expectFailure([&] { c.run(pop); }, c.says);
        EXPECT_FALSE(pop.connected()) << "the broken session is closed";
    }
}

TEST(Pop3Fake, ConnectionFailuresAndLineBreaksInFields)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    Pop3Client pop;
    pop.setLimits(quick());
    pop.setHost(QStringLiteral("127.0.0.1:%1").arg(port));
    expectFailure([&] { pop.connectAndLogin(); }, "refused");
    pop.setHost(QStringLiteral("no-such-host.invalid"));
    expectFailure([&] { pop.connectAndLogin(); }, "");
    expectFailure([&] { pop.count(); }, "Not connected");

    FakeServer server("+OK ready\r\n", mailbox);
    pop.setHost(server.address());
    pop.setUsername(QStringLiteral("ana\r\nDELE 1"));
    expectFailure([&] { pop.connectAndLogin(); }, "line break");
    EXPECT_FALSE(server.heard.contains("DELE 1"));
}

TEST(Pop3Fake, HostNamesWithAndWithoutPort)
{
    struct Case
    {
        const char *text;
        const char *host;
        quint16 port;
    };
    const Case cases[] = {
        {"pop.example.org", "pop.example.org", 110}, {"pop.example.org:1110", "pop.example.org", 1110},
        {"127.0.0.1:995", "127.0.0.1", 995},          {"host:", "host:", 110},
        {"host:0", "host:0", 110},                    {"host:70000", "host:70000", 110},
        {"host:12ab", "host:12ab", 110},              {"::1", "::1", 110},
        {"[::1]:2110", "::1", 2110},                  {"[::1]", "::1", 110},
    };
    for (const Case &c : cases) {
        QString host;
        quint16 port = 0;
        Pop3Client::splitHost(QLatin1String(c.text), host, port);
        EXPECT_EQ(host, QLatin1String(c.host)) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}
