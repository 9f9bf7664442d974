/*
 * Builds one long recording with known contents, for checking a recognizer. build() decides the
 * order of the sounds, speak() has the speech engine say the words at the recognizer's rate, and
 * Builder appends each sound over a noise floor while noting its bounds. Items are separated by
 * gaps that carry the same floor, so the stream never falls to plain digital silence by design.
 * Positions count samples from the start of the stream, which only grows, so they stay valid as
 * more is added.
 */
#include "listeningset.h"

#include "platform/agent/recognizer.h"
#include "platform/agent/speechengine.h"
#include "platform/agent/speechscript.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace platform::agent;

namespace listeningset {
namespace {
// espeak's pitch 0-100 is spoken here in hertz: 50 Hz plus two for each step.
int hzForEspeakPitch(int pitch)
{
    // Pitch 30 gives 110 Hz, 50 gives 150 Hz and 70 gives 190 Hz.
    return 50 + 2 * pitch;
}

struct Rendition
{
    const char *voice;
    int rate;  // words per minute
    int pitch; // espeak's 0-100
    // Alternates along kRenditions, even places clean and odd ones noisy; build() relies on that
    // when it picks voices for the distractors.
    bool noisy;
};

// Twelve ways of saying a word: voice variants, rates 120-220, pitches 30-70, half of them over
// a light noise floor.
const Rendition kRenditions[] = {
    {"en-us", 160, 50, false},         {"en-us+m3", 120, 30, true},   {"en-us+f2", 200, 70, false},
    {"en", 140, 40, true},             {"en+m7", 220, 55, false},     {"en-us+f4", 180, 65, true},
    {"en-gb-x-rp", 130, 35, false},    {"en-us+m1", 210, 45, true},   {"en+f3", 150, 60, false},
    {"en-us+m5", 190, 38, true},       {"en-029", 170, 52, false},    {"en-us-nyc+f5", 125, 68, true},
};

const char *const kCommands[] = {"Maximize", "Clipboard", "Today", "Hour", "Day", "Mail", "Goodbye"};
const char *const kDistractors[] = {"Window", "Yellow", "Morning", "Listen", "Number", "Happy",
                                    "Seven",  "Purple", "Garden",  "Pencil", "Coffee", "Banana"};
const char *const kSpanish[] = {"Mañana tengo que ir al mercado a comprar fruta y verdura.",
                                "¿Has visto dónde he dejado las llaves del coche?",
                                "Esta tarde llamaré a mi hermana para felicitarla."};

constexpr int kRate = Recognizer::kRate;
constexpr double kFloorRms = 3.0;   // a quiet room
constexpr double kNoisyFloorRms = 150.0; // a light noise floor: a fan, a hum
constexpr double kNoiseRms = 1500.0;     // noise alone, loud enough to be taken for speech
constexpr int kGapMs = 1200;
constexpr int kNoisyLeadMs = 2500; // the noise floor comes on before the words said over it

size_t samplesFor(int ms)
{
    return size_t(kRate) * size_t(ms) / 1000;
}

// Lays sounds end to end and records where each lies. One random generator serves both the floor
// and the noise items, so adding, dropping or reordering a call changes all the noise drawn after
// it.
class Builder
{
public:
    Stream stream;

    void gap(int ms, double floorRms)
    {
        add(std::vector<short>(samplesFor(ms), 0), floorRms);
    }

    void item(Kind kind, const QString &said, const QString &expected, const QString &voice,
              std::vector<short> samples, double floorRms)
    {
        Item it;
        it.kind = kind;
        it.said = said;
        it.expected = expected;
        it.voice = voice;
        it.begin = stream.pcm.samples.size();
        // Where the words end: the last sample that is more than a whisper.
        size_t last = samples.size();
        // Measured before add() lays the floor over the samples, since a floor of 150 would often
        // pass 64 by itself. The mark is one past the last sample of 64 or more; when there is
        // none it equals begin.
        while (last > 0 && std::abs(int(samples[last - 1])) < 64)
            --last;
        it.wordEnd = it.begin + last;
        add(std::move(samples), floorRms);
        it.end = stream.pcm.samples.size();
        stream.items.push_back(it);
    }

    void add(std::vector<short> samples, double floorRms)
    {
        // Gaps are zeros passed through here, so the floor runs on between the words. The clamp
        // keeps a loud sample plus noise from wrapping round in 16 bits.
        std::normal_distribution<double> noise(0.0, floorRms);
        for (short &s : samples)
            s = short(std::clamp(std::lround(s + noise(m_random)), -32768L, 32767L));
        stream.pcm.samples.insert(stream.pcm.samples.end(), samples.begin(), samples.end());
    }

    std::vector<short> noiseAlone(int ms, bool brown)
    {
        std::vector<short> out(samplesFor(ms));
        std::normal_distribution<double> white(0.0, 1.0);
        double level = 0, b = 0;
        std::vector<double> raw(out.size());
        for (double &v : raw) {
            const double w = white(m_random);
            // Brown noise carries 98% of the last value into the next, which favours low
            // frequencies; white noise takes each draw as it is.
            b = brown ? 0.98 * b + w : w;
            v = b;
            level += v * v;
        }
        // Brings either kind to the same loudness: if the raw values have a root mean square of 5,
        // each is multiplied by 300 to reach 1500.
        const double scale = kNoiseRms / std::sqrt(level / double(raw.size()));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = short(std::clamp(std::lround(raw[i] * scale), -32768L, 32767L));
        return out;
    }

private:
    // The fixed seed makes repeated builds draw the same noise.
    std::mt19937 m_random{20261221};
};

std::vector<short> speak(const QString &text, const char *voice, int rate, int pitch)
{
    // Speed and pitch travel as tags before the words, rate 160 and pitch 50 becoming Spd=160 and
    // Pit=150. The text is filled in last, so a percent sign in it is not taken for a place to
    // fill.
    const QString tagged = QStringLiteral("\\Spd=%1\\\\Pit=%2\\%3").arg(rate).arg(hzForEspeakPitch(pitch)).arg(text);
    Pcm pcm = SpeechEngine::instance().synthesize(parseSpeech(tagged), QLatin1String(voice));
    return resampled(pcm, kRate).samples;
}

QString describe(const Rendition &r)
{
    return QStringLiteral("%1 %2wpm p%3%4").arg(QLatin1String(r.voice)).arg(r.rate).arg(r.pitch).arg(r.noisy ? " noise" : "");
}
} // namespace

QStringList commandWords()
{
    QStringList words;
    for (const char *w : kCommands)
        words << QLatin1String(w);
    return words;
}

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Command: return "command";
    case Kind::Distractor: return "distractor";
    case Kind::Noise: return "noise";
    case Kind::Spanish: return "spanish";
    }
    // Reached only by a value that is none of the enumerators; with no default case, compilers can
    // warn when a new Kind has no name.
    return "";
}

Stream build(bool small)
{
    Builder b;
    // The first two renditions are one clean and one noisy, so even the small set has commands in
    // both passes: 14 in all, against 84 in the full set.
    const size_t renditions = small ? 2 : std::size(kRenditions);
    // The clean renditions first, then the noisy ones over a floor that stays on.
    for (bool noisy : {false, true}) {
        const double floorRms = noisy ? kNoisyFloorRms : kFloorRms;
        b.gap(noisy ? kNoisyLeadMs : kGapMs, floorRms);
        for (size_t r = 0; r < renditions; ++r) {
            const Rendition &rd = kRenditions[r];
            if (rd.noisy != noisy)
                continue;
            for (const char *word : kCommands) {
                b.item(Kind::Command, QLatin1String(word), normalizedPhrase(QLatin1String(word)), describe(rd),
                       speak(QLatin1String(word), rd.voice, rd.rate, rd.pitch), floorRms);
                b.gap(kGapMs, floorRms);
            }
        }
        // Each distractor twice over the whole set, in voices that rotate.
        const size_t distractors = small ? 3 : std::size(kDistractors);
        for (size_t i = 0; i < distractors; ++i) {
            // Twice i lands on the even, clean renditions and the added 1 on the odd, noisy ones,
            // so the voice described matches the floor. In the noisy pass i = 5 takes rendition 11
            // and i = 6 comes round to 1.
            const Rendition &rd = kRenditions[(2 * i + (noisy ? 1 : 0)) % std::size(kRenditions)];
            b.item(Kind::Distractor, QLatin1String(kDistractors[i]), QString(), describe(rd),
                   speak(QLatin1String(kDistractors[i]), rd.voice, rd.rate, rd.pitch), floorRms);
            b.gap(kGapMs, floorRms);
        }
    }
    // From here on the floor is back to that of the quiet room.
    b.gap(kGapMs, kFloorRms);
    b.item(Kind::Noise, QStringLiteral("white noise 4 s"), QString(), QString(), b.noiseAlone(4000, false), kFloorRms);
    b.gap(kGapMs, kFloorRms);
    if (!small) {
        b.item(Kind::Noise, QStringLiteral("rumble 3 s"), QString(), QString(), b.noiseAlone(3000, true), kFloorRms);
        b.gap(kGapMs, kFloorRms);
    }
    const size_t sentences = small ? 1 : std::size(kSpanish);
    for (size_t i = 0; i < sentences; ++i) {
        b.item(Kind::Spanish, QString::fromUtf8(kSpanish[i]), QString(), QStringLiteral("es"),
               speak(QString::fromUtf8(kSpanish[i]), "es", 160, 50), kFloorRms);
        b.gap(kGapMs, kFloorRms);
    }
    // Builder appends bare samples, so the rate is set here; it holds for all of them because
    // speak() resamples to kRate and samplesFor() counts by it.
    b.stream.pcm.rate = kRate;
    return b.stream;
}

} // namespace listeningset
