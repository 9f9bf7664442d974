/*
 * Tests of an animated character whose requests to show, speak, play, move and hide wait in a
 * queue and run one after another while the event loop turns. A test makes its requests, then
 * either checks the state at once or waits for the agent's idle signal and checks the result.
 * Instant mode serves where only order and outcome matter; normal mode serves where a sentence
 * must still be running, a balloon must linger or real time must pass. The request log shows what
 * was accepted, in the order of the calls.
 */
#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/agent/characterwindow.h"
#include "platform/agent/speechengine.h"
#include "platform/errors.h"

#include "testapp.h"

#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::agent;

namespace {
struct Loaded
{
    Agent agent;
    QStringList log;
    Character *merlin = nullptr;

    explicit Loaded(bool instant = true)
    {
        testApp();
        agent.setInstant(instant);
        // The lambda writes into this object's own log. Loading adds no line to it, so a test that
        // has made no request finds it empty.
        agent.setRequestLog([this](const QString &line) { log << line; });
        agent.Characters().Load("Merlin", charFile("Merlin"));
        merlin = agent.Characters().Item("Merlin");
    }

    void waitIdle()
    {
        // An agent that is already idle sends no further signal, so waiting for one would use up
        // the 20 seconds and fail.
        if (!agent.busy())
            return;
        QSignalSpy spy(&agent, &Agent::idle);
        // A failed ASSERT leaves only this function; the test that called it carries on with its
        // own checks.
        ASSERT_TRUE(spy.wait(20000));
        ASSERT_FALSE(agent.busy());
    }
};
} // namespace

TEST(CharacterQueue, RequestsRunInOrderAndAreLoggedAsMade)
{
    Loaded c;
    c.merlin->Show(false);
    // The text has a speed tag and a path with a backslash. The log must repeat both as passed,
    // without reading or escaping them.
    c.merlin->Speak("\\Spd=163\\Hola C:\\temp");
    c.merlin->Play("Greet");
    c.merlin->Think("uuhhmm...");
    c.merlin->MoveTo(10, 20, 1000);
    // Instant mode still queues: the requests remain to be done until waitIdle lets the event loop
    // run.
    EXPECT_TRUE(c.agent.busy());
    c.waitIdle();
    EXPECT_EQ(c.merlin->Left(), 10);
    EXPECT_EQ(c.merlin->Top(), 20);
    EXPECT_TRUE(c.merlin->Visible());
    EXPECT_TRUE(c.merlin->window()->isVisible());
    EXPECT_EQ(c.log, (QStringList{"Show(0)", "Speak(\"\\Spd=163\\Hola C:\\temp\")", "Play(\"Greet\")",
                                  "Think(\"uuhhmm...\")", "MoveTo(10,20,1000)"}));
}

TEST(CharacterQueue, VisibleStaysTrueUntilTheQueuedHideHasRun)
{
    Loaded c;
    EXPECT_FALSE(c.merlin->Visible());
    c.merlin->Show(true);
    EXPECT_TRUE(c.merlin->Visible()); // a fast show is there at once
    // The sentence stands in the queue before the hide, so Visible() must still be true right
    // after Hide has been called.
    c.merlin->Speak("Uno");
    c.merlin->Hide(false);
    EXPECT_TRUE(c.merlin->Visible());
    c.waitIdle();
    EXPECT_FALSE(c.merlin->Visible());
    EXPECT_FALSE(c.merlin->window()->isVisible());
    EXPECT_EQ(c.log, (QStringList{"Show(1)", "Speak(\"Uno\")", "Hide(0)"}));
}

TEST(CharacterQueue, StopAllDropsQueuedAndRunningRequests)
{
    // Normal mode keeps the sentence running, so that StopAll meets one running request and two
    // waiting ones.
    Loaded c(false);
    c.merlin->Show(true);
    c.merlin->Speak("Una frase bastante larga que no debe llegar a decirse entera.");
    c.merlin->Play("Greet");
    c.merlin->Hide(false);
    EXPECT_TRUE(c.merlin->busy());
    // The spy has to exist before StopAll, because idle is sent during that call: the count is
    // read without the event loop running in between.
    QSignalSpy idle(&c.agent, &Agent::idle);
    c.merlin->StopAll("");
    EXPECT_FALSE(c.merlin->busy());
    EXPECT_EQ(idle.count(), 1);
    EXPECT_TRUE(c.merlin->Visible()); // the dropped Hide never ran
    EXPECT_FALSE(c.merlin->balloon()->isVisible());
    // Later requests run normally.
    c.agent.setInstant(true);
    c.merlin->Hide(false);
    c.waitIdle();
    EXPECT_FALSE(c.merlin->Visible());
    EXPECT_EQ(c.log.last(), "Hide(0)");
    EXPECT_TRUE(c.log.contains("StopAll"));
}

TEST(CharacterQueue, OneOfTheAlternativesIsSaid)
{
    Loaded c;
    c.merlin->Show(true);
    // Two of the texts end in a blank. The shown text is compared whole, so the balloon must keep
    // that blank and leave out the speed tag.
    const QStringList said = {"Si aquí, mucho mejor!", "aqui mejor ", "si te molesto lo dices "};
    QSet<QString> seen;
    for (unsigned seed = 0; seed < 40; ++seed) {
        // A fixed seed for each round makes the choices repeatable, so the test cannot pass on one
        // run and fail on the next.
        c.merlin->seedChoice(seed);
        c.merlin->Speak("\\Spd=150\\" + said.join('|'));
        c.waitIdle();
        const QString shown = c.merlin->balloon()->text();
        EXPECT_TRUE(said.contains(shown)) << shown.toStdString();
        seen.insert(shown);
    }
    // A choice stuck on one alternative would leave a single text in the set after all 40 seeds.
    EXPECT_GT(seen.size(), 1);
    // The log keeps the text as it was given.
    EXPECT_EQ(c.log.last(), "Speak(\"\\Spd=150\\" + said.join('|') + "\")");
}

TEST(CharacterQueue, PlayOfAnAnimationTheCharacterLacksThrowsAtOnce)
{
    Loaded c;
    EXPECT_NO_THROW(c.merlin->Play("greet")); // names are not case sensitive
    try {
        c.merlin->Play("Bailar");
        ADD_FAILURE() << "no failure";
    } catch (const platform::Error &e) {
        EXPECT_TRUE(e.message().contains("Bailar"));
        EXPECT_TRUE(e.message().contains("Merlin"));
    }
    // A refused request leaves no trace in the log, since the name is checked before anything is
    // queued.
    EXPECT_FALSE(c.log.contains("Play(\"Bailar\")"));
    EXPECT_TRUE(c.merlin->AnimationNames().contains("Surprised"));
}

TEST(CharacterQueue, SpeakOfADamagedSoundFileThrowsAtOnce)
{
    Loaded c;
    EXPECT_THROW(c.merlin->Speak("", "/no/such/file.wav"), platform::Error);
    // This file exists but holds a character instead of sound, so its content has to be checked
    // before the request is accepted.
    EXPECT_THROW(c.merlin->Speak("", charFile("Merlin")), platform::Error);
    EXPECT_TRUE(c.log.isEmpty());
    EXPECT_FALSE(c.merlin->busy());
}

TEST(CharacterProperties, PositionAndSizeAreSixteenBitValues)
{
    Loaded c;
    EXPECT_EQ(c.merlin->OriginalWidth(), 128);
    EXPECT_EQ(c.merlin->OriginalHeight(), 128);
    c.merlin->setTop(300);
    c.merlin->setLeft(-40);
    EXPECT_EQ(c.merlin->Top(), 300);
    EXPECT_EQ(c.merlin->Left(), -40);
    c.merlin->setLeft(qint16(40000)); // wraps as a 16-bit value does
    // 40000 does not fit in 16 signed bits and becomes 40000 - 65536 = -25536.
    EXPECT_EQ(c.merlin->Left(), qint16(40000 - 65536));
    c.merlin->setHeight(192);
    c.merlin->setWidth(20);
    EXPECT_EQ(c.merlin->Height(), 192);
    EXPECT_EQ(c.merlin->Width(), 20);
    // The picture is stretched to exactly the size set, without keeping its proportions, and the
    // original size stays 128.
    EXPECT_EQ(c.merlin->window()->image().size(), QSize(20, 192));
    EXPECT_EQ(c.merlin->OriginalHeight(), 128);
    EXPECT_THROW(c.merlin->setHeight(0), platform::Error);
    EXPECT_THROW(c.merlin->setWidth(-3), platform::Error);

    c.merlin->setLanguageID(3082);
    c.merlin->setTTSModeID("es");
    c.merlin->setSRModeID("{D8905400-B5C8-11d0-B968-0020AFDB1B9C}");
    EXPECT_EQ(c.merlin->LanguageID(), 3082);
    EXPECT_EQ(c.merlin->TTSModeID(), "es");
    EXPECT_EQ(c.merlin->SRModeID(), "{D8905400-B5C8-11d0-B968-0020AFDB1B9C}");
}

TEST(CharacterQueue, RealDurationsEndWithoutASoundServer)
{
    // Normal mode: the sentence runs for its real length whether or not any sound is heard.
    Loaded c(false);
    c.merlin->Show(false);
    c.merlin->Speak("Hola, buenos días.");
    c.merlin->Think("uuhhmm...");
    c.merlin->MoveTo(150, 160, 300);
    c.merlin->Hide(false);
    // All five requests together must end within the 20 seconds that waitIdle allows, so none may
    // wait for a sound device to answer.
    c.waitIdle();
    EXPECT_FALSE(c.merlin->Visible());
    EXPECT_EQ(c.merlin->Left(), 150);
    EXPECT_EQ(c.merlin->Top(), 160);
}

TEST(CharacterSpeech, ALongTextIsMadeOnlyAFewSecondsAheadAndShownPageByPage)
{
    Loaded c(false);
    c.merlin->Show(true);
    QString text = "\\Spd=400\\";
    // Each sentence has ten words, so the text has 20000. At 400 words a minute that is about 50
    // minutes of speech, far more than the test could wait for or should hold in memory.
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("Esta es la frase %1 de un texto muy largo. ").arg(i);
    c.merlin->Speak(text);
    const auto sound = c.merlin->currentSound();
    ASSERT_TRUE(sound);
    // Gives the samples held in memory and the samples made but not yet played. Both are read
    // under one lock, because the sound goes on changing while the test looks at it.
    const auto held = [&] {
        std::lock_guard lock(sound->mutex);
        return std::pair<qint64, qint64>(qint64(sound->pcm.samples.size()), sound->made() - sound->played);
    };
    // The engine runs ahead until it is a few seconds ahead of what is played, then waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held().second >= 2 * 22050; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.merlin->balloon()->isVisible(); }, 5000));
    const QString firstPage = c.merlin->balloon()->text();
    EXPECT_TRUE(firstPage.startsWith(QLatin1String("Esta es la frase 0 ")));
    // The whole text has more than 80,000 characters, so this limit shows that the balloon gets a
    // page and not the full text.
    EXPECT_LE(firstPage.size(), 220);
    // The balloon turns to the next page when its words are said (at 400 words a minute).
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.merlin->balloon()->text() != firstPage; }, 20000));
    EXPECT_TRUE(text.contains(c.merlin->balloon()->text()));
    EXPECT_TRUE(c.merlin->balloon()->isVisible());
    // All along, at most the look-ahead and a second already played are held, not the whole sound.
    const auto [samples, ahead] = held();
    EXPECT_LE(ahead, 4 * 22050);
    // The limit is 132300 samples. Samples already played must be dropped along the way, or the
    // number would grow with the length of the speech.
    EXPECT_LE(samples, 6 * 22050);
    EXPECT_FALSE(sound->finished);
    QSignalSpy idle(&c.agent, &Agent::idle);
    c.merlin->StopAll();
    EXPECT_EQ(idle.count(), 1);
    EXPECT_FALSE(c.merlin->balloon()->isVisible());
    // The engine lets the text go and speaks the next one.
    c.merlin->Speak("Hola.");
    // The short sentence must end within the time limit, which it could not do behind the rest of
    // the long text.
    c.waitIdle();
}

TEST(CharacterSpeech, ASoundWithoutTextShowsNoBalloon)
{
    Loaded c(false);
    c.merlin->Show(true);
    QTemporaryDir dir;
    const QString wav = dir.filePath("inicio.wav");
    renderSpeechToWav("Hola", wav);
    c.merlin->Speak("Hola Oskel");
    c.waitIdle();
    // The balloon of the sentence lingers a moment; the sound that follows takes it away.
    ASSERT_TRUE(c.merlin->balloon()->isVisible());
    c.merlin->Speak("", wav);
    // No event runs between Speak and this check, so the call itself must take the balloon away.
    // The check after waitIdle shows that it does not come back.
    EXPECT_FALSE(c.merlin->balloon()->isVisible());
    c.waitIdle();
    EXPECT_FALSE(c.merlin->balloon()->isVisible());
}
