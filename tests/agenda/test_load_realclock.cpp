// The load with the clock running, as the program runs it: every other agenda test stops the
// clock, and a stopped clock answers at once, which hides a pass that asks the system for today's
// date at every conversion.
#include "agenda/marks.h"
#include "agenda/tasks.h"

#include "platform/clock.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace agenda;

// 300 tasks over the years around this one, many on the same day, some at the same hour, with
// and without a time, of every periodicity; in no order.
QByteArray agendaLlena()
{
    const int year = QDate::currentDate().year();
    QByteArray out;
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % n);
    };
    for (int k = 1; k <= kMaxTareas; ++k) {
        const QDate d(year - 1 + next(3), 1 + next(12), 1 + next(28));
        const QString hora = next(4) == 0 ? kSinHora : QStringLiteral("%1:%2").arg(8 + next(3), 2, 10, QLatin1Char('0')).arg(15 * next(2), 2, 10, QLatin1Char('0'));
        const char letra = "EEEDSMA"[next(7)];
        out += "Tarea " + QByteArray::number(k) + "\r\n" + d.toString(QStringLiteral("dd/MM/yy")).toLatin1() + "\r\n"
            + hora.toLatin1() + "\r\n \r\n \r\n" + QByteArray(1, letra) + "\r\n------------------------\r\n";
    }
    return out;
}

} // namespace

TEST(LoadWithRunningClock, SortsLikeAStableSortAndReadsTodayOncePerPass)
{
    ASSERT_FALSE(platform::Clock::isStopped());
    TaskTable table;
    ASSERT_EQ(readTasks(agendaLlena(), table).records, kMaxTareas);

    // What the bubble sort must give when every date text is written the one way: a stable sort
    // by date, then by time among the tasks of a day, a task without a time counting as 00:00.
    struct Clave
    {
        QDate fecha;
        QTime hora;
        QString tarea;
    };
    std::vector<Clave> esperado;
    for (int i = 1; i <= table.numtareas; ++i) {
        const Taviso &t = table.tareas[i];
        QDate fecha = QDate::fromString(t.Fecha, QStringLiteral("dd/MM/yy"));
        fecha = fecha.addYears((QDate::currentDate().year() - 50) / 100 * 100 - 1900);
        if (fecha.year() < QDate::currentDate().year() - 50)
            fecha = fecha.addYears(100);
        esperado.push_back({fecha, t.Hora == kSinHora ? QTime(0, 0) : QTime::fromString(t.Hora, QStringLiteral("hh:mm")),
                            t.Tarea});
    }
    std::stable_sort(esperado.begin(), esperado.end(), [](const Clave &a, const Clave &b) {
        return a.fecha != b.fecha ? a.fecha < b.fecha : a.hora < b.hora;
    });

    const quint64 antes = platform::Clock::readings();
    sortTasks(table);
    EXPECT_LE(platform::Clock::readings() - antes, 1u) << "the sort asks for today's date at every conversion";
    for (int i = 1; i <= table.numtareas; ++i)
        ASSERT_EQ(table.tareas[i].Tarea, esperado[i - 1].tarea) << "slot " << i;

    // The list of a week and the marks of a year, given the year, read the clock not at all.
    const int anio = platform::Clock::today().year();
    const quint64 antesPasada = platform::Clock::readings();
    int dias = 0;
    for (int i = 1; i <= table.numtareas; ++i) {
        for (int d = 0; d < 7; ++d)
            dias += tocaenfecha(table.tareas[i], QDate(anio, 3, 2 + d), anio) ? 1 : 0;
        dias += int(diasDeTarea(table.tareas[i], anio, Filtros{}, anio).size());
    }
    EXPECT_EQ(platform::Clock::readings(), antesPasada);
    EXPECT_GT(dias, 0);
}
