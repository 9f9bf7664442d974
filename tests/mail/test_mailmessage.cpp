/*
 * Parses fixture messages and handmade ones and compares subject, sender, date and body with what
 * they should decode to. The fixtures are turned into the CR LF form a server sends, and
 * headerOnly cuts them after the blank line, as a client has them when it asked for no body lines.
 * Headers go through three routes, parseMessage, parseHeader and parseHeaders, which have to
 * agree; bodies are checked both as a single text and as parts. Damaged input has to give a result
 * without an exception.
 */
#include "mail/mailmessage.h"

#include <QFile>

#include <gtest/gtest.h>

using mail::parseMessage;

namespace {
// The fixture messages as the server sends them: CR LF line ends.
QByteArray message(const char *name)
{
    // VELASTRIN_MAIL_MESSAGES has to be a string literal, since it is joined to the "/" by the
    // preprocessor's rules for adjacent literals.
    QFile f(QStringLiteral(VELASTRIN_MAIL_MESSAGES "/") + QLatin1String(name));
    // The failure is recorded but the test goes on, with an empty message. Fixtures need plain LF
    // line ends: a CR LF in one would become CR CR LF below.
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return f.readAll().replace("\n", "\r\n");
}

// The 4 keeps the blank line: in "A: b\r\n\r\nx" the match is at 4 and the first 8 bytes stay.
// Without a blank line indexOf gives -1 and just 3 bytes are left, so the message needs one.
QByteArray headerOnly(const QByteArray &whole)
{
    return whole.left(whole.indexOf("\r\n\r\n") + 4);
}
} // namespace

TEST(MailMessage, HeadersDecodeSubjectSenderAndDate)
{
    struct Case
    {
        const char *file;
        QString subject;
        QString from;
        QDateTime date;
    };
    const Case cases[] = {
        {"ana/1.eml", "Hola", "Pedro Gil <pedro@example.org>", QDateTime({2024, 3, 4}, {9, 15}, Qt::UTC)},
        {"ana/2.eml", QString::fromUtf8("Reunión mañana"), QString::fromUtf8("María Núñez <maria@example.org>"),
         QDateTime({2024, 3, 6}, {2, 30}, Qt::UTC)},
        {"luis/2.eml", "Novedades de la semana", "Boletin <boletin@example.org>", QDateTime({2024, 3, 7}, {11, 0}, Qt::UTC)},
        {"luis/3.eml", "Nota sin fecha", "luis@example.org", QDateTime()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The same values have to come out with and without the body.
        for (const QByteArray &raw : {message(c.file), headerOnly(message(c.file))}) {
            const mail::MailMessage m = parseMessage(raw);
            EXPECT_EQ(m.subject, c.subject);
            EXPECT_EQ(m.from, c.from);
            // QDateTime compares the moment in time, so a date held with another offset still
            // equals the UTC one.
            EXPECT_EQ(m.date, c.date);
            EXPECT_EQ(m.date.isValid(), c.date.isValid());
        }
    }
}

TEST(MailMessage, BodiesOfMessagesWithoutParts)
{
    const mail::MailMessage plain = parseMessage(message("ana/1.eml"));
    EXPECT_FALSE(plain.hasParts);
    // The second line begins with a dot and keeps it: undoing the dot-stuffing is the POP3
    // client's work, and the parser must not take a dot away again.
    EXPECT_EQ(plain.body, (QStringList{"Hola Ana, nos vemos el martes.", ".Una linea que empieza por punto."}));

    const mail::MailMessage qp = parseMessage(message("ana/2.eml"));
    EXPECT_EQ(qp.body, (QStringList{QString::fromUtf8("La reunión es mañana a las diez."), ". Lleva el informe."}))
        << "quoted-printable and the charset are decoded";

    // An HTML body is handed over with its tags, not turned into text.
    EXPECT_EQ(parseMessage(message("luis/3.eml")).body, QStringList{"<p>Comprar pan</p>"});
    EXPECT_TRUE(parseMessage(headerOnly(message("ana/1.eml"))).body.isEmpty());
}

TEST(MailMessage, PartsInOrderWithAttachmentsLeftUnread)
{
    const mail::MailMessage mixed = parseMessage(message("luis/1.eml"));
    ASSERT_TRUE(mixed.hasParts);
    ASSERT_EQ(mixed.parts.size(), 2);
    EXPECT_TRUE(mixed.parts[0].isText);
    EXPECT_EQ(mixed.parts[0].lines, (QStringList{"Adjunto la factura.", "Un saludo."}));
    // The attachment keeps its place and content type in the list, but its content is not decoded
    // into lines.
    EXPECT_FALSE(mixed.parts[1].isText);
    EXPECT_EQ(mixed.parts[1].contentType, "application/pdf");
    EXPECT_TRUE(mixed.parts[1].lines.isEmpty());

    const mail::MailMessage alternative = parseMessage(message("luis/2.eml"));
    ASSERT_EQ(alternative.parts.size(), 2);
    EXPECT_EQ(alternative.parts[0].lines, QStringList{"Primera noticia."});
    EXPECT_EQ(alternative.parts[1].contentType, "text/html");
    EXPECT_TRUE(alternative.parts[1].isText);
}

TEST(MailMessage, DamagedInputGivesWhatCanBeRead)
{
    const QByteArray inputs[] = {"", "\r\n", "no header at all", QByteArray(5000, '\0'),
                                 "Subject: =?UTF-8?B?!!!?=\r\nContent-Type: multipart/mixed\r\n\r\n--\r\n"};
    for (const QByteArray &raw : inputs)
        EXPECT_NO_THROW(parseMessage(raw));
    // The closing boundary is missing, as in a message cut short; the header still has to be read.
    const mail::MailMessage cut = parseMessage("Subject: Cortado\r\nFrom: a@b\r\nContent-Type: multipart/mixed; "
                                               "boundary=x\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\nmedio");
    EXPECT_EQ(cut.subject, "Cortado");
}

// Bytes that form valid UTF-8 are read as UTF-8, and the rest as Windows-1252. The last check uses
// 0xA4, the euro sign in ISO-8859-15 but another character in Windows-1252, so it passes only if
// the declared charset is followed.
TEST(MailMessage, EightBitTextWithoutCharsetReadsAsWindows1252)
{
    const mail::MailMessage raw = parseMessage(message("ocho/1.eml"));
    EXPECT_EQ(raw.subject, QString::fromUtf8("Café a 2 €"));
    EXPECT_EQ(raw.body, QStringList{QString::fromUtf8("El café cuesta 2 €.")}) << "the body as the subject";

    struct Case
    {
        const char *what;
        QByteArray body;
        QString text;
    };
    // In the first case 0xE9 would open a three-byte UTF-8 sequence, but a blank follows, so the
    // bytes are not UTF-8 and 0x80 becomes the euro sign.
    const Case cases[] = {
        {"Windows-1252 bytes", "Caf\xe9 \x80", QString::fromUtf8("Café €")},
        {"UTF-8 bytes", "Caf\xc3\xa9 \xe2\x82\xac", QString::fromUtf8("Café €")},
        {"plain ASCII", "Cafe", QStringLiteral("Cafe")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each body goes in once as the whole message and once as a part, because both ways have
        // to settle on the same charset.
        const QByteArray single = "Subject: x\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + c.body + "\r\n";
        EXPECT_EQ(parseMessage(single).body, QStringList{c.text});
        const QByteArray multi = "Subject: x\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
                                 "--b\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
                                 c.body + "\r\n--b--\r\n";
        const mail::MailMessage m = parseMessage(multi);
        ASSERT_EQ(m.parts.size(), 1);
        EXPECT_EQ(m.parts[0].lines, QStringList{c.text});
    }
    // A declared charset still rules.
    EXPECT_EQ(parseMessage("Content-Type: text/plain; charset=iso-8859-15\r\n\r\n\xa4\r\n").body,
              QStringList{QString::fromUtf8("€")});
}

TEST(MailMessage, HeaderAloneDecodesAsTheWholeMessage)
{
    QList<QByteArray> headers;
    for (const char *file : {"ana/1.eml", "ana/2.eml", "luis/1.eml", "luis/2.eml", "luis/3.eml", "cinco/1.eml",
                             "cinco/2.eml", "cinco/3.eml", "cinco/4.eml", "cinco/5.eml", "ocho/1.eml", "ocho/2.eml"})
        headers << headerOnly(message(file));
    // Folded lines, neighbouring encoded words, repeated or empty fields, odd case, bad dates and
    // a missing end of header. No expected values are written down: the test asks that the two
    // parsers agree, so a change to how one treats such a field has to be made in both.
    headers << "Subject: =?ISO-8859-1?Q?Caf=E9?=\r\n =?UTF-8?B?IOKCrA==?= y\r\n\tm\xc3\xa1s\r\nfrom: a@b.c (Ana)\r\n\r\n"
            << "SUBJECT:sin blanco\r\nSubject: segundo\r\nFrom: \"Gil, Ana\" <ana@x.es>, pepe@y.es\r\n"
               "Date: 31 Dec 2023 23:59:59 -0100\r\nFrom: otro@z.es\r\nDate: 1 Jan 2024 10:00 +0000\r\n\r\n"
            << "From: uno@z.es\r\nDate: 1 Jan 2024 10:00 +0000\r\nFrom: \r\nDate: mala\r\n\r\n"
            << "Subject: \r\nFrom: \r\nDate: no es una fecha\r\n\r\n"
            << "Subject: sin fin de cabecera" << "" << "no es una cabecera\r\n\r\n"
            << "From: =?UTF-8?Q?Jos=C3=A9?= <j@x.es>\nSubject: solo LF\n\n";
    for (const QByteArray &h : headers) {
        SCOPED_TRACE(h.constData());
        const mail::MailMessage whole = parseMessage(h), header = mail::parseHeader(h);
        EXPECT_EQ(header.subject, whole.subject);
        EXPECT_EQ(header.from, whole.from);
        EXPECT_EQ(header.date, whole.date);
    }

    // Decoded many at a time, on several threads, each header gives what it gives alone, in its
    // place (each has a sender of its own); the counts fall on both sides of where the work is
    // shared out.
    for (const int n : {1, 31, 33, 97, 1000}) {
        QList<QByteArray> many;
        for (int i = 0; i < n; ++i)
            many << "From: n" + QByteArray::number(i) + "@x.es\r\n" + headers.at(i % headers.size());
        const QList<mail::MailMessage> parsed = mail::parseHeaders(many);
        // An ASSERT, because the loop below indexes parsed up to n - 1.
        ASSERT_EQ(parsed.size(), n);
        for (int i = 0; i < n; ++i) {
            const mail::MailMessage alone = mail::parseHeader(many.at(i));
            EXPECT_EQ(parsed[i].subject, alone.subject) << n << " " << i;
            EXPECT_EQ(parsed[i].from, alone.from) << n << " " << i;
            EXPECT_EQ(parsed[i].date, alone.date) << n << " " << i;
        }
    }
    EXPECT_TRUE(mail::parseHeaders({}).isEmpty());
}
