#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace platform {

// The regional settings of a Spanish system, whatever the machine's locale: short date format
// "dd/mm/yy" with "/" as separator, long time format "H:mm:ss", Spanish weekday and month names.
inline constexpr QChar kDateSeparator = QLatin1Char('/');

// Date to text in the short date format: 05/03/06 for 5 March 2006.
QString dateToStr(const QDate &date);
// Text to date under the short date format (day, month, then an optional year; a one- or
// two-digit year falls in the hundred years that begin fifty years before the current year).
// Throws ConvertError "'%s' is not a valid date".
QDate strToDate(const QString &text);
bool tryStrToDate(const QString &text, QDate &date);
// The same with the current year given: a pass over many dates reads today's date once, since
// asking the clock costs far more than converting a text.
QDate strToDate(const QString &text, int currentYear);
bool tryStrToDate(const QString &text, QDate &date, int currentYear);
// "hh:mm" or "hh:mm:ss"; throws ConvertError "'%s' is not a valid time".
QTime strToTime(const QString &text);
bool tryStrToTime(const QString &text, QTime &time);
// The long time format, "H:mm:ss".
QString timeToStr(const QTime &time);
// Date-time formatting with the classic pattern letters (d dd ddd dddd m mm mmm mmmm yy yyyy
// h hh n nn s ss, quoted texts copied) and Spanish names.
QString formatDateTime(const QString &pattern, const QDateTime &moment);
QString longDayName(int dayOfWeek1Sunday);
QString longMonthName(int month);
// 1 = Sunday ... 7 = Saturday.
int dayOfWeek(const QDate &date);

// Whole numbers as the old conversion reads them: leading blanks, a sign, decimal digits or
// "$"/"0x" hexadecimal, nothing after. Throws ConvertError "'%s' is not a valid integer value".
int strToInt(const QString &text);
bool tryStrToInt(const QString &text, int &value);
// A whole number read from the start of a text: leading blanks, an optional sign, the digits
// that follow; reading stops at the first other character and no digits give 0.
int leadingInt(const QString &text);

} // namespace platform
