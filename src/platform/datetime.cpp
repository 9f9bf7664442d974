/*
 * Converts dates, times and whole numbers to and from text. The date and time parsers move one
 * position through the text with scanNumber() and scanChar(), and accept it only if nothing but
 * blanks is left at the end. The try functions write their result only on success; the strTo
 * functions wrap them and throw ConvertError instead. The date parsers without a current year read
 * it from Clock on each call. formatDateTime() walks its pattern field by field, and what a field
 * means can depend on the one before it.
 */
#include "platform/datetime.h"

#include "platform/clock.h"
#include "platform/errors.h"

#include <limits>

namespace platform {
namespace {

const char *const kLongDays[7] = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
const char *const kShortDays[7] = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
const char *const kLongMonths[12] = {"enero", "febrero", "marzo", "abril", "mayo", "junio",
                                     "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
const char *const kShortMonths[12] = {"ene", "feb", "mar", "abr", "may", "jun",
                                      "jul", "ago", "sep", "oct", "nov", "dic"};

void skipBlanks(const QString &s, int &pos)
{
    while (pos < s.size() && s.at(pos) == QLatin1Char(' '))
        ++pos;
}

// Reads up to the digits that keep the number below 10000, as the old scanner did.
bool scanNumber(const QString &s, int &pos, int &number, int &digits)
{
    skipBlanks(s, pos);
    int i = pos;
    int n = 0;
    // The bound is tested before each digit, so 20061 is read as 2006 and the 1 stays unread;
    // leading zeros do not count towards it.
    while (i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9') && n < 1000) {
        n = n * 10 + (s.at(i).unicode() - '0');
        ++i;
    }
    if (i == pos)
        return false;
    digits = i - pos;
    number = n;
    pos = i;
    return true;
}

// Blanks are skipped even when the character does not match, so pos may move although the answer
// is false.
bool scanChar(const QString &s, int &pos, QChar c)
{
    skipBlanks(s, pos);
    if (pos < s.size() && s.at(pos) == c) {
        ++pos;
        return true;
    }
    return false;
}

QString pad2(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString longDayName(int d)
{
    // Day 1 is domingo and 8 wraps round to it; d must be at least 1 for the index to stay in the
    // table.
    return QString::fromUtf8(kLongDays[(d - 1) % 7]);
}

QString longMonthName(int m)
{
    return QString::fromUtf8(kLongMonths[(m - 1) % 12]);
}

int dayOfWeek(const QDate &date)
{
    // Sunday gives 7 % 7 + 1 = 1, Monday 2 and Saturday 7, matching the order of the day tables.
    return date.dayOfWeek() % 7 + 1; // Qt: 1 = Monday ... 7 = Sunday
}

QString dateToStr(const QDate &date)
{
    return pad2(date.day()) + kDateSeparator + pad2(date.month()) + kDateSeparator + pad2(date.year() % 100);
}

bool tryStrToDate(const QString &text, QDate &date)
{
    return tryStrToDate(text, date, Clock::today().year());
}

bool tryStrToDate(const QString &text, QDate &date, int currentYear)
{
    int pos = 0;
    int day = 0, month = 0, year = 0, dl = 0, ml = 0, yl = 0;
    if (!scanNumber(text, pos, day, dl) || !scanChar(text, pos, kDateSeparator) || !scanNumber(text, pos, month, ml))
        return false;
    if (scanChar(text, pos, kDateSeparator)) {
        if (!scanNumber(text, pos, year, yl))
            return false;
        // The count of digits decides, not the value: 06 gets a century while 006 stays the year
        // 6. With 2006 as the current year the base is 1956, so 56 gives 1956, while 55 first
        // gives 1955, falls below the base and becomes 2055.
        if (yl <= 2) {
            const int centuryBase = currentYear - 50;
            year += centuryBase / 100 * 100;
            if (year < centuryBase)
                year += 100;
        }
    } else {
        year = currentYear;
    }
    skipBlanks(text, pos);
    // Refuses trailing text, including a fifth year digit that scanNumber() left unread.
    if (pos != text.size())
        return false;
    if (year < 1 || year > 9999)
        return false;
    // QDate finds the days a month lacks, such as 31/04, or 29/02 in a common year.
    const QDate d(year, month, day);
    if (!d.isValid())
        return false;
    date = d;
    return true;
}

QDate strToDate(const QString &text)
{
    return strToDate(text, Clock::today().year());
}

QDate strToDate(const QString &text, int currentYear)
{
    QDate d;
    if (!tryStrToDate(text, d, currentYear))
        throw ConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return d;
}

bool tryStrToTime(const QString &text, QTime &time)
{
    int pos = 0;
    int h = 0, m = 0, s = 0, l = 0;
    if (!scanNumber(text, pos, h, l) || !scanChar(text, pos, QLatin1Char(':')) || !scanNumber(text, pos, m, l))
        return false;
    // The seconds may be missing, but a second colon must be followed by a number.
    if (scanChar(text, pos, QLatin1Char(':')) && !scanNumber(text, pos, s, l))
        return false;
    skipBlanks(text, pos);
    if (pos != text.size() || h > 23 || m > 59 || s > 59)
        return false;
    time = QTime(h, m, s);
    return true;
}

QTime strToTime(const QString &text)
{
    QTime t;
    if (!tryStrToTime(text, t))
        throw ConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return t;
}

QString timeToStr(const QTime &time)
{
    return QString::number(time.hour()) + QLatin1Char(':') + pad2(time.minute()) + QLatin1Char(':') + pad2(time.second());
}

QString formatDateTime(const QString &pattern, const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    QString out;
    // Set while the last field was an hour, so that m or mm then means minutes: hh:mm gives 09:05,
    // but mm alone gives the month. Literal characters and quoted texts leave it as it is; every
    // other field clears it.
    bool lastWasHour = false;
    int i = 0;
    // Counts how often a letter repeats from i on, in either case; the caller moves i past the
    // run.
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < pattern.size() && pattern.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        const QChar lc = c.toLower();
        // Quotes keep letters from being read as fields: d "de" mmmm gives 5 de marzo. Without a
        // closing quote the rest of the pattern is copied.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = pattern.indexOf(c, i + 1);
            const int stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lc == QLatin1Char('d')) {
            const int n = run(lc);
            i += n;
            const int dow = dayOfWeek(date);
            if (n == 1) out += QString::number(date.day());
            else if (n == 2) out += pad2(date.day());
            else if (n == 3) out += QString::fromUtf8(kShortDays[dow - 1]);
            else if (n == 4) out += longDayName(dow);
            else out += dateToStr(date);
            lastWasHour = false;
            continue;
        }
        if (lc == QLatin1Char('m')) {
            const int n = run(lc);
            i += n;
            if (lastWasHour && n <= 2)
                out += n == 1 ? QString::number(time.minute()) : pad2(time.minute());
            else if (n == 1) out += QString::number(date.month());
            else if (n == 2) out += pad2(date.month());
            else if (n == 3) out += QString::fromUtf8(kShortMonths[date.month() - 1]);
            else out += longMonthName(date.month());
            lastWasHour = false;
            continue;
        }
        if (lc == QLatin1Char('y')) {
            const int n = run(lc);
            i += n;
            out += n <= 2 ? pad2(date.year() % 100) : QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            lastWasHour = false;
            continue;
        }
        if (lc == QLatin1Char('h') || lc == QLatin1Char('n') || lc == QLatin1Char('s')) {
            const int n = run(lc);
            i += n;
            const int v = lc == QLatin1Char('h') ? time.hour() : lc == QLatin1Char('n') ? time.minute() : time.second();
            out += n == 1 ? QString::number(v) : pad2(v);
            lastWasHour = lc == QLatin1Char('h');
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

bool tryStrToInt(const QString &text, int &value)
{
    int pos = 0;
    while (pos < text.size() && text.at(pos) == QLatin1Char(' '))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == QLatin1Char('-') || text.at(pos) == QLatin1Char('+'))) {
        negative = text.at(pos) == QLatin1Char('-');
        ++pos;
    }
    int base = 10;
    if (pos < text.size() && text.at(pos) == QLatin1Char('$')) {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text.at(pos) == QLatin1Char('0') && text.at(pos + 1).toLower() == QLatin1Char('x')) {
        base = 16;
        pos += 2;
    }
    // Refuses a text that ends after its blanks, sign or prefix, such as "-" or "$".
    if (pos >= text.size())
        return false;
    qint64 n = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = QString(text.at(pos)).toInt(nullptr, 16);
        const bool isDigit = text.at(pos).isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(text.at(pos)));
        // The conversion above gives 0 for a character that is no hexadecimal digit, so isDigit
        // has to decide. The 0x7f bound keeps out the digits of other scripts, which
        // QChar::isDigit() accepts.
        if (!isDigit || text.at(pos).unicode() > 0x7f || digit >= base)
            return false;
        n = n * base + digit;
        // Checked after each digit, long before qint64 could overflow. One above the int maximum
        // may pass because -2147483648 needs it; without the minus the range check below refuses
        // it.
        if (n > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        n = -n;
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
        return false;
    value = static_cast<int>(n);
    return true;
}

int strToInt(const QString &text)
{
    int v = 0;
    if (!tryStrToInt(text, v))
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

int leadingInt(const QString &text)
{
    int pos = 0;
    while (pos < text.size() && text.at(pos) == QLatin1Char(' '))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == QLatin1Char('-') || text.at(pos) == QLatin1Char('+'))) {
        negative = text.at(pos) == QLatin1Char('-');
        ++pos;
    }
    int n = 0;
    // At most nine digits are read after leading zeros, so n fits an int: 1234567890 gives
    // 123456789.
    while (pos < text.size() && text.at(pos) >= QLatin1Char('0') && text.at(pos) <= QLatin1Char('9') && n < 100000000) {
        n = n * 10 + (text.at(pos).unicode() - '0');
        ++pos;
    }
    return negative ? -n : n;
}

} // namespace platform
