#pragma once

#include "platform/agent/pcm.h"
#include "platform/agent/speechscript.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace platform::agent {

inline constexpr const char *kDefaultVoice = "es";

// A word of the balloon text and the moment it is said.
struct WordMark
{
    qint64 atMs = 0;
    int offset = 0; // in the balloon text
    int length = 0;
};

// Sound that is being made: the synthesis thread appends to it while the audio thread and the
// character window read from it. Everything but the flags is guarded by the mutex.
struct SoundStream
{
    std::mutex mutex;
    std::condition_variable grown;
    Pcm pcm;
    std::vector<WordMark> words;
    bool finished = false;
    QString error;
    std::atomic<bool> cancelled{false};
    // Moments for the speed measurements: when the first sample was made and when it was handed
    // to the sound server (zero until then).
    std::atomic<std::chrono::steady_clock::rep> firstSampleMade{0};
    std::atomic<std::chrono::steady_clock::rep> firstSampleOut{0};

    void append(const short *samples, size_t count);
    void finish(const QString &failure = {});
    static std::shared_ptr<SoundStream> ofPcm(Pcm pcm);
};

// The text-to-speech engine (libespeak-ng). The library keeps global state, so every synthesis
// runs on one worker thread, one after the other.
class SpeechEngine
{
public:
    static SpeechEngine &instance();

    // Starts speaking in the background; the stream fills as the words are made.
    std::shared_ptr<SoundStream> start(const SpeechScript &script, const QString &voice = QLatin1String(kDefaultVoice));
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
