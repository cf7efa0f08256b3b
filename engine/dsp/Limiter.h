#pragma once

#include <cstdint>
#include <vector>

// Look-ahead peak limiter: a held peak and a one-pole envelope (fast attack,
// slow release) drive gain = threshold / envelope on the input delayed by the
// look-ahead, so the gain falls before a peak leaves the delay.
class Limiter
{
public:
    Limiter(double sampleRate, unsigned ringSizeRequest);

    // One sample in, the limited sample from lookAhead samples ago out.
    float processSample(float x);

    // Samples by which processSample delays the signal.
    unsigned getLatency() const;

    float attackCoefficient;
    float releaseCoefficient;
    float envelope;
    double threshold;
    double heldPeak;
    std::uint32_t lookAhead;
    std::uint32_t holdCounter = 0;
    std::uint32_t writePosition = 0;
    std::uint32_t ringSize;
    std::vector<float> ring;
};
