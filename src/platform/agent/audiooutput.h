#pragma once

#include "platform/agent/speechengine.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace platform::agent {

// An output device of the sound server: its name and the text to show for it.
struct AudioDevice
{
    QString name;
    QString description;
};

// Sound goes to the PulseAudio server (also PipeWire's) from a worker thread. With no server or
// no device the sound is dropped and everything else goes on as if it had played.
class AudioOutput
{
public:
    static AudioOutput &instance();

    // Plays a stream as it grows; a stream already playing is cut off.
    void play(std::shared_ptr<SoundStream> stream);
    void stop();

    // An empty device is the server's default one; volume 0 to 100.
    void setDevice(const QString &name);
    QString device() const;
    void setVolume(int volume);
    int volume() const;

    // The server's output devices; empty when no server answers.
    static QList<AudioDevice> devices();

    ~AudioOutput();

private:
    AudioOutput();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform::agent
