// Speech speed and bounds: time from Speak to the first sample of sound, synthesis speed against
// real time, the time to the first sample handed to the sound server (also right after a cut-off
// sentence), the memory taken while a long text is spoken and the longest stall of the window
// while a 5 MB line, and a 16 MB file of short lines, are read aloud. Run by hand (see README.md).

#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/agent/speechengine.h"
#include "platform/folders.h"
#include "voice/speechtext.h"
#include "web/readaloud.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

using namespace platform::agent;
using SteadyClock = std::chrono::steady_clock;

namespace {
constexpr const char *kSentence = "Buenos días, hoy tienes tres tareas pendientes: llamar al médico, "
                                  "comprar pan y revisar el correo antes de las diez.";
constexpr double kFirstSampleGoalMs = 150.0;
constexpr double kSpeedGoal = 20.0;
constexpr double kToServerGoalMs = 20.0;
constexpr double kMemoryGoalMb = 50.0;
constexpr double kStallGoalMs = 50.0;
constexpr int kRounds = 5;
constexpr int kServerRounds = 20;
constexpr int kLongWords = 20000;
constexpr int kLongSpeakingMs = 15000;
constexpr qsizetype kLineBytes = 5 * 1024 * 1024;
constexpr int kLineSpeakingMs = 8000;
constexpr qint64 kShortLinesBytes = 16 * 1024 * 1024;
constexpr qsizetype kShortLinesAhead = 8;
constexpr qsizetype kClipboardMb[] = {50, 200};

double msBetween(SteadyClock::rep from, SteadyClock::rep to)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::duration(to - from)).count();
}

SteadyClock::rep now()
{
    return SteadyClock::now().time_since_epoch().count();
}

// Resident memory in MB: what is in use now, or the most since the last reset.
double residentMb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) / 1024.0;
    }
    return 0;
}

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void pumpFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
}

// Speaks and waits until the first sample reaches the sound server; the time it took, or
// negative when none came (no server).
double speakToServer(Character *c, const QString &text)
{
    const auto start = now();
    c->Speak(text);
    const auto sound = c->currentSound();
    const auto deadline = SteadyClock::now() + std::chrono::seconds(3);
    while (sound && SteadyClock::now() < deadline && sound->firstSampleOut.load() == 0) {
        QCoreApplication::processEvents();
        QThread::usleep(100);
    }
    return sound && sound->firstSampleOut.load() ? msBetween(start, sound->firstSampleOut.load()) : -1;
}

const char *verdict(bool ok)
{
    return ok ? "ok" : "MISSED";
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setProgramFolder(QCoreApplication::applicationDirPath());

    Agent agent;
    agent.Characters().Load(QStringLiteral("Merlin"), platform::GetWinDirectory() + QStringLiteral("/MSAgent/Chars/Merlin.acs"));
    Character *merlin = agent.Characters().Item(QStringLiteral("Merlin"));
    merlin->Show(true);
    // The engine starts once per program; that start is not part of a sentence.
    SpeechEngine::instance().synthesize(parseSpeech(QStringLiteral("Hola.")));
    const QString sentence = QString::fromUtf8(kSentence);

    double bestFirst = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = now();
        merlin->Speak(sentence);
        const auto sound = merlin->currentSound();
        const auto deadline = SteadyClock::now() + std::chrono::seconds(3);
        while (sound && SteadyClock::now() < deadline && sound->firstSampleMade.load() == 0) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        if (sound && sound->firstSampleMade.load())
            bestFirst = std::min(bestFirst, msBetween(start, sound->firstSampleMade.load()));
        merlin->StopAll();
    }

    const SpeechScript script = parseSpeech(sentence);
    double bestSynth = 1e9;
    qint64 audioMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto t0 = SteadyClock::now();
        const Pcm pcm = SpeechEngine::instance().synthesize(script);
        bestSynth = std::min(bestSynth, std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count());
        audioMs = pcm.durationMs();
    }
    const double speed = bestSynth > 0 ? audioMs / bestSynth : 0;

    std::printf("sentence: %d words, %lld ms of speech\n", int(sentence.split(' ').size()),
                static_cast<long long>(audioMs));
    std::printf("Speak to first sample made:               %7.1f ms (goal %.0f ms) %s\n", bestFirst,
                kFirstSampleGoalMs, verdict(bestFirst <= kFirstSampleGoalMs));
    std::printf("synthesis: %.1f ms, %.1fx real time (goal %.0fx) %s\n", bestSynth, speed, kSpeedGoal,
                verdict(speed >= kSpeedGoal));

    // To the sound server: a sentence after silence (the one before ended), and one right after a
    // sentence cut off in its middle; the worst of each.
    double worstFirst = 0, worstAfterCut = 0;
    bool server = true;
    for (int round = 0; round < kServerRounds && server; ++round) {
        const double first = speakToServer(merlin, sentence);
        if (first < 0) {
            server = false;
            break;
        }
        worstFirst = std::max(worstFirst, first);
        pumpFor(300);
        merlin->StopAll();
        const double afterCut = speakToServer(merlin, sentence);
        worstAfterCut = std::max(worstAfterCut, afterCut);
        // The next round's sentence comes after this one has been heard out.
        QElapsedTimer waited;
        waited.start();
        while (merlin->busy() && waited.elapsed() < 20000)
            pumpFor(20);
        pumpFor(200);
    }
    if (server) {
        std::printf("Speak to first sample to server, first:   %7.1f ms worst of %d (goal %.0f ms) %s\n", worstFirst,
                    kServerRounds, kToServerGoalMs, verdict(worstFirst <= kToServerGoalMs));
        std::printf("Speak to first sample to server, after a cut: %4.1f ms worst of %d (goal %.0f ms) %s\n",
                    worstAfterCut, kServerRounds, kToServerGoalMs, verdict(worstAfterCut <= kToServerGoalMs));
    } else {
        std::printf("Speak to first sample to server: no sound server (start a null sink, see README.md)\n");
    }
    merlin->StopAll();

    // Memory while a long text is spoken: the peak above what the program held before it.
    QString words;
    for (int i = 0; words.count(QLatin1Char(' ')) < kLongWords; ++i)
        words += QStringLiteral("Esta es la frase número %1 de un texto larguísimo que se lee en voz alta. ").arg(i);
    pumpFor(200);
    const double idleMb = residentMb("VmRSS:");
    resetPeakMemory();
    merlin->Speak(words);
    pumpFor(kLongSpeakingMs);
    const double peakMb = residentMb("VmHWM:");
    merlin->StopAll();
    pumpFor(200);
    const double afterMb = residentMb("VmRSS:");
    std::printf("%d-word text, first %d s spoken: peak %.1f MB above idle (goal %.0f MB) %s; %.1f MB above idle "
                "after StopAll\n",
                kLongWords, kLongSpeakingMs / 1000, peakMb - idleMb, kMemoryGoalMb,
                verdict(peakMb - idleMb <= kMemoryGoalMb), afterMb - idleMb);

    // A 5 MB line read aloud as "Leer Fichero" reads it: the longest time the window thread is
    // kept from its events, from the click on, while the file is read and spoken.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("linea.txt"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray line;
        while (line.size() < kLineBytes)
            line += "una palabra m\xe1s con su acento y otra m\xe1s, ";
        f.write(line);
    }
    qint64 longestMs = 0;
    QElapsedTimer gap;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestMs = std::max(longestMs, gap.elapsed());
        gap.restart();
    });
    pumpFor(100);
    gap.start();
    ticker.start();
    QTimer::singleShot(0, [&] {
        web::compruebaFicheroLeido(path);
        web::leeLineasFichero(merlin, path, [merlin](const QString &text, const QString &) {
            qsizetype from = 0;
            QString line;
            while (web::siguienteLinea(text, from, line))
                merlin->speakPlain(voice::tagPrefix(true, QStringLiteral("150"), false, {}, 0, {}), line);
        });
    });
    pumpFor(kLineSpeakingMs);
    merlin->StopAll();
    longestMs = std::max(longestMs, gap.elapsed());
    pumpFor(100);
    ticker.stop();
    std::printf("5 MB line read aloud: longest window stall %lld ms (goal %.0f ms) %s\n",
                static_cast<long long>(longestMs), kStallGoalMs, verdict(longestMs <= kStallGoalMs));

    // A 16 MB file of short lines read aloud as "Leer Fichero" reads it, a few lines handed to
    // the character at a time: the longest stall, and the most requests it held waiting.
    {
        QFile f(dir.filePath(QStringLiteral("lineas.txt")));
        f.open(QIODevice::WriteOnly);
        const QByteArray shortLine("Hola.\n");
        QByteArray block;
        while (block.size() < 1024 * 1024)
            block += shortLine;
        while (f.size() + block.size() <= kShortLinesBytes)
            f.write(block);
    }
    const QString shortPath = dir.filePath(QStringLiteral("lineas.txt"));
    longestMs = 0;
    qsizetype mostQueued = 0;
    QPointer<web::LectorLineas> reader;
    pumpFor(100);
    gap.restart();
    ticker.start();
    QTimer::singleShot(0, [&] {
        web::compruebaFicheroLeido(shortPath);
        web::leeLineasFichero(merlin, shortPath, [&, merlin](const QString &text, const QString &) {
            reader = new web::LectorLineas(
                text,
                [&, merlin](const QString &line) {
                    merlin->speakPlain(voice::tagPrefix(true, QStringLiteral("150"), false, {}, 0, {}), line);
                    mostQueued = std::max(mostQueued, merlin->queued());
                },
                [merlin] { return merlin->queued() >= kShortLinesAhead; });
            QObject::connect(merlin, &Character::speechStarted, reader, &web::LectorLineas::alimenta);
            QObject::connect(merlin, &Character::idle, reader, &web::LectorLineas::alimenta);
            reader->alimenta();
        });
    });
    pumpFor(kLineSpeakingMs);
    merlin->StopAll();
    longestMs = std::max(longestMs, gap.elapsed());
    delete reader.data();
    pumpFor(100);
    ticker.stop();
    std::printf("16 MB file of short lines read aloud: longest window stall %lld ms (goal %.0f ms) %s, "
                "at most %lld requests queued\n",
                static_cast<long long>(longestMs), kStallGoalMs, verdict(longestMs <= kStallGoalMs),
                static_cast<long long>(mostQueued));

    // A clipboard text of 50 and 200 MB read aloud as "Leer Portapapeles" reads it: the longest
    // stall of the window, and of it the platform's own read of the clipboard, which no reader
    // can spare.
    for (const qsizetype mb : kClipboardMb) {
        {
            const QString piece = QString::fromUtf8("una palabra más con su acento y otra más, ");
            QString big;
            big.reserve(mb * 1024 * 1024 + piece.size());
            while (big.size() < mb * 1024 * 1024)
                big += piece;
            QGuiApplication::clipboard()->setText(big);
        }
        pumpFor(100);
        longestMs = 0;
        qint64 readMs = 0;
        gap.restart();
        ticker.start();
        QTimer::singleShot(0, [&, merlin] {
            QElapsedTimer read;
            read.start();
            QString text;
            const bool hasText = web::textoPortapapeles(QGuiApplication::clipboard()->mimeData(), text);
            readMs = read.elapsed();
            if (hasText && !web::esDireccionWeb(text))
                merlin->speakPlain(voice::tagPrefix(true, QStringLiteral("150"), false, {}, 0, {}), text);
        });
        pumpFor(3000);
        merlin->StopAll();
        longestMs = std::max(longestMs, gap.elapsed());
        pumpFor(100);
        ticker.stop();
        QGuiApplication::clipboard()->clear();
        std::printf("%lld MB clipboard text read aloud: longest window stall %lld ms, of it %lld ms the clipboard's "
                    "own read (goal %.0f ms beyond that) %s\n",
                    static_cast<long long>(mb), static_cast<long long>(longestMs), static_cast<long long>(readMs),
                    kStallGoalMs, verdict(longestMs - readMs <= kStallGoalMs));
    }
    return 0;
}
