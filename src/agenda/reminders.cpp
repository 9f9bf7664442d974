/*
 * Decides when a task's reminder is due and changes the table when the user postpones or finishes
 * it. A task is picked out by its exact date and time texts, not by its slot, so tasks sharing
 * both are changed together. Helpers read times, cap minutes and place the alarm window.
 */
#include "agenda/reminders.h"

#include "platform/datetime.h"

#include <algorithm>

namespace agenda {

HoraMinuto leeHora(const QString &hora)
{
    return {platform::leadingInt(hora.mid(0, 2)), platform::leadingInt(hora.mid(3, 2))};
}

bool tocaAviso(const Taviso &t, const QDate &hoy, int h, int m)
{
    if (t.Terminada == kMarca || t.Avisar != kMarca)
        return false;
    if (!tocaenfecha(t, hoy))
        return false;
    const HoraMinuto hm = leeHora(t.Hora);
    return hm.hora == h && hm.minuto == m;
}

QString topeMinutos(const QString &text)
{
    // "75" becomes "59", while "5" comes back as typed, without a leading zero.
    return platform::leadingInt(text) > 59 ? QStringLiteral("59") : text;
}

int aplazar(TaskTable &table, const QString &fecha, const QString &hora, const QDateTime &nuevo)
{
    const QString nuevaHora = nuevo.time().toString(QStringLiteral("HH:mm"));
    const QString nuevaFecha = platform::dateToStr(nuevo.date());
    int n = 0;
    for (int i = 1; i <= table.numtareas; ++i) {
        Taviso &t = table.tareas[i];
        if (t.Fecha == fecha && t.Hora == hora) {
            t.Hora = nuevaHora;
            t.Fecha = nuevaFecha;
            t.Avisar = kMarca;
            ++n;
        }
    }
    return n;
}

int terminar(TaskTable &table, const QString &fecha, const QString &hora)
{
    int n = 0;
    for (int i = 1; i <= table.numtareas; ++i) {
        Taviso &t = table.tareas[i];
        if (t.Fecha == fecha && t.Hora == hora) {
            t.Terminada = kMarca;
            ++n;
        }
    }
    return n;
}

int Azar::siguiente(int range)
{
    // The state wraps at 32 bits and advances even when the range is zero or negative.
    m_semilla = m_semilla * 134775813u + 1u;
    // The high half of the 64-bit product scales the state into the range: with range 100 the
    // first two answers are 0 and 3.
    return range <= 0 ? 0 : int((quint64(m_semilla) * quint64(range)) >> 32);
}

QPoint dentroDePantalla(const QPoint &wanted, const QSize &frame, const QRect &screen)
{
    // The left edge is applied last, so it wins when the frame is wider than the screen. On a
    // screen from 0 to 1000, a frame 300 wide wanted at 900 goes to 700.
    const int x = std::max(screen.left(), std::min(wanted.x(), screen.left() + screen.width() - frame.width()));
    const int y = std::max(screen.top(), std::min(wanted.y(), screen.top() + screen.height() - frame.height()));
    return {x, y};
}

} // namespace agenda
