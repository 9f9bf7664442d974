#include "web/readaloud.h"

#include <gtest/gtest.h>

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
    };
    for (const Case &c : cases)
        EXPECT_EQ(web::lineasFichero(c.bytes), c.lines) << c.bytes.constData();
}

TEST(ReadingTheBox, LinesJoinedByCrLf)
{
    EXPECT_EQ(web::textoCaja(QStringLiteral("a\nb")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(web::textoCaja(QStringLiteral("\n\n")), QStringLiteral("\r\n\r\n"));
    EXPECT_EQ(web::textoCaja(QString()), QString());
}

} // namespace
