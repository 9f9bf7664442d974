// Listening: the tuning set of spoken command words, other words, noise and Spanish speech is
// played to the character as a microphone would bring it, and the command events that come
// back are scored against the goals. Run by hand (see README.md).

#include "listeningset.h"

#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/agent/listener.h"
#include "platform/agent/recognizer.h"
#include "platform/folders.h"

#include <pulse/simple.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace platform::agent;
using SteadyClock = std::chrono::steady_clock;

namespace {
constexpr double kCommandGoal = 0.95;
// Compared as a share: with 24 distractors, 2 acted on still pass (2/24 = 1/12) and 3 do not.
constexpr double kDistractorGoal = 1.0 / 12.0;
// Held against the slowest command, not against the median.
constexpr double kLatencyGoalMs = 300.0;
// Also the grain of all the times below: heardAt has one entry per chunk, so a position in the
// sound is known to about 20 ms. At 16 kHz a chunk is 320 samples.
constexpr int kChunkMs = 20;
// --fast plays the sound this many times faster than real time: enough room is left between the
// words for each to be decoded before the next comes.
constexpr double kFastSpeed = 8.0;
constexpr const char *kRecognitionMode = "{D8905400-B5C8-11d0-B968-0020AFDB1B9C}";

// The voice is what the scoring compares with the word expected of an item; the name only has to
// be present for an event to count as a command.
struct Command
{
    const char *name, *caption, *voice;
};
const Command kCommands[] = {
    {"MAXIMIZA", "Maximiza (Maximize)", "Maximize"}, {"PORTAPAPEL", "Portapapeles (Clipboard)", "Clipboard"},
    {"TAREASHOY", "Tareas Hoy (Today)", "Today"},    {"HORA", "hora (Hour)", "Hour"},
    {"DIA", "Dia (Day)", "Day"},                      {"CORREO", "Correo(Mail)", "Mail"},
    {"ADIOS", "Adios(Goodbye)", "Goodbye"},           {"SALIR", "Salir YA!!", ""},
};

// A command event with the moment it arrived, kept until the playing is over and then matched to
// the items by time.
struct Event
{
    SteadyClock::time_point at;
    UserInput input;
};

// Keeps the fraction and the sign: the result is negative when to lies before from.
double msBetween(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A sound server of our own with a null sink whose monitor is the microphone, so the sound goes
// the whole way through the server as it does on a desktop.
class PrivateServer
{
public:
    // The sink runs at sinkRate, as a desktop's sound card runs at 44.1 or 48 kHz: an idle sink
    // would take the rate of the first stream played into it (the set's 16 kHz), so a stream of
    // silence at the sink's rate holds it there.
    bool start(int sinkRate)
    {
        if (!m_dir.isValid())
            return false;
        QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        // A runtime folder is expected to be open to its owner alone.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_socket = m_dir.filePath(QStringLiteral("native"));
        // HOME and the runtime folder are changed for the child process only, which keeps the
        // private server away from the user's own sound settings and sockets.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("HOME"), m_dir.path());
        m_server.setProcessEnvironment(env);
        m_server.setStandardErrorFile(QProcess::nullDevice());
        // With -n the server reads no default script and gets just the two modules named here. It
        // must not turn into a daemon, or m_server would no longer be the process to stop, and it
        // must not quit while no client is connected.
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--system=false"),
                        QStringLiteral("--load=module-null-sink sink_name=benchsink rate=%1").arg(sinkRate),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + m_socket});
        if (!m_server.waitForStarted(5000))
            return false;
        // A started process is not yet a listening one: the socket file appearing is the sign,
        // waited for up to 100 times 50 ms, that is 5 s.
        for (int i = 0; i < 100 && !QFile::exists(m_socket); ++i)
            QThread::msleep(50);
        if (!QFile::exists(m_socket))
            return false;
        // Set in this process, and before any client connects, so that the streams opened later
        // reach this server. They name no device, so PULSE_SINK and PULSE_SOURCE choose it: what
        // is played into the sink is recorded from its monitor.
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + m_socket).toUtf8());
        qputenv("PULSE_SINK", "benchsink");
        qputenv("PULSE_SOURCE", "benchsink.monitor");
        pa_sample_spec format;
        format.format = PA_SAMPLE_S16LE;
        format.channels = 1;
        format.rate = uint32_t(sinkRate);
        int error = 0;
        m_holder = pa_simple_new(nullptr, "bench_listening", PA_STREAM_PLAYBACK, nullptr, "rate holder", &format, nullptr,
                                 nullptr, &error);
        if (!m_holder)
            return false;
        // A tenth of a second, 4410 samples at 44.1 kHz. What counts is that the stream stays open
        // afterwards, until the destructor.
        const std::vector<short> silence(size_t(sinkRate) / 10);
        pa_simple_write(m_holder, silence.data(), silence.size() * sizeof(short), &error);
        return true;
    }
    // The stream is closed while its server still runs. The server is then given up to 3 s to end
    // before the members go, the folder with its socket among them.
    ~PrivateServer()
    {
        if (m_holder)
            pa_simple_free(m_holder);
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(3000);
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_server;
    pa_simple *m_holder = nullptr;
};

// Plays the stream into the sound server in chunks, noting when each chunk is heard.
class Player
{
public:
    // Keeps a reference, so the stream has to outlive the player.
    explicit Player(const listeningset::Stream &stream)
        : m_stream(stream)
    {
    }

    // Blocks for as long as the sound lasts, so it needs a thread of its own. False means that no
    // playback stream could be opened.
    bool play(std::vector<SteadyClock::time_point> &heardAt)
    {
        pa_sample_spec format;
        format.format = PA_SAMPLE_S16LE;
        format.channels = 1;
        format.rate = uint32_t(m_stream.pcm.rate);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        // Asks the server to hold only about two chunks: 40 ms, or 1280 bytes of 16-bit mono at 16
        // kHz. Once that is full each write waits for room, which keeps the writing close to real
        // time. The fields set to -1 leave the choice to the server.
        attr.tlength = uint32_t(pa_usec_to_bytes(2 * kChunkMs * 1000, &format));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        int error = 0;
        pa_simple *out = pa_simple_new(nullptr, "bench_listening", PA_STREAM_PLAYBACK, nullptr, "set", &format, nullptr,
                                       &attr, &error);
        if (!out)
            return false;
        const size_t chunk = size_t(m_stream.pcm.rate) * kChunkMs / 1000;
        const auto &s = m_stream.pcm.samples;
        // The extra entry is for a short last chunk: 1000 samples in chunks of 320 give 1000 / 320
        // + 1 = 4 entries, for three full chunks and one of 40 samples.
        heardAt.resize(s.size() / chunk + 1);
        for (size_t at = 0, i = 0; at < s.size(); at += chunk, ++i) {
            const size_t n = std::min(chunk, s.size() - at);
            if (pa_simple_write(out, s.data() + at, n * sizeof(short), &error) < 0)
                break;
            // The latency is how long the sample just written still has to wait before it is
            // heard, so the time noted is that of the chunk's end at the speaker, not that of the
            // write.
            const pa_usec_t latency = pa_simple_get_latency(out, &error);
            heardAt[i] = SteadyClock::now() + std::chrono::microseconds(latency);
        }
        // Freeing the stream at once would cut off what is still buffered.
        pa_simple_drain(out, &error);
        pa_simple_free(out);
        return true;
    }

private:
    const listeningset::Stream &m_stream;
};
// The stream as the microphone brings it, chunk by chunk, in real time (or as fast as it is
// taken), noting when each chunk came.
class RecordedSource : public AudioSource
{
public:
    // Holds references to the stream, the times and the flag, all of which must outlive the
    // listener that reads from this source.
    RecordedSource(const listeningset::Stream &stream, double speed, std::vector<SteadyClock::time_point> &heardAt,
                   std::atomic<bool> &done)
        : m_stream(stream)
        , m_speed(speed)
        , m_heardAt(heardAt)
        , m_done(done)
    {
    }
    // Gives count samples each time until the sound is used up, then sets done and returns false.
    // One time is noted per call, while main looks times up by chunks of kChunkMs, so the two
    // agree when the reader asks for 20 ms at a time.
    bool read(short *samples, size_t count) override
    {
        const auto &s = m_stream.pcm.samples;
        if (m_at >= s.size()) {
            m_done = true;
            return false;
        }
        // The clock starts with the first read, so a delay between making the source and reading
        // it does not make the sound hurry to catch up.
        if (m_start == SteadyClock::time_point())
            m_start = SteadyClock::now();
        const size_t n = std::min(count, s.size() - m_at);
        std::copy_n(s.data() + m_at, n, samples);
        // The last piece is made up with silence: with 100 samples left of 320 wanted, 220 zeros
        // follow.
        std::fill(samples + n, samples + count, short(0));
        m_at += n;
        // Waits until the last sample handed over would have been recorded, as a microphone does.
        // The time is reckoned from m_start rather than from the previous read, so small delays do
        // not add up. 16,000 samples at 16 kHz are due after 1,000,000 µs, or after 125,000 at
        // speed 8.
        std::this_thread::sleep_until(
            m_start + std::chrono::microseconds(qint64(double(m_at) * 1e6 / m_stream.pcm.rate / m_speed)));
        m_heardAt.push_back(SteadyClock::now());
        return true;
    }

private:
    const listeningset::Stream &m_stream;
    double m_speed;
    std::vector<SteadyClock::time_point> &m_heardAt;
    std::atomic<bool> &m_done;
    // The default value stands for not started yet.
    SteadyClock::time_point m_start;
    size_t m_at = 0;
};
// Tuning: every utterance the end-pointer finds, decoded at once, with its margin over the free
// phone loop and the time the decoding took.
int printMargins(const listeningset::Stream &stream)
{
    Recognizer recognizer;
    recognizer.setPhrases(listeningset::commandWords());
    EndPointer endPointer;
    const size_t chunk = size_t(stream.pcm.rate) * kChunkMs / 1000;
    const auto &s = stream.pcm.samples;
    // The last item that begins at or before the sample, which relies on the items being in order
    // of their beginnings; null before the first one.
    auto itemAt = [&](size_t sample) -> const listeningset::Item * {
        const listeningset::Item *found = nullptr;
        for (const auto &it : stream.items)
            if (it.begin <= sample)
                found = &it;
        return found;
    };
    for (size_t at = 0; at < s.size(); at += chunk) {
        const size_t n = std::min(chunk, s.size() - at);
        // A chunk may complete no utterance, so most of the matching waits until a pause has been
        // seen; the samples are therefore fed in the same 20 ms steps as in a run.
        for (const auto &u : endPointer.push(s.data() + at, n)) {
            const auto t0 = SteadyClock::now();
            const Recognition r = recognizer.decode(u.data(), u.size());
            const double ms = msBetween(t0, SteadyClock::now());
            // at + n is the number of samples fed so far, about where the utterance ended. Its
            // middle is looked up because that lies more surely within the item: 48,000 fed and an
            // utterance of 16,000 give sample 40,000.
            const listeningset::Item *it = itemAt(at + n - u.size() / 2);
            // Tab-separated columns: kind, text, voice, words recognized, margin, confidence,
            // decoding time in ms, length of the utterance in ms. A length of 24,000 samples at 16
            // kHz prints as 1500.
            std::printf("%s\t%s\t%s\t%s\t%.1f\t%d\t%.0f\t%lld\n", it ? listeningset::kindName(it->kind) : "-",
                        it ? qPrintable(it->said.left(12)) : "-", it ? qPrintable(it->voice) : "-",
                        r.words.isEmpty() ? "-" : qPrintable(r.words), r.margin, r.confidence, ms,
                        (long long)(u.size() * 1000 / stream.pcm.rate));
        }
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    // Qt reads this when the application object is made, so it has to be set first. A platform
    // chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setProgramFolder(QCoreApplication::applicationDirPath());
    const bool verbose = app.arguments().contains(QStringLiteral("-v"));
    const bool throughServer = app.arguments().contains(QStringLiteral("--server"));
    const bool fast = app.arguments().contains(QStringLiteral("--fast"));
    int sinkRate = 44100;
    for (const QString &argument : app.arguments())
        if (argument.startsWith(QStringLiteral("--sink-rate=")))
            sinkRate = argument.mid(12).toInt();

    std::printf("rendering the set...\n");
    std::fflush(stdout);
    const listeningset::Stream stream = listeningset::build(false);
    // Needs neither agent nor sound server, so it leaves before they are made.
    if (app.arguments().contains(QStringLiteral("--margins")))
        return printMargins(stream);
    const int rate = stream.pcm.rate;
    const size_t chunk = size_t(rate) * kChunkMs / 1000;

    // These three are declared before the agent and so outlive it: its listener may still be using
    // the server or writing through the source's references while the agent is destroyed.
    PrivateServer server;
    std::vector<SteadyClock::time_point> heardAt;
    std::atomic<bool> done{false};
    if (throughServer) {
        if (!server.start(sinkRate)) {
            std::printf("no private sound server could be started (pulseaudio)\n");
            return 1;
        }
    } else {
        // Installed before the agent exists, so that its listener takes the recorded sound instead
        // of opening a microphone.
        Listener::setSourceFactory([&] { return std::make_unique<RecordedSource>(stream, fast ? kFastSpeed : 1.0, heardAt, done); });
    }

    Agent agent;
    agent.Characters().Load(QStringLiteral("Merlin"), platform::GetWinDirectory() + QStringLiteral("/MSAgent/Chars/Merlin.acs"));
    Character *merlin = agent.Characters().Item(QStringLiteral("Merlin"));
    for (const Command &c : kCommands)
        merlin->Commands().Add(QLatin1String(c.name), QLatin1String(c.caption), QLatin1String(c.voice), true, true);
    std::vector<Event> events;
    // Connected before recognition is switched on, so no event is missed. The time is taken in the
    // handler, as the event arrives.
    QObject::connect(&agent, &Agent::Command, [&](const UserInput &input) { events.push_back({SteadyClock::now(), input}); });
    merlin->setSRModeID(QLatin1String(kRecognitionMode));
    // Let the recognizer load and the microphone open before the first word.
    const auto settleUntil = SteadyClock::now() + std::chrono::seconds(2);
    while (SteadyClock::now() < settleUntil) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }

    std::printf("playing %lld s of sound %s...\n", (long long)stream.pcm.durationMs() / 1000,
                throughServer ? "through the sound server" : fast ? "eight times faster than real time" : "in real time");
    std::fflush(stdout);
    bool played = true;
    std::thread player;
    // The writes block, while this thread has to keep handling events for the commands to be timed
    // properly. done is set last, when played and heardAt have their final values.
    if (throughServer)
        player = std::thread([&] {
            played = Player(stream).play(heardAt);
            done = true;
        });
    while (!done.load()) {
        QCoreApplication::processEvents();
        // The pause adds up to about 2 ms to an event's time, little beside the 300 ms goal; with
        // --fast the thread merely yields.
        QThread::msleep(fast ? 0 : 2);
    }
    // Without --server no thread was started and there is nothing to join. With it, the join comes
    // before played and heardAt are read.
    if (player.joinable())
        player.join();
    // The last utterances are still being decoded (recorded sound ends; the microphone does not).
    while (!throughServer && merlin->listening()) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    // One more second for events still on their way. Its end also closes the window of the last
    // item, which has no next item to do so.
    const auto tail = SteadyClock::now() + std::chrono::seconds(1);
    while (SteadyClock::now() < tail) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    if (!played) {
        std::printf("the sound could not be played\n");
        return 1;
    }
    // Turns a sample position into the time its chunk was heard: sample 10,000 at 320 per chunk is
    // entry 31. Positions past the end take the last entry.
    auto timeOf = [&](size_t sample) { return heardAt[std::min(sample / chunk, heardAt.size() - 1)]; };

    // Each event belongs to the item being heard when it came: from the item's start to the
    // next item's start.
    int commands = 0, actedOn = 0, wrong = 0, distractors = 0, distractorsActed = 0, noiseActed = 0, spanishActed = 0;
    int noiseItems = 0, spanishItems = 0;
    std::vector<double> latencies;
    for (size_t i = 0; i < stream.items.size(); ++i) {
        const listeningset::Item &it = stream.items[i];
        const auto from = timeOf(it.begin);
        const auto to = i + 1 < stream.items.size() ? timeOf(stream.items[i + 1].begin) : tail;
        bool acted = false, actedRight = false;
        QStringList seen;
        double latency = -1;
        for (const Event &e : events) {
            // The window includes its start and excludes its end, so an event on the border counts
            // for one item only.
            if (e.at < from || e.at >= to)
                continue;
            seen << QStringLiteral("%1/%2/%3").arg(e.input.Name, e.input.Voice).arg(e.input.Confidence);
            // Such events show up in the verbose output but do not count as acting on a command.
            if (e.input.Name.isEmpty() || e.input.Confidence <= -90)
                continue;
            acted = true;
            // Only the first right event sets the latency; a repeat within the same window changes
            // nothing.
            if (!it.expected.isEmpty() && e.input.Voice.compare(it.expected, Qt::CaseInsensitive) == 0 && !actedRight) {
                actedRight = true;
                latency = msBetween(timeOf(it.wordEnd), e.at);
            }
        }
        switch (it.kind) {
        case listeningset::Kind::Command:
            ++commands;
            // A right event outweighs wrong ones in the same window, and an item with no event is
            // neither right nor wrong. Of 40 commands with 37 right, 2 wrong and 1 unheard, the
            // share is 37/40 = 92.5 %, below the goal.
            if (actedRight) {
                ++actedOn;
                latencies.push_back(latency);
            } else if (acted) {
                ++wrong;
            }
            break;
        case listeningset::Kind::Distractor:
            ++distractors;
            // Adds 0 or 1, so an item counts once however many events it caused.
            distractorsActed += acted;
            break;
        case listeningset::Kind::Noise:
            ++noiseItems;
            noiseActed += acted;
            break;
        case listeningset::Kind::Spanish:
            ++spanishItems;
            spanishActed += acted;
            break;
        }
        if (verbose)
            std::printf("  %-10s %-12s %-28s -> %s\n", listeningset::kindName(it.kind), qPrintable(it.said.left(12)),
                        qPrintable(it.voice), qPrintable(seen.join(QLatin1Char(' '))));
    }
    std::sort(latencies.begin(), latencies.end());
    const double worst = latencies.empty() ? 0 : latencies.back();
    // The middle value of the sorted list; with an even number, the upper of the two middle ones.
    const double median = latencies.empty() ? 0 : latencies[latencies.size() / 2];
    // Without any item of a kind the share is 0 instead of a division by zero.
    const double commandShare = commands ? double(actedOn) / commands : 0;
    const double distractorShare = distractors ? double(distractorsActed) / distractors : 0;
    std::printf("command words acted on:   %d of %d (%.1f %%, goal >= %.0f %%) %s; %d acted on as another command\n",
                actedOn, commands, 100 * commandShare, 100 * kCommandGoal, commandShare >= kCommandGoal ? "ok" : "MISSED",
                wrong);
    std::printf("distractors acted on:     %d of %d (goal at most 1 in 12) %s\n", distractorsActed, distractors,
                distractorShare <= kDistractorGoal ? "ok" : "MISSED");
    std::printf("commands from noise:      %d of %d noises (goal 0) %s\n", noiseActed, noiseItems, noiseActed == 0 ? "ok" : "MISSED");
    // Printed for information: no goal is set for it.
    std::printf("commands from Spanish:    %d of %d sentences\n", spanishActed, spanishItems);
    // Sound that arrives eight times faster while decoding takes its usual time gives delays that
    // say nothing about real use.
    if (fast)
        std::printf("end of word to command event: not measured (--fast)\n");
    else
        std::printf("end of word to command event: median %.0f ms, worst %.0f ms, %d of %d within the goal (goal <= %.0f ms) %s\n",
                    median, worst, int(std::count_if(latencies.begin(), latencies.end(), [](double ms) { return ms <= kLatencyGoalMs; })),
                    int(latencies.size()), kLatencyGoalMs, !latencies.empty() && worst <= kLatencyGoalMs ? "ok" : "MISSED");
    return 0;
}
