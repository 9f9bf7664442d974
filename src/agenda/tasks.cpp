/*
 * Holds the rules of the task table: when a task falls on a date, how records are read and
 * written, and how they are sorted. readTasks and appendRecord must agree on the order of the
 * lines, six texts and a separator. Tasks live in slots counted from 1, and the loops here rely on
 * that. Dates stay as text and are converted where a rule needs them.
 */
#include "agenda/tasks.h"

#include "platform/ansi.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/textfile.h"

#include <optional>
#include <vector>

namespace agenda {

using platform::strToDate;

QChar periodicityLetter(const QString &periodicidad)
{
    return periodicidad.isEmpty() ? QLatin1Char('E') : periodicidad.at(0);
}

QString sinSaltos(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(26))
            c = QLatin1Char(' ');
    }
    return text;
}

bool tocaenfecha(const Taviso &t, const QDate &x)
{
    return tocaenfecha(t, x, platform::Clock::today().year());
}

bool tocaenfecha(const Taviso &t, const QDate &x, int currentYear)
{
    // Converted before the letter is looked at, so that even a daily task with a bad date throws.
    const QDate d = strToDate(t.Fecha, currentYear);
    switch (periodicityLetter(t.Periodicidad).unicode()) {
    case 'A':
        // The repeating letters do not check that x comes after the task's date, so earlier days
        // match as well.
        return x.day() == d.day() && x.month() == d.month();
    case 'D':
        return true;
    case 'M':
        // A task of the 31st skips the months that have no such day.
        return x.day() == d.day();
    case 'S':
        return x.dayOfWeek() == d.dayOfWeek();
    default:
        // Compares texts, so the stored date must be written exactly as dateToStr writes it.
        return platform::dateToStr(x) == t.Fecha;
    }
}

LoadOutcome readTasks(const QByteArray &bytes, TaskTable &table)
{
    platform::AnsiLineReader reader(bytes);
    LoadOutcome outcome;
    table.numtareas = 0;
    table.sobrantes.clear();
    while (!reader.atEnd()) {
        // With the table full and bytes left, the remainder is kept raw for writeTasks to append;
        // reading on would run past the last slot. A file of exactly 300 records ends at the loop
        // condition and does not count as overflowed.
        if (table.numtareas == kMaxTareas) {
            table.sobrantes = reader.rest(reader.position());
            outcome.overflowed = true;
            break;
        }
        // The count goes up before the lines are read, so a record cut short by the end of the
        // bytes still takes a slot.
        Taviso &t = table.tareas[++table.numtareas];
        t.Tarea = reader.readLine();
        t.Fecha = reader.readLine();
        t.Hora = reader.readLine();
        t.Avisar = reader.readLine();
        t.Terminada = reader.readLine();
        const QString sexta = reader.readLine();
        // An empty line or one of more than five characters becomes "E". Shorter ones are stored
        // whole, though periodicityLetter uses just their first character.
        t.Periodicidad = (sexta.isEmpty() || sexta.size() > 5) ? QStringLiteral("E") : sexta;
        reader.readLine(); // the separator, not looked at
    }
    outcome.records = table.numtareas;
    return outcome;
}

void appendRecord(QByteArray &out, const Taviso &t)
{
    // This order is the file format and must match the reads in readTasks.
    for (const QString *line : {&t.Tarea, &t.Fecha, &t.Hora, &t.Avisar, &t.Terminada, &t.Periodicidad, &kSeparador}) {
        // Whatever path a text came by, it can never break the seven-line record.
        out.append(platform::toAnsi(sinSaltos(*line)));
        out.append("\r\n");
    }
}

QByteArray writeTasks(const TaskTable &table)
{
    return writeTasks(table, [](const Taviso &) { return true; });
}

void cambiatareas(TaskTable &table, int i, int j)
{
    std::swap(table.tareas[i], table.tareas[j]);
}

void sortTasks(TaskTable &table)
{
    // Each task's date and time are converted once, when a comparison first needs them, and
    // travel with the task when it is swapped: a text that does not convert still stops the sort
    // at the very comparison that used to convert it first.
    const int currentYear = platform::Clock::today().year();
    struct Converted
    {
        std::optional<QDate> fecha;
        std::optional<QTime> hora;
    };
    // Indexed like the slots, so entry 0 goes unused.
    std::vector<Converted> converted(table.numtareas + 2);
    auto fecha = [&](int i) {
        std::optional<QDate> &d = converted[i].fecha;
        if (!d)
            d = strToDate(table.tareas[i].Fecha, currentYear);
        return *d;
    };
    auto hora = [&](int i) {
        std::optional<QTime> &t = converted[i].hora;
        if (!t) {
            const QString &h = table.tareas[i].Hora;
            // A task without a time sorts as midnight, ahead of the timed tasks of its day.
            t = platform::strToTime((h == kSinHora || h.isEmpty()) ? QStringLiteral("00:00") : h);
        }
        return *t;
    };
    // The record and its converted values must move together, or a cached date would be compared
    // for the wrong task.
    auto swap = [&](int i) {
        cambiatareas(table, i, i + 1);
        std::swap(converted[i], converted[i + 1]);
    };
    // Each pass carries the latest remaining date towards the end. A table of one task makes no
    // comparison, so its date is not converted at all.
    for (int pass = 0; pass < table.numtareas; ++pass) {
        for (int i = 1; i <= table.numtareas - 1; ++i) {
            const QDate da = fecha(i);
            const QDate db = fecha(i + 1);
            // The strict test leaves equal neighbours in their order.
            if (db < da) {
                swap(i);
            } else if (table.tareas[i].Fecha == table.tareas[i + 1].Fecha) {
                // Times are converted just for neighbours with identical date texts, so a bad time
                // on a day of its own does not stop the sort.
                const QTime ta = hora(i);
                const QTime tb = hora(i + 1);
                if (tb < ta)
                    swap(i);
            }
        }
    }
}

} // namespace agenda
