#pragma once

#include "agenda/tasks.h"

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace agenda {

// The hour and minute a time text names for the reminders: characters 1-2 and 4-5, each read
// as a whole number from its start, so "  :  " names 00:00.
struct HoraMinuto
{
    int hora = 0;
    int minuto = 0;
};
HoraMinuto leeHora(const QString &hora);

// Whether task t is to be reminded now: armed, not finished, falling on `hoy` and timed at h:m.
// Throws ConvertError when an armed, unfinished task's date does not convert.
bool tocaAviso(const Taviso &t, const QDate &hoy, int h, int m);

// The minutes field of the alarm dialog as "&Aplazar" reads it: more than 59 becomes "59".
QString topeMinutos(const QString &text);

// Moves every task with this date and time text to `nuevo` and arms it; answers how many moved.
// The date stored is the new moment's, so a postponement past midnight lands on the next day.
int aplazar(TaskTable &table, const QString &fecha, const QString &hora, const QDateTime &nuevo);
// Finishes every task with this date and time text; answers how many.
int terminar(TaskTable &table, const QString &fecha, const QString &hora);

// The pseudo-random places of the alarm dialogs: always the same sequence from the start of a
// run, so a run can be repeated.
class Azar
{
public:
    // A whole number from 0 to range - 1.
    int siguiente(int range);

private:
    quint32 m_semilla = 0;
};

// Where a window of size `frame` wanted at `wanted` goes so that it stays wholly on `screen`.
QPoint dentroDePantalla(const QPoint &wanted, const QSize &frame, const QRect &screen);

} // namespace agenda
