/*
 * Composes the sentences spoken about a list of tasks and tests descriptions against a search
 * text. Both summaries have three forms, for no task, one task and several; only the last numbers
 * the lines. The search folds both texts the same way before comparing them.
 */
#include "agenda/summarytext.h"

namespace agenda {

namespace {
const QString kOrdinal = QString::fromUtf8("ª, ");
// The two summaries end their lines differently; both are heard the same.
const QString kFinDia = QStringLiteral("\n\r");
const QString kFinPendientes = QStringLiteral("\r\n");
} // namespace

QString resumenDia(const QString &palabras, bool hoy, const QStringList &lineas)
{
    if (lineas.isEmpty())
        return hoy ? QStringLiteral("No hay tareas para Hoy") : QStringLiteral("No hay tareas para el ") + palabras;
    const QString intro = hoy ? QStringLiteral("Tareas para Hoy") : QStringLiteral("Tareas para el ") + palabras;
    // A single line follows the intro directly, with no ordinal, closing point or line end added.
    if (lineas.size() == 1)
        return intro + QStringLiteral(", hay una tarea.") + lineas.first();
    QString text =
        intro + QStringLiteral(", hay ") + QString::number(lineas.size()) + QStringLiteral(" tareas.") + kFinDia;
    // `k` is the spoken number and counts from 1, hence `k - 1` for the list. Two tasks today give
    // "Tareas para Hoy, hay 2 tareas." and then lines starting ",1ª, " and ",2ª, ".
    for (int k = 1; k <= lineas.size(); ++k)
        text += QLatin1Char(',') + QString::number(k) + kOrdinal + lineas.at(k - 1) + QLatin1Char('.') + kFinDia;
    return text;
}

QString resumenPendientes(const QStringList &lineas)
{
    if (lineas.isEmpty())
        return QStringLiteral("No hay tareas pendientes");
    if (lineas.size() == 1)
        return QStringLiteral("Hay una tarea Pendiente.") + lineas.first();
    QString text = QStringLiteral("Hay ") + QString::number(lineas.size()) + QStringLiteral(" tareas Pendientes.")
        + kFinPendientes;
    // Same numbering as in resumenDia, but without the comma in front of the number.
    for (int k = 1; k <= lineas.size(); ++k)
        text += QString::number(k) + kOrdinal + lineas.at(k - 1) + QLatin1Char('.') + kFinPendientes;
    return text;
}

} // namespace agenda

namespace agenda {
namespace {
QString mayusculasAscii(const QString &s)
{
    QString out = s;
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}
} // namespace

bool coincideBusqueda(const QString &tarea, const QString &texto)
{
    // A string contains the empty string, so without the first test an empty search would match
    // each task.
    return !texto.isEmpty() && mayusculasAscii(tarea).contains(mayusculasAscii(texto));
}

} // namespace agenda
