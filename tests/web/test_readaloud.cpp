#include "web/readaloud.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

namespace {

TEST(ClipboardAddress, OnlyTheExactPlainPrefixCounts)
{
    struct Case
    {
        const char *text;
        bool address;
    };
    const Case cases[] = {
        {"http://www.ejemplo.es", true},
        {"http://", true},
        {"http:/", false},
        {"https://www.ejemplo.es", false},
        {"HTTP://www.ejemplo.es", false},
        {" http://www.ejemplo.es", false},
        {"Buenos días", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(web::esDireccionWeb(QString::fromUtf8(c.text)), c.address) << c.text;
}

TEST(ReadingAFile, OneSpeechPerLine)
{
    struct Case
    {
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"uno\r\n\r\ntres\r\n", {"uno", "", "tres"}},
        {"uno\r\n\r\ntres", {"uno", "", "tres"}},
        {"uno\n\ntres\n", {"uno", "", "tres"}},
        {"uno\rdos", {"uno", "dos"}},
        {"", {}},
        {"\r\n", {""}},
        {"fin\x1a despues", {"fin"}},
        {"a\xf1o\r\n", {QString::fromUtf8("año")}},
        {"a\xc3\xb1o\r\n\xe2\x82\xac\r\n", {QString::fromUtf8("año"), QString::fromUtf8("€")}},
        {"\xef\xbb\xbfuno\ndos", {"uno", "dos"}},
        {"\xef\xbb\xbf", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(web::lineasFichero(c.bytes), c.lines) << c.bytes.constData();
}

// Valid UTF-8 (its mark aside) is UTF-8; a single byte that is not makes the whole file
// Windows-1252, so a file never comes out half in one and half in the other.
TEST(ReadingAFile, Utf8OrWindows1252)
{
    struct Case
    {
        QByteArray bytes;
        const char *text; // in UTF-8
    };
    const Case cases[] = {
        {"d\xc3\xad" "as", "días"},
        {"\xef\xbb\xbf" "d\xc3\xad" "as", "días"},
        {"d\xed" "as", "días"},
        {"\x80 y \x9f", "€ y Ÿ"},
        {"a\xc3\xb1o se\xf1" "al", "aÃ±o señal"},
        {"\xc3", "Ã"},                       // a sequence cut short
        {"\xef\xbb\xbf\xf1", "ï»¿ñ"},      // a mark before bytes that are no UTF-8
        {"\xed\xa0\x80", "í\xc2\xa0€"},   // an encoded surrogate is no UTF-8
        {"plain ascii", "plain ascii"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(web::textoFichero(c.bytes).toStdString(), c.text) << c.bytes.toHex().constData();
}

// Only a text the clipboard offers as text is text: a list of files or addresses is not.
TEST(ClipboardText, AListOfFilesIsNoText)
{
    QString text;
    EXPECT_FALSE(web::textoPortapapeles(nullptr, text));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/ana/notas.txt")), QUrl(QStringLiteral("http://www.ejemplo.es"))});
    ASSERT_TRUE(files.hasText()); // what the platform says of such a copy
    EXPECT_FALSE(web::textoPortapapeles(&files, text));

    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    EXPECT_FALSE(web::textoPortapapeles(&picture, text));

    QMimeData both;
    both.setUrls({QUrl(QStringLiteral("http://www.ejemplo.es"))});
    both.setText(QStringLiteral("el enlace"));
    ASSERT_TRUE(web::textoPortapapeles(&both, text));
    EXPECT_EQ(text, QStringLiteral("el enlace"));

    QMimeData empty;
    empty.setText(QString());
    ASSERT_TRUE(web::textoPortapapeles(&empty, text));
    EXPECT_EQ(text, QString());

    QMimeData charset;
    charset.setData(QStringLiteral("text/plain;charset=utf-8"), QByteArray("hola"));
    EXPECT_TRUE(web::textoPortapapeles(&charset, text));
}

TEST(ReadingTheBox, LinesJoinedByCrLf)
{
    EXPECT_EQ(web::textoCaja(QStringLiteral("a\nb")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(web::textoCaja(QStringLiteral("\n\n")), QStringLiteral("\r\n\r\n"));
    EXPECT_EQ(web::textoCaja(QString()), QString());
}

} // namespace
