/*
 * Builds a look-ahead limiter from the sample rate and a ring size, then per sample holds a peak
 * of at least the threshold, glides an envelope towards it and scales the sample leaving the ring
 * by threshold / envelope.
 */
#include "engine/dsp/Limiter.h"

#include <algorithm>
#include <cmath>

namespace
{
std::uint32_t nextPowerOfTwo(std::uint32_t request)
{
    // Rounds up to a power of two: 1000 gives 1024, 1024 stays 1024, and 0 wraps through
    // 0xffffffff to 0.
    std::uint32_t r = request - 1u;
    r |= r >> 1;
    r |= r >> 2;
    r |= r >> 4;
    r |= r >> 8;
    r |= r >> 16;
    return r + 1u;
}

std::uint32_t lookAheadSamples(double sampleRate)
{
    // At 48000 Hz this gives 48 samples, 1 ms with the time held in float.
    const double samples = sampleRate * static_cast<double>(0.001f);
    // Keeps absurd or NaN rates away from an undefined conversion.
    if (!(samples >= 0.0))
        return 0u;
    if (!(samples < 4294967296.0))
        return 0xffffffffu;
    return static_cast<std::uint32_t>(samples);
}
} // namespace

Limiter::Limiter(double sampleRate, unsigned ringSizeRequest)
{
    const float h = static_cast<float>(sampleRate) * 0.5f;
    // At 48000 Hz h is 24000, giving an attack coefficient near 0.041 and a release near 0.0028.
    attackCoefficient = 1.0f - std::exp(-1000.0f / h);
    releaseCoefficient = 1.0f - std::exp(-66.666664f / h);
    // About 0.841, that is -1.5 dB, rounded to float.
    threshold = static_cast<double>(static_cast<float>(std::pow(10.0, -0.075)));
    envelope = static_cast<float>(threshold);
    heldPeak = threshold;
    lookAhead = lookAheadSamples(sampleRate);
    ringSize = nextPowerOfTwo(ringSizeRequest);
    ring.assign(ringSize, 0.0f);
}

float Limiter::processSample(float x)
{
    // An empty ring has nothing to delay through (never built by the processor).
    if (ringSize == 0u)
        return 0.0f;

    const float a = std::fabs(x);
    float p = a;
    if (threshold > static_cast<double>(a))
        p = static_cast<float>(threshold);

    // A peak is held for lookAhead + 1 samples unless a larger one replaces it first.
    if (holdCounter > lookAhead || static_cast<double>(p) > heldPeak)
    {
        heldPeak = p;
        holdCounter = 0;
    }
    holdCounter += 1u;

    const float hp = static_cast<float>(heldPeak);
    float e = envelope;
    if (std::fabs(hp - e) < 0.01f)
        e = hp;
    const float k = hp > e ? attackCoefficient : releaseCoefficient;
    envelope = (hp - e) * k + e;

    const std::uint32_t mask = ringSize - 1u;
    // Read before write: with ringSize 64 and lookAhead 48 this is the sample stored 48 calls ago.
    const float delayed = ring[(writePosition - lookAhead) & mask];
    ring[writePosition & mask] = x;
    writePosition = (writePosition + 1u) & mask;

    const float gain = std::min(1.0f, static_cast<float>(threshold / static_cast<double>(envelope)));
    return static_cast<float>(static_cast<double>(gain) * static_cast<double>(delayed));
}

unsigned Limiter::getLatency() const
{
    return std::min(ringSize, lookAhead);
}
