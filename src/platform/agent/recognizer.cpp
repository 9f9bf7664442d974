#include "platform/agent/recognizer.h"

#include "platform/errors.h"

#include <pocketsphinx.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/err.h>
#include <sphinxbase/logmath.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::agent {
namespace {
const char *const kModelFolder = "/usr/share/pocketsphinx/model/en-us";
const char *const kSearchName = "commands";
// Sound that is no command phrase is taken by a loop of single phones, so that it is not forced
// onto the nearest phrase; every word costs this much, which keeps the loop off real phrases.
const char *const kWordInsertion = "1e-3";
const char *const kPhonePrefix = "phone-";
const char *const kPhones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B", "CH", "D", "DH", "EH", "ER", "EY", "F", "G",
    "HH", "IH", "IY", "JH", "K", "L", "M", "N", "NG", "OW", "OY", "P", "R", "S", "SH", "T", "TH", "UH", "UW", "V", "W",
    "Y", "Z", "ZH"};
// Taps each side of the interpolation kernel when resampling.
constexpr int kResampleTaps = 24;

QString acousticModel()
{
    return QLatin1String(kModelFolder) + QStringLiteral("/en-us");
}

QString dictionary()
{
    return QLatin1String(kModelFolder) + QStringLiteral("/cmudict-en-us.dict");
}

// The library's messages go nowhere: it is very talkative on its own standard error.
void quietLibrary()
{
    static const bool done = [] {
        err_set_logfp(nullptr);
        return true;
    }();
    (void)done;
}
} // namespace

struct Recognizer::Impl
{
    cmd_ln_t *config = nullptr;
    ps_decoder_t *decoder = nullptr;
    QStringList phrases;
    bool inUtterance = false;
    bool heardSpeech = false;

    ~Impl()
    {
        if (inUtterance)
            ps_end_utt(decoder);
        if (decoder)
            ps_free(decoder);
        if (config)
            cmd_ln_free_r(config);
    }
};

Recognizer::Recognizer()
    : d(std::make_unique<Impl>())
{
    quietLibrary();
    if (!available())
        throw Error(QStringLiteral("The speech recognition model is not installed"));
    const QByteArray hmm = QFile::encodeName(acousticModel());
    const QByteArray dict = QFile::encodeName(dictionary());
    d->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-dict", dict.constData(), "-logfn",
                            "/dev/null", "-samprate", "16000", "-wip", kWordInsertion, nullptr);
    if (!d->config)
        throw Error(QStringLiteral("The speech recognizer cannot be configured"));
    d->decoder = ps_init(d->config);
    if (!d->decoder)
        throw Error(QStringLiteral("The speech recognition model cannot be loaded"));
}

Recognizer::~Recognizer() = default;

bool Recognizer::available()
{
    return QFileInfo(acousticModel()).isDir() && QFileInfo(dictionary()).isFile();
}

QStringList Recognizer::setPhrases(const QStringList &phrases)
{
    if (d->inUtterance)
        end();
    QStringList kept;
    for (const QString &p : phrases) {
        const QString n = normalizedPhrase(p);
        if (n.isEmpty() || kept.contains(n))
            continue;
        bool known = true;
        for (const QString &word : n.split(QLatin1Char(' '))) {
            char *pron = ps_lookup_word(d->decoder, word.toUtf8().constData());
            if (!pron) {
                known = false;
                break;
            }
            ckd_free(pron);
        }
        if (known)
            kept << n;
    }
    d->phrases = kept;
    if (kept.isEmpty())
        return kept;
    QStringList fillers;
    for (const char *ph : kPhones) {
        const QByteArray w = QByteArray(kPhonePrefix) + QByteArray(ph).toLower();
        if (char *pron = ps_lookup_word(d->decoder, w.constData()))
            ckd_free(pron);
        else
            ps_add_word(d->decoder, w.constData(), ph, FALSE);
        fillers << QString::fromLatin1(w);
    }
    const QByteArray grammar = QStringLiteral("#JSGF V1.0;\ngrammar commands;\npublic <command> = %1 | <other>+;\n<other> = %2;\n")
                                   .arg(kept.join(QStringLiteral(" | ")))
                                   .arg(fillers.join(QStringLiteral(" | ")))
                                   .toUtf8();
    if (ps_set_jsgf_string(d->decoder, kSearchName, grammar.constData()) != 0
        || ps_set_search(d->decoder, kSearchName) != 0) {
        d->phrases.clear();
        throw Error(QStringLiteral("The speech recognizer refused the command phrases"));
    }
    return kept;
}

QStringList Recognizer::phrases() const
{
    return d->phrases;
}

Recognition Recognizer::decode(const short *samples, size_t count)
{
    begin();
    feed(samples, count);
    // Speech that runs to the very end of the sound still counts.
    if (inSpeech())
        d->heardSpeech = true;
    return end();
}

void Recognizer::begin()
{
    if (d->inUtterance)
        ps_end_utt(d->decoder);
    d->inUtterance = false;
    d->heardSpeech = false;
    // With nothing to listen for there is no grammar to decode with: nothing is heard.
    if (d->phrases.isEmpty())
        return;
    d->inUtterance = ps_start_utt(d->decoder) == 0;
    if (!d->inUtterance)
        throw Error(QStringLiteral("The speech recognizer cannot start listening"));
}

void Recognizer::feed(const short *samples, size_t count)
{
    if (!d->inUtterance || count == 0)
        return;
    ps_process_raw(d->decoder, samples, count, FALSE, FALSE);
    if (ps_get_in_speech(d->decoder))
        d->heardSpeech = true;
}

bool Recognizer::inSpeech() const
{
    return d->inUtterance && ps_get_in_speech(d->decoder);
}

Recognition Recognizer::end()
{
    Recognition r;
    if (!d->inUtterance)
        return r;
    ps_end_utt(d->decoder);
    d->inUtterance = false;
    r.speech = d->heardSpeech;
    if (d->phrases.isEmpty())
        return r;
    int32 score = 0;
    const char *hyp = ps_get_hyp(d->decoder, &score);
    const QString words = normalizedPhrase(QString::fromUtf8(hyp ? hyp : ""));
    if (words.isEmpty())
        return r;
    r.speech = true;
    // Only a whole phrase counts; phones of the loop mean the sound was something else.
    if (!d->phrases.contains(words))
        return r;
    r.words = words;
    const int32 posterior = ps_get_prob(d->decoder);
    r.confidence = confidenceForProbability(logmath_exp(ps_get_logmath(d->decoder), posterior));
    return r;
}

QString normalizedPhrase(const QString &phrase)
{
    static const QRegularExpression notWord(QStringLiteral("[^a-z0-9' ]"));
    QString p = phrase.toLower();
    p.replace(notWord, QStringLiteral(" "));
    return p.simplified();
}

int confidenceForProbability(double probability)
{
    if (!std::isfinite(probability))
        return -100;
    return int(std::lround(std::clamp(probability, 0.0, 1.0) * 200.0 - 100.0));
}

Pcm resampled(const Pcm &pcm, int rate)
{
    if (rate <= 0 || pcm.rate <= 0)
        throw Error(QStringLiteral("%1 Hz is not a sample rate").arg(std::min(rate, pcm.rate)));
    if (rate == pcm.rate)
        return pcm;
    Pcm outPcm;
    outPcm.rate = rate;
    const size_t n = pcm.samples.size();
    const size_t outCount = size_t(double(n) * rate / pcm.rate);
    outPcm.samples.resize(outCount);
    // Below the lower of the two Nyquist frequencies, windowed-sinc interpolation.
    const double cutoff = std::min(1.0, double(rate) / pcm.rate);
    const double step = double(pcm.rate) / rate;
    for (size_t i = 0; i < outCount; ++i) {
        const double at = double(i) * step;
        const long centre = long(std::floor(at));
        double sum = 0.0;
        double weights = 0.0;
        for (long k = centre - kResampleTaps + 1; k <= centre + kResampleTaps; ++k) {
            if (k < 0 || k >= long(n))
                continue;
            const double x = at - double(k);
            const double arg = std::numbers::pi * x * cutoff;
            const double sinc = std::abs(arg) < 1e-9 ? 1.0 : std::sin(arg) / arg;
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / kResampleTaps);
            const double w = sinc * window;
            sum += w * pcm.samples[size_t(k)];
            weights += w;
        }
        const double v = weights != 0.0 ? sum / weights : 0.0;
        outPcm.samples[i] = short(std::clamp(std::lround(v), -32768L, 32767L));
    }
    return outPcm;
}

} // namespace platform::agent
