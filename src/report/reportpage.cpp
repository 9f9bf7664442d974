/*
 * Holds the report page's template and makes the texts for its tags. The report window gives the
 * template to a PageProducer and answers each tag through etiquetaInforme, which reads the grid
 * only through the cell callback.
 */
#include "report/reportpage.h"

#include <QUrl>

namespace report {

// A tag's place limits its replacement: TAGCALEND stands inside a quoted attribute, TAGLINEAS
// directly inside the table, so it must give whole rows.
QStringList plantillaInforme()
{
    return {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Pagina nueva 2</title>"),
        QStringLiteral("</head>"),
        QString(),
        QStringLiteral("<body>"),
        QStringLiteral("<p>"),
        QStringLiteral(R"(<img border="0" src="file:///<#TAGCALEND>" width="209" height="185"><br>)"),
        QStringLiteral("<hr>"),
        QStringLiteral("<#TAGDIA>"),
        QStringLiteral("<hr>"),
        QStringLiteral("</p>"),
        QStringLiteral(R"(<table border="1" cellpadding="2" style="border-collapse: collapse" bordercolor="#111111" width="101%">)"),
        QStringLiteral("<tr>"),
        QString::fromUtf8(R"( <th bgcolor="#C0C0C0">Nº</th><th bgcolor="#C0C0C0">Tarea</th><th  bgcolor="#C0C0C0">Fecha</th><th  bgcolor="#C0C0C0">A</th><th  bgcolor="#C0C0C0">P</th>)"),
        QStringLiteral(" </tr>"),
        QStringLiteral(" <#TAGLINEAS>"),
        QStringLiteral("</table>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
}

namespace {

// What the template holds in front of the picture's tag.
const QString kEsquemaFichero = QStringLiteral("file:///");

} // namespace

QString escapaHtml(const QString &text)
{
    QString r;
    r.reserve(text.size());
    // Each character is translated once, so the "&" of an entity just written is not escaped
    // again.
    for (QChar c : text) {
        switch (c.unicode()) {
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        case '&': r += QStringLiteral("&amp;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '\'': r += QStringLiteral("&#39;"); break;
        default: r += c;
        }
    }
    return r;
}

QString direccionImagen(const QString &ruta)
{
    // The template writes the scheme and the root; the tag gives the rest of the file's
    // address, so blanks, "#" and "%" in the program folder are escaped as an address needs.
    QString url = QUrl::fromLocalFile(ruta).toString(QUrl::FullyEncoded);
    if (url.startsWith(kEsquemaFichero))
        url = url.mid(kEsquemaFichero.size());
    return escapaHtml(url);
}

QString etiquetaInforme(const QString &tag, const QString &rutaCalendario, int filas, const Celda &celda)
{
    QString r;
    if (tag == QLatin1String("TAGCALEND")) {
        r = direccionImagen(rutaCalendario);
    } else if (tag == QLatin1String("TAGLINEAS")) {
        // Row 0 is the caption row and filas counts it: 3 gives rows 1 and 2, while 0 or 1 gives
        // none and celda is not called.
        for (int row = 1; row < filas; ++row) {
            r += QStringLiteral("<tr>");
            for (int c = 0; c < 4; ++c)
                r += QStringLiteral("<td>") + escapaHtml(celda(c, row)) + QStringLiteral("</td>");
            r += QStringLiteral("<td width=\"6%\">") + escapaHtml(celda(4, row)) + QStringLiteral("</td>");
            r += QStringLiteral("</tr>");
        }
    }
    // A name with no branch above, TAGDIA among them, gives an empty text.
    return r;
}

} // namespace report
