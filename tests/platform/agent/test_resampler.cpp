// Bringing the microphone's sound to the recognizer's rate: the speech band passes at its level,
// what lies above the recognizer's band is removed rather than folded into it.
#include "platform/agent/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using platform::agent::Resampler;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kOut = 16000;

// One second of a tone at the input rate, through the resampler in uneven pieces, as the sound
// server hands them over.
std::vector<short> resampledTone(int inRate, double hz, double amplitude)
{
    std::vector<short> tone(static_cast<size_t>(inRate));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = short(std::lround(amplitude * std::sin(2.0 * kPi * hz * double(i) / inRate)));
    Resampler resampler(inRate, kOut);
    std::vector<short> out;
    for (size_t at = 0, piece = 0; at < tone.size(); at += piece) {
        piece = std::min<size_t>(tone.size() - at, 317 + (at % 5) * 211);
        resampler.push(tone.data() + at, piece, out);
    }
    return out;
}

double rms(const std::vector<short> &samples, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}
} // namespace

TEST(Resampler, PassesTheSpeechBandAndRemovesWhatWouldFoldIntoIt)
{
    constexpr double kAmplitude = 20000.0;
    const double inLevel = kAmplitude / std::sqrt(2.0);
    struct Case { int inRate; double hz; bool passes; };
    const Case cases[] = {
        {44100, 300, true},  {44100, 1000, true},  {44100, 6500, true}, {44100, 8200, false},
        {44100, 9000, false}, {44100, 15000, false}, {44100, 21000, false},
        {48000, 1000, true},  {48000, 6800, true},  {48000, 9000, false}, {48000, 23000, false},
        {22050, 2000, true},  {22050, 10000, false}, {8000, 1000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.inRate << " Hz, a tone of " << c.hz << " Hz");
        const std::vector<short> out = resampledTone(c.inRate, c.hz, kAmplitude);
        // A tenth of a second at either end holds the filter's start and lag.
        ASSERT_GT(out.size(), size_t(kOut / 2));
        const double db = 20.0 * std::log10(rms(out, kOut / 10, out.size() - kOut / 10) / inLevel + 1e-12);
        if (c.passes)
            EXPECT_NEAR(db, 0.0, 0.2);
        else
            EXPECT_LT(db, -60.0);
    }
}

TEST(Resampler, GivesTheOutputRatesLengthAndPassesItsOwnRateUntouched)
{
    for (const int inRate : {44100, 48000, 22050, 96000, 8000}) {
        SCOPED_TRACE(inRate);
        Resampler resampler(inRate, kOut);
        const std::vector<short> silence(static_cast<size_t>(inRate) / 50); // 20 ms, as the microphone reads
        std::vector<short> out;
        for (int i = 0; i < 250; ++i) // five seconds
            resampler.push(silence.data(), silence.size(), out);
        // All of it, less the lag of half the filter.
        const long lag = std::lround(double(resampler.halfLength()) * kOut / inRate);
        EXPECT_NEAR(double(out.size()), double(5 * kOut - lag), 2.0);
    }
    Resampler same(kOut, kOut);
    const std::vector<short> in = {1, -2, 3, 32767, -32768};
    std::vector<short> out;
    same.push(in.data(), in.size(), out);
    EXPECT_EQ(out, in);
}
