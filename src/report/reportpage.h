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

// The replacement of one tag of the report page. The cell texts go in as they stand: the page is
// the user's own list, and markup in a description is shown as markup.
QString etiquetaInforme(const QString &tag, const QString &rutaCalendario, int filas, const Celda &celda);

} // namespace report
