#include "platform/agent/speechscript.h"

#include <QRegularExpression>

#include <algorithm>

namespace platform::agent {
namespace {
// Tag names of the speech output tag syntax; the ones the voice does not use are dropped.
const QRegularExpression &tagPattern()
{
    static const QRegularExpression re(
        QStringLiteral("\\G\\\\(Spd|Pit|Chr|Pau|Rst|Emp|Vol|Ctx|Lst|Mrk|Map|Sp|Tn|Src)((?:=(?:\"[^\"]*\"|[^\\\\=]*))*)\\\\"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool plainNumber(const QString &value, int &out)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    if (!digits.match(value).hasMatch())
        return false;
    out = value.toInt();
    return true;
}
} // namespace

namespace {
// The longest tag looked at: tags are short, and a match must not scan a long text.
constexpr qsizetype kMaxTagChars = 256;

QRegularExpressionMatch tagAt(const QString &text, qsizetype i)
{
    return tagPattern().match(QStringView(text).mid(i, std::min(kMaxTagChars, text.size() - i)));
}

// Marks of a text said as it stands: a backslash before a backslash or a "|" makes it plain.
bool escapedAt(const QString &text, qsizetype i)
{
    return text[i] == QLatin1Char('\\') && i + 1 < text.size() &&
           (text[i + 1] == QLatin1Char('\\') || text[i + 1] == QLatin1Char('|'));
}

bool sentenceEnd(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?') || c == QLatin1Char(';') ||
           c == QLatin1Char(':') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

SpeechScript parseRange(const QString &text, qsizetype from, qsizetype to, VoiceSettings &voice)
{
    SpeechScript script;
    SpeechSegment current;
    current.voice = voice;
    const auto flush = [&] {
        if (!current.text.isEmpty() || current.pauseMs > 0)
            script.segments.append(current);
        current = SpeechSegment{};
        current.voice = voice;
        current.displayOffset = int(script.displayText.size());
    };

    qsizetype i = from;
    while (i < to) {
        if (text[i] == QLatin1Char('\\')) {
            const QRegularExpressionMatch m = tagAt(text, i);
            if (m.hasMatch()) {
                const QString name = m.captured(1).toLower();
                const QString value = m.captured(2).startsWith(QLatin1Char('=')) ? m.captured(2).mid(1) : QString();
                VoiceSettings next = voice;
                int number = 0;
                if (name == QLatin1String("spd") && plainNumber(value, number) && number >= kMinWordsPerMinute &&
                    number <= kMaxWordsPerMinute)
                    next.wordsPerMinute = number;
                else if (name == QLatin1String("pit") && plainNumber(value, number) && number >= kMinPitchHz &&
                         number <= kMaxPitchHz)
                    next.pitchHz = number;
                else if (name == QLatin1String("chr")) {
                    const QString style = value.trimmed().remove(QLatin1Char('"')).toLower();
                    if (style == QLatin1String("normal"))
                        next.character = VoiceCharacter::Normal;
                    else if (style == QLatin1String("monotone"))
                        next.character = VoiceCharacter::Monotone;
                    else if (style == QLatin1String("whisper"))
                        next.character = VoiceCharacter::Whisper;
                } else if (name == QLatin1String("rst"))
                    next = VoiceSettings{};
                if (name == QLatin1String("pau") && plainNumber(value, number) && number <= kMaxPauseMs) {
                    flush();
                    current.pauseMs = number;
                } else if (!(next == voice)) {
                    voice = next;
                    flush();
                }
                i += m.capturedLength();
                continue;
            }
            if (escapedAt(text, i))
                ++i;
        }
        current.text += text[i];
        script.displayText += text[i];
        ++i;
    }
    flush();
    return script;
}
} // namespace

SpeechScript parseSpeech(const QString &text)
{
    VoiceSettings voice;
    return parseRange(text, 0, text.size(), voice);
}

SpeechScript parseSpeechPage(const QString &text, qsizetype &at, VoiceSettings &voice, int maxChars)
{
    // Find where the page ends first, so the words are parsed only once.
    const qsizetype from = at;
    qsizetype i = from;
    int chars = 0;
    qsizetype afterSentence = -1, afterWord = -1;
    while (i < text.size() && chars < maxChars) {
        if (text[i] == QLatin1Char('\\')) {
            const QRegularExpressionMatch m = tagAt(text, i);
            if (m.hasMatch()) {
                i += m.capturedLength();
                continue;
            }
            if (escapedAt(text, i))
                ++i;
        }
        const QChar c = text[i];
        ++i;
        ++chars;
        if (c.isSpace()) {
            afterWord = i;
            if (i - 1 > from && sentenceEnd(text[i - 2]))
                afterSentence = i;
        }
        if (c == QLatin1Char('\n'))
            afterSentence = i;
    }
    qsizetype end = i;
    if (i < text.size()) {
        if (afterSentence > from && afterSentence - from >= (i - from) / 3)
            end = afterSentence;
        else if (afterWord > from)
            end = afterWord;
    }
    at = end;
    return parseRange(text, from, end, voice);
}

QString plainSpeech(const QString &text)
{
    // Most texts have neither mark: they are not copied. The others are copied a run at a time.
    const QStringView view(text);
    qsizetype slash = view.indexOf(QLatin1Char('\\'));
    qsizetype bar = view.indexOf(QLatin1Char('|'));
    if (slash < 0 && bar < 0)
        return text;
    QString out;
    out.reserve(text.size() + 64);
    qsizetype from = 0;
    for (;;) {
        const qsizetype next = slash < 0 ? bar : bar < 0 ? slash : std::min(slash, bar);
        if (next < 0)
            break;
        out += view.mid(from, next - from);
        out += QLatin1Char('\\');
        out += text[next];
        from = next + 1;
        if (next == slash)
            slash = view.indexOf(QLatin1Char('\\'), from);
        else
            bar = view.indexOf(QLatin1Char('|'), from);
    }
    out += view.mid(from);
    return out;
}

QStringList speechAlternatives(const QString &text)
{
    // A long text without alternatives is not copied, nor one whose every bar is escaped (text
    // from outside the assistant).
    if (!text.contains(QLatin1Char('|')))
        return {text};
    // The tags in front of the first alternative set the voice for whichever one is said.
    qsizetype prefixEnd = 0;
    for (;;) {
        if (prefixEnd >= text.size())
            break;
        const QRegularExpressionMatch m = tagAt(text, prefixEnd);
        if (!m.hasMatch())
            break;
        prefixEnd += m.capturedLength();
    }
    // A bar is escaped by an odd run of backslashes before it (a pair is one backslash said).
    qsizetype bar = text.indexOf(QLatin1Char('|'), prefixEnd);
    while (bar >= 0) {
        qsizetype slashes = 0;
        while (bar - 1 - slashes >= prefixEnd && text[bar - 1 - slashes] == QLatin1Char('\\'))
            ++slashes;
        if (slashes % 2 == 0)
            break;
        bar = text.indexOf(QLatin1Char('|'), bar + 1);
    }
    if (bar < 0)
        return {text};
    const QString prefix = text.left(prefixEnd);
    QStringList alternatives;
    qsizetype begin = prefixEnd;
    for (qsizetype i = prefixEnd; i < text.size(); ++i) {
        if (escapedAt(text, i))
            ++i;
        else if (text[i] == QLatin1Char('|')) {
            alternatives << prefix + text.mid(begin, i - begin);
            begin = i + 1;
        }
    }
    alternatives << prefix + text.mid(begin);
    return alternatives;
}

} // namespace platform::agent
