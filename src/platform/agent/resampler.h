#pragma once

#include <cstddef>
#include <vector>

namespace platform::agent {

// Converts a stream of sound from one rate to another with a windowed-sinc low-pass (a Kaiser
// window, a polyphase table for the rates' ratio), so that what lies above the lower rate's
// band does not fold back into it. The band kept ends at 7 kHz for a 16 kHz side, where the
// recognizer's filters end; 8 kHz and above is removed by 70 dB.
class Resampler
{
public:
    Resampler(int inRate, int outRate);

    // Takes the next input samples and appends the output samples they complete; the output
    // lags the input by half the filter (a few milliseconds).
    void push(const short *samples, size_t count, std::vector<short> &out);
    int halfLength() const { return m_half; }

private:
    int m_up = 1;   // output rate / gcd
    int m_down = 1; // input rate / gcd
    int m_half = 0; // taps either side of the centre, in input samples
    std::vector<float> m_table; // m_up phases of 2 * m_half taps
    std::vector<float> m_input; // input from the first sample the next output needs
    int m_phase = 0;            // the next output's position between two input samples, in 1/m_up
};

} // namespace platform::agent
