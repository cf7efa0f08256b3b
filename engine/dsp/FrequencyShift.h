#pragma once

#include "engine/dsp/HilbertTransformer.h"

#include <limits>

// Single-sideband frequency shifter: a Hilbert pair mixed with a quadrature
// oscillator. Positive frequencies shift up, negative ones down.
class FrequencyShift
{
public:
    explicit FrequencyShift(float sampleRate);

    // Changes only the increment; the oscillator runs on from its current phase.
    void setFrequency(float hz);

    float processSample(float x);

    HilbertTransformer hilbert;
    float sampleRate;
    double phase = 0.0;
    double phaseIncrement = 0.0;

private:
    // sin and cos of the last phase used. A standing oscillator (0 Hz, which the
    // unshifted path of every tap is) then costs no trigonometry at all.
    double cachedPhase = std::numeric_limits<double>::quiet_NaN();
    double cachedSin = 0.0;
    double cachedCos = 1.0;
};
