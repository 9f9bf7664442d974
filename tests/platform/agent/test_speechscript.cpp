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
        VoiceSettings last;
        for (const SpeechSegment &seg : s.segments)
            last = seg.voice;
        if (!s.segments.isEmpty()) {
            EXPECT_EQ(last.wordsPerMinute, c.wpm) << c.text.toStdString();
            EXPECT_EQ(last.pitchHz, c.pitch) << c.text.toStdString();
            EXPECT_EQ(last.character, c.character) << c.text.toStdString();
        }
    }
}

TEST(SpeechScript, TagsInsideTheTextStartNewRuns)
{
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
    EXPECT_EQ(s.segments[3].displayOffset, int(QString("uno dos tres").size()));
}

TEST(SpeechScript, AlternativesKeepTheLeadingTags)
{
    EXPECT_EQ(speechAlternatives("Hola"), QStringList{"Hola"});
    EXPECT_EQ(speechAlternatives("a|b |"), (QStringList{"a", "b ", ""}));
    EXPECT_EQ(speechAlternatives("\\Spd=163\\\\Pit=90\\uno|dos"),
              (QStringList{"\\Spd=163\\\\Pit=90\\uno", "\\Spd=163\\\\Pit=90\\dos"}));
}
