#pragma once

#include "engine/dsp/ParameterSmoother.h"

#include <vector>

// Circular delay line read with linear interpolation at a smoothed delay.
// The owner stores a sample at buffer[writePosition], calls read(), then
// advances writePosition (wrapping at length); a delay of 0 returns the sample
// just stored.
class BasicDelay
{
public:
    explicit BasicDelay(int length);

    // Accepted only for 0 <= samples < length; other values keep the old delay.
    void setDelay(int samples);

    // Advances the delay smoother one sample and returns the interpolated sample.
    float read();

    // Jumps the delay to its target and clears what the next reads would return.
    void reset();

    int length;
    std::vector<float> buffer;
    int writePosition = 0;
    ParameterSmoother<float> delaySmoother;
};
