#pragma once

#include "platform/agent/pcm.h"

#include <QString>
#include <QStringList>

#include <vector>

// Sound to tune and check the listening with: the command words spoken by several synthetic
// English voices, rates and pitches, with and without a light noise floor, other English words,
// noise, and Spanish speech; all at the recognizer's rate, laid end to end as a microphone
// would bring them.
namespace listeningset {

enum class Kind { Command, Distractor, Noise, Spanish };

struct Item
{
    Kind kind = Kind::Command;
    QString said;     // the words, or what the sound is
    QString expected; // the command word as the recognizer writes it; empty for the others
    QString voice;    // how it was said
    size_t begin = 0; // where the item lies in the stream, in samples
    size_t wordEnd = 0; // the last sample of the words themselves
    size_t end = 0;
};

struct Stream
{
    platform::agent::Pcm pcm;
    std::vector<Item> items;
};

// The seven spoken command words.
QStringList commandWords();

// The whole set (every command word in twelve renditions, distractors, noise, Spanish), or a
// small part of it for the tests (few renditions).
Stream build(bool small);

const char *kindName(Kind kind);

} // namespace listeningset
