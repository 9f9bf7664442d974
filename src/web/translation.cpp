/*
 * Builds the addresses of text and page translation requests, and cuts the translated text out of
 * the answer page. The name of a pair is looked up in one of two tables and gives a code, which
 * goes into the address beside the text, itself set between two markers; cortaTraduccion later
 * finds the translation by such markers. Each request exists as readable text and as an encoded
 * QUrl, both joined from the same constants, so a change to a constant reaches both. No state is
 * kept from one call to the next.
 */
#include "web/translation.h"

namespace web {

namespace {

// The pair lists as the program holds them: comma texts of quoted items.
const char kCodigos1[] = R"("en|es","es|en","en|de","en|fr","en|it","en|pt","de|en","de|fr","fr|en","fr|de","it|en","pt|en")";
// Names and codes are tied by position alone: the third name, "inglés a alemán", belongs to the
// third code, "en|de". An item added or moved here must be added or moved in kCodigos1 too.
const char kNombres1[] =
    R"("inglés a español","español a inglés","inglés a alemán","inglés a francés","inglés a italiano",)"
    R"("inglés a portugués","alemán a inglés","alemán a francés","francés a inglés","francés a alemán",)"
    R"("italiano a inglés","portugués a inglés")";
const char kCodigos2[] =
    R"("en_es","es_en","es_fr","zh_en","zt_en","en_zh","en_zt","en_nl","en_fr","en_de","en_el","en_it",)"
    R"("en_ja","en_ko","en_pt","en_ru","nl_en","nl_fr","fr_en","fr_de","fr_el","fr_it","fr_pt","fr_nl",)"
    R"("de_en","de_fr","el_en","el_fr","it_en","it_fr","ja_en","ko_en","pt_en","pt_fr","ru_en")";
// Two names start with a blank inside their quotes. The parser keeps it and the lookup compares
// it, so " Francés a Dutch" is not found without it.
const char kNombres2[] =
    R"("inglés a español","español a inglés","Spanish a Francés","Chinese-simp a Inglés",)"
    R"("Chinese-trad a Inglés","Inglés a Chinese-simp","Inglés a Chinese-trad","Inglés a Dutch",)"
    R"("inglés a francés","inglés a alemán","Inglés a Griego","inglés a Italiano","inglés a japonés",)"
    R"("inglés a coreano","inglés a portugués","Inglés a Russian","Dutch a Inglés","Dutch a Francés",)"
    R"("francés a inglés","francés a alemán","Francés a Griego","Francés a Italiano","Francés a Portugués",)"
    R"(" Francés a Dutch","alemán a inglés","alemán a francés","Griego a Inglés"," Griego a Francés",)"
    R"("Italiano a inglés","Italiano a Francés","japonés a inglés","coreano a inglés","portugués a inglés",)"
    R"("Portugués a Francés","ruso a inglés")";

const QString kRuta1 = QStringLiteral("/translate_t?text=");
const QString kPar1 = QStringLiteral("&langpair=");
const QString kFin1 = QStringLiteral("&hl=es&ie=UTF-8&oe=UTF-8");
const QString kRuta2 = QStringLiteral("/babelfish/tr?doit=done&intl=1&tt=urltext&urltext=");
const QString kPar2 = QStringLiteral("&lp=");
// The pair es|en is already encoded here, %7C being the bar; passing this piece through valor
// would turn the % into %25.
const QString kRutaPagina = QStringLiteral("/translate_c?hl=es&ie=UTF-8&oe=UTF-8&langpair=es%7Cen&u=");
const QString kFinPagina = QStringLiteral("&prev=/language_tools");

bool esBlanco(QChar c)
{
    return c.unicode() <= 0x20;
}

// Parentheses may stand in a query as they are; they keep the markers readable in the address.
QString valor(const QString &text, const QByteArray &keep = "()")
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

// Changes a to z only, so the text keeps its length and a position found in the result is also
// valid in the original. A full upper-casing could turn "ß" into "SS" and shift all that follows.
QString mayusculasAscii(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

} // namespace

QStringList parseCommaText(const QString &text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && esBlanco(text.at(i)))
        ++i;
    // Each turn takes one item and then at most one comma, so "a,,b" gives "a", an empty item and
    // "b". An empty unquoted item arises only at a comma, which is then consumed, so the loop
    // moves on.
    while (i < n) {
        QString item;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            // Without a closing quote the item runs to the end of the text.
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) != QLatin1Char(',') && !esBlanco(text.at(i)))
                item += text.at(i++);
        }
        items << item;
        while (i < n && esBlanco(text.at(i)))
            ++i;
        if (i < n && text.at(i) == QLatin1Char(',')) {
            ++i;
            while (i < n && esBlanco(text.at(i)))
                ++i;
            if (i >= n)
                items << QString(); // a trailing comma ends with an empty item
        }
    }
    return items;
}

ListaIdiomas idiomasMetodo(int metodo)
{
    // Any method other than 0 gets the second pair of lists, as in the address functions below.
    if (metodo == 0)
        return {parseCommaText(QString::fromUtf8(kCodigos1)), parseCommaText(QString::fromUtf8(kNombres1))};
    return {parseCommaText(QString::fromUtf8(kCodigos2)), parseCommaText(QString::fromUtf8(kNombres2))};
}

int posicionIdioma(const QStringList &nombres, const QString &text)
{
    for (int i = 0; i < nombres.size(); ++i)
        if (nombres.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString codigoIdioma(const ListaIdiomas &lista, const QString &nombre)
{
    const int i = posicionIdioma(lista.nombres, nombre);
    // The second check covers a name list longer than its code list.
    return i >= 0 && i < lista.codigos.size() ? lista.codigos.at(i) : QString();
}

QString direccionTraduccion(int metodo, const QString &servicio, const QString &texto, const QString &codigo)
{
    const QString marcado = kMarcaInicio + texto + kMarcaFin;
    if (metodo == 0)
        return servicio + kRuta1 + marcado + kPar1 + codigo + kFin1;
    return servicio + kRuta2 + marcado + kPar2 + codigo;
}

QUrl urlTraduccion(int metodo, const QString &servicio, const QString &texto, const QString &codigo)
{
    // The parentheses stay and the blanks of the markers are encoded: "hola" becomes
    // (((1)))%20hola%20(((2))).
    const QString marcado = valor(kMarcaInicio + texto + kMarcaFin);
    const QString par = valor(codigo);
    const QString encoded = metodo == 0 ? servicio + kRuta1 + marcado + kPar1 + par + kFin1
                                        : servicio + kRuta2 + marcado + kPar2 + par;
    // The service address goes in unencoded, so it must already be well formed: strict parsing
    // gives an invalid QUrl otherwise.
    return QUrl::fromEncoded(encoded.toUtf8(), QUrl::StrictMode);
}

Corte cortaTraduccion(const QString &pagina, const QString &inicio, const QString &fin)
{
    const QString texto = mayusculasAscii(pagina);
    const qsizetype p1 = inicio.isEmpty() ? -1 : texto.indexOf(mayusculasAscii(inicio));
    const qsizetype p2 = fin.isEmpty() ? -1 : texto.indexOf(mayusculasAscii(fin));
    if (p1 < 0 || p2 < 0)
        return {kNoTraducido, false};
    // With inicio "(((1))) " and fin " (((2)))", the page "x(((1))) hola (((2)))y" has p1 = 1,
    // desde = 9 and p2 = 13, so 4 characters are cut.
    const qsizetype desde = p1 + inicio.size();
    const qsizetype largo = p2 - desde;
    // A negative length would make mid return the whole rest of the page, so an end marker
    // standing before the text gives an empty one.
    return {largo > 0 ? pagina.mid(desde, largo) : QString(), true};
}

QString direccionPaginaTraducida(const QString &servicio, const QString &pagina)
{
    return servicio + kRutaPagina + pagina + kFinPagina;
}

QUrl urlPaginaTraducida(const QString &servicio, const QString &pagina)
{
    const QString encoded = servicio + kRutaPagina + valor(pagina, ":/") + kFinPagina;
    return QUrl::fromEncoded(encoded.toUtf8(), QUrl::StrictMode);
}

} // namespace web
