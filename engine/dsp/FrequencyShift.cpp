/*
 * Shifts a signal's spectrum by mixing the Hilbert pair with the cosine and sine of a running
 * phase, and recomputes the trigonometry only when the phase has moved.
 */
#include "engine/dsp/FrequencyShift.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr double twoPi = 6.283185307179586;

// Zero, subnormal, infinite and NaN values all become 0, so the phase and its increment stay
// finite.
double normalOrZero(double value)
{
    return std::isnormal(value) ? value : 0.0;
}
bool sameBits(double a, double b)
{
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}
} // namespace

FrequencyShift::FrequencyShift(float sampleRate_)
    : sampleRate(sampleRate_),
      phaseIncrement(normalOrZero((100.0 / static_cast<double>(sampleRate_)) * twoPi))
{
}

void FrequencyShift::setFrequency(float hz)
{
    phaseIncrement = normalOrZero((static_cast<double>(hz) / static_cast<double>(sampleRate)) * twoPi);
}

float FrequencyShift::processSample(float x)
{
    const auto [d, u] = hilbert.process(x);

    // Compared on the bits, so the NaN start value forces the computation on the first sample.
    if (!sameBits(phase, cachedPhase))
    {
        cachedSin = std::sin(phase);
        cachedCos = std::cos(phase);
        cachedPhase = phase;
    }
    const double s = cachedSin;
    const double c = cachedCos;

    phase += phaseIncrement;
    if (phase >= twoPi)
        phase -= twoPi;
    if (phase < 0.0)
        phase += twoPi;
    phase = normalOrZero(phase);

    return static_cast<float>(static_cast<double>(u) * c - static_cast<double>(d) * s);
}
