#include "platform/agent/speechscript.h"

#include <QRegularExpression>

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

SpeechScript parseSpeech(const QString &text)
{
    SpeechScript script;
    VoiceSettings voice;
    SpeechSegment current;
    const auto flush = [&] {
        if (!current.text.isEmpty() || current.pauseMs > 0)
            script.segments.append(current);
        current = SpeechSegment{};
        current.voice = voice;
        current.displayOffset = script.displayText.size();
    };

    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('\\')) {
            const QRegularExpressionMatch m = tagPattern().match(text, i);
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
                i = m.capturedEnd();
                continue;
            }
        }
        current.text += text[i];
        script.displayText += text[i];
        ++i;
    }
    flush();
    return script;
}

QStringList speechAlternatives(const QString &text)
{
    // The tags in front of the first alternative set the voice for whichever one is said.
    qsizetype prefixEnd = 0;
    for (;;) {
        const QRegularExpressionMatch m = tagPattern().match(text, prefixEnd);
        if (!m.hasMatch())
            break;
        prefixEnd = m.capturedEnd();
    }
    const QString prefix = text.left(prefixEnd);
    QStringList alternatives = text.mid(prefixEnd).split(QLatin1Char('|'));
    for (QString &a : alternatives)
        a.prepend(prefix);
    return alternatives;
}

} // namespace platform::agent
