/*
 * Turns a task's date and periodicity letter into the month and day pairs to mark in one year. The
 * shorter overload reads today's year and hands it on; the longer one converts the date, then lets
 * the letter and the filters choose the rule.
 */
#include "agenda/marks.h"

#include "platform/clock.h"
#include "platform/datetime.h"

namespace agenda {

QList<std::pair<int, int>> diasDeTarea(const Taviso &t, int year, const Filtros &filtros)
{
    return diasDeTarea(t, year, filtros, platform::Clock::today().year());
}

QList<std::pair<int, int>> diasDeTarea(const Taviso &t, int year, const Filtros &filtros, int currentYear)
{
    const QDate d = platform::strToDate(t.Fecha, currentYear);
    QList<std::pair<int, int>> dias;
    switch (periodicityLetter(t.Periodicidad).unicode()) {
    case 'A':
        // The task's own year is not compared, so a yearly task is marked in earlier years too.
        if (filtros.anuales)
            dias.append({d.month(), d.day()});
        break;
    case 'M':
        if (filtros.mensuales && d.year() <= year) {
            // A task of 15 September gives months 9 to 12 in its own year and 1 to 12 in later
            // ones.
            for (int j = d.year() < year ? 1 : d.month(); j <= 12; ++j)
                dias.append({j, d.day()});
        }
        break;
    case 'S':
        if (filtros.semanales) {
            QDate start = d;
            if (d.year() < year) {
                start = QDate(year, 1, 1);
                // Takes at most six steps: in 2024, which begins on a Monday, a Wednesday task
                // starts on 3 January.
                while (start.dayOfWeek() != d.dayOfWeek())
                    start = start.addDays(1);
            }
            // A task dated after `year` fails this test at once and gives no marks.
            for (; start.year() == year; start = start.addDays(7))
                dias.append({start.month(), start.day()});
        }
        break;
    default:
        if (filtros.eventuales && d.year() == year)
            dias.append({d.month(), d.day()});
    }
    return dias;
}

} // namespace agenda
