#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace platform::agent {

// Where the sound to listen to comes from: 16 kHz mono, read in chunks on the listening thread.
class AudioSource
{
public:
    virtual ~AudioSource() = default;
    // Fills the chunk, waiting for the sound to come; false when no more sound will come (the
    // source closed or failed).
    virtual bool read(short *samples, size_t count) = 0;
};

// The microphone: the sound server's default source. Null when there is no server or no source.
std::unique_ptr<AudioSource> openMicrophone();

// Finds the utterances in a stream of sound by its energy against the level of the quiet around
// it: an utterance begins with the first loud sound (a short lead-in before it is kept, so that
// soft first sounds are not cut) and ends after a short quiet.
class EndPointer
{
public:
    static constexpr int kFrameMs = 10;

    // Takes the next sound; answers the utterances that it completed.
    std::vector<std::vector<short>> push(const short *samples, size_t count);
    // The end of the sound: an utterance still going on is complete.
    std::vector<std::vector<short>> finish();
    // Forgets whatever was going on (the sound that follows is not joined to it).
    void reset();
    bool inUtterance() const { return m_inUtterance; }

private:
    void frame(const short *samples, std::vector<std::vector<short>> &done);

    std::vector<short> m_partial;        // samples of a frame not yet full
    std::vector<std::vector<short>> m_recent; // the last frames, for the lead-in
    std::vector<double> m_levels;        // the recent frames' levels, for the quiet's level
    std::vector<short> m_utterance;
    bool m_inUtterance = false;
    int m_loudRun = 0;
    int m_quietRun = 0;
    int m_loudFrames = 0;
};

// Listens on the microphone for a set of phrases. The sound is taken and decoded on a worker
// thread; what was heard arrives as a signal on the thread that made the listener. With no
// sound server, no microphone or no recognition model it stays silent.
class Listener : public QObject
{
    Q_OBJECT
public:
    using SourceFactory = std::function<std::unique_ptr<AudioSource>()>;

    explicit Listener(QObject *parent = nullptr);
    ~Listener() override;

    // Where every listener made from now on takes its sound (tests and measurements give
    // recorded sound); an empty factory restores the microphone.
    static void setSourceFactory(SourceFactory factory);

    // Starts listening, or goes on with new phrases when already listening.
    void start(const QStringList &phrases);
    void stop();
    bool listening() const;
    // While muted (the character is speaking) whatever the microphone hears is dropped, and so
    // is a little more after it, while the last words still sound in the room.
    void setMuted(bool muted);

Q_SIGNALS:
    // Words is the phrase recognised as the recognizer writes it, or empty when speech was
    // heard that is none of the phrases.
    void heard(const QString &words, int confidence);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform::agent
