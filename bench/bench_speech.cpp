// Speech speed: time from Speak to the first sample of sound, and synthesis speed against real
// time, for a twenty-word Spanish sentence. Run by hand (see README.md).

#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/agent/speechengine.h"
#include "platform/folders.h"

#include <QApplication>
#include <QThread>

#include <chrono>
#include <cstdio>

using namespace platform::agent;
using SteadyClock = std::chrono::steady_clock;

namespace {
constexpr const char *kSentence = "Buenos días, hoy tienes tres tareas pendientes: llamar al médico, "
                                  "comprar pan y revisar el correo antes de las diez.";
constexpr double kFirstSampleGoalMs = 150.0;
constexpr double kSpeedGoal = 20.0;
constexpr int kRounds = 5;

double msBetween(SteadyClock::rep from, SteadyClock::rep to)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::duration(to - from)).count();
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

    double bestFirst = 1e9, bestOut = -1;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = SteadyClock::now().time_since_epoch().count();
        merlin->Speak(QString::fromUtf8(kSentence));
        const auto sound = merlin->currentSound();
        const auto deadline = SteadyClock::now() + std::chrono::seconds(3);
        while (sound && SteadyClock::now() < deadline &&
               (sound->firstSampleMade.load() == 0 || sound->firstSampleOut.load() == 0)) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        if (sound && sound->firstSampleMade.load())
            bestFirst = std::min(bestFirst, msBetween(start, sound->firstSampleMade.load()));
        if (sound && sound->firstSampleOut.load()) {
            const double out = msBetween(start, sound->firstSampleOut.load());
            bestOut = bestOut < 0 ? out : std::min(bestOut, out);
        }
        merlin->StopAll();
    }

    const SpeechScript script = parseSpeech(QString::fromUtf8(kSentence));
    double bestSynth = 1e9;
    qint64 audioMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto t0 = SteadyClock::now();
        const Pcm pcm = SpeechEngine::instance().synthesize(script);
        bestSynth = std::min(bestSynth, std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count());
        audioMs = pcm.durationMs();
    }
    const double speed = bestSynth > 0 ? audioMs / bestSynth : 0;

    std::printf("sentence: %d words, %lld ms of speech\n", int(QString::fromUtf8(kSentence).split(' ').size()),
                static_cast<long long>(audioMs));
    std::printf("Speak to first sample made:    %7.1f ms (goal %.0f ms) %s\n", bestFirst, kFirstSampleGoalMs,
                bestFirst <= kFirstSampleGoalMs ? "ok" : "MISSED");
    if (bestOut >= 0)
        std::printf("Speak to first sample to server: %5.1f ms\n", bestOut);
    else
        std::printf("Speak to first sample to server: no sound server\n");
    std::printf("synthesis: %.1f ms, %.1fx real time (goal %.0fx) %s\n", bestSynth, speed, kSpeedGoal,
                speed >= kSpeedGoal ? "ok" : "MISSED");
    return 0;
}
