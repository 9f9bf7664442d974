#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>

namespace agenda {

// One task of the agenda: six texts, in the order of the task file.
struct Taviso
{
    QString Tarea;        // description
    QString Fecha;        // date text "dd/mm/yy"
    QString Hora;         // "hh:mm", or kSinHora
    QString Avisar;       // "X" = reminder armed
    QString Terminada;    // "X" = finished
    QString Periodicidad; // periodicity letter: E D S M A

    bool operator==(const Taviso &) const = default;
};

inline constexpr int kMaxTareas = 300;
inline const QString kSinHora = QStringLiteral("  :  ");
inline const QString kSeparador = QStringLiteral("------------------------");
inline const QString kMarca = QStringLiteral("X");

// The task table: slots 1 to 300, the tasks are slots 1 to numtareas.
struct TaskTable
{
    std::array<Taviso, kMaxTareas + 1> tareas{}; // slot 0 unused
    int numtareas = 0;
    int tareaactual = 0;
    // Records after the 300th in the task file: kept as they were and written back after ours.
    QByteArray sobrantes;
};

// The periodicity letter that counts for the rules: the first character, "E" when empty.
QChar periodicityLetter(const QString &periodicidad);

// A CR, LF or Ctrl-Z would end a line of the task file, or the file itself: each becomes a blank.
QString sinSaltos(QString text);

// Whether task t falls on date x by its periodicity letter. Throws ConvertError for a date
// text that does not convert, whatever the letter.
bool tocaenfecha(const Taviso &t, const QDate &x);
// The same with the current year given, for a pass over many tasks that reads today once.
bool tocaenfecha(const Taviso &t, const QDate &x, int currentYear);

struct LoadOutcome
{
    int records = 0;          // records in the file
    bool overflowed = false;  // more than kMaxTareas: the rest is in TaskTable::sobrantes
};

// Reads a task file's bytes into the table, replacing numtareas; slots beyond the new count keep
// what they held, as they always have.
LoadOutcome readTasks(const QByteArray &bytes, TaskTable &table);

// The bytes of the task file for the table's tasks (those `keep` accepts), followed by the
// records kept from beyond the 300th.
template<typename Keep>
QByteArray writeTasks(const TaskTable &table, Keep keep);
QByteArray writeTasks(const TaskTable &table);

// Swaps two whole records.
void cambiatareas(TaskTable &table, int i, int j);
// The bubble sort by date, then time, in place. Throws ConvertError at the first date or time
// that does not convert; the table keeps the order reached.
void sortTasks(TaskTable &table);

void appendRecord(QByteArray &out, const Taviso &t);

template<typename Keep>
QByteArray writeTasks(const TaskTable &table, Keep keep)
{
    QByteArray out;
    for (int i = 1; i <= table.numtareas; ++i) {
        if (keep(table.tareas[i]))
            appendRecord(out, table.tareas[i]);
    }
    out.append(table.sobrantes);
    return out;
}

} // namespace agenda
