/*
 * Turns text into sound with espeak-ng on a single worker thread. Callers queue a job and get a
 * SoundStream back at once; the worker takes jobs in order, sets voice and parameters per segment,
 * and espeak's callback appends samples and word marks to the stream as they are made. Readers
 * wait on `grown`, while for paged text the worker waits on `drained` until playback catches up.
 * The engine mutex guards the queue and a stream's mutex guards its sound; where both are held,
 * the engine's is taken first. A job that completes, fails or is cancelled leaves its stream
 * finished.
 */
#include "platform/agent/speechengine.h"

#include "platform/errors.h"
#include "platform/ui.h"

#include <espeak-ng/speak_lib.h>

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <deque>
#include <future>
#include <thread>

namespace platform::agent {
namespace {
// Milliseconds of sound espeak gathers before it calls back. Cancellation is noticed in the
// callback, so this also bounds how much more is made after it.
constexpr int kEspeakBufferMs = 60;
// How far the sound of a spoken text is made ahead of what is heard, and the most words a page
// of it holds (what the balloon shows at a time).
constexpr int kAheadMs = 3000;
constexpr int kPageChars = 220;
constexpr int kDefaultPitch = 50;
constexpr int kDefaultRange = 50;
// The lowest and highest pitch in hertz that espeak's 0 and 100 stand for with a male voice.
constexpr int kPitchLowHz = 50;
constexpr int kPitchHighHz = 250;

std::chrono::steady_clock::rep nowTicks()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

// Handed to espeak as user data and given back with the events. It can live on sayScript's stack
// because in synchronous mode the callbacks all happen before espeak_Synth returns.
struct SynthContext
{
    SoundStream *stream = nullptr;
    const SpeechSegment *segment = nullptr;
    SpokenPage *page = nullptr; // null: the marks go to the stream's first page
    qint64 segmentStartSamples = 0;
    int rate = 22050;
};

// Runs on the worker thread, inside espeak_Synth. Returning 1 stops the synthesis, 0 lets it go
// on; the last call for a text brings events but a null `wav`.
int synthCallback(short *wav, int count, espeak_EVENT *events)
{
    auto *ctx = static_cast<SynthContext *>(events ? events->user_data : nullptr);
    if (!ctx)
        return 0;
    if (ctx->stream->cancelled.load())
        return 1;
    for (espeak_EVENT *e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type == espeakEVENT_WORD) {
            // Audio positions count from the start of the segment's own synthesis, so the
            // segment's start is added: at 22050 Hz, a segment starting at sample 44100 and a word
            // 350 ms into it give 2350 ms.
            WordMark w;
            w.atMs = (ctx->segmentStartSamples * 1000) / ctx->rate + e->audio_position;
            // espeak counts characters from 1 in the text it was given.
            w.offset = ctx->segment->displayOffset + std::max(0, e->text_position - 1);
            w.length = e->length;
            // Held for this one mark only: append() below locks the same mutex, which is not
            // recursive.
            std::lock_guard lock(ctx->stream->mutex);
            if (ctx->page)
                ctx->page->words.push_back(w);
        }
    }
    if (wav && count > 0)
        ctx->stream->append(wav, size_t(count));
    return 0;
}
} // namespace

// Linear between the two bounds, in whole numbers, and clamped outside them: 120 Hz gives 70 * 100
// / 200 = 35, and 300 Hz gives 125, cut to 100.
int espeakPitchForHz(int hz)
{
    return std::clamp((hz - kPitchLowHz) * 100 / (kPitchHighHz - kPitchLowHz), 0, 100);
}

void SoundStream::append(const short *samples, size_t count)
{
    {
        std::unique_lock lock(mutex);
        // Holds the synthesis thread back until markPlayed() or cancel() wakes it. The test comes
        // before the insertion, so the sound may pass the limit by one block. With a limit of 0
        // there is no wait.
        while (aheadLimit > 0 && !cancelled.load() && made() - played >= aheadLimit)
            drained.wait_for(lock, std::chrono::milliseconds(100));
        pcm.samples.insert(pcm.samples.end(), samples, samples + count);
    }
    // The exchange succeeds only while the value is still zero, so later blocks leave the first
    // moment in place.
    auto expected = std::chrono::steady_clock::rep(0);
    firstSampleMade.compare_exchange_strong(expected, nowTicks());
    grown.notify_all();
}

// Called with no argument for a normal end, which also clears `error`; code that has already
// reported a failure must not call it again.
void SoundStream::finish(const QString &failure)
{
    {
        std::lock_guard lock(mutex);
        finished = true;
        error = failure;
    }
    grown.notify_all();
}

void SoundStream::cancel()
{
    {
        // The flag is atomic, yet it is set under the mutex so that a thread that has just tested
        // it and is about to sleep cannot miss the notification.
        std::lock_guard lock(mutex);
        cancelled = true;
    }
    grown.notify_all();
    drained.notify_all();
}

void SoundStream::markPlayed(qint64 upTo, int keepMs)
{
    {
        std::lock_guard lock(mutex);
        // A late or repeated report cannot move the position backwards.
        played = std::max(played, upTo);
        // Only a stream made to be spoken lets its sound go: a whole sound may be read again.
        const qint64 keep = qint64(keepMs) * pcm.rate / 1000;
        // Trims only once more than twice `keep` lies behind `played`, so that the costly erase at
        // the front is occasional. With keep 22050, base 0 and played 50000, the excess 27950 is
        // dropped and 22050 samples remain before the played position.
        if (aheadLimit > 0 && played - keep - base > keep) {
            const qint64 drop = played - keep - base;
            pcm.samples.erase(pcm.samples.begin(), pcm.samples.begin() + drop);
            // Moves with the erase, so made() and the sample positions stored in pages stay the
            // same.
            base += drop;
        }
    }
    drained.notify_all();
}

// No lock is needed, since nobody else holds the stream yet. Its limit stays 0, so markPlayed()
// never trims it.
std::shared_ptr<SoundStream> SoundStream::ofPcm(Pcm pcm)
{
    auto s = std::make_shared<SoundStream>();
    s->pcm = std::move(pcm);
    s->finished = true;
    return s;
}

struct SpeechEngine::Impl
{
    // One of three kinds: `work` to run, a paged text, or a ready script, tested in that order by
    // run(). The first four fields are filled by position in start() and call(), so their order
    // matters.
    struct Job
    {
        SpeechScript script;
        QString voice;
        std::shared_ptr<SoundStream> stream;
        std::function<void()> work;
        QString text; // a text read a page at a time, instead of the script
        QString tags; // the tags that set the voice for all of it
        bool paged = false;
        bool plain = false; // the text is escaped here, away from the window

    };

    // Guards the queue, `quit`, `failure` and `speaking`. `rate` and `voiceInUse` need no lock
    // because only the worker thread touches them.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool quit = false;
    std::thread worker;
    int rate = 0; // 0 before start, negative when the library could not start
    QString voiceInUse;
    QString failure;
    std::shared_ptr<SoundStream> speaking; // under the mutex

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return quit || !jobs.empty(); });
                if (quit)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
                // Set under the same lock as the removal from the queue, so the destructor finds a
                // stream either among the jobs or here, with no gap between.
                speaking = job.stream;
            }
            // The job runs with the mutex free, so others can queue more speech meanwhile.
            if (job.work)
                job.work();
            else if (job.paged)
                speakPages(job);
            else
                speak(job);
            std::lock_guard lock(mutex);
            speaking.reset();
        }
    }

    bool ensureStarted()
    {
        if (rate == 0) {
            // Without this option the library ends the whole program when its data is missing.
            const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kEspeakBufferMs, nullptr,
                                            espeakINITIALIZE_DONT_EXIT);
            // A failure is stored as -1, not 0, so that later jobs fail at once instead of
            // starting the library again.
            rate = r > 0 ? r : -1;
            if (rate > 0) {
                espeak_SetSynthCallback(synthCallback);
            } else {
                const QByteArray where = qgetenv("ESPEAK_DATA_PATH");
                const QString why =
                    QStringLiteral("The character will speak without sound: the speech engine cannot load its data%1.")
                        .arg(where.isNull() ? QString()
                                            : QStringLiteral(" from \"%1\" (ESPEAK_DATA_PATH)").arg(QString::fromLocal8Bit(where)));
                {
                    std::lock_guard lock(mutex);
                    failure = why;
                }
                // The engine tries once, so this is said once, on the window thread.
                if (QCoreApplication *app = QCoreApplication::instance()) {
                    // Queued, so the worker does not wait for the message to be shown.
                    QMetaObject::invokeMethod(app, [why] { Ui::current().showMessage(why); }, Qt::QueuedConnection);
                }
            }
        }
        return rate > 0;
    }

    bool selectVoice(const QString &name, VoiceCharacter character)
    {
        QString wanted = name.isEmpty() ? QLatin1String(kDefaultVoice) : name;
        if (character == VoiceCharacter::Whisper)
            wanted += QStringLiteral("+whisper");
        if (wanted == voiceInUse)
            return true;
        if (espeak_SetVoiceByName(wanted.toUtf8().constData()) != EE_OK) {
            // A voice the engine lacks (a mode id from elsewhere) falls back to the default one.
            QString fallback = QLatin1String(kDefaultVoice);
            if (character == VoiceCharacter::Whisper)
                fallback += QStringLiteral("+whisper");
            if (espeak_SetVoiceByName(fallback.toUtf8().constData()) != EE_OK)
                return false;
        }
        // Remembers the name asked for even when the fallback was taken, so the next segment with
        // the same missing voice returns early instead of searching again.
        voiceInUse = wanted;
        return true;
    }

    // Says the segments of one script into the stream; false when the stream ended in a failure.
    bool sayScript(SoundStream &stream, const SpeechScript &script, const QString &voice, SpokenPage *page)
    {
        for (const SpeechSegment &segment : script.segments) {
            if (stream.cancelled.load())
                break;
            if (segment.pauseMs > 0) {
                // 250 ms at 22050 Hz is 5512 samples, the half dropped. The pause is made even
                // when the segment has no text to say.
                const std::vector<short> silence(size_t(qint64(segment.pauseMs) * rate / 1000), 0);
                stream.append(silence.data(), silence.size());
            }
            if (segment.text.trimmed().isEmpty())
                continue;
            if (!selectVoice(voice, segment.voice.character)) {
                stream.finish(QStringLiteral("The speech engine has no voice \"%1\"").arg(voice));
                return false;
            }
            // The library keeps its parameters between calls, so all three are set for each
            // segment, defaults included; otherwise one segment's voice would carry into the next.
            espeak_SetParameter(espeakRATE, segment.voice.wordsPerMinute > 0 ? segment.voice.wordsPerMinute
                                                                             : espeakRATE_NORMAL, 0);
            espeak_SetParameter(espeakPITCH, segment.voice.pitchHz > 0 ? espeakPitchForHz(segment.voice.pitchHz)
                                                                       : kDefaultPitch, 0);
            espeak_SetParameter(espeakRANGE, segment.voice.character == VoiceCharacter::Monotone ? 0 : kDefaultRange, 0);
            SynthContext ctx;
            ctx.stream = &stream;
            ctx.segment = &segment;
            ctx.page = page;
            ctx.rate = rate;
            {
                std::lock_guard lock(stream.mutex);
                // Taken after the pause was appended and counting samples already let go, so word
                // times stay true to the whole stream.
                ctx.segmentStartSamples = stream.made();
            }
            const QByteArray utf8 = segment.text.toUtf8();
            // The size includes the zero byte that ends the text.
            const espeak_ERROR e = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                                espeakCHARS_UTF8, nullptr, &ctx);
            // Tested before the error code, so speech cut short on request is not reported as a
            // failure.
            if (stream.cancelled.load()) {
                // Speech cut off in the middle leaves the rest of its text inside the library,
                // which would begin the next sentence with it.
                espeak_Cancel();
                break;
            }
            if (e != EE_OK) {
                stream.finish(QStringLiteral("The speech engine failed to speak"));
                return false;
            }
        }
        return true;
    }

    bool begin(SoundStream &stream)
    {
        if (!ensureStarted()) {
            stream.finish(QStringLiteral("The speech engine cannot start"));
            return false;
        }
        // The rate must be set before the first sample, since durations and trimming are worked
        // out from it.
        std::lock_guard lock(stream.mutex);
        stream.pcm.rate = rate;
        return true;
    }

    void speak(Job &job)
    {
        SoundStream &stream = *job.stream;
        if (!begin(stream))
            return;
        SpokenPage *page = nullptr;
        {
            std::lock_guard lock(stream.mutex);
            stream.pages.push_back(SpokenPage{0, job.script.displayText, {}});
            // The pointer outlives the lock: adding to the end of a deque leaves references to its
            // elements valid.
            page = &stream.pages.back();
        }
        // On false the stream already carries its error, and a second finish() would wipe it.
        if (sayScript(stream, job.script, job.voice, page))
            stream.finish();
    }

    void speakPages(Job &job)
    {
        SoundStream &stream = *job.stream;
        if (!begin(stream))
            return;
        {
            std::lock_guard lock(stream.mutex);
            // Set before any sound is appended, which makes append() wait: 3000 ms at 22050 Hz is
            // 66150 samples.
            stream.aheadLimit = qint64(kAheadMs) * rate / 1000;
        }
        if (job.plain)
            job.text = plainSpeech(job.text);
        VoiceSettings voice;
        // Run only for its effect on `voice`; the scripts returned are discarded. The loop has no
        // step of its own and relies on parseSpeechPage moving `t` forward.
        for (qsizetype t = 0; t < job.tags.size();)
            parseSpeechPage(job.tags, t, voice, kPageChars);
        qsizetype at = 0;
        while (at < job.text.size() && !stream.cancelled.load()) {
            // Moves `at` past the page and leaves in `voice` the settings the next page starts
            // from. Parsing happens only when the page's turn comes, so a cancelled text is not
            // read to its end.
            const SpeechScript script = parseSpeechPage(job.text, at, voice, kPageChars);
            SpokenPage *page = nullptr;
            {
                // The page shows from its first sound; the pages before it stay while they are said.
                std::lock_guard lock(stream.mutex);
                stream.pages.push_back(SpokenPage{stream.made(), script.displayText, {}});
                page = &stream.pages.back();
            }
            if (!sayScript(stream, script, job.voice, page))
                return;
        }
        // Reached after cancellation too, so a reader waiting for `finished` is released without
        // an error.
        stream.finish();
    }
};

SpeechEngine &SpeechEngine::instance()
{
    static SpeechEngine engine;
    return engine;
}

SpeechEngine::SpeechEngine()
    : d(std::make_unique<Impl>())
{
    // Started in the body, once `d` is set, because the thread uses it straight away.
    d->worker = std::thread([this] { d->run(); });
}

SpeechEngine::~SpeechEngine()
{
    {
        std::lock_guard lock(d->mutex);
        d->quit = true;
        // Queued speech will not be made, so its streams are ended with an error to release
        // whoever waits on them. Jobs made by call() have no stream.
        for (auto &job : d->jobs) {
            if (job.stream)
                job.stream->finish(QStringLiteral("The speech engine stopped"));
        }
        d->jobs.clear();
        // A text being spoken may be waiting for its sound to be played.
        if (d->speaking)
            d->speaking->cancel();
    }
    d->wake.notify_all();
    // The worker uses the members of `d`, so it must have ended before they are destroyed.
    d->worker.join();
}

std::shared_ptr<SoundStream> SpeechEngine::start(const SpeechScript &script, const QString &voice)
{
    auto stream = std::make_shared<SoundStream>();
    {
        std::lock_guard lock(d->mutex);
        d->jobs.push_back(Impl::Job{script, voice, stream, {}});
    }
    d->wake.notify_all();
    return stream;
}

std::shared_ptr<SoundStream> SpeechEngine::speak(const QString &text, const QString &voice, const QString &tags, bool plain)
{
    auto stream = std::make_shared<SoundStream>();
    {
        std::lock_guard lock(d->mutex);
        // Only the text is stored here; escaping and parsing are left to the worker, so a long
        // text does not hold up the caller.
        Impl::Job job;
        job.voice = voice;
        job.stream = stream;
        job.text = text;
        job.tags = tags;
        job.paged = true;
        job.plain = plain;
        d->jobs.push_back(std::move(job));
    }
    d->wake.notify_all();
    return stream;
}

QString SpeechEngine::failure() const
{
    std::lock_guard lock(d->mutex);
    return d->failure;
}

// Must not be called from the engine's own thread, which would then wait for a job that only it
// can run.
void SpeechEngine::call(const std::function<void(bool started)> &work)
{
    std::promise<void> done;
    auto finished = done.get_future();
    {
        std::lock_guard lock(d->mutex);
        // Capturing by reference is sound only because this call stays until `done` is set,
        // keeping `work` and `done` alive.
        d->jobs.push_back(Impl::Job{{}, {}, {}, [&] {
                                        work(d->ensureStarted());
                                        done.set_value();
                                    }});
    }
    d->wake.notify_all();
    finished.wait();
}

Pcm SpeechEngine::synthesize(const SpeechScript &script, const QString &voice)
{
    auto stream = start(script, voice);
    std::unique_lock lock(stream->mutex);
    // The stream has no limit ahead, so the worker can finish without anyone playing the sound.
    stream->grown.wait(lock, [&] { return stream->finished; });
    if (!stream->error.isEmpty())
        throw Error(stream->error);
    return stream->pcm;
}

void renderSpeechToWav(const QString &text, const QString &path, const QString &voice)
{
    // The sound is made before writeWav is entered, so a failed synthesis throws without touching
    // the file.
    writeWav(path, SpeechEngine::instance().synthesize(parseSpeech(text), voice));
}

} // namespace platform::agent
