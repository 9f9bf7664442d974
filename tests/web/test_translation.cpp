/*
 * Checks the steps a text goes through to be translated: a list of quoted items is parsed, the
 * name in the box becomes a language code, the text goes into a request between two markers, and
 * the same markers cut the result out of the page. The last test does the same for the address of
 * a whole page. Methods 0 and 1 differ in the form of the code, the path and the query keys, so
 * several tests run both.
 */
#include "web/translation.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace {

// Gives UTF-8, so that Qt text compares with plain literals and a failure prints readable letters.
std::string s(const QString &t)
{
    return t.toStdString();
}

TEST(CommaText, QuotedItemsKeepBlanksAndCommas)
{
    struct Case
    {
        const char *text;
        QStringList items;
    };
    // Outside quotes a blank separates items just as a comma does, but a blank after a comma adds
    // no item. A doubled quote inside quotes stands for one. Two commas in a row leave an empty
    // item, while an empty text gives no items.
    const Case cases[] = {
        {R"("a b","c")", {"a b", "c"}},
        {R"("a", "b")", {"a", "b"}},
        {R"(" a","b ")", {" a", "b "}},
        {R"("x,y",z)", {"x,y", "z"}},
        {R"(a b)", {"a", "b"}},
        {R"("say ""hi""")", {R"(say "hi")"}},
        {R"(a,,b)", {"a", "", "b"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(web::parseCommaText(QString::fromUtf8(c.text)), c.items) << c.text;
}

TEST(LanguagePairs, TheTwoMethodsListTheirPairsSideBySide)
{
    const web::ListaIdiomas m1 = web::idiomasMetodo(0);
    const web::ListaIdiomas m2 = web::idiomasMetodo(1);
    // The sizes are asserted rather than expected, because first(), last() and at() below need
    // those entries to exist. Names and codes are tied together by position alone.
    ASSERT_EQ(m1.codigos.size(), 12);
    ASSERT_EQ(m1.nombres.size(), 12);
    ASSERT_EQ(m2.codigos.size(), 35);
    ASSERT_EQ(m2.nombres.size(), 35);
    EXPECT_EQ(s(m1.nombres.first()), "inglés a español");
    EXPECT_EQ(s(m1.codigos.last()), "pt|en");
    EXPECT_EQ(s(m2.codigos.first()), "en_es");
    EXPECT_EQ(s(m2.nombres.last()), "ruso a inglés");
    // Two names begin with a blank that belongs to them.
    EXPECT_EQ(s(m2.nombres.at(23)), " Francés a Dutch");
    EXPECT_EQ(s(m2.nombres.at(27)), " Griego a Francés");
    EXPECT_EQ(s(web::codigoIdioma(m2, QString::fromUtf8(" Francés a Dutch"))), "fr_nl");
    EXPECT_EQ(s(web::codigoIdioma(m2, QString::fromUtf8(" Griego a Francés"))), "el_fr");
}

TEST(LanguagePairs, CodeOfTheNameInTheBox)
{
    const web::ListaIdiomas m1 = web::idiomasMetodo(0);
    struct Case
    {
        const char *name;
        const char *code;
    };
    // An unknown or empty name gives an empty code, not a failure. Ignoring case has to cover
    // accented letters too, as É and Ñ in the third row show.
    const Case cases[] = {
        {"inglés a español", "en|es"},
        {"Inglés A Español", "en|es"}, // letter case aside
        {"INGLÉS A ESPAÑOL", "en|es"},
        {"español a inglés", "es|en"},
        {"klingon a inglés", ""},
        {"", ""},
        {"Francés a Dutch", ""}, // not the same name without its blank, and not a method 1 pair
    };
    for (const Case &c : cases)
        EXPECT_EQ(s(web::codigoIdioma(m1, QString::fromUtf8(c.name))), c.code) << c.name;

    // More names than codes: a name beyond the codes has no code.
    const web::ListaIdiomas corta{{"a|b"}, {"uno", "dos"}};
    EXPECT_EQ(s(web::codigoIdioma(corta, QStringLiteral("uno"))), "a|b");
    EXPECT_EQ(s(web::codigoIdioma(corta, QStringLiteral("dos"))), "");
}

TEST(TranslationRequest, AddressesOfBothMethods)
{
    // This is the readable form of the address, with blanks and the bar left unencoded;
    // urlTraduccion gives the form to send.
    EXPECT_EQ(s(web::direccionTraduccion(0, "http://t1.test", "Hola mundo", "es|en")),
              "http://t1.test/translate_t?text=(((1))) Hola mundo (((2)))&langpair=es|en&hl=es&ie=UTF-8&oe=UTF-8");
    EXPECT_EQ(s(web::direccionTraduccion(1, "http://t2.test", "Hola mundo", "es_en")),
              "http://t2.test/babelfish/tr?doit=done&intl=1&tt=urltext&urltext=(((1))) Hola mundo (((2)))&lp=es_en");
    // Without a code the langpair key stays in the address with an empty value.
    EXPECT_EQ(s(web::direccionTraduccion(0, "http://t1.test", "x", "")),
              "http://t1.test/translate_t?text=(((1))) x (((2)))&langpair=&hl=es&ie=UTF-8&oe=UTF-8");
}

// What the service reads out of the request: each query value decoded.
QString valorRecibido(const QUrl &url, const QString &key)
{
    // FullyDecoded is needed here: the default decoding may leave some characters as percent
    // sequences, and the comparison with the plain text would fail.
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

TEST(TranslationRequest, TheTextTravelsWholeAsOneValue)
{
    struct Case
    {
        int metodo;
        const char *texto;
        const char *clave;
    };
    // These texts would break a query if sent as they are: & begins another value, # ends the
    // query, and %41 would arrive as A.
    const Case cases[] = {
        {0, "Hola mundo", "text"},
        {0, "a & b # c + d = e", "text"},
        {0, "línea 1\r\nlínea 2", "text"},
        {1, "año ñandú", "urltext"},
        {1, "%41 no es una A", "urltext"},
        {1, "?x=1;y=2", "urltext"},
    };
    for (const Case &c : cases) {
        const QString texto = QString::fromUtf8(c.texto);
        const QUrl url = web::urlTraduccion(c.metodo, "http://t.test", texto, c.metodo == 0 ? "es|en" : "es_en");
        ASSERT_TRUE(url.isValid()) << c.texto;
        EXPECT_EQ(s(valorRecibido(url, c.clave)), s(web::kMarcaInicio + texto + web::kMarcaFin)) << c.texto;
        EXPECT_EQ(s(valorRecibido(url, c.metodo == 0 ? "langpair" : "lp")), c.metodo == 0 ? "es|en" : "es_en");
        EXPECT_EQ(s(url.host()), "t.test");
        EXPECT_EQ(s(url.path()), c.metodo == 0 ? "/translate_t" : "/babelfish/tr");
    }
}

TEST(TranslationRequest, NonAsciiLettersTravelAsTheirUtf8Bytes)
{
    // ñ is U+00F1, which UTF-8 writes as the two bytes C3 B1.
    const QByteArray encoded = web::urlTraduccion(0, "http://t.test", QString::fromUtf8("ñ"), "es|en").toEncoded();
    EXPECT_TRUE(encoded.contains("%C3%B1")) << encoded.constData();
    // Plain texts read exactly as the request's address once decoded.
    const QUrl plain = web::urlTraduccion(0, "http://t.test", "Hola mundo", "es|en");
    EXPECT_EQ(s(QUrl::fromPercentEncoding(plain.toEncoded())),
              s(web::direccionTraduccion(0, "http://t.test", "Hola mundo", "es|en")));
}

TEST(TranslationCut, TextBetweenTheFirstMarkers)
{
    struct Case
    {
        const char *page;
        const char *result;
        bool translated;
    };
    // The blanks belong to the markers. Finding both is enough to count as translated, even when
    // the end comes before the start, and the text is then empty. Markup in between is returned as
    // it stands.
    const Case cases[] = {
        {"abc (((1))) Hello world (((2))) xyz", "Hello world", true},
        {"(((1)))Hello (((2)))", "No he podido traducir", false}, // no blank after the start marker
        {"(((1))) Hello", "No he podido traducir", false},
        {"Hello (((2)))", "No he podido traducir", false},
        {"", "No he podido traducir", false},
        {" (((2))) before (((1))) after", "", true},
        {"(((1))) (((2)))", "", true},
        {"(((1)))  (((2)))", "", true}, // the blanks overlap: nothing in between
        {"(((1))) uno\ndos (((2)))", "uno\ndos", true},
        // The page repeats the source with its markers first: that is what is cut.
        {"(((1))) Hola (((2))) ... (((1))) Hello (((2)))", "Hola", true},
        {"<script>(((1))) </script> (((2)))", "</script>", true},
    };
    for (const Case &c : cases) {
        const web::Corte corte = web::cortaTraduccion(QString::fromUtf8(c.page), web::kMarcaInicio, web::kMarcaFin);
        EXPECT_EQ(s(corte.texto), c.result) << c.page;
        EXPECT_EQ(corte.traducido, c.translated) << c.page;
    }
}

TEST(TranslationCut, NoRecordedMarkersFindNothing)
{
    // A plain search finds an empty string at once, so an empty marker has to be treated as
    // missing or this page would count as translated.
    const QString page = QStringLiteral("(((1))) Hello (((2)))");
    EXPECT_FALSE(web::cortaTraduccion(page, QString(), QString()).traducido);
    EXPECT_FALSE(web::cortaTraduccion(page, web::kMarcaInicio, QString()).traducido);
    EXPECT_EQ(s(web::cortaTraduccion(page, QString(), web::kMarcaFin).texto), "No he podido traducir");
}

TEST(TranslationCut, HostilePagesGiveTextOnly)
{
    // A huge page and letters whose capitals are longer keep every position.
    QString big = QString(200000, QLatin1Char('x')) + web::kMarcaInicio + QString::fromUtf8("straße ﬁn") + web::kMarcaFin;
    // Each ß becomes SS in capitals, so a position found in an upper-cased copy would be three too
    // far after this opening.
    const web::Corte corte = web::cortaTraduccion(QString::fromUtf8("ßßß") + big, web::kMarcaInicio, web::kMarcaFin);
    EXPECT_TRUE(corte.traducido);
    EXPECT_EQ(s(corte.texto), "straße ﬁn");
    // The explicit length carries the text past the inner NUL, where a plain C string would end.
    const web::Corte nul = web::cortaTraduccion(QString::fromUtf8("(((1))) a\0b (((2)))", 20), web::kMarcaInicio, web::kMarcaFin);
    EXPECT_EQ(nul.texto, QString::fromUtf8("a\0b", 3));
}

TEST(PageTranslation, TheAddressIsOneValueOfTheRequest)
{
    EXPECT_EQ(s(web::direccionPaginaTraducida("http://p.test", "http://www.ejemplo.es/")),
              "http://p.test/translate_c?hl=es&ie=UTF-8&oe=UTF-8&langpair=es%7Cen&u=http://www.ejemplo.es/"
              "&prev=/language_tools");
    EXPECT_EQ(s(web::direccionPaginaTraducida("http://p.test", "")),
              "http://p.test/translate_c?hl=es&ie=UTF-8&oe=UTF-8&langpair=es%7Cen&u=&prev=/language_tools");

    // The third address has its own & and #. Unencoded, they would cut u short, and prev, which
    // follows it, would end up in the fragment.
    const char *const pages[] = {"http://www.ejemplo.es/", "", "http://a.es/x?b=1&c=2#d", "www.ejemplo.es/año"};
    for (const char *p : pages) {
        const QUrl url = web::urlPaginaTraducida("http://p.test", QString::fromUtf8(p));
        ASSERT_TRUE(url.isValid()) << p;
        const QUrlQuery q(url);
        EXPECT_EQ(s(q.queryItemValue("u", QUrl::FullyDecoded)), p);
        EXPECT_EQ(s(q.queryItemValue("langpair", QUrl::FullyDecoded)), "es|en");
        EXPECT_EQ(s(q.queryItemValue("prev", QUrl::FullyDecoded)), "/language_tools");
        EXPECT_FALSE(url.hasFragment()) << p;
    }
}

} // namespace
