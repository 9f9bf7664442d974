#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace voice {

// The chime levels of the settings: never, every 60, 30 or 15 minutes. No choice (-1) is never.
enum NivelCampanada { kNunca = 0, kCada60 = 1, kCada30 = 2, kCada15 = 3 };

// What the clock says at hour (0 to 23), minute and second for a chime level; nothing when that
// moment does not chime. The full hour chimes only in its first five seconds, so a tick that comes
// late (after a sleep) does not announce an hour already begun.
std::optional<QString> textoCampanada(int hour, int minute, int second, int level);

// "Son las 10:23:45 segundos".
QString textoHora(const QTime &time);

// The date pattern of a date-format choice (0 to 3); any other index gives the first one.
QString patronFecha(int index);
// A date in words by the date-format choice: "viernes 12. de enero del 2001" for index 0.
QString fechaEnLetras(const QDate &date, int index);

// The greeting for a time of day.
QString saludoHora(const QTime &time);

} // namespace voice
