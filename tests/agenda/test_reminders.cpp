/*
 * Checks when a reminder is due, what postponing and finishing a task write into the table, and
 * how a window position is drawn and kept on the screen. The date and time to judge are passed to
 * the functions as arguments, and the tests on tasks also stop the clock. Tables are filled by
 * hand from slot 1, and numtareas must then be set to match. The tests on places need neither
 * table nor clock.
 */
#include "agenda/reminders.h"

#include "platform/clock.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <set>

using namespace agenda;

namespace {
// The defaults describe an armed, unfinished, one-off task, so a test names only what differs from
// that.
Taviso task(const char *tarea, const char *fecha, const char *hora, const char *avisar = "X",
            const char *terminada = " ", const char *per = "E")
{
    return Taviso{QString::fromUtf8(tarea), QLatin1String(fecha), QLatin1String(hora), QLatin1String(avisar),
                  QLatin1String(terminada), QLatin1String(per)};
}

class Reminders : public ::testing::Test
{
protected:
    void SetUp() override { platform::Clock::stopAt(QDateTime(QDate(2005, 3, 10), QTime(10, 30, 1))); }
};
} // namespace

TEST_F(Reminders, TimeTextReadPieceByPiece)
{
    // Reading never fails in these rows: a part without a number counts as 0, "1x:3y" gives 1 and
    // 3 with the letters dropped, and a sign is accepted, so "-1" stays negative.
    const struct
    {
        const char *hora;
        int h, m;
    } cases[] = {
        {"10:30", 10, 30}, {"  :  ", 0, 0}, {"09:05", 9, 5}, {" 7: 5", 7, 5},
        {"1x:3y", 1, 3},   {"-1:+2", -1, 2}, {"", 0, 0},     {"23", 23, 0},
    };
    for (const auto &c : cases) {
        const HoraMinuto hm = leeHora(QLatin1String(c.hora));
        EXPECT_EQ(hm.hora, c.h) << c.hora;
        EXPECT_EQ(hm.minuto, c.m) << c.hora;
    }
}

TEST_F(Reminders, WhichTasksAreDue)
{
    const QDate hoy(2005, 3, 10);
    // The hour and the minute must both match, and so must the date by periodicity. 10 and 3 March
    // 2005 are Thursdays and 2 March is a Wednesday, which decides the two weekly rows.
    const struct
    {
        Taviso t;
        bool due;
    } cases[] = {
        {task("armed today", "10/03/05", "10:30"), true},
        {task("other minute", "10/03/05", "10:31"), false},
        {task("other hour", "10/03/05", "11:30"), false},
        {task("not armed", "10/03/05", "10:30", " "), false},
        {task("finished", "10/03/05", "10:30", "X", "X"), false},
        {task("one-off of another date", "09/03/05", "10:30"), false},
        {task("daily from before", "01/03/05", "10:30", "X", " ", "D"), true},
        {task("weekly on Thursdays", "03/03/05", "10:30", "X", " ", "S"), true},
        {task("weekly on Wednesdays", "02/03/05", "10:30", "X", " ", "S"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tocaAviso(c.t, hoy, 10, 30), c.due) << c.t.Tarea.toStdString();
    // No time falls due at midnight.
    EXPECT_TRUE(tocaAviso(task("no time", "10/03/05", "  :  "), hoy, 0, 0));
}

// The armed and finished marks are looked at before the date, so a bad date throws only for a task
// that could still give a reminder.
TEST_F(Reminders, UnreadableDateFailsOnlyWhenItMatters)
{
    const QDate hoy(2005, 3, 10);
    EXPECT_THROW(tocaAviso(task("bad", "40/03/05", "10:30"), hoy, 10, 30), platform::ConvertError);
    // Not armed or finished: the date is never read.
    EXPECT_FALSE(tocaAviso(task("bad", "40/03/05", "10:30", " "), hoy, 10, 30));
    EXPECT_FALSE(tocaAviso(task("bad", "40/03/05", "10:30", "X", "X"), hoy, 10, 30));
}

TEST_F(Reminders, MinutesFieldCappedAt59)
{
    // Only a number above 59 is replaced. A negative number, an empty text or a half-typed one
    // such as "7-" comes back as it was, since the field may still be in the middle of typing.
    const struct
    {
        const char *in, *out;
    } cases[] = {{"5", "5"},   {"59", "59"}, {"60", "59"}, {"75", "59"},
                 {"-5", "-5"}, {"", ""},     {"- ", "- "}, {"7-", "7-"}};
    for (const auto &c : cases)
        EXPECT_EQ(topeMinutos(QLatin1String(c.in)), QLatin1String(c.out)) << c.in;
}

TEST_F(Reminders, PostponeMovesEveryTaskWithTheSameDateAndTime)
{
    // Slots 3 and 4 each differ from the wanted slot in one thing, the time or the date, and must
    // stay as they are.
    TaskTable table;
    table.tareas[1] = task("Dentista", "10/03/05", "10:30", " ");
    table.tareas[2] = task("same slot, finished", "10/03/05", "10:30", " ", "X");
    table.tareas[3] = task("other time", "10/03/05", "10:31", " ");
    table.tareas[4] = task("other date", "11/03/05", "10:30", " ");
    table.numtareas = 4;

    EXPECT_EQ(aplazar(table, QStringLiteral("10/03/05"), QStringLiteral("10:30"),
                      QDateTime(QDate(2005, 3, 10), QTime(10, 36, 1))),
              2);
    // The new time is written without its seconds, 10:36:01 as "10:36", and the task is armed
    // again.
    EXPECT_EQ(table.tareas[1], task("Dentista", "10/03/05", "10:36", "X"));
    // A finished task moves and is armed like the others, but stays finished.
    EXPECT_EQ(table.tareas[2], task("same slot, finished", "10/03/05", "10:36", "X", "X"));
    EXPECT_EQ(table.tareas[3], task("other time", "10/03/05", "10:31", " "));
    EXPECT_EQ(table.tareas[4], task("other date", "11/03/05", "10:30", " "));
}

TEST_F(Reminders, PostponePastMidnightLandsOnTheNextDay)
{
    TaskTable table;
    table.tareas[1] = task("Tarde", "10/03/05", "23:58", " ");
    table.numtareas = 1;
    // Date and time both come from the one new moment, so 00:03:20 on the 11th changes the date
    // along with the time.
    aplazar(table, QStringLiteral("10/03/05"), QStringLiteral("23:58"), QDateTime(QDate(2005, 3, 11), QTime(0, 3, 20)));
    EXPECT_EQ(table.tareas[1], task("Tarde", "11/03/05", "00:03", "X"));
    // Back over midnight, the day before.
    aplazar(table, QStringLiteral("11/03/05"), QStringLiteral("00:03"), QDateTime(QDate(2005, 3, 10), QTime(23, 59)));
    EXPECT_EQ(table.tareas[1], task("Tarde", "10/03/05", "23:59", "X"));
}

TEST_F(Reminders, FinishMarksTheMatchingTasksOnly)
{
    TaskTable table;
    table.tareas[1] = task("a", "10/03/05", "10:30", " ");
    table.tareas[2] = task("b", "10/03/05", "10:30", "X");
    table.tareas[3] = task("c", "10/03/05", "10:35", " ");
    table.numtareas = 3;
    EXPECT_EQ(terminar(table, QStringLiteral("10/03/05"), QStringLiteral("10:30")), 2);
    EXPECT_EQ(table.tareas[1].Terminada, kMarca);
    EXPECT_EQ(table.tareas[2].Terminada, kMarca);
    // Finishing leaves the armed mark standing; the finished mark is enough to keep tocaAviso from
    // giving the task.
    EXPECT_EQ(table.tareas[2].Avisar, kMarca);
    EXPECT_EQ(table.tareas[3].Terminada, QStringLiteral(" "));
    // A task whose date or time changed since is not found.
    EXPECT_EQ(terminar(table, QStringLiteral("10/03/05"), QStringLiteral("10:31")), 0);
}

TEST(RandomPlaces, RepeatFromRunToRunAndStayInRange)
{
    // Two fresh generators are asked for the same ranges in the same order, so each draw of one
    // can be compared with the same draw of the other.
    Azar a, b;
    std::set<int> seen;
    for (int k = 0; k < 200; ++k) {
        const int top = a.siguiente(400);
        const int left = a.siguiente(600);
        EXPECT_EQ(top, b.siguiente(400));
        EXPECT_EQ(left, b.siguiente(600));
        EXPECT_GE(top, 0);
        EXPECT_LT(top, 400);
        EXPECT_GE(left, 0);
        EXPECT_LT(left, 600);
        seen.insert(left);
    }
    // 200 even draws from 600 values would give about 170 different ones, so 100 leaves ample
    // room.
    EXPECT_GT(seen.size(), 100u); // places spread, not a handful repeated
}

TEST(RandomPlaces, KeptWhollyOnTheScreen)
{
    // The furthest corner at which the frame still fits is 800 - 262 = 538 across and 600 - 204 =
    // 396 down. A wanted place beyond it is pulled back to it, each direction on its own; {538,
    // 396} itself stays.
    const QRect screen(0, 0, 800, 600);
    const QSize frame(262, 204);
    const struct
    {
        QPoint wanted, placed;
    } cases[] = {
        {{10, 20}, {10, 20}},     {{599, 399}, {538, 396}}, {{538, 396}, {538, 396}},
        {{700, 100}, {538, 100}}, {{-5, -5}, {0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dentroDePantalla(c.wanted, frame, screen), c.placed);
    // A screen that does not start at 0,0.
    EXPECT_EQ(dentroDePantalla({0, 0}, frame, QRect(100, 50, 800, 600)), QPoint(100, 50));
    // A window larger than the screen keeps its top left corner on it.
    EXPECT_EQ(dentroDePantalla({50, 50}, QSize(900, 700), screen), QPoint(0, 0));
}
