/*
 * Checks which days of a year diasDeTarea gives for a task, as month and day pairs, depending on
 * its periodicity, the year asked for and the filters. Expected lists are built by small helpers
 * or written out, and compared whole, so order counts too. The clock is stopped for each test,
 * which keeps the results independent of the day of the run.
 */
#include "agenda/marks.h"

#include "platform/clock.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

using namespace agenda;

namespace {
using Days = QList<std::pair<int, int>>;

Taviso task(const char *fecha, const char *per)
{
    return Taviso{QStringLiteral("t"), QLatin1String(fecha), QStringLiteral("  :  "), " ", " ", QLatin1String(per)};
}

// The day is not checked against the month: months(1, 31) holds {2, 31} as well, which is what the
// monthly case on the 31st expects.
Days months(int from, int day)
{
    Days d;
    for (int m = from; m <= 12; ++m)
        d.append({m, day});
    return d;
}

Days weekly(QDate start)
{
    Days d;
    // The year is fixed before the loop because start itself moves; the list ends at the first
    // date of the next year.
    for (const int year = start.year(); start.year() == year; start = start.addDays(7))
        d.append({start.month(), start.day()});
    return d;
}

class Marks : public ::testing::Test
{
protected:
    void SetUp() override { platform::Clock::stopAt(QDateTime(QDate(2005, 3, 10), QTime(12, 0))); }
};
} // namespace

TEST_F(Marks, DaysByPeriodicityAndYear)
{
    const Filtros all;
    // The weekly rows rest on the calendar: 10 March 2005 is a Thursday and the first Thursday of
    // 2006 is 5 January. Likewise 1 January 2004 is a Thursday, and the first one of 2005 is the
    // 6th.
    const struct
    {
        const char *what;
        Taviso t;
        int year;
        Days days;
    } cases[] = {
        {"weekly, its own year: from its date", task("10/03/05", "S"), 2005, weekly(QDate(2005, 3, 10))},
        {"weekly, a later year: every such weekday", task("10/03/05", "S"), 2006, weekly(QDate(2006, 1, 5))},
        {"weekly, an earlier year: nothing", task("10/03/05", "S"), 2004, {}},
        {"weekly on the year's first day", task("01/01/04", "S"), 2005, weekly(QDate(2005, 1, 6))},
        {"monthly, its own year: from its month", task("15/06/05", "M"), 2005, months(6, 15)},
        {"monthly, a later year: every month", task("15/06/05", "M"), 2006, months(1, 15)},
        {"monthly, an earlier year: nothing", task("15/06/05", "M"), 2004, {}},
        {"monthly on the 31st: every month, short ones included", task("31/01/05", "M"), 2005, months(1, 31)},
        {"yearly: any year, also before its date", task("29/02/04", "A"), 2001, {{2, 29}}},
        {"yearly in its year", task("25/12/05", "A"), 2005, {{12, 25}}},
        {"one-off in its year", task("11/03/05", "E"), 2005, {{3, 11}}},
        {"one-off in another year", task("11/03/05", "E"), 2006, {}},
        {"daily: only its own date", task("01/03/05", "D"), 2005, {{3, 1}}},
        {"no letter counts as one-off", task("01/03/05", ""), 2005, {{3, 1}}},
        {"an unknown letter counts as one-off", task("01/03/05", "x"), 2005, {{3, 1}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(diasDeTarea(c.t, c.year, all), c.days) << c.what;
}

TEST_F(Marks, FiltersLeaveOutTheirKind)
{
    // Each row switches off just the box of its own kind; "E" and "D" share the first box.
    const struct
    {
        const char *per;
        Filtros off;
    } cases[] = {
        {"E", {false, true, true, true}}, {"D", {false, true, true, true}}, {"M", {true, false, true, true}},
        {"A", {true, true, false, true}}, {"S", {true, true, true, false}},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(diasDeTarea(task("10/03/05", c.per), 2005, c.off).isEmpty()) << c.per;
        // The same task does give days under the default filters, so the empty list above is the
        // filter's doing.
        EXPECT_FALSE(diasDeTarea(task("10/03/05", c.per), 2005, Filtros{}).isEmpty()) << c.per;
    }
    // A box governs only its kind.
    EXPECT_FALSE(diasDeTarea(task("10/03/05", "E"), 2005, Filtros{true, false, false, false}).isEmpty());
}

TEST_F(Marks, UnreadableDateFails)
{
    // There is no day 40; an empty date fails in the same way.
    EXPECT_THROW(diasDeTarea(task("40/03/05", "A"), 2005, Filtros{}), platform::ConvertError);
    EXPECT_THROW(diasDeTarea(task("", "E"), 2005, Filtros{}), platform::ConvertError);
}
