#pragma once

#include "platform/agent/pcm.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace platform::agent {

// What one utterance gave: the words of the phrase recognised (empty when none matched), a
// confidence from -100 to 100, and whether speech was heard at all. The margin is how much
// better the phrase explains its own stretch of the sound than free speech does (natural log per
// frame); the confidence is made from it.
struct Recognition
{
    QString words;
    int confidence = -100;
    bool speech = false;
    double margin = 0.0;
};

// Speech recognition of a small set of English phrases (pocketsphinx with its US English model).
// Each utterance is decoded whole, twice: once with a grammar of the phrases (with the decoder's
// silence and noise fillers around them), and once with a free loop of phones, which stands for
// any speech at all. A phrase is only as believable as its lead over the free loop: other words
// explain the loop better than any phrase. Not thread-safe: one thread uses it.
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

    // A whole utterance of 16 kHz mono sound, with a little of the quiet before and after it.
    Recognition decode(const short *samples, size_t count);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The phrase as the grammar holds it: lower case, words split by single blanks, no punctuation.
QString normalizedPhrase(const QString &phrase);

// A phrase's lead over the free phone loop (natural log units) on the same scale: a lead at the
// rejection bound gives -90, so a command runs only above it.
int confidenceForMargin(double margin);

// Sound at another sample rate (band-limited interpolation).
Pcm resampled(const Pcm &pcm, int rate);

} // namespace platform::agent
