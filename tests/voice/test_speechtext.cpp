/*
 * Table-driven checks of three pure text and number helpers: decoding of escaped bytes, building
 * of the tags put before spoken words, and scaling by a percentage. Each test feeds its rows to
 * one function and prints the failing row, so a new case is just a new row.
 */
#include "voice/speechtext.h"

#include <gtest/gtest.h>

using namespace voice;

TEST(Decodeline, EscapesAndMalformedOnes)
{
    struct Case
    {
        QByteArray line;
        QString expected;
    };
    // An equals sign counts as an escape just when two hex digits in upper case follow; otherwise
    // it stays as text. The byte is read as Windows-1252, so =80 is the euro sign.
    const Case cases[] = {
        {"=41", QStringLiteral("A")},
        {"a=41b", QStringLiteral("aAb")},
        {"=41b", QStringLiteral("Ab")},
        {"=e1", QStringLiteral("=e1")},
        {"=G1", QStringLiteral("=G1")},
        {"abc=4", QStringLiteral("abc=4")},
        {"abc=", QStringLiteral("abc=")},
        {"=", QStringLiteral("=")},
        {"x", QStringLiteral("x")},
        {"", QString()},
        {"Asunto: =E1rbol", QStringLiteral("Asunto: \u00e1rbol")},
        {"a_b", QStringLiteral("a_b")},
        {"=?ISO-8859-1?Q?=E1?=", QStringLiteral("=?ISO-8859-1?Q?\u00e1?=")},
        {"==41", QStringLiteral("=A")},
        {"=80", QStringLiteral("\u20ac")},
        // Raw ANSI bytes of the line are widened as well.
        {"\xf1", QStringLiteral("\u00f1")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeline(c.line), c.expected) << c.line.toStdString();
}

TEST(TagPrefix, OrderAndTrimming)
{
    struct Case
    {
        bool speedOn;
        QString speed;
        bool pitchOn;
        QString pitch;
        int style;
        QString words;
        QString expected;
    };
    // Tags come out as Chr, Pit, Spd, whatever the argument order. Values are trimmed at both
    // ends, and one holding a backslash loses its whole tag, while the words keep theirs.
    const Case cases[] = {
        {false, "150", false, "150", 0, "Hola", "Hola"},
        {false, "150", false, "150", 0, "", ""},
        {true, "150", false, "150", 0, "", "\\Spd=150\\"},
        {true, "163", true, "150", 2, "Hola", "\\Chr=\"Whisper\"\\\\Pit=150\\\\Spd=163\\Hola"},
        {false, "", false, "", 1, "Hola", "\\Chr=\"Monotone\"\\Hola"},
        {false, "", true, " 120 ", 0, "x", "\\Pit=120\\x"},
        {false, "", true, "\t120\r\n", 0, "x", "\\Pit=120\\x"},
        {false, "", true, "abc", 0, "x", "\\Pit=abc\\x"},
        {false, "", true, "1 2", 0, "x", "\\Pit=1 2\\x"},
        {false, "", true, "1\\2", 0, "Hola", "Hola"},
        {true, "\\", true, "150", 0, "Hola", "\\Pit=150\\Hola"},
        {true, " 90", false, "", 7, "a\\b|c", "\\Spd=90\\a\\b|c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tagPrefix(c.speedOn, c.speed, c.pitchOn, c.pitch, c.style, c.words), c.expected)
            << c.expected.toStdString();
}

TEST(RoundHalfEven, SizesOfTheCharacter)
{
    struct Case
    {
        int size, percent, expected;
    };
    // Exact halves go to the even neighbour: 15% of 150 is 22.5 and gives 22, 10% of 135 is 13.5
    // and gives 14.
    const Case cases[] = {
        {130, 15, 20}, {150, 15, 22}, {128, 100, 128}, {128, 150, 192}, {128, 10, 13},
        {125, 10, 12}, {135, 10, 14}, {128, 200, 256}, {0, 50, 0},   {1, 50, 0},
        {3, 50, 2},    {101, 99, 100},
    };
    for (const Case &c : cases)
        EXPECT_EQ(roundHalfEven(c.size, c.percent), c.expected) << c.size << " at " << c.percent;
}
