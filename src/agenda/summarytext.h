#pragma once

#include <QString>
#include <QStringList>

namespace agenda {

// What the character says for the tasks of a date, from the day memo's lines: `palabras` is the
// date in words, `hoy` whether the date is today. An empty list gives the "no tasks" sentence.
QString resumenDia(const QString &palabras, bool hoy, const QStringList &lineas);

// What the character says for the pending tasks, from the day memo's lines.
QString resumenPendientes(const QStringList &lineas);

} // namespace agenda

namespace agenda {

// Whether a task's description holds the searched text, with only the letters a to z matched
// regardless of case (accented letters and ñ compared as they are); an empty text matches none.
bool coincideBusqueda(const QString &tarea, const QString &texto);

} // namespace agenda
