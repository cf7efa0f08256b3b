/*
 * Sets up one tap's delay line, feedback smoother and high-pass filter, and reads the line at a
 * delay smoothed in double precision.
 */
#include "engine/dsp/FractionalDelayWithFeedback.h"

#include "engine/dsp/CircularRead.h"

FractionalDelayWithFeedback::FractionalDelayWithFeedback(float sampleRate_, int maximumDelay)
    : sampleRate(sampleRate_), delaySamples(maximumDelay), length(maximumDelay),
      buffer(static_cast<std::size_t>(maximumDelay), 0.0f), filter(sampleRate_),
      feedbackFunction([](float x) { return x; })
{
    // A 20 ms feedback glide: at 48000 Hz that is 960 samples and a coefficient of 1 - e^(-1/960).
    feedbackSmoother.coefficient =
        smoothingCoefficient(smoothingLength(static_cast<double>(sampleRate), 0.02f));
    setDelay(maximumDelay);
    delaySmoother.reset();
}

void FractionalDelayWithFeedback::setDelay(int samples)
{
    if (samples >= 0 && samples < length)
    {
        delaySamples = samples;
        delaySmoother.setTarget(static_cast<double>(static_cast<float>(samples)));
    }
}

float FractionalDelayWithFeedback::read()
{
    // Only the smoothed delay is narrowed to float; the interpolation itself runs in single
    // precision.
    const float delay = static_cast<float>(delaySmoother.getNextValue());
    return readCircular(buffer, length, writePosition, delay);
}
