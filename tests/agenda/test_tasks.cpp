/*
 * Checks the agenda's task table: reading it from bytes and writing it back, deciding whether a
 * task falls on a date, and sorting by date and time. The table counts its tasks from slot 1 and
 * keeps what did not fit, so that writing can give it back. The tests run with the clock stopped
 * at 10 March 2005, and odd input files are fed through one parameterised test.
 */
#include "agenda/tasks.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace agenda;

namespace {
// A file that does not open is reported here but does not stop the test: the caller goes on with
// empty bytes. FIXTURES must be a string literal, as it is joined to "/" at compile time.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

Taviso task(const char *fecha, const char *hora = "  :  ", const char *per = "E", const char *tarea = "t")
{
    return Taviso{QString::fromUtf8(tarea), QLatin1String(fecha), QLatin1String(hora), " ", " ", QLatin1String(per)};
}

// The count is raised before it is used as index, so the first task lands in slot 1. Nothing
// checks the size of the table, so the list must be a short one.
TaskTable tableOf(std::initializer_list<Taviso> tasks)
{
    TaskTable t;
    for (const Taviso &x : tasks)
        t.tareas[++t.numtareas] = x;
    return t;
}

class Tasks : public ::testing::Test
{
protected:
    void SetUp() override { platform::Clock::stopAt(QDateTime(QDate(2005, 3, 10), QTime(12, 0))); }
};
} // namespace

TEST_F(Tasks, FixtureRoundTripsByteForByte)
{
    const QByteArray bytes = fixture("agenda.dat");
    TaskTable t;
    const LoadOutcome o = readTasks(bytes, t);
    EXPECT_EQ(o.records, 3);
    EXPECT_FALSE(o.overflowed);
    // The euro sign and the control character U+0081 must both survive the way in and, by the byte
    // comparison below, the way out.
    EXPECT_EQ(t.tareas[1].Tarea, QString::fromUtf8("Dentista árbol € \u0081"));
    EXPECT_EQ(t.tareas[3].Tarea, QString::fromUtf8("Cumpleaños"));
    EXPECT_EQ(t.tareas[2].Hora, kSinHora);
    EXPECT_EQ(writeTasks(t), bytes);
}

// However a line break or a Ctrl-Z got into a task, the file keeps seven lines a task and
// reads back the same tasks, each of those characters a blank.
TEST_F(Tasks, LineBreaksNeverBreakTheRecord)
{
    TaskTable t = tableOf({Taviso{"uno\r\ndos", "10/03/05\n", "10:00\r", "X", " ", "E"},
                           Taviso{"fin\x1a de fichero", "11/03/05", kSinHora, " ", "\nX", "D"}});
    TaskTable back;
    EXPECT_EQ(readTasks(writeTasks(t), back).records, 2);
    // The CR and the LF each give a blank of their own, hence two between "uno" and "dos".
    EXPECT_EQ(back.tareas[1], (Taviso{"uno  dos", "10/03/05 ", "10:00 ", "X", " ", "E"}));
    EXPECT_EQ(back.tareas[2], (Taviso{"fin  de fichero", "11/03/05", kSinHora, " ", " X", "D"}));
}

TEST_F(Tasks, EmptyTableEmptyFile)
{
    TaskTable t;
    EXPECT_EQ(writeTasks(t), QByteArray());
    EXPECT_EQ(readTasks(QByteArray(), t).records, 0);
}

struct ReadCase
{
    // Also used as the name of the test case, so it may hold only letters, digits and underscores.
    const char *name;
    QByteArray bytes;
    int records;
    // Slots count from 1, so 2 means the second record.
    int check;             // which record to look at
    QStringList fields;    // its six texts
};

// Deriving from Tasks brings the stopped clock along.
class Reading : public Tasks, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(Reading, OddFiles)
{
    TaskTable t;
    EXPECT_EQ(readTasks(GetParam().bytes, t).records, GetParam().records);
    const Taviso &x = t.tareas[GetParam().check];
    EXPECT_EQ((QStringList{x.Tarea, x.Fecha, x.Hora, x.Avisar, x.Terminada, x.Periodicidad}), GetParam().fields);
}

// A record takes seven lines, and the seventh may hold anything. A CR ends a line with or without
// an LF, but a lone LF is text. Missing lines read as empty, except the sixth, which becomes "E";
// a blank line after the last record thus makes one more. Ctrl-Z ends the input, so "rest" is
// lost. As sixth line "Diaria" turns into "E", while the shorter "Diari" is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reading,
    ::testing::Values(
        ReadCase{"cr_only", "a\r01/01/05\r10:00\rX\r \rD\r-\r", 1, 1, {"a", "01/01/05", "10:00", "X", " ", "D"}},
        ReadCase{"lf_is_text", "a\nb\r01/01/05\r\r\r\rM\r\n-\r\n", 1, 1, {"a\nb", "01/01/05", "", "", "", "M"}},
        ReadCase{"cut_short", "a\r\n01/01/05\r\n", 1, 1, {"a", "01/01/05", "", "", "", "E"}},
        ReadCase{"blank_line_after_last", "a\r\nb\r\nc\r\nd\r\ne\r\nS\r\n-\r\n\r\n", 2, 2, {"", "", "", "", "", "E"}},
        ReadCase{"ctrl_z_in_middle", QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\nA\r\n-\r\nz\x1a" "rest\r\n"), 2, 2,
                 {"z", "", "", "", "", "E"}},
        ReadCase{"sixth_line_word", "a\r\nb\r\nc\r\nd\r\ne\r\nDiaria\r\nanything\r\n", 1, 1, {"a", "b", "c", "d", "e", "E"}},
        ReadCase{"sixth_line_short", "a\r\nb\r\nc\r\nd\r\ne\r\nDiari\r\n", 1, 1, {"a", "b", "c", "d", "e", "Diari"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Tasks, MoreThanTheTableHoldsKeepsTheRestUnchanged)
{
    // 302 records are two more than the table holds, and the tail has no line end, so neither
    // could be rebuilt from the table.
    QByteArray bytes;
    for (int i = 1; i <= 302; ++i)
        bytes += QByteArray::number(i) + "\r\n01/01/05\r\n  :  \r\n \r\n \r\nE\r\n------------------------\r\n";
    bytes += "tail without line end";
    TaskTable t;
    const LoadOutcome o = readTasks(bytes, t);
    EXPECT_TRUE(o.overflowed);
    EXPECT_EQ(t.numtareas, kMaxTareas);
    EXPECT_EQ(t.tareas[300].Tarea, "300");
    // Equal bytes show that records 301 and 302 and the tail are written back after the 300 in the
    // table.
    EXPECT_EQ(writeTasks(t), bytes);
    // Dropping a loaded task still keeps the records beyond the table.
    const QByteArray purged = writeTasks(t, [](const Taviso &x) { return x.Tarea != "1"; });
    EXPECT_TRUE(purged.startsWith("2\r\n"));
    EXPECT_TRUE(purged.endsWith("301\r\n01/01/05\r\n  :  \r\n \r\n \r\nE\r\n------------------------\r\n302\r\n01/01/05"
                                "\r\n  :  \r\n \r\n \r\nE\r\n------------------------\r\ntail without line end"));
}

TEST_F(Tasks, FallsOnDate)
{
    // A monthly task on the 31st skips months without that day, and 29 February does not move to 1
    // March. 7 March and 28 February 2005 are both Mondays, so the weekly row falls before its own
    // date. A one-off is compared as text, so "01/01/2000" does not match the two-digit form. For
    // a daily task the first letter is enough, as "Dia" shows.
    struct Case
    {
        Taviso t;
        QDate date;
        bool falls;
    } cases[] = {
        {task("31/01/05", "  :  ", "M"), QDate(2005, 3, 31), true},
        {task("31/01/05", "  :  ", "M"), QDate(2005, 2, 28), false},
        {task("31/01/05", "  :  ", "M"), QDate(2005, 4, 30), false},
        {task("07/03/05", "  :  ", "S"), QDate(2005, 2, 28), true}, // a Monday before its own date
        {task("07/03/05", "  :  ", "S"), QDate(2005, 3, 8), false},
        {task("29/02/04", "  :  ", "A"), QDate(2008, 2, 29), true},
        {task("29/02/04", "  :  ", "A"), QDate(2005, 3, 1), false},
        {task("01/01/2000"), QDate(2000, 1, 1), false}, // not as the conversion writes it
        {task("10/03/05"), QDate(2005, 3, 10), true},
        {task("10/03/05", "  :  ", "e"), QDate(2005, 3, 10), true}, // lower case behaves as one-off
        {task("10/03/05", "  :  ", ""), QDate(2005, 3, 11), false},
        {task("01/01/90", "  :  ", "D"), QDate(2005, 3, 11), true},
        {task("01/01/90", "  :  ", "Dia"), QDate(2005, 3, 11), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tocaenfecha(c.t, c.date), c.falls) << c.t.Fecha.toStdString() << " " << c.t.Periodicidad.toStdString();
    // The date must be readable even for a daily task.
    EXPECT_THROW(tocaenfecha(task("", "  :  ", "D"), QDate(2005, 3, 10)), platform::ConvertError);
}

TEST_F(Tasks, SortByDateThenTime)
{
    // Tasks without a time come before those at 10:00 on the same day. Equal ones keep their
    // order, which is why "early" precedes "notime2" and "ten" precedes "ten2".
    TaskTable t = tableOf({task("05/01/06", "  :  ", "E", "late"), task("04/01/06", "  :  ", "E", "early"),
                           task("04/01/06", "10:00", "E", "ten"), task("04/01/06", "  :  ", "E", "notime2"),
                           task("04/01/06", "10:00", "E", "ten2")});
    sortTasks(t);
    QStringList order;
    for (int i = 1; i <= t.numtareas; ++i)
        order << t.tareas[i].Tarea;
    EXPECT_EQ(order, (QStringList{"early", "notime2", "ten", "ten2", "late"}));
}

TEST_F(Tasks, SortStopsAtAnUnreadableDate)
{
    TaskTable t = tableOf({task("05/01/06"), task(""), task("01/01/06")});
    // Caught by hand rather than with EXPECT_THROW because the message is checked too; it quotes
    // the unreadable text, here an empty one.
    try {
        sortTasks(t);
        FAIL();
    } catch (const platform::ConvertError &e) {
        EXPECT_EQ(e.message(), "'' is not a valid date");
    }
    // The failed sort must not lose a task from the count.
    EXPECT_EQ(t.numtareas, 3);
    // Both dates are equal, so the sort has to compare the times, and an unreadable time fails as
    // a date does.
    TaskTable u = tableOf({task("05/01/06", "1_:__"), task("05/01/06", "10:00")});
    EXPECT_THROW(sortTasks(u), platform::ConvertError);
}
