// The POP3 client and the message parser against the private dovecot of the test fixture.
#include "mail/mailmessage.h"
#include "mail/pop3client.h"
#include "pop3listing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>

#include <gtest/gtest.h>

bool velastrinNeedsPop3Server()
{
    return true;
}

using mail::Pop3Client;
using mail::Pop3Error;

namespace {
// A file the server's start left beside the one with its address.
QString stateFile(const char *name)
{
    return QFileInfo(QString::fromLocal8Bit(qgetenv("VELASTRIN_TEST_POP3"))).dir().filePath(QLatin1String(name));
}

QString server(const char *file = "server")
{
    QFile f(stateFile(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromLatin1(f.readAll()).trimmed();
}

// The authority of the test server's certificate, made for this run only.
QList<QSslCertificate> authority()
{
    return QSslCertificate::fromPath(stateFile("ca.pem"), QSsl::Pem);
}

void login(Pop3Client &pop, const QString &user, const QString &password)
{
    pop.addAuthorities(authority());
    pop.setHost(server());
    pop.setUsername(user);
    pop.setPassword(password);
    pop.connectAndLogin();
}
} // namespace

TEST(Pop3Server, CountsOfEveryMailbox)
{
    const struct
    {
        const char *user;
        int count;
    } boxes[] = {{"ana", 2}, {"luis", 3}, {"cinco", 5}, {"vacio", 0}};
    Pop3Client pop;
    for (const auto &b : boxes) {
        login(pop, QLatin1String(b.user), QStringLiteral("secreto-") + QLatin1String(b.user));
        EXPECT_EQ(pop.count(), b.count) << b.user;
        pop.disconnect();
    }
}

TEST(Pop3Server, HeadersSizesAndWholeMessages)
{
    Pop3Client pop;
    login(pop, QStringLiteral("ana"), QStringLiteral("secreto-ana"));
    const mail::MailMessage h = mail::parseMessage(pop.header(2));
    EXPECT_EQ(h.subject, QString::fromUtf8("Reunión mañana"));
    EXPECT_EQ(h.from, QString::fromUtf8("María Núñez <maria@example.org>"));
    EXPECT_TRUE(h.body.isEmpty()) << "TOP n 0 brings no body";
    const qint64 size = pop.size(2);
    const std::optional<QByteArray> whole = pop.retrieve(2);
    ASSERT_TRUE(whole);
    EXPECT_EQ(size, whole->size()) << "LIST gives the size of what RETR sends";
    EXPECT_EQ(mail::parseMessage(*whole).body.value(0), QString::fromUtf8("La reunión es mañana a las diez."));
    const std::optional<QByteArray> first = pop.retrieve(1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->contains("\r\n.Una linea que empieza por punto.\r\n"));
    EXPECT_EQ(pop.retrieve(3), std::nullopt) << "no third message: -ERR, no failure";
    pop.disconnect();

    // Nothing was taken from the server.
    login(pop, QStringLiteral("ana"), QStringLiteral("secreto-ana"));
    EXPECT_EQ(pop.count(), 2);
    pop.disconnect();
}

TEST(Pop3Server, WrongPasswordGivesTheServersText)
{
    Pop3Client pop;
    try {
        login(pop, QStringLiteral("ana"), QStringLiteral("mal"));
        FAIL() << "logged in with a wrong password";
    } catch (const Pop3Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("[AUTH] Authentication failed."));
    }
    // The next session on the same client starts clean.
    login(pop, QStringLiteral("cinco"), QStringLiteral("secreto-cinco"));
    EXPECT_EQ(pop.count(), 5);
    pop.disconnect();
}

TEST(Pop3Server, ServerThatClosesTheConnection)
{
    Pop3Client pop;
    login(pop, QStringLiteral("luis"), QStringLiteral("secreto-luis"));
    // The server ends a session that keeps asking for messages it does not have; each refusal
    // is a failure with the server's text, and the end is one too.
    QStringList errors;
    for (int i = 0; i < 40 && pop.connected(); ++i) {
        try {
            pop.header(99);
        } catch (const Pop3Error &e) {
            errors << e.message();
        }
    }
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_FALSE(pop.connected()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.last().contains(QLatin1String("closed the connection")) || errors.last().contains(QLatin1String("Too many")))
        << errors.last().toStdString();
    EXPECT_THROW(pop.count(), Pop3Error);
}

TEST(Pop3Server, SessionsAreEncryptedAndTheCertificateIsChecked)
{
    if (!QFile::exists(stateFile("ca.pem")))
        GTEST_SKIP() << "the test server runs without TLS";
    // STLS on the ordinary port, then pipelined headers over TLS.
    Pop3Client pop;
    login(pop, QStringLiteral("cinco"), QStringLiteral("secreto-cinco"));
    EXPECT_TRUE(pop.encrypted());
    EXPECT_TRUE(pop.pipelining());
    ASSERT_EQ(pop.count(), 5);
    const QList<Pop3Client::Listed> listed = listAll(pop, 1, 5);
    ASSERT_EQ(listed.size(), 5);
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(listed[k - 1].header, pop.header(k));
        EXPECT_EQ(listed[k - 1].size, pop.size(k));
    }
    pop.disconnect();

    // TLS from the start on the server's own encrypted port.
    QString host;
    quint16 port = 0;
    Pop3Client::splitHost(server("server-tls"), host, port);
    Pop3Client tls;
    tls.addAuthorities(authority());
    tls.setEncryptedPort(port);
    tls.setHost(server("server-tls"));
    tls.setUsername(QStringLiteral("ana"));
    tls.setPassword(QStringLiteral("secreto-ana"));
    tls.connectAndLogin();
    EXPECT_TRUE(tls.encrypted());
    EXPECT_EQ(tls.count(), 2);
    tls.disconnect();

    // A client that does not know the test's authority stops before it logs in, either way.
    for (const char *file : {"server", "server-tls"}) {
        SCOPED_TRACE(file);
        Pop3Client stranger;
        stranger.setEncryptedPort(port);
        stranger.setHost(server(file));
        stranger.setUsername(QStringLiteral("ana"));
        stranger.setPassword(QStringLiteral("secreto-ana"));
        try {
            stranger.connectAndLogin();
            ADD_FAILURE() << "logged in over an unchecked certificate";
        } catch (const Pop3Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("No se pudo establecer una conexión segura con el servidor 127.0.0.1: "
                                                     "el certificado no lo firma ninguna autoridad de confianza. "
                                                     "No se ha enviado la contraseña."));
        }
        EXPECT_FALSE(stranger.connected());
    }
}
