#include "platform/agent/listener.h"

#include "platform/agent/recognizer.h"
#include "platform/agent/resampler.h"

#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::agent {
namespace {
constexpr int kChunkMs = 20;
constexpr const char *kClientName = "velastrin";
constexpr size_t kFrameSamples = size_t(Recognizer::kRate) * EndPointer::kFrameMs / 1000;

constexpr int frames(int ms)
{
    return ms / EndPointer::kFrameMs;
}

// End-pointing, in frames of kFrameMs. The level of the quiet is the lowest frame level of the
// last two seconds, and never below that of a silent room; sound this far above it begins an
// utterance and sound under the lower mark for the hangover ends it. The hangover is short
// because the command event must follow the word closely; it is longer than the stops inside
// the command words ("clip-board").
constexpr int kLevelWindow = frames(2000);
constexpr double kSilentRoomDb = 30.0;
constexpr double kStartDb = 12.0;
constexpr double kEndDb = 8.0;
constexpr int kStartRun = frames(30);
constexpr int kHangover = frames(120);
constexpr int kLeadIn = frames(250);
// Fewer loud frames than this are a click or a knock; more sound than this is no command word
// (talk, music, noise that came on), and is dropped whole.
constexpr int kShortestLoud = frames(80);
constexpr int kLongest = frames(2000);
// After the character has spoken its words still sound for a moment in the room.
constexpr int kAfterMuteMs = 300;

double levelDb(const short *samples, size_t count)
{
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return 10.0 * std::log10(sum / double(std::max<size_t>(count, 1)) + 1.0);
}

// The microphone records at its source's own rate and the sound is brought to the recognizer's
// rate here: the sound server's own conversion of a recording stream is a cheap one that lets
// the band above 8 kHz fold into the speech, and costs recognition a lot.
class Microphone : public AudioSource
{
public:
    Microphone(pa_simple *stream, int rate)
        : m_stream(stream)
        , m_resampler(rate, Recognizer::kRate)
        , m_chunk(size_t(rate) * kChunkMs / 1000)
    {
    }
    ~Microphone() override { pa_simple_free(m_stream); }
    bool read(short *samples, size_t count) override
    {
        while (m_ready.size() < count) {
            int error = 0;
            if (pa_simple_read(m_stream, m_chunk.data(), m_chunk.size() * sizeof(short), &error) < 0)
                return false;
            m_resampler.push(m_chunk.data(), m_chunk.size(), m_ready);
        }
        std::copy_n(m_ready.begin(), count, samples);
        m_ready.erase(m_ready.begin(), m_ready.begin() + std::ptrdiff_t(count));
        return true;
    }

private:
    pa_simple *m_stream;
    Resampler m_resampler;
    std::vector<short> m_chunk;
    std::vector<short> m_ready;
};

// The rate of the source a recording stream with no device named goes to, or 0 when the server
// does not say.
int sourceRate()
{
    pa_mainloop *loop = pa_mainloop_new();
    if (!loop)
        return 0;
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), kClientName);
    int rate = 0;
    bool done = false;
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        pa_context_state_t state;
        while ((state = pa_context_get_state(context)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state))
            if (pa_mainloop_iterate(loop, 1, nullptr) < 0)
                break;
        if (pa_context_get_state(context) == PA_CONTEXT_READY) {
            // The source named in PULSE_SOURCE goes before the server's default, as it does
            // for the stream.
            const char *chosen = std::getenv("PULSE_SOURCE");
            struct Answer { int *rate; bool *done; } answer{&rate, &done};
            pa_operation *op = pa_context_get_source_info_by_name(
                context, chosen && *chosen ? chosen : "@DEFAULT_SOURCE@",
                [](pa_context *, const pa_source_info *info, int eol, void *data) {
                    auto *a = static_cast<Answer *>(data);
                    if (eol)
                        *a->done = true;
                    else if (info)
                        *a->rate = int(info->sample_spec.rate);
                },
                &answer);
            while (op && !done && pa_operation_get_state(op) == PA_OPERATION_RUNNING)
                if (pa_mainloop_iterate(loop, 1, nullptr) < 0)
                    break;
            if (op)
                pa_operation_unref(op);
        }
        pa_context_disconnect(context);
    }
    if (context)
        pa_context_unref(context);
    pa_mainloop_free(loop);
    return rate;
}

Listener::SourceFactory &sourceFactory()
{
    static Listener::SourceFactory factory;
    return factory;
}
} // namespace

std::unique_ptr<AudioSource> openMicrophone()
{
    // A rate whose ratio to the recognizer's makes a large filter table (no usual source has
    // one) is left to the server, converted to 48 kHz, which ours then divides by three.
    int rate = sourceRate();
    if (rate <= 0 || rate / std::gcd(rate, Recognizer::kRate) > 1000)
        rate = 48000;
    pa_sample_spec sample;
    sample.format = PA_SAMPLE_S16LE;
    sample.channels = 1;
    sample.rate = uint32_t(rate);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(pa_usec_to_bytes(kChunkMs * 1000, &sample));
    int error = 0;
    pa_simple *mic = pa_simple_new(nullptr, kClientName, PA_STREAM_RECORD, nullptr, "commands", &sample, nullptr,
                                   &attr, &error);
    if (!mic)
        return nullptr;
    return std::make_unique<Microphone>(mic, rate);
}

std::vector<std::vector<short>> EndPointer::push(const short *samples, size_t count)
{
    std::vector<std::vector<short>> done;
    for (size_t i = 0; i < count; ++i) {
        m_partial.push_back(samples[i]);
        if (m_partial.size() == kFrameSamples) {
            frame(m_partial.data(), done);
            m_partial.clear();
        }
    }
    return done;
}

std::vector<std::vector<short>> EndPointer::finish()
{
    std::vector<std::vector<short>> done;
    if (m_inUtterance && m_loudFrames >= kShortestLoud && m_utterance.size() <= size_t(kLongest) * kFrameSamples)
        done.push_back(std::move(m_utterance));
    reset();
    return done;
}

void EndPointer::reset()
{
    m_partial.clear();
    m_recent.clear();
    m_utterance.clear();
    m_inUtterance = false;
    m_loudRun = 0;
    m_quietRun = 0;
    m_loudFrames = 0;
}

void EndPointer::frame(const short *samples, std::vector<std::vector<short>> &done)
{
    const double level = levelDb(samples, kFrameSamples);
    const double quiet = m_levels.empty()
                             ? std::max(level, kSilentRoomDb)
                             : std::max(*std::min_element(m_levels.begin(), m_levels.end()), kSilentRoomDb);
    m_levels.push_back(level);
    if (m_levels.size() > size_t(kLevelWindow))
        m_levels.erase(m_levels.begin());
    m_recent.emplace_back(samples, samples + kFrameSamples);
    if (m_recent.size() > size_t(kLeadIn + kStartRun))
        m_recent.erase(m_recent.begin());

    if (!m_inUtterance) {
        m_loudRun = level > quiet + kStartDb ? m_loudRun + 1 : 0;
        if (m_loudRun < kStartRun)
            return;
        m_inUtterance = true;
        m_quietRun = 0;
        m_loudFrames = m_loudRun;
        m_utterance.clear();
        for (const auto &f : m_recent)
            m_utterance.insert(m_utterance.end(), f.begin(), f.end());
        return;
    }
    // Past the longest command the sound is only followed to its end, not kept.
    if (m_utterance.size() <= size_t(kLongest) * kFrameSamples)
        m_utterance.insert(m_utterance.end(), samples, samples + kFrameSamples);
    if (level > quiet + kEndDb) {
        m_quietRun = 0;
        ++m_loudFrames;
        return;
    }
    if (++m_quietRun < kHangover)
        return;
    if (m_loudFrames >= kShortestLoud && m_utterance.size() <= size_t(kLongest) * kFrameSamples)
        done.push_back(std::move(m_utterance));
    m_utterance.clear();
    m_inUtterance = false;
    m_loudRun = 0;
    m_loudFrames = 0;
}

struct Listener::Impl
{
    Listener *owner = nullptr;
    std::thread worker;
    std::atomic<bool> quit{false};
    std::atomic<bool> muted{false};
    std::atomic<bool> running{false};
    std::mutex mutex;
    std::optional<QStringList> newPhrases; // guarded by mutex

    void report(const QString &words, int confidence)
    {
        QPointer<Listener> self(owner);
        QMetaObject::invokeMethod(
            owner,
            [self, words, confidence] {
                if (self)
                    Q_EMIT self->heard(words, confidence);
            },
            Qt::QueuedConnection);
    }

    void run(const SourceFactory &factory)
    {
        try {
            listen(factory);
        } catch (const std::exception &) {
            // a recognizer that fails stops the listening; the program goes on without it
        }
        running = false;
    }

    void recognise(Recognizer &recognizer, const std::vector<short> &utterance)
    {
        const Recognition r = recognizer.decode(utterance.data(), utterance.size());
        if (!r.words.isEmpty())
            report(r.words, r.confidence);
        else if (r.speech)
            report(QString(), r.confidence);
    }

    void listen(const SourceFactory &factory)
    {
        std::unique_ptr<Recognizer> recognizer;
        try {
            recognizer = std::make_unique<Recognizer>();
        } catch (const std::exception &) {
            return; // no model: nothing to listen with
        }
        std::unique_ptr<AudioSource> source = factory ? factory() : openMicrophone();
        if (!source)
            return; // no server or no microphone: listening is off
        std::vector<short> chunk(size_t(Recognizer::kRate) * kChunkMs / 1000);
        EndPointer endPointer;
        size_t skip = 0; // samples still dropped after the character spoke
        while (!quit.load()) {
            {
                std::lock_guard lock(mutex);
                if (newPhrases) {
                    endPointer.reset();
                    recognizer->setPhrases(*newPhrases);
                    newPhrases.reset();
                }
            }
            if (!source->read(chunk.data(), chunk.size())) {
                for (const auto &u : endPointer.finish())
                    recognise(*recognizer, u);
                break;
            }
            if (muted.load()) {
                endPointer.reset();
                skip = size_t(Recognizer::kRate) * kAfterMuteMs / 1000;
                continue;
            }
            if (skip > 0) {
                skip -= std::min(skip, chunk.size());
                continue;
            }
            for (const auto &u : endPointer.push(chunk.data(), chunk.size()))
                recognise(*recognizer, u);
        }
    }
};

Listener::Listener(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->owner = this;
}

Listener::~Listener()
{
    stop();
}

void Listener::setSourceFactory(SourceFactory factory)
{
    sourceFactory() = std::move(factory);
}

void Listener::start(const QStringList &phrases)
{
    {
        std::lock_guard lock(d->mutex);
        d->newPhrases = phrases;
    }
    if (d->worker.joinable() && d->running.load())
        return;
    if (d->worker.joinable())
        d->worker.join();
    d->quit = false;
    d->running = true;
    d->worker = std::thread([this, factory = sourceFactory()] { d->run(factory); });
}

void Listener::stop()
{
    if (!d->worker.joinable())
        return;
    d->quit = true;
    d->worker.join();
}

bool Listener::listening() const
{
    return d->running.load();
}

void Listener::setMuted(bool muted)
{
    d->muted = muted;
}

} // namespace platform::agent
