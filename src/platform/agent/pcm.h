#pragma once

#include <QString>

#include <vector>

namespace platform::agent {

// Mono 16-bit sound.
struct Pcm
{
    int rate = 22050;
    std::vector<short> samples;

    qint64 durationMs() const { return rate > 0 ? qint64(samples.size()) * 1000 / rate : 0; }
};

// Reads a ".wav" file of PCM sound (8, 16, 24 or 32 bits, any number of channels, mixed down to
// one); a missing, damaged or unsupported file throws platform::Error.
Pcm readWav(const QString &path);
// Written atomically.
void writeWav(const QString &path, const Pcm &pcm);

// How far the mouth opens (0 closed to levels - 1 wide open) for each step of stepMs.
std::vector<int> mouthLevels(const Pcm &pcm, int stepMs, int levels);
// The opening for the sound around one moment, from samples [from, to).
int mouthLevelAt(const short *samples, size_t count, int levels);

} // namespace platform::agent
