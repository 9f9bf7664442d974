/*
 * Turns WAV files into mono 16-bit samples, writes such samples back, and scores stretches of them
 * by loudness to set how far a mouth opens. Reading takes the whole file into memory, walks its
 * chunks to find the format and the sound, and checks both before any sample is converted. Writing
 * builds the complete file in memory and then commits it in one step. Scoring cuts the samples
 * into equal steps and rates each alone; no state is kept between calls.
 */
#include "platform/agent/pcm.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::agent {
namespace {
[[noreturn]] void bad(const QString &path, const QString &why)
{
    throw Error(QStringLiteral("The sound file \"%1\" cannot be played: %2").arg(QDir::toNativeSeparators(path), why));
}

// Reads byte by byte, so p needs no alignment; the caller must know that four bytes are there.
quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

// Below this loudness the mouth stays shut whatever the loudest part of the sound.
constexpr double kSilence = 250.0;
} // namespace

Pcm readWav(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        bad(path, QStringLiteral("it does not exist"));
    if (!file.open(QIODevice::ReadOnly))
        bad(path, file.errorString());
    const QByteArray data = file.readAll();
    const char *d = data.constData();
    if (data.size() < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        bad(path, QStringLiteral("it is not a WAV file"));

    int channels = 0, bits = 0, format = 0;
    quint32 rate = 0;
    qsizetype at = 12;
    const char *pcmData = nullptr;
    qsizetype pcmBytes = 0;
    // Eight bytes are needed for a chunk's tag and size; a shorter tail after the last chunk ends
    // the walk.
    while (at + 8 <= data.size()) {
        const quint32 size = u32(d + at + 4);
        const char *body = d + at + 8;
        const qsizetype left = data.size() - (at + 8);
        if (std::memcmp(d + at, "fmt ", 4) == 0) {
            if (size < 16 || left < 16)
                bad(path, QStringLiteral("its format block is damaged"));
            format = u16(body);
            channels = u16(body + 2);
            rate = u32(body + 4);
            bits = u16(body + 14);
            if (format == 0xFFFE && size >= 40 && left >= 40)
                format = u16(body + 24); // the sub-format of an extensible header
        } else if (std::memcmp(d + at, "data", 4) == 0) {
            // The walk stops at the first data chunk, so a format chunk that follows it is not
            // seen and the file is refused.
            pcmData = body;
            // Recorders that never finished their header leave the size open: take what is there.
            if (size == 0 || size == 0xFFFFFFFFu)
                pcmBytes = left;
            else if (size > quint32(left))
                bad(path, QStringLiteral("it is cut short"));
            else
                pcmBytes = size;
            break;
        }
        if (size > quint32(left))
            bad(path, QStringLiteral("it is cut short"));
        // Chunks start on even offsets, so an odd one has a pad byte its size leaves out: size 5
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (format == 0)
        bad(path, QStringLiteral("it has no format block"));
    if (!pcmData)
        bad(path, QStringLiteral("it has no sound data"));
    if (format != 1 || channels < 1 || channels > 8 || rate < 1000 || rate > 192000 ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        bad(path, QStringLiteral("only uncompressed PCM sound is supported"));

    const int frameBytes = channels * bits / 8;
    // Rounds down, so an incomplete last frame is dropped: 10 bytes of 16-bit stereo give 2
    // frames.
    const qsizetype frames = pcmBytes / frameBytes;
    Pcm pcm;
    pcm.rate = int(rate);
    pcm.samples.resize(size_t(frames));
    for (qsizetype f = 0; f < frames; ++f) {
        long sum = 0;
        for (int c = 0; c < channels; ++c) {
            const char *s = pcmData + f * frameBytes + c * (bits / 8);
            int v = 0;
            // Samples are little-endian, so the wider ones keep their top two bytes and lose the
            // low ones. Eight-bit sound is unsigned around 128: 0 becomes -32768 and 255 becomes
            // 32512.
            switch (bits) {
            case 8: v = (int(static_cast<unsigned char>(*s)) - 128) << 8; break;
            case 16: v = qint16(u16(s)); break;
            case 24: v = qint16(u16(s + 1)); break;
            default: v = qint16(u16(s + 2)); break;
            }
            sum += v;
        }
        // The average, unlike the sum, cannot leave the range of a short.
        pcm.samples[size_t(f)] = short(sum / channels);
    }
    return pcm;
}

void writeWav(const QString &path, const Pcm &pcm)
{
    QByteArray out;
    const quint32 dataBytes = quint32(pcm.samples.size() * 2);
    const auto put32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto put16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF", 4);
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data
    // header, then the samples.
    put32(36 + dataBytes);
    out.append("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(quint32(pcm.rate));
    put32(quint32(pcm.rate) * 2);
    put16(2);
    put16(16);
    out.append("data", 4);
    put32(dataBytes);
    for (short s : pcm.samples)
        put16(quint16(s));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IoError(QStringLiteral("Cannot write file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    file.write(out);
    // A failed write above also makes the commit fail, so this one check covers both.
    if (!file.commit())
        throw IoError(QStringLiteral("Cannot write file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

int mouthLevelAt(const short *samples, size_t count, int levels)
{
    if (count == 0 || levels < 2)
        return 0;
    double energy = 0;
    for (size_t i = 0; i < count; ++i)
        energy += double(samples[i]) * samples[i];
    const double rms = std::sqrt(energy / double(count));
    if (rms < kSilence)
        return 0;
    // Speech sits mostly between a few hundred and a few thousand: spread the openings over it.
    const double loud = std::clamp(std::log(rms / kSilence) / std::log(5000.0 / kSilence), 0.0, 1.0);
    // Sound past the silence mark opens the mouth by at least 1. With 7 levels an rms of 1000
    // gives loud 0.46 and level 3; at 5000 the sum reaches 7, which the clamp brings to 6.
    return std::clamp(1 + int(loud * (levels - 1)), 1, levels - 1);
}

std::vector<int> mouthLevels(const Pcm &pcm, int stepMs, int levels)
{
    std::vector<int> out;
    // At least one sample, or the loop would never advance. At 22050 Hz, 50 ms makes 1102 samples;
    // the last step may be shorter.
    const size_t step = std::max<size_t>(1, size_t(pcm.rate) * size_t(stepMs) / 1000);
    for (size_t at = 0; at < pcm.samples.size(); at += step)
        out.push_back(mouthLevelAt(pcm.samples.data() + at, std::min(step, pcm.samples.size() - at), levels));
    return out;
}

} // namespace platform::agent
