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
#include <future>
#include <numbers>

namespace platform::agent {
namespace {
const char *const kModelFolder = "/usr/share/pocketsphinx/model/en-us";
const char *const kCommandSearch = "commands";
const char *const kLoopSearch = "phones";
// What each word of the command grammar costs (the fillers around a phrase are words too).
const char *const kWordInsertion = "1e-3";
// The free loop weighs its phones lightly, so that it follows whatever was said; a narrower beam
// keeps it quick, and it needs no more.
const char *const kLoopPhoneInsertion = "1.0";
const char *const kLoopWeight = "1.0";
const char *const kLoopBeam = "1e-20";
const char *const kPhonePrefix = "phone-";
const char *const kPhones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B", "CH", "D", "DH", "EH", "ER", "EY", "F", "G",
    "HH", "IH", "IY", "JH", "K", "L", "M", "N", "NG", "OW", "OY", "P", "R", "S", "SH", "T", "TH", "UH", "UW", "V", "W",
    "Y", "Z", "ZH"};
// The lead is measured on the phrase's own frames: its acoustic score per frame against that of
// the free loop on the same frames (natural log). Tuned on synthetic English voices: command
// words lie mostly above the bound, other words below it. Each unit of lead is worth this many
// confidence points; further below the bound than kNoPhraseBelow no phrase was heard at all.
constexpr double kRejectMargin = -2.5;
constexpr double kPointsPerMargin = 30.0;
constexpr double kNoPhraseBelow = 1.0;
constexpr int kScoreShift = 10;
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
    cmd_ln_t *loopConfig = nullptr;
    // One decoder for each search: switching a decoder between them rebuilds the search.
    ps_decoder_t *decoder = nullptr;
    ps_decoder_t *loopDecoder = nullptr;
    QStringList phrases;

    ~Impl()
    {
        if (loopDecoder)
            ps_free(loopDecoder);
        if (decoder)
            ps_free(decoder);
        if (loopConfig)
            cmd_ln_free_r(loopConfig);
        if (config)
            cmd_ln_free_r(config);
    }

    struct Segment
    {
        QString word;
        int from = 0, to = 0; // frames, both included
        double acoustic = 0;  // natural log
    };
    struct Pass
    {
        QStringList words; // the words of the best path, fillers and silences left out
        std::vector<Segment> segments;
        bool ok = false;
    };

    static Pass run(ps_decoder_t *decoder, const short *samples, size_t count)
    {
        Pass p;
        if (ps_start_utt(decoder) != 0)
            throw Error(QStringLiteral("The speech recognizer cannot start listening"));
        // The whole utterance at once: the cepstral mean is taken over this utterance alone.
        ps_process_raw(decoder, samples, count, FALSE, TRUE);
        ps_end_utt(decoder);
        int32 score = 0;
        const char *hyp = ps_get_hyp(decoder, &score);
        if (!hyp)
            return p;
        p.ok = true;
        logmath_t *lmath = ps_get_logmath(decoder);
        for (ps_seg_t *seg = ps_seg_iter(decoder); seg; seg = ps_seg_next(seg)) {
            Segment sg;
            sg.word = QString::fromUtf8(ps_seg_word(seg));
            ps_seg_frames(seg, &sg.from, &sg.to);
            int32 ascr = 0, lscr = 0, lback = 0;
            ps_seg_prob(seg, &ascr, &lscr, &lback);
            // The decoder keeps its acoustic scores shifted down by ten bits.
            sg.acoustic = logmath_log_to_ln(lmath, ascr) * double(1 << kScoreShift);
            p.segments.push_back(sg);
        }
        for (const QString &w : QString::fromUtf8(hyp).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!w.startsWith(QLatin1Char('<')) && !w.startsWith(QLatin1Char('[')))
                p.words << w;
        }
        return p;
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
                            "/dev/null", "-samprate", "16000", "-wip", kWordInsertion, "-cmn", "batch", nullptr);
    d->loopConfig = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-dict", dict.constData(), "-logfn",
                                "/dev/null", "-samprate", "16000", "-wip", kLoopPhoneInsertion, "-lw", kLoopWeight,
                                "-cmn", "batch", "-beam", kLoopBeam, "-pbeam", kLoopBeam, nullptr);
    if (!d->config || !d->loopConfig)
        throw Error(QStringLiteral("The speech recognizer cannot be configured"));
    d->decoder = ps_init(d->config);
    d->loopDecoder = d->decoder ? ps_init(d->loopConfig) : nullptr;
    if (!d->decoder || !d->loopDecoder)
        throw Error(QStringLiteral("The speech recognition model cannot be loaded"));
}

Recognizer::~Recognizer() = default;

bool Recognizer::available()
{
    return QFileInfo(acousticModel()).isDir() && QFileInfo(dictionary()).isFile();
}

QStringList Recognizer::setPhrases(const QStringList &phrases)
{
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
    QStringList phones;
    for (const char *ph : kPhones) {
        const QByteArray w = QByteArray(kPhonePrefix) + QByteArray(ph).toLower();
        if (char *pron = ps_lookup_word(d->loopDecoder, w.constData()))
            ckd_free(pron);
        else
            ps_add_word(d->loopDecoder, w.constData(), ph, FALSE);
        phones << QString::fromLatin1(w);
    }
    // The decoder's own silence and noise fillers may stand around the phrase (a breath, a click);
    // stray phones there would let other words pass for a phrase that fits part of them.
    const QByteArray commands = QStringLiteral("#JSGF V1.0;\ngrammar commands;\npublic <command> = %1;\n")
                                    .arg(kept.join(QStringLiteral(" | ")))
                                    .toUtf8();
    const QByteArray loop = QStringLiteral("#JSGF V1.0;\ngrammar phones;\npublic <phones> = <phone>+;\n<phone> = %1;\n")
                                .arg(phones.join(QStringLiteral(" | ")))
                                .toUtf8();
    if (ps_set_jsgf_string(d->decoder, kCommandSearch, commands.constData()) != 0
        || ps_set_search(d->decoder, kCommandSearch) != 0
        || ps_set_jsgf_string(d->loopDecoder, kLoopSearch, loop.constData()) != 0
        || ps_set_search(d->loopDecoder, kLoopSearch) != 0) {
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
    Recognition r;
    // With nothing to listen for there is no grammar to decode with: nothing is heard.
    if (d->phrases.isEmpty() || count == 0)
        return r;
    // The two searches are independent: side by side, the answer comes sooner after the word.
    auto loopPass = std::async(std::launch::async, [&] { return Impl::run(d->loopDecoder, samples, count); });
    const Impl::Pass command = Impl::run(d->decoder, samples, count);
    const Impl::Pass loop = loopPass.get();
    r.speech = loop.ok && !loop.words.isEmpty();
    if (!r.speech || !command.ok)
        return r;
    const QString words = normalizedPhrase(command.words.join(QLatin1Char(' ')));
    if (!d->phrases.contains(words))
        return r;
    // The phrase's own frames, against what the free loop made of the same frames.
    int from = -1, to = -1;
    double phraseScore = 0;
    for (const Impl::Segment &sg : command.segments) {
        if (sg.word.startsWith(QLatin1Char('<')) || sg.word.startsWith(QLatin1Char('[')))
            continue;
        if (from < 0)
            from = sg.from;
        to = sg.to;
        phraseScore += sg.acoustic;
    }
    double loopScore = 0;
    for (const Impl::Segment &sg : loop.segments) {
        const int a = std::max(from, sg.from), b = std::min(to, sg.to);
        if (b >= a && sg.to >= sg.from)
            loopScore += sg.acoustic * double(b - a + 1) / double(sg.to - sg.from + 1);
    }
    const int phraseFrames = std::max(to - from + 1, 1);
    r.margin = (phraseScore - loopScore) / phraseFrames;
    r.confidence = confidenceForMargin(r.margin);
    // Far below the bound the sound was plainly something else: no phrase was heard.
    if (r.margin >= kRejectMargin - kNoPhraseBelow)
        r.words = words;
    return r;
}

QString normalizedPhrase(const QString &phrase)
{
    static const QRegularExpression notWord(QStringLiteral("[^a-z0-9' ]"));
    QString p = phrase.toLower();
    p.replace(notWord, QStringLiteral(" "));
    return p.simplified();
}

int confidenceForMargin(double margin)
{
    if (!std::isfinite(margin))
        return -100;
    return int(std::clamp(std::lround(-90.0 + (margin - kRejectMargin) * kPointsPerMargin), -100L, 100L));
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
