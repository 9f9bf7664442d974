#pragma once

#include "platform/agent/pcm.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace platform::agent {

// What one utterance gave: the words of the phrase recognised (empty when none matched), a
// confidence from -100 to 100, and whether speech was heard at all.
struct Recognition
{
    QString words;
    int confidence = -100;
    bool speech = false;
};

// Speech recognition of a small set of English phrases (pocketsphinx with its US English model,
// restricted by a grammar of exactly those phrases). Not thread-safe: one thread uses it.
class Recognizer
{
public:
    static constexpr int kRate = 16000;

    // Loads the model; throws platform::Error when it is missing or damaged.
    Recognizer();
    ~Recognizer();
    Recognizer(const Recognizer &) = delete;
    Recognizer &operator=(const Recognizer &) = delete;

    // Whether the model files are installed.
    static bool available();

    // The phrases to listen for. Phrases with a word the dictionary lacks cannot be recognised
    // and are left out; returns the phrases kept, as the recognizer writes them (lower case).
    QStringList setPhrases(const QStringList &phrases);
    QStringList phrases() const;

    // A whole utterance of 16 kHz mono sound.
    Recognition decode(const short *samples, size_t count);

    // The same in pieces, as sound arrives; inSpeech tells whether speech is going on.
    void begin();
    void feed(const short *samples, size_t count);
    bool inSpeech() const;
    Recognition end();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The phrase as the grammar holds it: lower case, words split by single blanks, no punctuation.
QString normalizedPhrase(const QString &phrase);

// A probability from 0 to 1 on the -100 to 100 scale of command confidences.
int confidenceForProbability(double probability);

// Sound at another sample rate (band-limited interpolation).
Pcm resampled(const Pcm &pcm, int rate);

} // namespace platform::agent
