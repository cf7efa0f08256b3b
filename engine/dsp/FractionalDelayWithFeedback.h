#pragma once

#include "engine/dsp/ParameterSmoother.h"
#include "engine/dsp/StateVariableFilter.h"

#include <functional>
#include <vector>

// One delay tap: a circular delay line read at a double-precision smoothed
// delay, plus the state of the tap's feedback loop. The per-sample cycle
// (feedback, filter, clip, store, read, advance) is run by the owner.
class FractionalDelayWithFeedback
{
public:
    FractionalDelayWithFeedback(float sampleRate, int maximumDelay);

    // Accepted only for 0 <= samples < length; other values keep the old delay.
    void setDelay(int samples);

    // Advances the delay smoother one sample and returns the interpolated sample.
    float read();

    float sampleRate;
    int delaySamples;
    int length;
    std::vector<float> buffer;
    int writePosition = 0;
    ParameterSmoother<double> delaySmoother;
    float lastOutput = 0.0f;
    ParameterSmoother<float> feedbackSmoother;
    StateVariableFilter filter;
    std::function<float(float)> feedbackFunction;
};
