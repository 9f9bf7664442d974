/*
 * Renders sentences with the speech engine and judges the sound by its length, loudness and
 * samples, reads hand-made WAV files, and has a character play a sound file. Sound comes by two
 * routes. Rendering to a file and synthesize give finished sound that can be measured at once. The
 * engine's speak hands back a shared stream that grows on another thread, so those tests hold its
 * mutex and wait until it is marked finished before they read it.
 */
#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/agent/pcm.h"
#include "platform/agent/speechengine.h"
#include "platform/errors.h"

#include "testapp.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace platform::agent;

namespace {
// Largest magnitude among the samples, or 0 when there are none. The samples are widened to int
// because the magnitude of -32768 does not fit a short.
int peak(const Pcm &pcm)
{
    int p = 0;
    for (short s : pcm.samples)
        p = std::max(p, std::abs(int(s)));
    return p;
}
} // namespace

TEST(Speech, RenderedWavIsSpeechAndFollowsTheSpeedTag)
{
    QTemporaryDir dir;
    const QString sentence = "Tienes tres tareas para hoy, la primera es llamar al médico.";
    renderSpeechToWav("\\Spd=100\\" + sentence, dir.filePath("lento.wav"));
    renderSpeechToWav("\\Spd=250\\" + sentence, dir.filePath("rapido.wav"));
    // Tags whose value is not a number are dropped without an error. The sentence is then spoken
    // at the default speed, which the checks below place between 100 and 250.
    renderSpeechToWav("\\Spd=abc\\\\Pit=zz\\" + sentence, dir.filePath("normal.wav"));
    const Pcm slow = readWav(dir.filePath("lento.wav"));
    const Pcm fast = readWav(dir.filePath("rapido.wav"));
    const Pcm normal = readWav(dir.filePath("normal.wav"));
    EXPECT_EQ(slow.rate, 22050);
    EXPECT_GT(slow.durationMs(), 1000);
    EXPECT_GT(peak(slow), 3000);
    // Scaled exactly, speed 250 would take 40 % of the time of speed 100. The bound of three
    // quarters leaves room for parts that do not shrink in proportion.
    EXPECT_LT(fast.durationMs(), slow.durationMs() * 3 / 4);
    EXPECT_LT(fast.durationMs(), normal.durationMs());
    EXPECT_LT(normal.durationMs(), slow.durationMs());
    // The mouth opens and closes along the sound.
    const std::vector<int> levels = mouthLevels(slow, 40, 3);
    // With three levels the values run from 0 to 2, and both the closed and the widest mouth have
    // to occur.
    EXPECT_TRUE(std::count(levels.begin(), levels.end(), 0) > 0);
    EXPECT_TRUE(std::count(levels.begin(), levels.end(), 2) > 0);
}

TEST(Speech, VoiceStylesChangeTheSound)
{
    const QString sentence = "Buenos días, son las diez.";
    const Pcm normal = SpeechEngine::instance().synthesize(parseSpeech(sentence));
    const Pcm whisper = SpeechEngine::instance().synthesize(parseSpeech("\\Chr=\"Whisper\"\\" + sentence));
    const Pcm monotone = SpeechEngine::instance().synthesize(parseSpeech("\\Chr=\"Monotone\"\\" + sentence));
    const Pcm high = SpeechEngine::instance().synthesize(parseSpeech("\\Pit=250\\" + sentence));
    EXPECT_GT(peak(whisper), 500);
    // Differing samples show that the tag had an effect, not that it sounds right.
    EXPECT_NE(whisper.samples, normal.samples);
    EXPECT_NE(monotone.samples, normal.samples);
    EXPECT_NE(high.samples, normal.samples);
    // A tag with no words after it gives an empty sound, not an error.
    const Pcm silence = SpeechEngine::instance().synthesize(parseSpeech("\\Spd=150\\"));
    EXPECT_TRUE(silence.samples.empty());
}

TEST(Speech, PitchInHertzMapsOntoTheEngineRange)
{
    // The range from 50 to 250 Hz maps evenly onto 0 to 100: 100 Hz gives (100 - 50) / 2 = 25.
    // Above it the value is held, so 400 Hz gives 100 and not 175.
    EXPECT_EQ(espeakPitchForHz(150), 50);
    EXPECT_EQ(espeakPitchForHz(50), 0);
    EXPECT_EQ(espeakPitchForHz(250), 100);
    EXPECT_EQ(espeakPitchForHz(400), 100);
    EXPECT_EQ(espeakPitchForHz(100), 25);
}

TEST(WavFile, ReadsCommonLayoutsAndRefusesDamagedOnes)
{
    QTemporaryDir dir;
    // 8-bit stereo, written by hand: both channels are mixed into one.
    QByteArray stereo8("RIFF\0\0\0\0WAVEfmt ", 16);
    // The bytes are copied in the machine's own order, which has to be little-endian to match the
    // WAV format.
    const auto put32 = [](QByteArray &b, quint32 v) { b.append(reinterpret_cast<const char *>(&v), 4); };
    const auto put16 = [](QByteArray &b, quint16 v) { b.append(reinterpret_cast<const char *>(&v), 2); };
    // A format block of 16 bytes: plain PCM, 2 channels, 8000 frames a second, 16000 bytes a
    // second, 2 bytes a frame and 8 bits a sample.
    put32(stereo8, 16);
    put16(stereo8, 1);
    put16(stereo8, 2);
    put32(stereo8, 8000);
    put32(stereo8, 16000);
    put16(stereo8, 2);
    put16(stereo8, 8);
    stereo8.append("data", 4);
    put32(stereo8, 4);
    // Two frames of two channels. The length is given because the last byte is zero and would
    // otherwise be taken for the end of the string.
    stereo8.append("\xff\xff\x80\x00", 4);
    // The cut file promises 4 bytes of sound and holds 2. The one of 20 bytes stops right after
    // the size of the format block, so the 16 bytes it promises are absent.
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *error; // null: it reads
    } cases[] = {
        {"estereo.wav", stereo8, nullptr},
        {"cortado.wav", stereo8.left(stereo8.size() - 2), "cut short"},
        {"sincabecera.wav", stereo8.left(20), "format block is damaged"},
        {"sinformato.wav", QByteArray("RIFF\0\0\0\0WAVEdata\0\0\0\0", 20), "no format block"},
        {"texto.wav", "Hola, esto no es sonido", "not a WAV file"},
        {"vacio.wav", "", "not a WAV file"},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        if (!c.error) {
            const Pcm pcm = readWav(path);
            EXPECT_EQ(pcm.rate, 8000);
            ASSERT_EQ(pcm.samples.size(), 2u);
            EXPECT_EQ(pcm.samples[0], short((127 << 8)));
            // 8-bit samples are unsigned around 128, so 0x80 is 0 and 0x00 is -128. The mean of 0
            // and -32768 is -16384. In the first frame both channels hold 255 - 128 = 127, which
            // the mean leaves as it is.
            EXPECT_EQ(pcm.samples[1], short((-128 << 8) / 2));
            continue;
        }
        try {
            readWav(path);
            // Reached only when readWav did not throw.
            ADD_FAILURE() << c.name << " was read";
        } catch (const platform::Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.error))) << e.message().toStdString();
        }
    }
}

TEST(Speech, SoundFileIsSpokenForItsWholeLength)
{
    testApp();
    QTemporaryDir dir;
    const QString wav = dir.filePath("inicio.wav");
    renderSpeechToWav("Hola", wav);
    Agent agent;
    QStringList log;
    agent.setRequestLog([&](const QString &line) { log << line; });
    agent.Characters().Load("Robby", charFile("Robby"));
    Character *robby = agent.Characters().Item("Robby");
    robby->Show(true);
    QSignalSpy started(robby, &Character::speechStarted);
    robby->Speak("", wav);
    EXPECT_EQ(log.last(), "Speak(\"\",\"" + wav + "\")");
    // No event loop has run yet, so the signal must have been raised within Speak.
    EXPECT_EQ(started.count(), 1);
    ASSERT_TRUE(robby->currentSound());
    EXPECT_EQ(robby->currentSound()->pcm.samples.size(), readWav(wav).samples.size());
    QSignalSpy idle(&agent, &Agent::idle);
    ASSERT_TRUE(idle.wait(10000));
    EXPECT_FALSE(robby->busy());
}

// Tags handed beside a text set its voice as they do in front of it: a long text is spoken
// without being put together with them.
TEST(Speech, TagsBesideTheTextSetItsVoice)
{
    // The stream is passed by value, which keeps it alive during the wait. The predicate also
    // covers a stream that finished before the wait began, when no further wake-up would come.
    const auto samples = [](std::shared_ptr<SoundStream> stream) {
        std::unique_lock lock(stream->mutex);
        // Short enough to be made whole within what the engine makes ahead of the playing.
        stream->grown.wait(lock, [&] { return stream->finished; });
        return stream->made();
    };
    const QString sentence = "Hola, buenos días.";
    SpeechEngine &engine = SpeechEngine::instance();
    const qint64 plain = samples(engine.speak(sentence));
    const qint64 beside = samples(engine.speak(sentence, QLatin1String(kDefaultVoice), "\\Spd=250\\"));
    const qint64 slowBeside = samples(engine.speak(sentence, QLatin1String(kDefaultVoice), "\\Spd=100\\"));
    EXPECT_GT(beside, 0);
    EXPECT_LT(beside, plain * 3 / 4);
    EXPECT_GT(slowBeside, plain);
}

// A text from outside is said as it stands, marks and all: it is escaped on the engine's thread,
// so its backslashes and bars neither change the voice nor choose among alternatives.
TEST(Speech, APlainTextIsSaidAsItStands)
{
    const QString outside = QStringLiteral("Uno \\Pit=400\\ dos | tres \\\\ cuatro");
    auto stream = SpeechEngine::instance().speak(outside, QLatin1String(kDefaultVoice), {}, true);
    std::unique_lock lock(stream->mutex);
    stream->grown.wait(lock, [&] { return stream->finished; });
    // The text may be spread over several pages, so they are joined before the comparison. The
    // lock taken above is still held while they are read.
    QString said;
    for (const SpokenPage &page : stream->pages)
        said += page.text;
    // Runs of blanks are evened out on both sides, so only the words and marks count; the doubled
    // backslash has to come back as two.
    EXPECT_EQ(said.simplified(), outside.simplified());
    EXPECT_GT(stream->made(), 0);
}
