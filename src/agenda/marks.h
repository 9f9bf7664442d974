#pragma once

#include "agenda/tasks.h"

#include <QList>
#include <utility>

namespace agenda {

// Which kinds of task the calendars mark ("Mostrar"): one-off and daily (and any other letter),
// monthly, yearly, weekly.
struct Filtros
{
    bool eventuales = true;
    bool mensuales = true;
    bool anuales = true;
    bool semanales = true;
};

// The (month, day) pairs on which an unfinished task is marked in year `year`, in order. Days a
// month lacks (the 31st of April, 29 February of a common year) are included: whoever marks
// them decides. Throws ConvertError when the task's date does not convert.
QList<std::pair<int, int>> diasDeTarea(const Taviso &t, int year, const Filtros &filtros);
// The same with the current year given (for the task's two-digit year), so a marking pass reads
// today's date once.
QList<std::pair<int, int>> diasDeTarea(const Taviso &t, int year, const Filtros &filtros, int currentYear);

} // namespace agenda
