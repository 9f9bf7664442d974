#pragma once

#include "platform/agent/pcm.h"
#include "platform/agent/speechscript.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform::agent {

inline constexpr const char *kDefaultVoice = "es";

// A word of the balloon text and the moment it is said.
struct WordMark
{
    qint64 atMs = 0;
    int offset = 0; // in the text of its page
    int length = 0;
};

// A balloonful of a text being spoken: its words without tags, from the sample on which they begin.
struct SpokenPage
{
    qint64 startSample = 0;
    QString text;
    std::vector<WordMark> words;
};

// Sound that is being made: the synthesis thread appends to it while the audio thread and the
// character window read from it. Everything but the flags is guarded by the mutex.
// A stream made to be spoken keeps only a few seconds of sound: the synthesis waits while it is
// that far ahead of what has been played, and what has been played is let go.
struct SoundStream
{
    std::mutex mutex;
    std::condition_variable grown;
    std::condition_variable drained;
    Pcm pcm;                      // the samples from `base` on
    qint64 base = 0;              // how many samples were let go from the front
    qint64 played = 0;            // samples handed to the sound server (or let run by without one)
    qint64 aheadLimit = 0;        // samples made ahead of `played` at most; 0 keeps the whole sound
    std::deque<SpokenPage> pages; // the pages from the one being said on
    bool finished = false;
    QString error;
    std::atomic<bool> cancelled{false};
    // Moments for the speed measurements: when the first sample was made and when it was handed
    // to the sound server (zero until then).
    std::atomic<std::chrono::steady_clock::rep> firstSampleMade{0};
    std::atomic<std::chrono::steady_clock::rep> firstSampleOut{0};

    // Every sample made so far, the ones let go included (under the mutex).
    qint64 made() const { return base + qint64(pcm.samples.size()); }
    qint64 durationMs() const { return pcm.rate > 0 ? made() * 1000 / pcm.rate : 0; }
    // Waits while the stream is far enough ahead of what has been played.
    void append(const short *samples, size_t count);
    void finish(const QString &failure = {});
    // Drops the rest of the sound: whoever waits on the stream stops waiting.
    void cancel();
    // The audio side: so much has been played; sound older than `keepMs` before it is let go.
    void markPlayed(qint64 upTo, int keepMs);
    static std::shared_ptr<SoundStream> ofPcm(Pcm pcm);
};

// The text-to-speech engine (libespeak-ng). The library keeps global state, so every synthesis
// runs on one worker thread, one after the other.
class SpeechEngine
{
public:
    static SpeechEngine &instance();

    // Starts speaking in the background; the stream fills as the words are made, all of them.
    std::shared_ptr<SoundStream> start(const SpeechScript &script, const QString &voice = QLatin1String(kDefaultVoice));
    // Starts speaking a text with speech output tags, of any length: it is read a page at a time
    // on the engine's thread and made only a few seconds ahead of what is being played.
    // Tags in `tags` set the voice before the text begins, so that a long text need not be
    // copied to have them put in front.
    // A `plain` text is said as it stands: its backslashes and bars are no tags nor alternatives.
    std::shared_ptr<SoundStream> speak(const QString &text, const QString &voice = QLatin1String(kDefaultVoice),
                                       const QString &tags = {}, bool plain = false);
    // Why the engine could not start, once it has tried; empty while it works.
    QString failure() const;
    // Speaks into memory and waits for the end; throws platform::Error when the engine fails.
    Pcm synthesize(const SpeechScript &script, const QString &voice = QLatin1String(kDefaultVoice));

    // Runs work on the engine's thread (the library's state is not shared between threads), once
    // the library has started, after the speech queued before it; waits for it to end. The flag
    // tells whether the library could start.
    void call(const std::function<void(bool started)> &work);

    ~SpeechEngine();

private:
    SpeechEngine();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Speaks a text with speech output tags into a ".wav" file (22,050 Hz, mono, 16 bits).
void renderSpeechToWav(const QString &text, const QString &path, const QString &voice = QLatin1String(kDefaultVoice));

// espeak's pitch (0 to 100) for a pitch in hertz.
int espeakPitchForHz(int hz);

} // namespace platform::agent
