#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The assistant's files, typed texts and clipboard texts are in the Windows-1252 ("ANSI") code
// page. The five bytes that page leaves undefined map to the C1 control with the same number,
// as the system's own conversion does, so every byte survives a round trip.
QString fromAnsi(const QByteArray &bytes);
QByteArray toAnsi(const QString &text);
// One character widened by itself.
QChar ansiChar(unsigned char byte);

} // namespace platform
