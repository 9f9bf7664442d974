#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace platform::agent {

// Listens on the microphone (the sound server's default source) for a set of phrases. The sound
// is taken and decoded on a worker thread; what was heard arrives as a signal on the thread that
// made the listener. With no sound server, no microphone or no recognition model it stays silent.
class Listener : public QObject
{
    Q_OBJECT
public:
    explicit Listener(QObject *parent = nullptr);
    ~Listener() override;

    // Starts listening, or goes on with new phrases when already listening.
    void start(const QStringList &phrases);
    void stop();
    bool listening() const;
    // While muted (the character is speaking) whatever the microphone hears is dropped.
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
