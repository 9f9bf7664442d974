/*
 * Builds a whole bitmap file in memory, field by field in file order: file header, info header,
 * colour masks, then the rows. Numbers go out in little-endian order whatever the machine.
 */
#include "report/bitmap565.h"

#include <QImage>
#include <QtEndian>

namespace report {

namespace {
constexpr int kCabeceraFichero = 14;
constexpr int kCabeceraInfo = 40;
constexpr int kMascaras = 12;
constexpr quint32 kBitFields = 3;

void u16(QByteArray &b, quint16 v)
{
    char le[2];
    qToLittleEndian(v, le);
    b.append(le, 2);
}

void u32(QByteArray &b, quint32 v)
{
    char le[4];
    qToLittleEndian(v, le);
    b.append(le, 4);
}
} // namespace

QByteArray bitmap565(const QImage &image)
{
    // Converting first gives one native 16-bit value per pixel, already laid out as the three
    // masks written below say.
    const QImage img = image.convertToFormat(QImage::Format_RGB16);
    const int w = img.width();
    const int h = img.height();
    // Rounds the row up to a multiple of four bytes: 209 pixels take 418 bytes, so the stride is
    // 420 and two zero bytes follow each row.
    const int stride = (w * 2 + 3) / 4 * 4;
    const quint32 datos = quint32(stride) * quint32(h);
    const quint32 offset = kCabeceraFichero + kCabeceraInfo + kMascaras;

    QByteArray b;
    b.reserve(int(offset + datos));
    b.append("BM", 2);
    u32(b, offset + datos);
    u16(b, 0);
    u16(b, 0);
    u32(b, offset);

    u32(b, kCabeceraInfo);
    u32(b, quint32(w));
    u32(b, quint32(h)); // positive height: bottom-up rows
    u16(b, 1);
    u16(b, 16);
    u32(b, kBitFields);
    u32(b, datos);
    u32(b, 0);
    u32(b, 0);
    u32(b, 0);
    u32(b, 0);
    u32(b, 0xF800);
    u32(b, 0x07E0);
    u32(b, 0x001F);

    for (int y = h - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const quint16 *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            u16(b, row[x]);
        for (int pad = w * 2; pad < stride; ++pad)
            b.append('\0');
    }
    return b;
}

} // namespace report
