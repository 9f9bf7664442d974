#include "voice/speechtext.h"

#include "platform/ansi.h"

namespace voice {
namespace {
int upperHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

QString decodeline(const QByteArray &line)
{
    QString result;
    result.reserve(line.size());
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] == '=' && i + 2 < line.size()) {
            const int hi = upperHexValue(line[i + 1]);
            const int lo = upperHexValue(line[i + 2]);
            if (hi >= 0 && lo >= 0) {
                result += platform::ansiChar(static_cast<unsigned char>(hi * 16 + lo));
                i += 3;
                continue;
            }
        }
        result += platform::ansiChar(static_cast<unsigned char>(line[i]));
        ++i;
    }
    return result;
}

QString trimBlanksAndControls(const QString &text)
{
    // Blanks and every character up to the space count, as the system's own trimming does.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString tagPrefix(bool speedOn, const QString &speedText, bool pitchOn, const QString &pitchText, int styleIndex,
                  const QString &words)
{
    // A value with a backslash in it would end its tag early and the rest would be said
    // ("\Pit=1\2\Hola" says "2\Hola"): such a tag is left out, as the character leaves out
    // any other tag whose value is not a number.
    const auto tag = [](const char *name, const QString &value) {
        const QString v = trimBlanksAndControls(value);
        return v.contains(QLatin1Char('\\')) ? QString() : QLatin1String(name) + v + QLatin1Char('\\');
    };
    // The tags are put together first, so that a long text is copied once, or not at all.
    QString prefix;
    if (styleIndex == static_cast<int>(VoiceStyle::Monotone))
        prefix = QStringLiteral("\\Chr=\"Monotone\"\\");
    else if (styleIndex == static_cast<int>(VoiceStyle::Whisper))
        prefix = QStringLiteral("\\Chr=\"Whisper\"\\");
    if (pitchOn)
        prefix += tag("\\Pit=", pitchText);
    if (speedOn)
        prefix += tag("\\Spd=", speedText);
    return prefix.isEmpty() ? words : prefix + words;
}

int roundHalfEven(int size, int percent)
{
    const long long product = static_cast<long long>(size) * percent;
    long long quotient = product / 100;
    long long remainder = product % 100;
    if (remainder < 0) {
        remainder += 100;
        --quotient;
    }
    if (remainder > 50 || (remainder == 50 && (quotient % 2 != 0)))
        ++quotient;
    return static_cast<int>(quotient);
}

} // namespace voice
