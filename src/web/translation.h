#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace web {

// The text travels between these two markers and comes back between them in the answer page.
inline const QString kMarcaInicio = QStringLiteral("(((1))) ");
inline const QString kMarcaFin = QStringLiteral(" (((2)))");

inline const QString kNoTraducido = QStringLiteral("No he podido traducir");

// The language pairs of one translation method: codes and names at the same positions.
struct ListaIdiomas
{
    QStringList codigos;
    QStringList nombres;
};

// A comma text: items separated by commas or blanks; a quoted item keeps its blanks and commas,
// and two quotes inside quotes stand for one.
QStringList parseCommaText(const QString &text);

// The pairs of method 0 ("Metodo 1") or 1 ("Metodo 2").
ListaIdiomas idiomasMetodo(int metodo);

// The position of the first name equal to text, letter case aside; -1 when none is.
int posicionIdioma(const QStringList &nombres, const QString &text);

// The code of the pair the pair box names: empty when no name matches or no code stands there.
QString codigoIdioma(const ListaIdiomas &lista, const QString &nombre);

// The address of a translation request as text, the user's text between the markers as it
// stands: what the request says, before it is made fit to travel.
QString direccionTraduccion(int metodo, const QString &servicio, const QString &texto, const QString &codigo);

// The same request ready for the network: the values are percent-encoded, so whatever the text
// holds ("&", "#", "+", line breaks) reaches the service as the one value it is, in UTF-8.
QUrl urlTraduccion(int metodo, const QString &servicio, const QString &texto, const QString &codigo);

// The cut of a translation: the text between the first start marker and the first end marker
// of the page. Markers that are empty count as not found.
struct Corte
{
    QString texto;    // the translation, or kNoTraducido
    bool traducido;   // both markers were found
};
Corte cortaTraduccion(const QString &pagina, const QString &inicio, const QString &fin);

// The page-translation request for a page address, from Spanish to English; the address is one
// value of the query, so an "&" or "#" in it does not split the request.
QString direccionPaginaTraducida(const QString &servicio, const QString &pagina);
QUrl urlPaginaTraducida(const QString &servicio, const QString &pagina);

} // namespace web
