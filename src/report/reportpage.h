#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace report {

// The report page's template: the calendar picture, the day line and the task rows are its tags
// TAGCALEND, TAGDIA and TAGLINEAS.
QStringList plantillaInforme();

// The cells of the listed tasks: rows of the task grid after its caption row, at least five
// columns (number, description, date, time, reminder flag).
using Celda = std::function<QString(int column, int row)>;

// A text put into the page: "<", ">", "&" and quotes as entities, so it prints as typed and
// nothing in it is read as markup or runs.
QString escapaHtml(const QString &text);

// The picture's address behind the template's "file:///": the file's path as an address.
QString direccionImagen(const QString &ruta);

// The replacement of one tag of the report page. Every text is escaped: a description prints as
// it was typed, whatever it holds.
QString etiquetaInforme(const QString &tag, const QString &rutaCalendario, int filas, const Celda &celda);

} // namespace report
