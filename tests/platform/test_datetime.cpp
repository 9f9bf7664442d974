/*
 * Covers the conversions between text and dates, times and whole numbers, with the Spanish names
 * of days and months. Text that cannot be converted throws ConvertError, whose message quotes it
 * as given; leadingInt is the lenient exception.
 */
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// The stopped year matters twice: it fills in for a missing year, and it sets the century of a
// year with two digits.
class DatesIn2005 : public ::testing::Test
{
protected:
    void SetUp() override { Clock::stopAt(QDateTime(QDate(2005, 6, 1), QTime(10, 0))); }
};
} // namespace

TEST_F(DatesIn2005, TextToDate)
{
    // Two-digit years fall in the hundred years that begin fifty before the clock's: from 2005
    // that is 1955 to 2054, so 55 gives 1955 and 54 gives 2054. 10/03 takes the year 2005, and
    // spaces around the parts are ignored.
    struct Case
    {
        const char *text;
        QDate date;
    } cases[] = {
        {"05/03/06", QDate(2006, 3, 5)},  {"5/3/06", QDate(2006, 3, 5)},   {"01/01/55", QDate(1955, 1, 1)},
        {"31/12/54", QDate(2054, 12, 31)}, {"1/1/0", QDate(2000, 1, 1)},    {"29/02/2004", QDate(2004, 2, 29)},
        {"10/03", QDate(2005, 3, 10)},     {" 10 / 03 / 05", QDate(2005, 3, 10)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(strToDate(QString::fromLatin1(c.text)), c.date) << c.text;
}

TEST_F(DatesIn2005, TextThatIsNoDate)
{
    for (const char *text : {"", "  :  ", "32/01/05", "29/02/05", "01-02-05", "1/2/3/4", "a/b/c", "01/13/05"}) {
        try {
            // Reaching the next line means that nothing was thrown, which is the failure here.
            strToDate(QString::fromLatin1(text));
            ADD_FAILURE() << text;
        } catch (const ConvertError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid date").arg(QString::fromLatin1(text)));
        }
    }
}

TEST_F(DatesIn2005, DateToTextAndWords)
{
    EXPECT_EQ(dateToStr(QDate(2006, 3, 5)), "05/03/06");
    EXPECT_EQ(dateToStr(QDate(1999, 12, 31)), "31/12/99");
    const QDateTime friday(QDate(2001, 1, 12), QTime(9, 5, 3));
    // Text in double quotes is copied without its quotes, which keeps the d in de from being read
    // as a day.
    EXPECT_EQ(formatDateTime(QStringLiteral("dddd d. \"de\" mmmm \"del\" yyyy"), friday), "viernes 12. de enero del 2001");
    EXPECT_EQ(formatDateTime(QStringLiteral("d \"de\" mmmm \"del\" yyyy"), friday), "12 de enero del 2001");
    EXPECT_EQ(formatDateTime(QStringLiteral("dddd d"), QDateTime(QDate(2005, 3, 9), QTime())), QString::fromUtf8("miércoles 9"));
    EXPECT_EQ(formatDateTime(QStringLiteral("DD/mm/YYYY"), friday), "12/01/2001");
    // The hour has no leading zero, but minutes and seconds do.
    EXPECT_EQ(timeToStr(QTime(9, 5, 3)), "9:05:03");
    EXPECT_EQ(dayOfWeek(QDate(2005, 3, 6)), 1); // Sunday
    // Days count from Sunday as 1 to Saturday as 7, unlike QDate, where Monday is 1.
    EXPECT_EQ(dayOfWeek(QDate(2005, 3, 12)), 7);
}

TEST(Times, TextToTime)
{
    EXPECT_EQ(strToTime("10:30"), QTime(10, 30));
    EXPECT_EQ(strToTime("1:5"), QTime(1, 5));
    EXPECT_EQ(strToTime("00:00"), QTime(0, 0));
    // Both parts are required, and 24:00 is not taken as midnight.
    for (const char *bad : {"  :  ", "1 :  ", "24:00", "10:60", "", "10"})
        EXPECT_THROW(strToTime(bad), ConvertError) << bad;
}

TEST(Numbers, WholeNumbers)
{
    // Spaces are accepted before the number but not after it, and a dollar sign starts a
    // hexadecimal one: 1F is 16 + 15 = 31.
    EXPECT_EQ(strToInt("163"), 163);
    EXPECT_EQ(strToInt(" -5"), -5);
    EXPECT_EQ(strToInt("+7"), 7);
    EXPECT_EQ(strToInt("$1F"), 31);
    for (const char *bad : {"", "12 ", "abc", "1.5", "99999999999", "-"}) {
        try {
            strToInt(bad);
            ADD_FAILURE() << bad;
        } catch (const ConvertError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
    }
    // Reads as many digits as there are and ignores the rest; with none the result is 0 and
    // nothing is thrown.
    EXPECT_EQ(leadingInt("10"), 10);
    EXPECT_EQ(leadingInt(" 7"), 7);
    EXPECT_EQ(leadingInt("  "), 0);
    EXPECT_EQ(leadingInt("-5"), -5);
    EXPECT_EQ(leadingInt("3x"), 3);
}
