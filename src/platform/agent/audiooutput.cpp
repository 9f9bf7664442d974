#include "platform/agent/audiooutput.h"

#include <pulse/pulseaudio.h>

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform::agent {
namespace {
constexpr int kChunkMs = 20;
constexpr int kServerLatencyMs = 80;
// Sound already played that is kept for the mouth to follow (the server plays it a little later).
constexpr int kKeepPlayedMs = 1000;
constexpr int kSpeechRate = 22050;
// How often the worker looks for room in the server's buffer when it is full.
constexpr int kRoomWaitMs = 5;
constexpr const char *kClientName = "velastrin";
} // namespace

struct AudioOutput::Impl
{
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::shared_ptr<SoundStream> next;
    std::shared_ptr<SoundStream> playing;
    bool quit = false;
    QString device;
    std::atomic<int> volume{100};
    std::thread worker;

    // The server connection runs on the library's own thread; this worker only ever writes what
    // the server has room for, so it never waits inside the library and a new sentence or a
    // cut-off is taken at once.
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_stream *connection = nullptr;
    int connectionRate = 0;
    QString connectionDevice;
    pa_stream *spare = nullptr;
    int spareRate = 0;
    QString spareDevice;

    static void signalLoop(void *loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0); }

    // Under the loop's lock: whether the server answers.
    bool contextReady()
    {
        if (context && pa_context_get_state(context) == PA_CONTEXT_READY)
            return true;
        if (context) {
            // A server that went away takes its streams with it.
            dropStream(spare);
            dropStream(connection);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), kClientName);
        if (!context)
            return false;
        pa_context_set_state_callback(
            context, [](pa_context *, void *l) { signalLoop(l); }, loop);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY)
                return true;
            if (!PA_CONTEXT_IS_GOOD(state))
                return false;
            pa_threaded_mainloop_wait(loop);
        }
    }

    // Under the loop's lock.
    static void dropStream(pa_stream *&stream)
    {
        if (!stream)
            return;
        // Whatever the server still holds of this stream is dropped with it.
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }

    void disconnect()
    {
        if (!loop)
            return;
        pa_threaded_mainloop_lock(loop);
        dropStream(connection);
        pa_threaded_mainloop_unlock(loop);
    }

    // Under the loop's lock: a playback stream on its way to the server; null when refused.
    pa_stream *openStream(int rate, const QString &dev)
    {
        pa_sample_spec sample;
        sample.format = PA_SAMPLE_S16LE;
        sample.channels = 1;
        sample.rate = uint32_t(rate);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa_usec_to_bytes(kServerLatencyMs * 1000, &sample));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        pa_stream *stream = pa_stream_new(context, "speech", &sample, nullptr);
        if (!stream)
            return nullptr;
        pa_stream_set_state_callback(
            stream, [](pa_stream *, void *l) { signalLoop(l); }, loop);
        const QByteArray devName = dev.toUtf8();
        // The server is asked to keep only what the buffer holds, not seconds of sound.
        const auto flags =
            pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_stream_connect_playback(stream, dev.isEmpty() ? nullptr : devName.constData(), &attr, flags, nullptr,
                                       nullptr) < 0)
            dropStream(stream);
        return stream;
    }

    // Under the loop's lock.
    bool waitReady(pa_stream *stream)
    {
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            if (state == PA_STREAM_READY)
                return true;
            if (!PA_STREAM_IS_GOOD(state))
                return false;
            pa_threaded_mainloop_wait(loop);
        }
    }

    bool connect(int rate, const QString &dev)
    {
        if (connection && rate == connectionRate && dev == connectionDevice)
            return true;
        disconnect();
        if (!loop) {
            loop = pa_threaded_mainloop_new();
            if (!loop || pa_threaded_mainloop_start(loop) < 0)
                return false;
        }
        pa_threaded_mainloop_lock(loop);
        // A stream made ready beforehand saves the round trips to the server at a new sentence.
        if (spare && (spareRate != rate || spareDevice != dev))
            dropStream(spare);
        bool ready = contextReady();
        if (ready) {
            connection = spare ? spare : openStream(rate, dev);
            spare = nullptr;
            ready = connection && waitReady(connection);
            if (!ready)
                dropStream(connection);
        }
        if (ready) {
            spare = openStream(rate, dev);
            spareRate = rate;
            spareDevice = dev;
        }
        pa_threaded_mainloop_unlock(loop);
        connectionRate = rate;
        connectionDevice = dev;
        return ready;
    }

    // Hands the server as much of the samples as it has room for; how many it took, or -1 when
    // the connection failed.
    qsizetype write(const short *samples, qsizetype count)
    {
        pa_threaded_mainloop_lock(loop);
        const size_t room = connection ? pa_stream_writable_size(connection) : size_t(-1);
        qsizetype taken = -1;
        if (room != size_t(-1)) {
            taken = std::min(count, qsizetype(room / sizeof(short)));
            if (taken > 0 && pa_stream_write(connection, samples, size_t(taken) * sizeof(short), nullptr, 0,
                                             PA_SEEK_RELATIVE) < 0)
                taken = -1;
        }
        pa_threaded_mainloop_unlock(loop);
        return taken;
    }

    void shutdown()
    {
        disconnect();
        if (!loop)
            return;
        pa_threaded_mainloop_lock(loop);
        dropStream(spare);
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
    }

    void run()
    {
        // Connected before the first sentence, so that its first sound is not kept waiting.
        connect(kSpeechRate, QString());
        for (;;) {
            std::shared_ptr<SoundStream> stream;
            QString dev;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return quit || next; });
                if (quit)
                    break;
                stream = std::move(next);
                next.reset();
                playing = stream;
                dev = device;
            }
            if (!feed(*stream, dev)) {
                // A stream cut off: what the server still holds of it is dropped with the
                // connection, and a fresh one has room for the next sentence at once.
                disconnect();
                connect(stream->pcm.rate > 0 ? stream->pcm.rate : kSpeechRate, dev);
            }
            std::lock_guard lock(mutex);
            if (playing == stream)
                playing.reset();
        }
        shutdown();
    }

    // False when the stream was cut off.
    bool feed(SoundStream &stream, const QString &dev)
    {
        qint64 position = 0;
        bool connected = false;
        bool tried = false;
        std::vector<short> chunk;
        for (;;) {
            if (stream.cancelled.load())
                return false;
            int rate = 0;
            {
                std::unique_lock lock(stream.mutex);
                stream.grown.wait_for(lock, std::chrono::milliseconds(kChunkMs), [&] {
                    return stream.finished || stream.made() > position || stream.cancelled.load();
                });
                rate = stream.pcm.rate;
                const qint64 step = qint64(rate) * kChunkMs / 1000;
                const qint64 available = stream.made() - position;
                if (available == 0 && stream.finished)
                    return true;
                const auto from = stream.pcm.samples.begin() + (position - stream.base);
                chunk.assign(from, from + std::min(available, step));
            }
            if (chunk.empty())
                continue;
            position += qint64(chunk.size());
            if (!tried) {
                tried = true;
                connected = connect(rate, dev);
            }
            if (!connected) {
                // No server: the sound runs its course unheard, in its own time.
                std::unique_lock lock(stream.mutex);
                stream.grown.wait_for(lock, std::chrono::milliseconds(qint64(chunk.size()) * 1000 / std::max(rate, 1)),
                                      [&] { return stream.cancelled.load(); });
                lock.unlock();
                stream.markPlayed(position, kKeepPlayedMs);
                continue;
            }
            const int vol = volume.load();
            if (vol < 100) {
                for (short &s : chunk)
                    s = short(int(s) * vol / 100);
            }
            // Handed over as the server makes room, the stream's end or cut-off looked at between.
            qsizetype handed = 0;
            while (handed < qsizetype(chunk.size()) && connected) {
                const qsizetype taken = write(chunk.data() + handed, qsizetype(chunk.size()) - handed);
                if (taken < 0) {
                    disconnect();
                    connected = false;
                    break;
                }
                if (taken > 0) {
                    auto expected = std::chrono::steady_clock::rep(0);
                    stream.firstSampleOut.compare_exchange_strong(
                        expected, std::chrono::steady_clock::now().time_since_epoch().count());
                    handed += taken;
                    continue;
                }
                std::unique_lock lock(stream.mutex);
                stream.grown.wait_for(lock, std::chrono::milliseconds(kRoomWaitMs), [&] { return stream.cancelled.load(); });
                if (stream.cancelled.load())
                    return false;
            }
            stream.markPlayed(position, kKeepPlayedMs);
        }
    }
};

AudioOutput &AudioOutput::instance()
{
    static AudioOutput output;
    return output;
}

AudioOutput::AudioOutput()
    : d(std::make_unique<Impl>())
{
    d->worker = std::thread([this] { d->run(); });
}

AudioOutput::~AudioOutput()
{
    {
        std::lock_guard lock(d->mutex);
        d->quit = true;
        if (d->playing)
            d->playing->cancel();
    }
    d->wake.notify_all();
    d->worker.join();
}

void AudioOutput::play(std::shared_ptr<SoundStream> stream)
{
    {
        std::lock_guard lock(d->mutex);
        if (d->playing)
            d->playing->cancel();
        if (d->next)
            d->next->cancel();
        d->next = std::move(stream);
    }
    d->wake.notify_all();
}

void AudioOutput::stop()
{
    std::lock_guard lock(d->mutex);
    if (d->playing)
        d->playing->cancel();
    if (d->next)
        d->next->cancel();
    d->next.reset();
}

void AudioOutput::setDevice(const QString &name)
{
    std::lock_guard lock(d->mutex);
    d->device = name;
}

QString AudioOutput::device() const
{
    std::lock_guard lock(d->mutex);
    return d->device;
}

void AudioOutput::setVolume(int volume)
{
    d->volume = std::clamp(volume, 0, 100);
}

int AudioOutput::volume() const
{
    return d->volume.load();
}

QList<AudioDevice> AudioOutput::devices()
{
    struct Query
    {
        QList<AudioDevice> found;
        bool done = false;
    } query;
    pa_mainloop *loop = pa_mainloop_new();
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), kClientName);
    if (!context || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        if (context)
            pa_context_unref(context);
        pa_mainloop_free(loop);
        return {};
    }
    pa_operation *operation = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!query.done && std::chrono::steady_clock::now() < deadline) {
        if (pa_mainloop_iterate(loop, 0, nullptr) < 0)
            break;
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
            break;
        if (state == PA_CONTEXT_READY && !operation) {
            operation = pa_context_get_sink_info_list(
                context,
                [](pa_context *, const pa_sink_info *info, int eol, void *user) {
                    auto *q = static_cast<Query *>(user);
                    if (eol || !info) {
                        q->done = true;
                        return;
                    }
                    q->found.append({QString::fromUtf8(info->name), QString::fromUtf8(info->description)});
                },
                &query);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (operation)
        pa_operation_unref(operation);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return query.found;
}

} // namespace platform::agent
