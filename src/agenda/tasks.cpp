#include "agenda/tasks.h"

#include "platform/ansi.h"
#include "platform/datetime.h"
#include "platform/textfile.h"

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
    const QDate d = strToDate(t.Fecha);
    switch (periodicityLetter(t.Periodicidad).unicode()) {
    case 'A':
        return x.day() == d.day() && x.month() == d.month();
    case 'D':
        return true;
    case 'M':
        return x.day() == d.day();
    case 'S':
        return x.dayOfWeek() == d.dayOfWeek();
    default:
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
        if (table.numtareas == kMaxTareas) {
            table.sobrantes = reader.rest(reader.position());
            outcome.overflowed = true;
            break;
        }
        Taviso &t = table.tareas[++table.numtareas];
        t.Tarea = reader.readLine();
        t.Fecha = reader.readLine();
        t.Hora = reader.readLine();
        t.Avisar = reader.readLine();
        t.Terminada = reader.readLine();
        const QString sexta = reader.readLine();
        t.Periodicidad = (sexta.isEmpty() || sexta.size() > 5) ? QStringLiteral("E") : sexta;
        reader.readLine(); // the separator, not looked at
    }
    outcome.records = table.numtareas;
    return outcome;
}

void appendRecord(QByteArray &out, const Taviso &t)
{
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
    auto hora = [](const QString &h) { return (h == kSinHora || h.isEmpty()) ? QStringLiteral("00:00") : h; };
    for (int pass = 0; pass < table.numtareas; ++pass) {
        for (int i = 1; i <= table.numtareas - 1; ++i) {
            Taviso &a = table.tareas[i];
            Taviso &b = table.tareas[i + 1];
            const QString ha = hora(a.Hora);
            const QString hb = hora(b.Hora);
            const QDate da = strToDate(a.Fecha);
            const QDate db = strToDate(b.Fecha);
            if (db < da) {
                cambiatareas(table, i, i + 1);
            } else if (a.Fecha == b.Fecha) {
                const QTime ta = platform::strToTime(ha);
                const QTime tb = platform::strToTime(hb);
                if (tb < ta)
                    cambiatareas(table, i, i + 1);
            }
        }
    }
}

} // namespace agenda
