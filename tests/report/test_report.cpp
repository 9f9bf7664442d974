/*
 * Checks the printed report page and the 16-bit bitmap made for pictures. PageProducer walks a
 * template and asks a handler for the text of each tag; etiquetaInforme supplies that text for the
 * report's own tags, and informe joins the two so that tests can inspect a finished page. The
 * bitmap tests read header fields and pixels at fixed offsets of the returned bytes through u32
 * and u16, then load the bytes back with Qt.
 */
#include "report/bitmap565.h"
#include "report/pageproducer.h"
#include "report/reportpage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QUrl>
#include <QtEndian>

namespace {

std::string s(const QString &t)
{
    return t.toStdString();
}

TEST(PageProducer, ReplacesEveryTagInOrder)
{
    struct Case
    {
        QStringList lines;
        const char *content;
    };
    // Lines are joined by CRLF with none after the last, so a text line and an empty one end in a
    // single CRLF. An unclosed tag stays as text, and one with an empty name disappears.
    const Case cases[] = {
        {{"<p><#A></p>", "<#B>"}, "<p>[A]</p>\r\n[B]"},
        {{"<#A><#A>"}, "[A][A]"},
        {{"sin etiquetas", ""}, "sin etiquetas\r\n"},
        {{"<#OTRA>x"}, "x"},               // a tag the handler leaves alone vanishes
        {{"<#A sin cerrar"}, "<#A sin cerrar"},
        {{"<#>"}, ""},
        {{"<b><#A></b>"}, "<b>[A]</b>"},
    };
    for (const Case &c : cases) {
        report::PageProducer producer;
        producer.setTemplate(c.lines);
        QStringList seen;
        producer.setTagHandler([&](const QString &tag, QString &text) {
            seen << tag;
            // The text arrives empty, which is why a tag the handler does not know leaves nothing
            // behind.
            EXPECT_TRUE(text.isEmpty());
            if (tag == QLatin1String("A") || tag == QLatin1String("B"))
                text = QLatin1Char('[') + tag + QLatin1Char(']');
        });
        EXPECT_EQ(s(producer.Content()), c.content) << c.lines.join(QLatin1Char('|')).toStdString();
    }
}

// The handler returns the tag itself. Searching the output again would never finish, and a tag
// typed into a task would be expanded.
TEST(PageProducer, ReplacementsAreNotSearchedAgain)
{
    report::PageProducer producer;
    producer.setTemplate({"<#A>"});
    producer.setTagHandler([](const QString &, QString &text) { text = QStringLiteral("<#A>"); });
    EXPECT_EQ(s(producer.Content()), "<#A>");
}

// The report of the grid's rows (row 0 is the caption row).
QString informe(const QList<QStringList> &rows)
{
    report::PageProducer producer;
    producer.setTemplate(report::plantillaInforme());
    producer.setTagHandler([&](const QString &tag, QString &text) {
        // The row count includes the caption row. value(c) gives an empty string past the end of a
        // short row, whereas at(r) needs r below that count.
        text = report::etiquetaInforme(tag, QStringLiteral("/ruta con blancos/calend.bmp"), int(rows.size()),
                                       [&](int c, int r) { return rows.at(r).value(c); });
    });
    return producer.Content();
}

TEST(ReportPage, TemplateAndTags)
{
    const QStringList lines = report::plantillaInforme();
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(s(lines.at(7)), R"(<img border="0" src="file:///<#TAGCALEND>" width="209" height="185"><br>)");
    EXPECT_EQ(s(lines.at(16)), " <#TAGLINEAS>");

    const QList<QStringList> rows = {{"Nº", "Tarea", "Fecha", "Hora", "Avisar", "Terminada", "Periodicidad"},
                                     {"1", "Dentista", "03/02/25", "10:30", "X", " ", "E"},
                                     {"2", "a < b & c", "04/02/25", "  :  ", " ", "X", "D"},
                                     {"3", "<b>negrita</b>", "05/02/25", "08:00", "X", " ", "S"}};
    const QString page = informe(rows);
    const QStringList out = page.split(QStringLiteral("\r\n"));
    // Still 20 lines after replacement, so no tag text brings in a CRLF and the indexes below
    // match the template's.
    ASSERT_EQ(out.size(), 20);
    // The path loses its leading slash because the template already ends its prefix in three.
    EXPECT_EQ(s(out.at(7)), R"(<img border="0" src="file:///ruta%20con%20blancos/calend.bmp" width="209" height="185"><br>)");
    EXPECT_EQ(s(out.at(9)), ""); // TAGDIA: nothing between the two rules
    // Row 0 is skipped and five columns are printed, so the X under Terminada in row 2 and the
    // letters E, D and S do not show.
    EXPECT_EQ(s(out.at(16)),
              " <tr><td>1</td><td>Dentista</td><td>03/02/25</td><td>10:30</td><td width=\"6%\">X</td></tr>"
              "<tr><td>2</td><td>a &lt; b &amp; c</td><td>04/02/25</td><td>  :  </td><td width=\"6%\"> </td></tr>"
              "<tr><td>3</td><td>&lt;b&gt;negrita&lt;/b&gt;</td><td>05/02/25</td><td>08:00</td><td width=\"6%\">X</td></tr>");
    EXPECT_FALSE(page.contains(QLatin1String("Terminada")));
    EXPECT_FALSE(page.contains(QLatin1String("Periodicidad")));
}

// Whatever a task holds prints as typed: no cell text can close the table, open a tag or run.
TEST(ReportPage, EveryCellTextIsEscaped)
{
    struct Case
    {
        const char *cell;
        const char *html;
    };
    const Case cases[] = {
        {"Comprar <pan> & leche", "Comprar &lt;pan&gt; &amp; leche"},
        {"fin</td></tr></table>", "fin&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"dijo \"s\u00ed\" y 'no'", "dijo &quot;s\u00ed&quot; y &#39;no&#39;"},
        {"&amp; ya escrito", "&amp;amp; ya escrito"},
    };
    for (const Case &c : cases) {
        const QString cell = QString::fromUtf8(c.cell);
        // Each of the five columns carries the text in turn while the others are empty, so an
        // unescaped column cannot hide behind the rest.
        for (int column = 0; column < 5; ++column) {
            const QString row = report::etiquetaInforme(QStringLiteral("TAGLINEAS"), QString(), 2, [&](int col, int) {
                return col == column ? cell : QString();
            });
            EXPECT_TRUE(row.contains(QString::fromUtf8(c.html))) << c.cell << " in column " << column << ": " << s(row);
            // One row has an opening and a closing tr plus five td pairs: 2 + 10 = 12. One more
            // would come from the cell text.
            EXPECT_EQ(row.count(QLatin1Char('<')), 12) << s(row); // the row's own tags only
        }
    }
}

// The picture's address is the file's address, whatever the program folder's name holds.
TEST(ReportPage, PictureAddressOfAnyFolder)
{
    struct Case
    {
        const char *path;
        const char *src;
    };
    // Two encodings apply in turn. Percent-encoding turns # into %23 and % into %25, which would
    // otherwise start a fragment or an escape, and ñ into its UTF-8 bytes C3 B1. HTML escaping
    // then turns the remaining & into its entity.
    const Case cases[] = {
        {"/home/ana/velastrin/calend.bmp", "home/ana/velastrin/calend.bmp"},
        {"/home/ana/Mis programas/calend.bmp", "home/ana/Mis%20programas/calend.bmp"},
        {"/home/ana/v#2/calend.bmp", "home/ana/v%232/calend.bmp"},
        {"/home/ana/100%/calend.bmp", "home/ana/100%25/calend.bmp"},
        {"/home/ana/a&b \"c\"/calend.bmp", "home/ana/a&amp;b%20%22c%22/calend.bmp"},
        {"/home/ana/a\u00f1o/calend.bmp", "home/ana/a%C3%B1o/calend.bmp"},
    };
    for (const Case &c : cases) {
        // This tag needs the path alone, so the row count is zero and the cell callback is empty.
        const QString src = report::etiquetaInforme(QStringLiteral("TAGCALEND"), QString::fromUtf8(c.path), 0, {});
        EXPECT_EQ(s(src), c.src) << c.path;
        // Read back as the page reads it, the address names the file.
        QString decoded = src;
        // The ampersand is the one HTML entity to undo here, since quotes are already %22.
        decoded.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        EXPECT_EQ(s(QUrl(QStringLiteral("file:///") + decoded).toLocalFile()), c.path);
    }
}

TEST(ReportPage, EmptyListGivesOneRowOfEmptyCells)
{
    const QString page = informe({{"Nº", "Tarea"}, {}});
    EXPECT_EQ(s(page.split(QStringLiteral("\r\n")).at(16)),
              " <tr><td></td><td></td><td></td><td></td><td width=\"6%\"></td></tr>");
    // With the caption row alone there are no task rows, and the template's leading blank is all
    // that remains of the line.
    EXPECT_EQ(s(informe({{"Nº"}}).split(QStringLiteral("\r\n")).at(16)), " ");
}

// Works at unaligned offsets such as 2 and 10, but does not check the length, so callers assert
// the size first.
quint32 u32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 u16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

TEST(Bitmap565, HeadersOfA16BitBitFieldBitmap)
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::black);
    const QByteArray b = report::bitmap565(img);
    const int stride = 8; // 3 pixels of 2 bytes, padded to 4
    // The pixels start at 66: a 14-byte file header, a 40-byte info header and three 4-byte colour
    // masks.
    ASSERT_EQ(b.size(), 66 + stride * 2);
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    EXPECT_EQ(u32(b, 2), quint32(b.size()));
    EXPECT_EQ(u32(b, 6), 0u);
    EXPECT_EQ(u32(b, 10), 66u);
    EXPECT_EQ(u32(b, 14), 40u);
    EXPECT_EQ(u32(b, 18), 3u);
    // A positive height means that the rows are stored bottom-up, as the pixel test expects.
    EXPECT_EQ(u32(b, 22), 2u);
    EXPECT_EQ(u16(b, 26), 1);
    EXPECT_EQ(u16(b, 28), 16);
    EXPECT_EQ(u32(b, 30), 3u); // bit fields
    EXPECT_EQ(u32(b, 34), quint32(stride * 2));
    EXPECT_EQ(u32(b, 54), 0xF800u);
    EXPECT_EQ(u32(b, 58), 0x07E0u);
    EXPECT_EQ(u32(b, 62), 0x001Fu);
}

TEST(Bitmap565, PixelsBottomUpInFiveSixFive)
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(2, 0, qRgb(0, 0, 255));
    img.setPixel(0, 1, qRgb(255, 255, 255));
    img.setPixel(1, 1, qRgb(0, 0, 0));
    img.setPixel(2, 1, qRgb(128, 128, 128));
    const QByteArray b = report::bitmap565(img);
    // The bottom row comes first.
    EXPECT_EQ(u16(b, 66), 0xFFFF);
    EXPECT_EQ(u16(b, 68), 0x0000);
    // Grey 128 keeps its top bits: 128 >> 3 = 16 for red and blue, 128 >> 2 = 32 for green.
    EXPECT_EQ(u16(b, 70), (16 << 11) | (32 << 5) | 16);
    EXPECT_EQ(u16(b, 72), 0); // padding
    // The second stored row starts at 66 + 8 = 74 and holds the picture's top row.
    EXPECT_EQ(u16(b, 74), 0xF800);
    EXPECT_EQ(u16(b, 76), 0x07E0);
    EXPECT_EQ(u16(b, 78), 0x001F);
    EXPECT_EQ(u16(b, 80), 0);
    // Back through a reader, the picture is the same to within five-six-five.
    QImage back;
    ASSERT_TRUE(back.loadFromData(b, "BMP"));
    EXPECT_EQ(back.size(), img.size());
    const QRgb red = back.pixel(0, 0), blue = back.pixel(2, 0), white = back.pixel(0, 1);
    // A full five-bit channel is 31 << 3 = 248 when merely shifted back and a six-bit one 63 << 2
    // = 252, so these bounds also accept readers that fill the low bits.
    EXPECT_GE(qRed(red), 248);
    EXPECT_EQ(qGreen(red) + qBlue(red), 0);
    EXPECT_GE(qBlue(blue), 248);
    EXPECT_EQ(qRed(blue) + qGreen(blue), 0);
    EXPECT_GE(qGreen(white), 252);
}

TEST(Bitmap565, CalendarSizeRowsArePadded)
{
    QImage img(209, 185, QImage::Format_ARGB32);
    img.fill(Qt::white);
    const QByteArray b = report::bitmap565(img);
    // 209 pixels take 418 bytes, padded to 420, the next multiple of 4.
    EXPECT_EQ(b.size(), 66 + 420 * 185);
    EXPECT_EQ(u32(b, 18), 209u);
    EXPECT_EQ(u32(b, 22), 185u);
}

} // namespace
