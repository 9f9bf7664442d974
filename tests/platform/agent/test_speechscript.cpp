/*
 * Tests speech markup along the path a line takes: plainSpeech makes arbitrary text literal,
 * speechAlternatives splits a line at its unescaped bars, and parseSpeech or parseSpeechPage turns
 * one alternative into display text plus segments that carry their own voice. A rate or pitch of 0
 * and the Normal character mean that no accepted tag chose a value. The checks pair what is shown
 * with the voice it is said in, so a tag leaking into the text or a voice not reaching its segment
 * fails.
 */
#include "platform/agent/speechscript.h"

#include "testapp.h"

#include <gtest/gtest.h>

using namespace platform::agent;

TEST(SpeechScript, TagsAreAppliedAndNeverSpoken)
{
    struct Case
    {
        QString text;
        QString display;
        int wpm, pitch;
        VoiceCharacter character;
    };
    const Case cases[] = {
        {"Hola", "Hola", 0, 0, VoiceCharacter::Normal},
        {"\\Spd=163\\Hola", "Hola", 163, 0, VoiceCharacter::Normal},
        {"\\spd=163\\Hola", "Hola", 163, 0, VoiceCharacter::Normal},
        {"\\Pit=120\\Hola", "Hola", 0, 120, VoiceCharacter::Normal},
        {"\\Chr=\"Monotone\"\\Hola", "Hola", 0, 0, VoiceCharacter::Monotone},
        {"\\Chr=\"Whisper\"\\\\Pit=150\\\\Spd=163\\Hola", "Hola", 163, 150, VoiceCharacter::Whisper},
        // Values that are not numbers or out of range are dropped with their tag.
        {"\\Spd=abc\\Hola", "Hola", 0, 0, VoiceCharacter::Normal},
        {"\\Spd=10\\Hola", "Hola", 0, 0, VoiceCharacter::Normal},
        {"\\Spd=9999\\Hola", "Hola", 0, 0, VoiceCharacter::Normal},
        {"\\Pit=1 2\\Hola", "Hola", 0, 0, VoiceCharacter::Normal},
        {"\\Pit=-5\\Hola", "Hola", 0, 0, VoiceCharacter::Normal},
        {"\\Pit=\\Hola", "Hola", 0, 0, VoiceCharacter::Normal},
        {"\\Chr=\"Loud\"\\Hola", "Hola", 0, 0, VoiceCharacter::Normal},
        {"\\Emp\\Hola", "Hola", 0, 0, VoiceCharacter::Normal},
        // Only the speed tag: nothing is said.
        {"\\Spd=150\\", "", 150, 0, VoiceCharacter::Normal},
        // A backslash that opens no tag stays in the text.
        {"C:\\temp\\x.txt", "C:\\temp\\x.txt", 0, 0, VoiceCharacter::Normal},
        {"a\\b", "a\\b", 0, 0, VoiceCharacter::Normal},
    };
    for (const Case &c : cases) {
        const SpeechScript s = parseSpeech(c.text);
        EXPECT_EQ(s.displayText, c.display) << c.text.toStdString();
        // The table puts its tags before the words, so the last segment has all of them in force
        // and its voice is the one to compare.
        VoiceSettings last;
        for (const SpeechSegment &seg : s.segments)
            last = seg.voice;
        // Text that says nothing, such as a lone speed tag, may give no segments; then only the
        // display text is checked.
        if (!s.segments.isEmpty()) {
            EXPECT_EQ(last.wordsPerMinute, c.wpm) << c.text.toStdString();
            EXPECT_EQ(last.pitchHz, c.pitch) << c.text.toStdString();
            EXPECT_EQ(last.character, c.character) << c.text.toStdString();
        }
    }
}

TEST(SpeechScript, TagsInsideTheTextStartNewRuns)
{
    // Four runs are expected: "uno " in the default voice, "dos " at 200, "tres" after a 300 ms
    // pause and still at 200, and " cuatro" back at 0 because of the reset tag.
    const SpeechScript s = parseSpeech("uno \\Spd=200\\dos \\Pau=300\\tres\\Rst\\ cuatro");
    EXPECT_EQ(s.displayText, "uno dos tres cuatro");
    ASSERT_EQ(s.segments.size(), 4);
    EXPECT_EQ(s.segments[0].text, "uno ");
    EXPECT_EQ(s.segments[0].voice.wordsPerMinute, 0);
    EXPECT_EQ(s.segments[1].text, "dos ");
    EXPECT_EQ(s.segments[1].voice.wordsPerMinute, 200);
    EXPECT_EQ(s.segments[2].pauseMs, 300);
    EXPECT_EQ(s.segments[2].text, "tres");
    EXPECT_EQ(s.segments[2].voice.wordsPerMinute, 200);
    EXPECT_EQ(s.segments[3].voice.wordsPerMinute, 0);
    // Offsets count displayed characters, without the tags: "uno dos tres" is 12 long, so the last
    // run starts at 12.
    EXPECT_EQ(s.segments[3].displayOffset, int(QString("uno dos tres").size()));
}

TEST(SpeechScript, AlternativesKeepTheLeadingTags)
{
    EXPECT_EQ(speechAlternatives("Hola"), QStringList{"Hola"});
    // Nothing is trimmed or dropped: the space before the second bar stays, and the end of the
    // text after it is an empty alternative.
    EXPECT_EQ(speechAlternatives("a|b |"), (QStringList{"a", "b ", ""}));
    // Tags before the first word belong to the whole line, so they are repeated in front of each
    // later alternative.
    EXPECT_EQ(speechAlternatives("\\Spd=163\\\\Pit=90\\uno|dos"),
              (QStringList{"\\Spd=163\\\\Pit=90\\uno", "\\Spd=163\\\\Pit=90\\dos"}));
    // A bar after an odd run of backslashes is escaped; the closing one of a leading tag escapes none.
    EXPECT_EQ(speechAlternatives("a\\|b\\\\\\|c"), QStringList{"a\\|b\\\\\\|c"});
    // Two backslashes are an even run, so this bar does split.
    EXPECT_EQ(speechAlternatives("a\\\\|b"), (QStringList{"a\\\\", "b"}));
    EXPECT_EQ(speechAlternatives("\\Spd=150\\|b"), (QStringList{"\\Spd=150\\", "\\Spd=150\\b"}));
}

TEST(SpeechScript, LongTextsAreReadInPagesCutAfterSentences)
{
    // The rate is set just once, here, while each sentence sets the pitch again; later pages can
    // have the rate only if it is carried over.
    QString text = "\\Spd=200\\";
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Frase número %1 de la prueba, \\Pit=120\\con algo más. ").arg(i);
    text += QString(700, QLatin1Char('a')); // a word longer than a page is cut where it must be
    const QString whole = parseSpeech(text).displayText;
    QString joined;
    qsizetype at = 0;
    VoiceSettings voice;
    int pages = 0;
    while (at < text.size()) {
        // The position and the voice go from one call to the next. The position has to advance on
        // each call or the loop would not end.
        const SpeechScript page = parseSpeechPage(text, at, voice, 220);
        ASSERT_LE(page.displayText.size(), 220);
        ASSERT_FALSE(page.segments.isEmpty());
        // Every page keeps the voice the tags before it chose.
        EXPECT_EQ(page.segments.first().voice.wordsPerMinute, 200);
        if (pages > 0 && !page.displayText.startsWith('a'))
            EXPECT_EQ(page.segments.first().voice.pitchHz, 120);
        // A page holding a numbered sentence must end after a full sentence, so the long run of
        // letters cannot begin on such a page.
        if (page.displayText.contains(QLatin1String("Frase")))
            EXPECT_TRUE(page.displayText.endsWith(QLatin1String(". "))) << page.displayText.toStdString();
        joined += page.displayText;
        ++pages;
    }
    // The joined pages equal the text parsed in one go, so no cut loses or repeats a character.
    EXPECT_EQ(joined, whole);
    // A sentence shows 43 or 44 characters, so no more than five fit in 220. Sixty sentences need
    // at least 12 pages, and the 700 letters come on top.
    EXPECT_GT(pages, 12);
}

TEST(SpeechScript, PlainTextIsSaidAsItStands)
{
    // Each text holds something the markup would otherwise act on (bars, whole tags, doubled or
    // lone backslashes) or is empty.
    const QString outside[] = {
        "uno|dos|tres",
        "\\Pit=400\\Hola\\Chr=\"Whisper\"\\",
        "C:\\Datos\\|x\\\\y",
        "\\",
        "|",
        "",
    };
    for (const QString &text : outside) {
        // A real tag goes in front: its rate of 150 must hold, while the pitch and character tags
        // inside the plain text must be shown and change no voice.
        const QString sent = "\\Spd=150\\" + plainSpeech(text);
        const QStringList alternatives = speechAlternatives(sent);
        ASSERT_EQ(alternatives.size(), 1) << text.toStdString();
        const SpeechScript script = parseSpeech(alternatives.first());
        EXPECT_EQ(script.displayText, text);
        for (const SpeechSegment &s : script.segments) {
            EXPECT_EQ(s.voice.wordsPerMinute, 150);
            EXPECT_EQ(s.voice.pitchHz, 0);
            EXPECT_EQ(s.voice.character, VoiceCharacter::Normal);
        }
    }
    // The assistant's own alternatives still split, around a plain part.
    const QStringList mixed = speechAlternatives("\\Spd=90\\uno|" + plainSpeech("a|b") + "|tres");
    // The bar inside "a|b" does not count as a separator, so there are three parts and not four,
    // and the leading rate of 90 still reaches the plain one.
    ASSERT_EQ(mixed.size(), 3);
    EXPECT_EQ(parseSpeech(mixed[1]).displayText, "a|b");
    EXPECT_EQ(parseSpeech(mixed[1]).segments.first().voice.wordsPerMinute, 90);
}
