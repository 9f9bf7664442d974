// Listening: the recognizer on speech made by the speech engine, the character's command event
// for what was heard, and the voices of the speech engine.
#include "platform/agent/recognizer.h"

#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/agent/listener.h"
#include "platform/agent/pcm.h"
#include "platform/agent/speechengine.h"
#include "platform/agent/voices.h"
#include "platform/errors.h"
#include "testapp.h"

#include "listeningset.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <optional>
#include <cmath>

using namespace platform::agent;

namespace {
// The order matters: the listening test pairs each word with the command name at the same index,
// and the dictionary test expects the accepted phrases back in this order.
const QStringList kCommandWords = {QStringLiteral("Maximize"), QStringLiteral("Clipboard"), QStringLiteral("Today"),
                                   QStringLiteral("Hour"),     QStringLiteral("Day"),       QStringLiteral("Mail"),
                                   QStringLiteral("Goodbye")};

// An English phrase: spoken into a file, read back at 16 kHz.
Pcm spoken(const QTemporaryDir &dir, const QString &text)
{
    // Each call writes to the same name in the folder, so the sound is read back into memory
    // before another utterance can take its place.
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
    // The model is looked for before a Recognizer is made, so a machine without one skips the test
    // and does not fail it.
    if (!Recognizer::available())
        GTEST_SKIP() << "no recognition model installed";
    Recognizer r;
    // The return value is the list of phrases accepted, in lower case and in the order given. A
    // caller can compare it with its own list to see what was dropped.
    EXPECT_EQ(r.setPhrases(kCommandWords),
              (QStringList{QStringLiteral("maximize"), QStringLiteral("clipboard"), QStringLiteral("today"),
                           QStringLiteral("hour"), QStringLiteral("day"), QStringLiteral("mail"),
                           QStringLiteral("goodbye")}));
    // Case, blanks and punctuation do not make another phrase; an unknown word drops its phrase.
    EXPECT_EQ(r.setPhrases({QStringLiteral("  Good   Morning! "), QStringLiteral("good morning"),
                            QStringLiteral("Zqxvbnw"), QStringLiteral("open zqxvbnw"), QString()}),
              QStringList{QStringLiteral("good morning")});
    // The second set replaces the seven command words and is not added to them. Of its five
    // strings one phrase is left: the first two become the same text, the two with zqxvbnw are
    // dropped, even the one that also has a known word, and the null string gives nothing.
    EXPECT_EQ(r.phrases(), QStringList{QStringLiteral("good morning")});
}

TEST(Recognizer, SilenceIsNoSpeechAndNoPhrase)
{
    if (!Recognizer::available())
        GTEST_SKIP() << "no recognition model installed";
    Recognizer r;
    r.setPhrases(kCommandWords);
    // As many zero samples as the rate make one second of sound.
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
    // An empty set is accepted, and real speech decoded against it gives no words and no error.
    EXPECT_TRUE(r.setPhrases({}).isEmpty());
    EXPECT_TRUE(recognise(r, spoken(dir, QStringLiteral("Goodbye"))).words.isEmpty());
}

TEST(Recognizer, ConfidenceScale)
{
    // The lead over the free loop at the rejection bound gives -90: the command does not run.
    constexpr double kBound = -2.5;
    // The cases fit a slope of 30 points for each unit of margin: 0.0 lies 2.5 above the bound,
    // and -90 + 2.5 * 30 = -15. Far margins are held at 100 and -100, and a margin that is not a
    // number gets the lowest confidence, so it can never pass for a recognised command.
    const struct
    {
        double margin;
        int expected;
    } cases[] = {{kBound, -90}, {kBound + 1.0 / 30, -89}, {kBound - 1.0 / 30, -91}, {0.0, -15}, {50.0, 100},
                 {-50.0, -100}, {std::nan(""), -100}};
    for (const auto &c : cases)
        EXPECT_EQ(confidenceForMargin(c.margin), c.expected) << c.margin;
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
        // One second of sound at the input rate, which is why the output is expected to hold c.to
        // samples, give or take one.
        for (int i = 0; i < c.from; ++i)
            tone.samples.push_back(short(10000 * std::sin(2 * M_PI * kToneHz * i / c.from)));
        const Pcm out = resampled(tone, c.to);
        EXPECT_EQ(out.rate, c.to);
        EXPECT_NEAR(double(out.samples.size()), double(c.to), 1.0);
        // A sine changes sign twice in each period, so a second of 440 Hz gives about 880 changes
        // at whatever rate. Merely cutting 22050 samples down to 16000 would keep the length right
        // but leave about 640.
        int crossings = 0;
        for (size_t i = 1; i < out.samples.size(); ++i)
            crossings += (out.samples[i - 1] < 0) != (out.samples[i] < 0);
        EXPECT_NEAR(crossings, 2 * kToneHz, 3) << c.from << " -> " << c.to;
    }
    // A target rate of 0 is refused with an exception.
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
    // This command has no spoken phrase. The empty text among the cases below must not match it,
    // and the event then carries no name.
    c->Commands().Add(QStringLiteral("SALIR"), QStringLiteral("Salir YA!!"), QString(), true, true);
    c->Commands().Add(QStringLiteral("ADIOS"), QStringLiteral("Adios(Goodbye)"), QStringLiteral("Good bye"), true, true);
    QSignalSpy spy(&agent, &Agent::Command);
    // Matching ignores case, and the event gives the phrase as it was registered: "today" comes
    // back as "Today". Low confidence does not hold the event back, as "good bye" at -95 still
    // names ADIOS, so the receiver has to judge the number. Words that match no command are
    // reported too, with an empty name and the text as heard.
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
        // The count is read straight after the call, so this event must be raised within heard()
        // itself, unlike the one from the menu.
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
    // With a mode and a command both present listening may begin, so the check allows time for the
    // failed microphone to end it.
    QTRY_VERIFY_WITH_TIMEOUT(!c->listening(), 10000);
    c->setSRModeID(QString());
    EXPECT_FALSE(c->listening());

    // An agent in instant mode gets both a command and a mode, in the opposite order, and still
    // must not listen. This is checked at once, with no time allowed for listening to end.
    Agent quiet;
    quiet.setInstant(true);
    quiet.Characters().Load(QStringLiteral("Robby"), charFile(QStringLiteral("Robby")));
    Character *q = quiet.Characters().Item(QStringLiteral("Robby"));
    q->Commands().Add(QStringLiteral("HORA"), QStringLiteral("hora (Hour)"), QStringLiteral("Hour"), true, true);
    q->setSRModeID(QStringLiteral("{D8905400-B5C8-11d0-B968-0020AFDB1B9C}"));
    EXPECT_FALSE(q->listening());
    // The variable holds for the whole process, and later tests would otherwise look for the same
    // unreachable server.
    qunsetenv("PULSE_SERVER");
}

namespace {
// Recorded sound brought chunk by chunk, as fast as the listener takes it. When an item of the
// set begins it tells the window thread, in line with what the listener reports, so that every
// command event can be put down to the item it came from.
class RecordedSource : public AudioSource
{
public:
    // The stream and the receiver are borrowed and must outlive the source, while the callback is
    // moved in and owned.
    RecordedSource(const listeningset::Stream &stream, QObject *receiver, std::function<void(size_t)> itemBegins)
        : m_stream(stream)
        , m_receiver(receiver)
        , m_itemBegins(std::move(itemBegins))
    {
    }
    // A successful read always fills the whole buffer. It returns false only when no sample is
    // left, and that is what brings listening to its end.
    bool read(short *samples, size_t count) override
    {
        const auto &s = m_stream.pcm.samples;
        if (m_at >= s.size())
            return false;
        const size_t n = std::min(count, s.size() - m_at);
        // An item is announced before the chunk that holds its first sample is handed over. With
        // 1600 samples taken from 3200, an item that begins at 4000 is announced now. It is a loop
        // because several short items may begin within one chunk.
        while (m_next < m_stream.items.size() && m_stream.items[m_next].begin < m_at + n) {
            // The queued call runs on the receiver's thread. It carries copies of the callback and
            // the index, so it does not need the source to be still alive when it runs.
            QMetaObject::invokeMethod(m_receiver, [f = m_itemBegins, i = m_next] { f(i); }, Qt::QueuedConnection);
            ++m_next;
        }
        std::copy_n(s.data() + m_at, n, samples);
        // The last chunk is padded with silence: with 600 samples left and 1600 asked for, 1000
        // zeros follow. The position advances only by the real samples, so the next read finds the
        // end.
        std::fill(samples + n, samples + count, short(0));
        m_at += n;
        return true;
    }

private:
    const listeningset::Stream &m_stream;
    QObject *m_receiver;
    std::function<void(size_t)> m_itemBegins;
    size_t m_at = 0;
    // Index of the first item not yet announced. It only moves forward, so the items have to be
    // sorted by where they begin.
    size_t m_next = 0;
};
const listeningset::Stream &smallSet()
{
    // Built at first use and shared by the tests that follow. As a static it lasts until the
    // process ends, so sources may keep a reference to it.
    static const listeningset::Stream stream = listeningset::build(true);
    return stream;
}
} // namespace

// Spoken commands, other words, noise and Spanish speech, as the microphone brings them, through
// the listening and the character's command event.
TEST(CharacterListening, HearsTheCommandWordsAndNotOtherSound)
{
    if (!Recognizer::available())
        GTEST_SKIP() << "no recognition model installed";
    testApp();
    const listeningset::Stream &stream = smallSet();
    Agent agent;
    agent.Characters().Load(QStringLiteral("Robby"), charFile(QStringLiteral("Robby")));
    Character *c = agent.Characters().Item(QStringLiteral("Robby"));
    const QStringList names = {QStringLiteral("MAXIMIZA"), QStringLiteral("PORTAPAPEL"), QStringLiteral("TAREASHOY"),
                               QStringLiteral("HORA"),     QStringLiteral("DIA"),        QStringLiteral("CORREO"),
                               QStringLiteral("ADIOS")};
    for (int i = 0; i < names.size(); ++i)
        c->Commands().Add(names[i], names[i], kCommandWords[i], true, true);

    std::vector<std::vector<UserInput>> heard(stream.items.size());
    // Empty until the first item is announced; a command event before that belongs to no item and
    // is left out.
    std::optional<size_t> current;
    QObject receiver;
    QObject::connect(&agent, &Agent::Command, [&](const UserInput &input) {
        if (current)
            heard[*current].push_back(input);
    });
    // The factory has to be in place before the mode is set below, because setting the mode is
    // what starts the listening.
    Listener::setSourceFactory([&] {
        return std::make_unique<RecordedSource>(stream, &receiver, [&](size_t i) { current = i; });
    });
    c->setSRModeID(QStringLiteral("{D8905400-B5C8-11d0-B968-0020AFDB1B9C}"));
    // Listening ends by itself when the recorded source runs out. The wait relies on listening()
    // being true as soon as the mode is set; otherwise it would be over at once with nothing
    // heard.
    QTRY_VERIFY_WITH_TIMEOUT(!c->listening(), 120000);
    // Events still queued for this thread are delivered before the results are counted.
    QCoreApplication::processEvents();
    // The factory refers to locals of this test, so it must not stay installed after they are
    // gone.
    Listener::setSourceFactory({});

    // The bound itself does not count: a named command at -90 is ignored and one at -89 is acted
    // on, in line with the confidence scale above.
    auto actedOn = [](const UserInput &u) { return !u.Name.isEmpty() && u.Confidence > -90; };
    int commands = 0, commandsActedOn = 0, otherWordsActedOn = 0;
    for (size_t i = 0; i < stream.items.size(); ++i) {
        const listeningset::Item &it = stream.items[i];
        const auto &got = heard[i];
        QStringList seen;
        for (const UserInput &u : got)
            seen << QStringLiteral("%1 %2 %3").arg(u.Name, u.Voice).arg(u.Confidence);
        const std::string what = (it.said + QLatin1String(" / ") + it.voice + QLatin1String(": ")
                                  + seen.join(QLatin1String(", "))).toStdString();
        if (it.kind == listeningset::Kind::Command) {
            ++commands;
            // A command word is heard once, as itself or not at all; never as another command.
            EXPECT_LE(got.size(), 1u) << what;
            for (const UserInput &u : got) {
                if (!u.Name.isEmpty()) {
                    // The event carries the phrase as registered, such as "Maximize", so it is
                    // normalised before it is compared with the expected form.
                    EXPECT_EQ(normalizedPhrase(u.Voice), it.expected) << what;
                }
                if (actedOn(u) && normalizedPhrase(u.Voice) == it.expected)
                    ++commandsActedOn;
            }
        } else if (it.kind == listeningset::Kind::Distractor) {
            // These are only counted, as a rare mistake is tolerated here; the limit is applied
            // once to the total.
            otherWordsActedOn += int(std::count_if(got.begin(), got.end(), actedOn));
        } else {
            // Noise and Spanish speech run no command.
            EXPECT_EQ(std::count_if(got.begin(), got.end(), actedOn), 0) << what;
        }
    }
    // The rendition over noise is the harder one; most of both are acted on, and an English
    // word that is no command seldom runs one.
    EXPECT_GE(commandsActedOn, commands - 3) << commandsActedOn << " of " << commands;
    // Both limits hold for the set as a whole: with 14 command items, for example, 11 would have
    // to be acted on, whichever three were missed.
    EXPECT_LE(otherWordsActedOn, 1);
}

TEST(CharacterListening, HearsNothingWhileMuted)
{
    if (!Recognizer::available())
        GTEST_SKIP() << "no recognition model installed";
    testApp();
    const listeningset::Stream &stream = smallSet();
    QObject receiver;
    Listener::setSourceFactory([&] { return std::make_unique<RecordedSource>(stream, &receiver, [](size_t) {}); });
    Listener listener;
    QSignalSpy heard(&listener, &Listener::heard);
    // Muted before the start, so that no chunk can be heard in between.
    listener.setMuted(true); // the character is speaking
    listener.start(kCommandWords);
    QTRY_VERIFY_WITH_TIMEOUT(!listener.listening(), 60000);
    // A phrase reported late would still be waiting in the queue, and counting without this step
    // would miss it.
    QCoreApplication::processEvents();
    Listener::setSourceFactory({});
    EXPECT_EQ(heard.count(), 0);
}

TEST(Voices, EnumeratesTheEngineVoicesWithStableModeIds)
{
    const QList<VoiceMode> voices = installedVoices();
    ASSERT_FALSE(voices.isEmpty());
    QSet<QUuid> ids;
    // Both pointers refer to elements of the list above, which is const and lives to the end of
    // the test.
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
    // These assertions are fatal because the pointers are dereferenced right below.
    ASSERT_NE(spanish, nullptr);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(modeIdText(spanish->modeId), QLatin1String(kSpanishModeId));
    // Listing the voices again must give the same ID, since a stored mode ID has to go on naming
    // the same voice.
    EXPECT_EQ(installedVoices().at(0).modeId, voices.at(0).modeId);

    // An ID is matched whatever its letter case, and a plain voice name is taken as it is. An
    // unknown ID or an empty text falls back to the Spanish voice.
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
    // Parsing into a QUuid loses the letter case, so modeIdText has to write the text in the same
    // case as the constant.
    EXPECT_EQ(modeIdText(QUuid(QStringLiteral("{2ce326e0-a935-11d1-b17b-0020afed142e}"))),
              QLatin1String(kSpanishModeId));
}
