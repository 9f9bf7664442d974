#include "platform/agent/listener.h"

#include "platform/agent/recognizer.h"

#include <pulse/simple.h>

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform::agent {
namespace {
constexpr int kChunkMs = 20;
constexpr const char *kClientName = "velastrin";
// Shorter bursts of sound than this that matched nothing are taken for noise, not words.
constexpr int kShortestUtteranceMs = 300;
} // namespace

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

    void run()
    {
        listen();
        running = false;
    }

    void listen()
    {
        std::unique_ptr<Recognizer> recognizer;
        try {
            recognizer = std::make_unique<Recognizer>();
        } catch (const std::exception &) {
            return; // no model: nothing to listen with
        }
        pa_sample_spec sample;
        sample.format = PA_SAMPLE_S16LE;
        sample.channels = 1;
        sample.rate = Recognizer::kRate;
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
            return; // no server or no microphone: listening is off
        std::vector<short> chunk(size_t(Recognizer::kRate) * kChunkMs / 1000);
        bool started = false;
        bool speaking = false;
        size_t speechSamples = 0;
        while (!quit.load()) {
            {
                std::lock_guard lock(mutex);
                if (newPhrases) {
                    if (started)
                        recognizer->end();
                    started = false;
                    recognizer->setPhrases(*newPhrases);
                    newPhrases.reset();
                }
            }
            if (pa_simple_read(mic, chunk.data(), chunk.size() * sizeof(short), &error) < 0)
                break;
            if (muted.load()) {
                if (started)
                    recognizer->end();
                started = false;
                speaking = false;
                continue;
            }
            try {
                if (!started) {
                    recognizer->begin();
                    started = true;
                    speaking = false;
                    speechSamples = 0;
                }
                recognizer->feed(chunk.data(), chunk.size());
                const bool now = recognizer->inSpeech();
                if (now)
                    speechSamples += chunk.size();
                if (speaking && !now) {
                    const Recognition r = recognizer->end();
                    started = false;
                    if (!r.words.isEmpty())
                        report(r.words, r.confidence);
                    else if (speechSamples * 1000 / Recognizer::kRate >= size_t(kShortestUtteranceMs))
                        report(QString(), r.confidence);
                }
                speaking = now;
            } catch (const std::exception &) {
                break;
            }
        }
        pa_simple_free(mic);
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

void Listener::start(const QStringList &phrases)
{
    {
        std::lock_guard lock(d->mutex);
        d->newPhrases = phrases;
    }
    if (d->worker.joinable())
        return;
    d->quit = false;
    d->running = true;
    d->worker = std::thread([this] { d->run(); });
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
