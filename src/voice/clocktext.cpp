/*
 * Turns a time or a date into the Spanish sentences the character speaks: chimes, the full time,
 * dates in words and greetings. The functions keep no state and do not read the clock, so the
 * caller passes in the moment, the chime level and the date-format index. A date gets its pattern
 * by index and then goes to the platform formatter.
 */
#include "voice/clocktext.h"

#include "platform/datetime.h"

namespace voice {

std::optional<QString> textoCampanada(int hour, int minute, int second, int level)
{
    // A higher level includes the chimes of the lower ones: kCada30 speaks at minutes 0 and 30,
    // kCada15 at all four. The seconds count only at minute 0.
    const bool suena = (minute == 0 && second >= 0 && second <= 4 && level >= kCada60)
        || (minute == 15 && level >= kCada15) || (minute == 30 && level >= kCada30)
        || (minute == 45 && level >= kCada15);
    if (!suena)
        return std::nullopt;

    // The clock speaks the twelve-hour form, but midnight stays 0.
    int h = hour > 12 ? hour - 12 : hour;
    QString final;
    switch (minute) {
    case 0: final = QStringLiteral(" en punto"); break;
    case 15: final = QStringLiteral(" y cuarto"); break;
    case 30: final = QStringLiteral(" y media"); break;
    // Only minute 45 gets here, and it names the coming hour: 12:45 gives 13, brought back to 1
    // below, and 23:45 gives 12.
    default:
        ++h;
        final = QStringLiteral(" menos cuarto");
    }
    if (h > 12)
        h -= 12;
    if (h == 1)
        return QStringLiteral("Son la una ") + final;
    return QStringLiteral("Son las ") + QString::number(h) + final;
}

QString textoHora(const QTime &time)
{
    return QStringLiteral("Son las ") + platform::timeToStr(time) + QStringLiteral(" segundos");
}

QString patronFecha(int index)
{
    switch (index) {
    case 1: return QStringLiteral("d \"de\" mmmm \"del\" yyyy");
    case 2: return QStringLiteral("dddd d \"de\" mmmm");
    case 3: return QStringLiteral("dddd d");
    default: return QStringLiteral("dddd d. \"de\" mmmm \"del\" yyyy");
    }
}

QString fechaEnLetras(const QDate &date, int index)
{
    return platform::formatDateTime(patronFecha(index), QDateTime(date, QTime(0, 0)));
}

QString saludoHora(const QTime &time)
{
    if (time < QTime(5, 30))
        return QStringLiteral("Bonita madrugada");
    if (time < QTime(12, 0))
        return QString::fromUtf8("Buenos días");
    if (time < QTime(18, 30))
        return QStringLiteral("Buenas Tardes");
    return QStringLiteral("Buenas Noches");
}

} // namespace voice
