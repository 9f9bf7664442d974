#include "platform/agent/resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform::agent {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kAttenuationDb = 70.0;

double besselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-12)
            break;
    }
    return sum;
}
} // namespace

Resampler::Resampler(int inRate, int outRate)
{
    const int common = std::gcd(inRate, outRate);
    m_up = outRate / common;
    m_down = inRate / common;
    if (m_up == 1 && m_down == 1)
        return;
    // Relative to the lower rate: the band ends at 7/16 of it, the stop band begins at its half.
    const double lower = std::min(inRate, outRate);
    const double cutoff = lower * 15.0 / 32.0 / inRate; // cycles per input sample, mid-transition
    const double transition = lower / 16.0 / inRate;
    const double beta = 0.1102 * (kAttenuationDb - 8.7);
    const int length = int(std::ceil((kAttenuationDb - 8.0) / (2.285 * 2.0 * kPi * transition)));
    m_half = length / 2 + 1;
    const int taps = 2 * m_half;
    m_table.assign(size_t(m_up) * size_t(taps), 0.0f);
    const double windowNorm = besselI0(beta);
    for (int p = 0; p < m_up; ++p) {
        float *row = &m_table[size_t(p) * size_t(taps)];
        double sum = 0;
        std::vector<double> h(static_cast<size_t>(taps));
        for (int k = 0; k < taps; ++k) {
            // Tap k weighs the input sample m_half - 1 - k places before the output's position
            // (negative: after it).
            const double t = double(p) / m_up + m_half - 1 - k;
            const double r = t / m_half;
            if (std::abs(r) >= 1.0)
                continue;
            const double x = 2.0 * cutoff * t;
            const double sinc = x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
            h[size_t(k)] = sinc * besselI0(beta * std::sqrt(1.0 - r * r)) / windowNorm;
            sum += h[size_t(k)];
        }
        // Each phase passes a steady level unchanged.
        for (int k = 0; k < taps; ++k)
            row[k] = float(h[size_t(k)] / sum);
    }
    // The sound before the first sample is silence.
    m_input.assign(size_t(m_half - 1), 0.0f);
}

void Resampler::push(const short *samples, size_t count, std::vector<short> &out)
{
    if (m_table.empty()) {
        out.insert(out.end(), samples, samples + count);
        return;
    }
    m_input.insert(m_input.end(), samples, samples + count);
    const size_t taps = size_t(2 * m_half);
    size_t first = 0; // m_input index of the first sample the next output weighs
    while (first + taps <= m_input.size()) {
        const float *row = &m_table[size_t(m_phase) * taps];
        const float *x = &m_input[first];
        float acc = 0.0f;
        for (size_t k = 0; k < taps; ++k)
            acc += row[k] * x[k];
        out.push_back(short(std::clamp(std::lround(acc), -32768L, 32767L)));
        m_phase += m_down;
        first += size_t(m_phase / m_up);
        m_phase %= m_up;
    }
    m_input.erase(m_input.begin(), m_input.begin() + std::ptrdiff_t(std::min(first, m_input.size())));
}

} // namespace platform::agent
