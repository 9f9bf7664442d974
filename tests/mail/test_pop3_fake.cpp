// The POP3 client against small servers of the test's own, for what a real server rarely does:
// the exact commands sent, odd replies, hostile input, a dropped or silent connection.
#include "mail/pop3client.h"
#include "pop3listing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Called by the shared main() before the tests start. With false it does not look for the private
// server, so these tests run where none is installed.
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

    // The server has no thread of its own: it accepts and answers while events are handled on the
    // test's thread, which happens as the client waits for a reply.
    explicit FakeServer(QByteArray greeting, Answer answer)
        : m_greeting(std::move(greeting))
        , m_answer(std::move(answer))
    {
        // No port is given, so the system picks a free one and address() reports it; several
        // servers can listen at once.
        EXPECT_TRUE(listen(QHostAddress::LocalHost));
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                // An empty greeting sends nothing, which is how the silent server is made.
                if (!m_greeting.isEmpty())
                    s->write(m_greeting);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // One readyRead can bring several lines or half of one. Whole lines are
                    // answered in order, and an unfinished one stays in the buffer until the rest
                    // arrives.
                    while (s->canReadLine()) {
                        // Removes the line end and also blanks at the edges, so "USER " with no
                        // name is heard as "USER".
                        const QByteArray line = s->readLine().trimmed();
                        // Recorded before the answer runs, so a command is kept even when the
                        // script closes the connection on it.
                        heard.append(line);
                        m_answer(s, line);
                    }
                });
            }
        });
    }

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
    // Commands from all connections to this server, in order of arrival and without line ends.
    QList<QByteArray> heard;

private:
    QByteArray m_greeting;
    Answer m_answer;
};

// A well-behaved mailbox of two messages, one of them with a line that starts with a dot.
void mailbox(QTcpSocket *s, const QByteArray &c)
{
    // CAPA falls through to the last branch and is refused, so the client sees neither PIPELINING
    // nor STLS here. "LIST 2" leaves out the size on purpose, and "RETR 1" doubles the leading dot
    // as the protocol asks.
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
    // Small bounds let the failure cases end quickly. The tests for hostile servers depend on
    // them: their data is sized to pass 4096 bytes in a line or 64 KiB in a message.
    Pop3Client::Limits l;
    l.timeoutMs = 300;
    l.lineBytes = 4096;
    l.messageBytes = 64 * 1024;
    return l;
}

// Passes when f throws a Pop3Error whose text contains the given words. Any other exception goes
// through to GoogleTest, which reports it. The words are read as UTF-8 because some messages have
// accents.
void expectFailure(const std::function<void()> &f, const char *says)
{
    try {
        f();
        ADD_FAILURE() << "no error";
    } catch (const Pop3Error &e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(says))) << e.message().toStdString();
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
    // "+OK 2" names the message but no size, and that gives -1 rather than an exception.
    EXPECT_EQ(pop.size(2), -1) << "a reply without a size";
    EXPECT_EQ(pop.retrieve(1), QByteArray("Subject: uno\r\n\r\n.punto\r\n")) << "dot-stuffing undone";
    EXPECT_EQ(pop.retrieve(2), std::nullopt) << "-ERR to RETR is no failure";
    // Sends QUIT and returns at once. The loop below handles events for a limited number of
    // rounds, so a QUIT that does not come shows as a difference in the list instead of a hang.
    pop.disconnect();
    EXPECT_FALSE(pop.connected());
    // The QUIT arrives without the client waiting for it.
    for (int i = 0; i < 200 && !server.heard.contains("QUIT"); ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // The complete list, in order: a DELE, or any other command added to the session, fails here.
    EXPECT_EQ(server.heard, (QList<QByteArray>{"CAPA", "USER ana", "PASS s3creto", "STAT", "TOP 1 0", "LIST 1", "LIST 2",
                                               "RETR 1", "RETR 2", "QUIT"}));
}

TEST(Pop3Fake, RefusalsCarryTheServersOwnText)
{
    // CAPA gets the last answer, an error, and the client still goes on to USER: a server without
    // CAPA can be used.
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
    // A refusal is a complete reply, so the connection stays in step and remains open; a reply
    // that breaks the protocol closes it, as the next test shows.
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
    // Builds a server that accepts the login and misbehaves at RETR. CAPA has to be refused,
    // because after +OK the client would wait for a list that ends with a dot.
    auto okThen = [](std::function<void(QTcpSocket *)> after) {
        return [after](QTcpSocket *s, const QByteArray &c) {
            if (c.startsWith("RETR"))
                after(s);
            else
                s->write(c == "CAPA" ? "-ERR\r\n" : "+OK\r\n");
        };
    };
    // An endless line: more and more bytes, never a line end.
    auto endless = [](QTcpSocket *s) {
        // The timer belongs to the socket and goes with it. Five ticks send 5120 bytes, past the
        // 4096 allowed for a line, well before the 300 ms time-out.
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
             // 100 lines of 1002 bytes make 100200, over the 65536 allowed for a message, while
             // each line stays below 4096; so it is the message bound that ends this, not the line
             // bound.
             for (int i = 0; i < 100; ++i)
                 s->write(QByteArray(1000, 'x') + "\r\n");
         }),
         retrieve, "larger than"},
        {"garbage greeting", "HELLO THERE\r\n", [](QTcpSocket *, const QByteArray &) {}, login, "Unexpected answer"},
        {"closes after the greeting", "+OK hi\r\n", [](QTcpSocket *s, const QByteArray &) { s->disconnectFromHost(); },
         login, "closed the connection"},
        {"closes in the middle of a message", "+OK hi\r\n",
         okThen([](QTcpSocket *s) {
             // disconnectFromHost first sends what was written, so the client gets the start of
             // the message and then the end of the connection, with no closing dot.
             s->write("+OK\r\nSubject: a\r\n");
             s->disconnectFromHost();
         }),
         retrieve, "closed the connection"},
        {"silent", "", [](QTcpSocket *, const QByteArray &) {}, login, "time-out"},
        {"count without a number", "+OK hi\r\n",
         [](QTcpSocket *s, const QByteArray &c) {
             s->write(c == "STAT" ? "+OK many\r\n" : c == "CAPA" ? "-ERR\r\n" : "+OK\r\n");
         },
         [](Pop3Client &p) {
             // The login succeeds here, so the error has to come from reading the reply to STAT.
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
        // Where the client stands in the byte stream is no longer known, so the connection cannot
        // serve another command.
        EXPECT_FALSE(pop.connected()) << "the broken session is closed";
    }
}

TEST(Pop3Fake, ConnectionFailuresAndLineBreaksInFields)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // A port that was free a moment ago and has no listener after close(), so that connecting to
    // it is refused.
    const quint16 port = closed.serverPort();
    closed.close();
    Pop3Client pop;
    pop.setLimits(quick());
    pop.setHost(QStringLiteral("127.0.0.1:%1").arg(port));
    expectFailure([&] { pop.connectAndLogin(); }, "refused");
    // The .invalid domain is reserved and does not resolve, so this fails at the name lookup.
    pop.setHost(QStringLiteral("no-such-host.invalid"));
    expectFailure([&] { pop.connectAndLogin(); }, "");
    expectFailure([&] { pop.count(); }, "Not connected");

    FakeServer server("+OK ready\r\n", mailbox);
    pop.setHost(server.address());
    // Sent as it is, this name would become two commands, the second deleting message 1. It has to
    // be refused before it reaches the server.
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
    // A port counts only if it is a whole number from 1 to 65535; otherwise the text stays the
    // host in full, with port 110. Several colons without brackets are an IPv6 address, so "::1"
    // does not lose its 1, and the brackets of "[::1]:2110" are taken off.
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

TEST(Pop3Fake, UserNameAndPasswordGoAsWindows1252)
{
    FakeServer server("+OK ready\r\n", mailbox);
    Pop3Client pop;
    pop.setLimits(quick());
    pop.setHost(server.address());
    pop.setUsername(QString::fromUtf8("josé"));
    pop.setPassword(QString::fromUtf8("contraseña€"));
    pop.connectAndLogin();
    // Index 0 is CAPA. In UTF-8 the é would be the two bytes C3 A9 instead of E9; value() gives an
    // empty array if the command never came, so the check fails without an invalid access.
    EXPECT_EQ(server.heard.value(1), QByteArray("USER jos\xe9"));
    // The literal is split because the a after \xf1 is a hex digit and would be taken into the
    // escape.
    EXPECT_EQ(server.heard.value(2), QByteArray("PASS contrase\xf1" "a\x80"));
}

TEST(Pop3Fake, ASlowDripIsTimedOutFromTheCommand)
{
    // One byte of the reply at a time, each well within the time-out, never a whole line; after
    // a while the server gives up and closes. Only a deadline counted from the command ends the
    // wait before that.
    FakeServer server("+OK ready\r\n", [](QTcpSocket *s, const QByteArray &c) {
        // Answered at once, so that the slow reply falls on USER.
        if (c == "CAPA") {
            s->write("-ERR\r\n");
            return;
        }
        auto *t = new QTimer(s);
        auto *sent = new int(0);
        QObject::connect(t, &QTimer::timeout, s, [s, t, sent] {
            // Tick 101 comes after about 4 seconds (101 × 40 ms). A client that restarted its
            // clock at each byte would still be waiting then and would report a closed connection,
            // not a time-out.
            if (++*sent > 100) {
                t->stop();
                delete sent;
                s->disconnectFromHost();
                return;
            }
            s->write(*sent == 1 ? "+" : "K");
        });
        t->start(40);
    });
    Pop3Client pop;
    Pop3Client::Limits l = quick();
    // Ten times the 40 ms between bytes: no single gap reaches it, but the reply as a whole passes
    // it after about ten bytes.
    l.timeoutMs = 400;
    pop.setLimits(l);
    pop.setHost(server.address());
    expectFailure([&] { pop.connectAndLogin(); }, "time-out");
    EXPECT_FALSE(pop.connected());
}

namespace {
// A mailbox of `n` messages that offers PIPELINING and answers nothing of a batch of headers
// until the whole batch has arrived: a client that waited for each reply would wait forever.
class PipelineServer : public QTcpServer
{
public:
    // Messages are numbered from 1, so the default 0 refuses none.
    PipelineServer(int n, int refuse = 0)
        : m_n(n)
        , m_refuse(refuse)
    {
        EXPECT_TRUE(listen(QHostAddress::LocalHost));
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                s->write("+OK ready\r\n");
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    while (s->canReadLine())
                        answer(s, s->readLine().trimmed());
                });
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
    QList<QByteArray> heard;

private:
    void answer(QTcpSocket *s, const QByteArray &c)
    {
        heard.append(c);
        if (c == "CAPA") {
            // The list of capabilities ends with a line holding a single dot; PIPELINING in it is
            // what lets the client send a batch.
            s->write("+OK\r\nTOP\r\nUSER\r\nPIPELINING\r\n.\r\n");
        } else if (c.startsWith("TOP") || c.startsWith("LIST")) {
            m_held.append(c);
            // The LIST that closes a batch releases the answers: the one for message
            // kPipelineBatch, or for the last message. This covers up to two batches that start at
            // message 1, with LIST sent after TOP; in a mailbox of three batches the second would
            // get no answer.
            if (c != "LIST " + QByteArray::number(std::min(m_n, Pop3Client::kPipelineBatch)) &&
                c != "LIST " + QByteArray::number(m_n))
                return;
            // Empties m_held before answering, so the next batch starts from nothing. The replies
            // go out in the order the commands came, the one thing that ties a reply to its
            // command.
            for (const QByteArray &h : std::exchange(m_held, {})) {
                // The second word is the message number in both "TOP 7 0" and "LIST 7".
                const QByteArray k = h.split(' ').value(1);
                // Both commands for the refused message get the error, so the client meets it
                // first at TOP.
                if (k.toInt() == m_refuse)
                    s->write("-ERR no such message\r\n");
                else if (h.startsWith("TOP"))
                    s->write("+OK\r\nSubject: mensaje " + k + "\r\n\r\n.\r\n");
                else
                    s->write("+OK " + k + " " + QByteArray::number(100 + k.toInt()) + "\r\n");
            }
        } else {
            s->write("+OK\r\n");
        }
    }
    int m_n;
    int m_refuse;
    // Commands of the current batch that are still unanswered, in order of arrival.
    QList<QByteArray> m_held;
};
} // namespace

TEST(Pop3Fake, HeadersAndSizesGoInBatchesWhereTheServerPipelines)
{
    // Five more than a batch makes two batches, a full one and one of five, so the step from one
    // to the next is tested too.
    const int n = Pop3Client::kPipelineBatch + 5;
    PipelineServer server(n);
    Pop3Client pop;
    pop.setLimits(quick());
    pop.setHost(server.address());
    pop.connectAndLogin();
    EXPECT_TRUE(pop.pipelining());
    const QList<Pop3Client::Listed> listed = listAll(pop, 1, n);
    ASSERT_EQ(listed.size(), n);
    // The subject carries k and the size is 100 + k, so a reply matched to the wrong message shows
    // at once.
    for (int k = 1; k <= n; ++k) {
        EXPECT_EQ(listed[k - 1].header, "Subject: mensaje " + QByteArray::number(k) + "\r\n\r\n");
        EXPECT_EQ(listed[k - 1].size, 100 + k);
    }
    // No name or password was set, so USER and PASS are heard bare after trimming.
    QList<QByteArray> expected{"CAPA", "USER", "PASS"};
    for (int k = 1; k <= n; ++k)
        expected << "TOP " + QByteArray::number(k) + " 0" << "LIST " + QByteArray::number(k);
    EXPECT_EQ(server.heard, expected);

    // A refusal in the middle of a batch ends the session with the server's text.
    PipelineServer refusing(3, 2);
    // The client is still logged in to the first server; connecting again is enough to move it to
    // the new one.
    pop.setHost(refusing.address());
    pop.connectAndLogin();
    expectFailure([&] { listAll(pop, 1, 3); }, "no such message");
    // Unlike a single refused command, this closes the session: replies to the rest of the batch
    // follow the refusal, and a later command would take them for its own.
    EXPECT_FALSE(pop.connected());

    // Without PIPELINING each command waits for its reply; the results are the same.
    FakeServer plain("+OK ready\r\n", mailbox);
    pop.setHost(plain.address());
    pop.connectAndLogin();
    EXPECT_FALSE(pop.pipelining());
    // Drops the login, so that the list at the end holds just the listing commands.
    plain.heard.clear();
    // Only message 1 is asked for, because mailbox() refuses "TOP 2 0".
    const QList<Pop3Client::Listed> one = listAll(pop, 1, 1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].header, QByteArray("Subject: uno\r\n\r\n"));
    EXPECT_EQ(one[0].size, 120);
    EXPECT_EQ(plain.heard, (QList<QByteArray>{"TOP 1 0", "LIST 1"}));
}

// The server offers STLS and then does not deliver it, in three ways. The client has to stop with
// an error; going on in plain text would show the password to anyone on the line.
TEST(Pop3Fake, EncryptionOfferedButNotGivenSendsNoPassword)
{
    struct Case
    {
        const char *what;
        FakeServer::Answer answer;
        const char *says;
    };
    // stls is the reply to STLS, and later, if given, follows 50 ms after it. In the third case
    // two lines are written together, so the second is already waiting when the client should
    // start to encrypt.
    auto offering = [](QByteArray stls, QByteArray later = {}) {
        return [stls, later](QTcpSocket *s, const QByteArray &c) {
            if (c == "CAPA") {
                s->write("+OK\r\nUSER\r\nSTLS\r\n.\r\n");
            } else if (c == "STLS") {
                s->write(stls);
                if (!later.isEmpty())
                    QTimer::singleShot(50, s, [s, later] { s->write(later); });
            } else {
                // USER and PASS would be accepted, so a client that went on unencrypted would log
                // in without an error and fail the test.
                s->write("+OK\r\n");
            }
        };
    };
    const Case cases[] = {
        {"STLS refused", offering("-ERR not now\r\n"), "rechazó: not now"},
        // Whether the text lands before or after the client's first TLS bytes, it is no TLS.
        {"no TLS after the yes", offering("+OK begin\r\n", "this is not TLS\r\n"), "No se ha enviado la contraseña"},
        {"plain text after the yes", offering("+OK begin\r\n+OK injected\r\n"), "antes de cifrar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeServer server("+OK ready\r\n", c.answer);
        Pop3Client pop;
        pop.setLimits(quick());
        pop.setHost(server.address());
        pop.setUsername(QStringLiteral("ana"));
        pop.setPassword(QStringLiteral("s3creto"));
        expectFailure([&] { pop.connectAndLogin(); }, c.says);
        EXPECT_FALSE(pop.connected());
        // After its yes the server still reads everything as lines, so heard may also hold pieces
        // of the client's TLS bytes; the check therefore looks at how lines begin and not at the
        // exact list.
        for (const QByteArray &line : server.heard)
            EXPECT_FALSE(line.startsWith("USER") || line.startsWith("PASS")) << line.constData();
    }
}
