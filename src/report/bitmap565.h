#pragma once

#include <QByteArray>

class QImage;

namespace report {

// A Windows bitmap file of 16 bits per pixel in the 5-6-5 layout (bit fields with the masks
// 0xF800, 0x07E0, 0x001F), rows stored bottom-up, each padded to four bytes.
QByteArray bitmap565(const QImage &image);

} // namespace report
