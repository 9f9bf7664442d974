// Run with the speech engine's data folder empty (ESPEAK_DATA_PATH names it): the character goes on
// silently and the user is told why, once.
#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/agent/speechengine.h"
#include "platform/agent/voices.h"
#include "platform/ui.h"

#include "testapp.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::agent;

namespace {
struct RecordingUi : platform::Ui
{
    QStringList messages;
    void showMessage(const QString &text) override { messages << text; }
    bool inputQuery(const QString &, const QString &, QString &, int) override { return false; }
    QString openFile(const QString &) override { return {}; }
};
} // namespace

TEST(NoSpeechEngine, TheCharacterSpeaksSilentlyAndSaysWhyOnce)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet("ESPEAK_DATA_PATH"));
    testApp();
    RecordingUi ui;
    platform::Ui::install(&ui);
    Agent agent;
    agent.Characters().Load("Merlin", charFile("Merlin"));
    Character *merlin = agent.Characters().Item("Merlin");
    merlin->Show(true);
    // A sentence without sound may end as soon as it is asked for.
    const auto waitIdle = [&] {
        QSignalSpy idle(&agent, &Agent::idle);
        if (agent.busy())
            ASSERT_TRUE(idle.wait(10000));
        ASSERT_FALSE(agent.busy());
    };
    merlin->Speak("Hola, buenos días.");
    merlin->Speak("Tienes tres tareas.");
    waitIdle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.messages.isEmpty(); }, 5000));
    // The voice list is empty, and asking again says nothing more.
    EXPECT_TRUE(installedVoices().isEmpty());
    merlin->Speak("Otra vez.");
    waitIdle();
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(" / ").toStdString();
    EXPECT_TRUE(ui.messages.first().contains("speech engine cannot load its data")) << ui.messages.first().toStdString();
    EXPECT_FALSE(SpeechEngine::instance().failure().isEmpty());
    platform::Ui::install(nullptr);
}
