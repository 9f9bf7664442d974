/*
 * Checks the Spanish phrases of the clock: chimes, the time on request, the date and the greeting.
 * Whole strings are compared, so spacing, capitals and accents count. The chime cases stand in a
 * table of their own, where a row without text demands silence; the other tests keep their cases
 * beside the checks.
 */
#include "voice/clocktext.h"

#include <gtest/gtest.h>

using namespace voice;

namespace {
// Marks a silent row: the result must hold no value at all, and an empty string would not pass.
const char *const kNada = nullptr;

struct Chime
{
    int h, m, s, level;
    const char *text; // nullptr: silent
};

// The two spaces after "una" belong to the expected text. Afternoon hours are spoken on a
// twelve-hour clock, yet midnight is 0 on the full hour, while 23:45 looks ahead to 12.
const Chime kChimes[] = {
    // The full hour, only in its first five seconds, from level 1 up.
    {10, 0, 0, kCada60, "Son las 10 en punto"},
    {10, 0, 4, kCada60, "Son las 10 en punto"},
    {10, 0, 5, kCada15, kNada},
    {10, 0, 7, kCada15, kNada},
    {10, 0, 0, kNunca, kNada},
    {10, 0, 0, -1, kNada},
    {12, 0, 0, kCada60, "Son las 12 en punto"},
    {13, 0, 2, kCada30, "Son la una  en punto"},
    {0, 0, 0, kCada60, "Son las 0 en punto"},
    // Quarters need level 3, half hours level 2, whatever the second.
    {10, 15, 40, kCada15, "Son las 10 y cuarto"},
    {10, 15, 0, kCada30, kNada},
    {10, 30, 59, kCada30, "Son las 10 y media"},
    {10, 30, 0, kCada60, kNada},
    {22, 30, 0, kCada15, "Son las 10 y media"},
    {1, 30, 0, kCada15, "Son la una  y media"},
    // A quarter to names the next hour.
    {10, 45, 0, kCada15, "Son las 11 menos cuarto"},
    {10, 45, 0, kCada30, kNada},
    {11, 45, 0, kCada15, "Son las 12 menos cuarto"},
    {23, 45, 0, kCada15, "Son las 12 menos cuarto"},
    {12, 45, 0, kCada15, "Son la una  menos cuarto"},
    {0, 45, 0, kCada15, "Son la una  menos cuarto"},
    // Other minutes never chime.
    {10, 1, 0, kCada15, kNada},
    {10, 44, 0, kCada15, kNada},
};
} // namespace

TEST(ClockText, ChimeByTimeAndLevel)
{
    for (const Chime &c : kChimes) {
        const auto text = textoCampanada(c.h, c.m, c.s, c.level);
        const QString where = QStringLiteral("%1:%2:%3 level %4").arg(c.h).arg(c.m).arg(c.s).arg(c.level);
        if (!c.text) {
            EXPECT_FALSE(text.has_value()) << where.toStdString() << " said " << text.value_or(QString()).toStdString();
        } else {
            // Leaves the whole test when nothing was said, because the next line reads the
            // optional's value.
            ASSERT_TRUE(text.has_value()) << where.toStdString();
            EXPECT_EQ(*text, QString::fromUtf8(c.text)) << where.toStdString();
        }
    }
}

TEST(ClockText, TimeOnRequest)
{
    EXPECT_EQ(textoHora(QTime(10, 23, 45)), QStringLiteral("Son las 10:23:45 segundos"));
    // The hour has no leading zero, but minutes and seconds take two digits.
    EXPECT_EQ(textoHora(QTime(7, 5, 3)), QStringLiteral("Son las 7:05:03 segundos"));
}

TEST(ClockText, DateInWordsByFormat)
{
    const QDate viernes(2001, 1, 12);
    const struct
    {
        int index;
        const char *words;
    } cases[] = {
        {0, "viernes 12. de enero del 2001"},
        {1, "12 de enero del 2001"},
        {2, "viernes 12 de enero"},
        {3, "viernes 12"},
        {-1, "viernes 12. de enero del 2001"},
        {4, "viernes 12. de enero del 2001"},
    };
    // Indexes outside 0 to 3 must give the same words as 0, tried on both sides with -1 and 4.
    for (const auto &c : cases)
        EXPECT_EQ(fechaEnLetras(viernes, c.index), QString::fromUtf8(c.words)) << c.index;
    EXPECT_EQ(fechaEnLetras(QDate(2006, 3, 5), 0), QString::fromUtf8("domingo 5. de marzo del 2006"));
    EXPECT_EQ(fechaEnLetras(QDate(2005, 8, 31), 2), QString::fromUtf8("miércoles 31 de agosto"));
}

TEST(ClockText, GreetingByTimeOfDay)
{
    // Each pair holds the first and last second of a greeting, so a bound that moves by one second
    // fails: 5:29:59 is still "madrugada", 5:30:00 is already "Buenos días".
    const struct
    {
        QTime t;
        const char *greeting;
    } cases[] = {
        {QTime(0, 0, 0), "Bonita madrugada"},   {QTime(5, 29, 59), "Bonita madrugada"},
        {QTime(5, 30, 0), "Buenos días"},       {QTime(11, 59, 59), "Buenos días"},
        {QTime(12, 0, 0), "Buenas Tardes"},     {QTime(18, 29, 59), "Buenas Tardes"},
        {QTime(18, 30, 0), "Buenas Noches"},    {QTime(23, 59, 59), "Buenas Noches"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(saludoHora(c.t), QString::fromUtf8(c.greeting)) << c.t.toString().toStdString();
}
