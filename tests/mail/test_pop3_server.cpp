// The POP3 client and the message parser against the private dovecot of the test fixture.
#include "mail/mailmessage.h"
#include "mail/pop3client.h"

#include <QFile>

#include <gtest/gtest.h>

bool velastrinNeedsPop3Server()
{
    return true;
}

using mail::Pop3Client;
using mail::Pop3Error;

namespace {
QString server()
{
    QFile f(QString::fromLocal8Bit(qgetenv("VELASTRIN_TEST_POP3")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromLatin1(f.readAll()).trimmed();
}

void login(Pop3Client &pop, const QString &user, const QString &password)
{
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
