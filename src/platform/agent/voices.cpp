#include "platform/agent/voices.h"

#include "platform/agent/speechengine.h"

#include <espeak-ng/speak_lib.h>

#include <QMutex>

namespace platform::agent {
namespace {
// Mode ids of the voices are made from their names within this name space, so that they stay the
// same from one run and one machine to the next.
const QUuid kModeNamespace(QStringLiteral("{6F1C5A52-3B0E-4C51-9D43-2A7E0C1B5D10}"));
const QUuid kEngineId(QStringLiteral("{0B7E6C3A-58D2-4F0B-A1C4-9E2D7F4B3A61}"));
const char *const kManufacturer = "eSpeak NG";
const char *const kProduct = "espeak-ng";
const char *const kStyle = "Normal";
const char *const kSpanishVoice = "es";

QString firstLanguage(const char *languages)
{
    // A priority byte, then the language name, zero-terminated; the first one is the main one.
    if (!languages || !languages[0])
        return {};
    return QString::fromUtf8(languages + 1);
}

QList<VoiceMode> readVoices()
{
    QList<VoiceMode> out;
    SpeechEngine::instance().call([&](bool started) {
        if (!started)
            return;
        const QString product = QLatin1String(kProduct);
        for (const espeak_VOICE **v = espeak_ListVoices(nullptr); v && *v; ++v) {
            const espeak_VOICE &e = **v;
            VoiceMode m;
            m.engineId = kEngineId;
            m.manufacturer = QLatin1String(kManufacturer);
            m.product = product;
            m.modeName = QString::fromUtf8(e.name ? e.name : "");
            m.dialect = firstLanguage(e.languages);
            m.speaker = QString::fromUtf8(e.identifier ? e.identifier : "");
            m.style = QLatin1String(kStyle);
            // The engine counts 1 male and 2 female; the records, 1 female and 2 male.
            m.gender = e.gender == 1 ? 2 : e.gender == 2 ? 1 : 0;
            m.age = e.age;
            m.voiceName = m.dialect.isEmpty() ? m.speaker : m.dialect;
            m.modeId = m.voiceName == QLatin1String(kSpanishVoice)
                           ? QUuid(QLatin1String(kSpanishModeId))
                           : QUuid::createUuidV5(kModeNamespace, m.speaker);
            out.append(m);
        }
    });
    return out;
}
} // namespace

QList<VoiceMode> installedVoices()
{
    // The voice files do not change while the program runs.
    static QMutex mutex;
    static QList<VoiceMode> cache;
    static bool read = false;
    QMutexLocker lock(&mutex);
    if (!read) {
        cache = readVoices();
        read = !cache.isEmpty();
    }
    return cache;
}

QString voiceForMode(const QString &modeId)
{
    const QString id = modeId.trimmed();
    if (id.isEmpty())
        return QLatin1String(kSpanishVoice);
    if (!id.startsWith(QLatin1Char('{')))
        return id;
    const QUuid wanted(id);
    if (wanted == QUuid(QLatin1String(kSpanishModeId)))
        return QLatin1String(kSpanishVoice);
    for (const VoiceMode &v : installedVoices()) {
        if (v.modeId == wanted)
            return v.voiceName;
    }
    return QLatin1String(kSpanishVoice);
}

QString modeIdText(const QUuid &id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

} // namespace platform::agent
