// Listening: the recognizer on speech made by the speech engine, the character's command event
// for what was heard, and the voices of the speech engine.
#include "platform/agent/recognizer.h"

#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/agent/pcm.h"
#include "platform/agent/speechengine.h"
#include "platform/agent/voices.h"
#include "platform/errors.h"
#include "testapp.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace platform::agent;

namespace {
const QStringList kCommandWords = {QStringLiteral("Maximize"), QStringLiteral("Clipboard"), QStringLiteral("Today"),
                                   QStringLiteral("Hour"),     QStringLiteral("Day"),       QStringLiteral("Mail"),
                                   QStringLiteral("Goodbye")};

// An English phrase as the microphone would bring it: spoken into a file, read back, at 16 kHz.
Pcm spoken(const QTemporaryDir &dir, const QString &text)
{
    const QString path = dir.filePath(QStringLiteral("utterance.wav"));
    renderSpeechToWav(text, path, QStringLiteral("en-us"));
    return resampled(readWav(path), Recognizer::kRate);
}

Recognition recognise(Recognizer &r, const Pcm &pcm)
{
    return r.decode(pcm.samples.data(), pcm.samples.size());
}
} // namespace

TEST(Recognizer, KnowsTheCommandWordsAndDropsWordsTheDictionaryLacks)
{
    if (!Recognizer::available())
        GTEST_SKIP() << "no recognition model installed";
    Recognizer r;
    EXPECT_EQ(r.setPhrases(kCommandWords),
              (QStringList{QStringLiteral("maximize"), QStringLiteral("clipboard"), QStringLiteral("today"),
                           QStringLiteral("hour"), QStringLiteral("day"), QStringLiteral("mail"),
                           QStringLiteral("goodbye")}));
    // Case, blanks and punctuation do not make another phrase; an unknown word drops its phrase.
    EXPECT_EQ(r.setPhrases({QStringLiteral("  Good   Morning! "), QStringLiteral("good morning"),
                            QStringLiteral("Zqxvbnw"), QStringLiteral("open zqxvbnw"), QString()}),
              QStringList{QStringLiteral("good morning")});
    EXPECT_EQ(r.phrases(), QStringList{QStringLiteral("good morning")});
}

TEST(Recognizer, RecognisesSpokenCommandsAndRejectsOtherWords)
{
    if (!Recognizer::available())
        GTEST_SKIP() << "no recognition model installed";
    testApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Recognizer r;
    r.setPhrases(kCommandWords);
    struct Case
    {
        const char *said;
        const char *expected; // empty: no phrase
    };
    const Case cases[] = {
        {"Maximize", "maximize"}, {"Clipboard", "clipboard"}, {"Goodbye", "goodbye"},
        {"Today", "today"},       {"Banana", ""},
    };
    for (const Case &c : cases) {
        const Recognition got = recognise(r, spoken(dir, QString::fromLatin1(c.said)));
        EXPECT_EQ(got.words, QString::fromLatin1(c.expected)) << c.said;
        EXPECT_TRUE(got.speech) << c.said;
        if (got.words.isEmpty())
            continue;
        EXPECT_GT(got.confidence, -90) << c.said;
        EXPECT_LE(got.confidence, 100) << c.said;
    }
    // Silence is no speech and no phrase.
    const std::vector<short> silence(Recognizer::kRate, 0);
    const Recognition quiet = r.decode(silence.data(), silence.size());
    EXPECT_FALSE(quiet.speech);
    EXPECT_TRUE(quiet.words.isEmpty());
}

TEST(Recognizer, WithoutPhrasesHearsNothing)
{
    if (!Recognizer::available())
        GTEST_SKIP() << "no recognition model installed";
    testApp();
    QTemporaryDir dir;
    Recognizer r;
    EXPECT_TRUE(r.setPhrases({}).isEmpty());
    EXPECT_TRUE(recognise(r, spoken(dir, QStringLiteral("Goodbye"))).words.isEmpty());
}

TEST(Recognizer, ConfidenceScale)
{
    const struct
    {
        double p;
        int expected;
    } cases[] = {{0.0, -100}, {1.0, 100}, {0.5, 0}, {0.05, -90}, {0.055, -89}, {-3.0, -100}, {7.0, 100},
                 {std::nan(""), -100}};
    for (const auto &c : cases)
        EXPECT_EQ(confidenceForProbability(c.p), c.expected) << c.p;
}

TEST(Recognizer, ResamplingKeepsLengthAndPitch)
{
    const struct
    {
        int from, to;
    } cases[] = {{22050, 16000}, {16000, 22050}, {44100, 16000}, {16000, 16000}};
    constexpr double kToneHz = 440.0;
    for (const auto &c : cases) {
        Pcm tone;
        tone.rate = c.from;
        for (int i = 0; i < c.from; ++i)
            tone.samples.push_back(short(10000 * std::sin(2 * M_PI * kToneHz * i / c.from)));
        const Pcm out = resampled(tone, c.to);
        EXPECT_EQ(out.rate, c.to);
        EXPECT_NEAR(double(out.samples.size()), double(c.to), 1.0);
        int crossings = 0;
        for (size_t i = 1; i < out.samples.size(); ++i)
            crossings += (out.samples[i - 1] < 0) != (out.samples[i] < 0);
        EXPECT_NEAR(crossings, 2 * kToneHz, 3) << c.from << " -> " << c.to;
    }
    EXPECT_THROW(resampled(Pcm{}, 0), platform::Error);
}

TEST(CharacterListening, WhatIsHeardBecomesTheCommandEvent)
{
    testApp();
    Agent agent;
    agent.setInstant(true);
    agent.Characters().Load(QStringLiteral("Robby"), charFile(QStringLiteral("Robby")));
    Character *c = agent.Characters().Item(QStringLiteral("Robby"));
    c->Commands().Add(QStringLiteral("TAREASHOY"), QStringLiteral("Tareas Hoy (Today)"), QStringLiteral("Today"), true, true);
    c->Commands().Add(QStringLiteral("SALIR"), QStringLiteral("Salir YA!!"), QString(), true, true);
    c->Commands().Add(QStringLiteral("ADIOS"), QStringLiteral("Adios(Goodbye)"), QStringLiteral("Good bye"), true, true);
    QSignalSpy spy(&agent, &Agent::Command);
    const struct
    {
        const char *heard;
        int confidence;
        const char *name, *voice;
    } cases[] = {
        {"today", 45, "TAREASHOY", "Today"},
        {"good bye", -95, "ADIOS", "Good bye"},
        {"", -100, "", ""},
        {"banana", 30, "", "banana"},
    };
    for (const auto &k : cases) {
        spy.clear();
        c->heard(QString::fromLatin1(k.heard), k.confidence);
        ASSERT_EQ(spy.count(), 1) << k.heard;
        const auto input = spy.at(0).at(0).value<UserInput>();
        EXPECT_EQ(input.Name, QString::fromLatin1(k.name)) << k.heard;
        EXPECT_EQ(input.Voice, QString::fromLatin1(k.voice)) << k.heard;
        EXPECT_EQ(input.Confidence, k.confidence) << k.heard;
    }
}

TEST(CharacterListening, ListensOnlyWithAModeCommandsAndASoundServer)
{
    testApp();
    // No sound server to reach: the microphone cannot open and listening ends quietly.
    qputenv("PULSE_SERVER", "unix:/nonexistent/velastrin-test-pulse");
    Agent agent;
    agent.Characters().Load(QStringLiteral("Robby"), charFile(QStringLiteral("Robby")));
    Character *c = agent.Characters().Item(QStringLiteral("Robby"));
    c->setSRModeID(QStringLiteral("{D8905400-B5C8-11d0-B968-0020AFDB1B9C}"));
    EXPECT_FALSE(c->listening()); // nothing to listen for yet
    c->Commands().Add(QStringLiteral("HORA"), QStringLiteral("hora (Hour)"), QStringLiteral("Hour"), true, true);
    QTRY_VERIFY_WITH_TIMEOUT(!c->listening(), 10000);
    c->setSRModeID(QString());
    EXPECT_FALSE(c->listening());

    Agent quiet;
    quiet.setInstant(true);
    quiet.Characters().Load(QStringLiteral("Robby"), charFile(QStringLiteral("Robby")));
    Character *q = quiet.Characters().Item(QStringLiteral("Robby"));
    q->Commands().Add(QStringLiteral("HORA"), QStringLiteral("hora (Hour)"), QStringLiteral("Hour"), true, true);
    q->setSRModeID(QStringLiteral("{D8905400-B5C8-11d0-B968-0020AFDB1B9C}"));
    EXPECT_FALSE(q->listening());
    qunsetenv("PULSE_SERVER");
}

TEST(Voices, EnumeratesTheEngineVoicesWithStableModeIds)
{
    const QList<VoiceMode> voices = installedVoices();
    ASSERT_FALSE(voices.isEmpty());
    QSet<QUuid> ids;
    const VoiceMode *spanish = nullptr;
    const VoiceMode *english = nullptr;
    for (const VoiceMode &v : voices) {
        EXPECT_FALSE(v.modeName.isEmpty());
        EXPECT_FALSE(v.voiceName.isEmpty());
        EXPECT_TRUE(v.gender >= 0 && v.gender <= 2);
        EXPECT_FALSE(ids.contains(v.modeId)) << v.modeName.toStdString();
        ids.insert(v.modeId);
        if (v.voiceName == QLatin1String("es"))
            spanish = &v;
        if (v.voiceName == QLatin1String("en-us"))
            english = &v;
    }
    ASSERT_NE(spanish, nullptr);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(modeIdText(spanish->modeId), QLatin1String(kSpanishModeId));
    EXPECT_EQ(installedVoices().at(0).modeId, voices.at(0).modeId);

    const struct
    {
        QString mode, voice;
    } cases[] = {
        {QLatin1String(kSpanishModeId), QStringLiteral("es")},
        {QString::fromLatin1(kSpanishModeId).toLower(), QStringLiteral("es")},
        {modeIdText(english->modeId), QStringLiteral("en-us")},
        {QStringLiteral("{00000000-1111-2222-3333-444444444444}"), QStringLiteral("es")},
        {QString(), QStringLiteral("es")},
        {QStringLiteral("en-us"), QStringLiteral("en-us")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(voiceForMode(c.mode), c.voice) << c.mode.toStdString();
    EXPECT_EQ(modeIdText(QUuid(QStringLiteral("{2ce326e0-a935-11d1-b17b-0020afed142e}"))),
              QLatin1String(kSpanishModeId));
}
