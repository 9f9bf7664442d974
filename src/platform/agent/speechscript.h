#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::agent {

enum class VoiceCharacter { Normal, Monotone, Whisper };

// What the tags of a text ask of the voice; zero means the voice's own value.
struct VoiceSettings
{
    int wordsPerMinute = 0;
    int pitchHz = 0;
    VoiceCharacter character = VoiceCharacter::Normal;

    bool operator==(const VoiceSettings &) const = default;
};

// Accepted tag values; anything else is ignored, like a value that is not a number.
inline constexpr int kMinWordsPerMinute = 50;
inline constexpr int kMaxWordsPerMinute = 400;
inline constexpr int kMinPitchHz = 50;
inline constexpr int kMaxPitchHz = 400;
inline constexpr int kMaxPauseMs = 10000;

// A run of words said with one voice, after a pause.
struct SpeechSegment
{
    QString text;
    VoiceSettings voice;
    int pauseMs = 0;
    int displayOffset = 0; // where the words begin in the balloon text
};

struct SpeechScript
{
    QList<SpeechSegment> segments;
    QString displayText; // the words without their tags, as the balloon shows them
};

// Splits a text with speech output tags ("\Spd=150\", "\Pit=120\", "\Chr="Whisper"\",
// "\Pau=500\", "\Rst\" and the other tag names, which are dropped) into runs of words. A
// backslash that does not open a known tag is an ordinary character.
SpeechScript parseSpeech(const QString &text);

// The next page of a long text, from `at` on: words up to about `maxChars` characters, cut after
// a sentence or else after a word, never inside a tag. `at` moves past the page and `voice` carries
// what the tags asked for into the next page.
SpeechScript parseSpeechPage(const QString &text, qsizetype &at, VoiceSettings &voice, int maxChars);

// A text from outside the assistant (a file, the clipboard, a page, a mail) marked so that it is
// said as it stands: its backslashes open no tag and its "|" chooses no alternative.
QString plainSpeech(const QString &text);

// The alternatives of a text split by "|", each with the tags that stand in front of the first
// one; a text without "|" is its only alternative.
QStringList speechAlternatives(const QString &text);

} // namespace platform::agent
