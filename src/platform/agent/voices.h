#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

namespace platform::agent {

// One installed text-to-speech voice as the engine enumerator reports it: its mode record.
struct VoiceMode
{
    QUuid engineId;
    QString manufacturer;
    QString product;
    QUuid modeId;
    QString modeName;
    QString dialect;
    QString speaker;
    QString style;
    int gender = 0; // 0 neutral, 1 female, 2 male
    int age = 0;    // years; 0 when the voice does not say
    QString voiceName; // what the speech engine calls it
};

// The mode id that stands for the Spanish voice, the assistant's voice unless the user chose another.
inline constexpr const char *kSpanishModeId = "{2CE326E0-A935-11D1-B17B-0020AFED142E}";

// Every installed voice, in the engine's order; empty when the engine cannot start.
QList<VoiceMode> installedVoices();

// The engine's voice for a mode id text (as "{...}", any case); a text that is no mode id is
// taken as the engine's own voice name, and an unknown mode id gives the Spanish voice.
QString voiceForMode(const QString &modeId);

// A mode id as the assistant writes it: in braces, upper-case hexadecimal digits.
QString modeIdText(const QUuid &id);

} // namespace platform::agent

Q_DECLARE_METATYPE(platform::agent::VoiceMode)
