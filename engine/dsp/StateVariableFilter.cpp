/*
 * Runs a two-state high-pass filter whose gain g approximates tan(pi * cutoff / sampleRate),
 * recomputing g only when the cutoff or the rate changes.
 */
#include "engine/dsp/StateVariableFilter.h"

#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;

// Rational approximation of tan(w).
double warpedGain(double w)
{
    const double w2 = w * w;
    const double w3 = w2 * w;
    const double num = (0.26028726871465285 * w2 - 1.570761257796212 * w) + 0.06984410699721913 * w3;
    const double den =
        ((0.26140984646484844 * w - 1.5707963267948966) + 0.5874359341671258 * w2) - 0.07463401635898298 * w3;
    return num / den;
}
} // namespace

StateVariableFilter::StateVariableFilter(float sampleRate)
    : piOverSampleRate(static_cast<float>(pi / static_cast<double>(sampleRate)))
{
}

double StateVariableFilter::processHighPass(double input, double cutoffHz, double damping)
{
    const double x = std::isnan(input) ? 0.0 : input;

    // Bitwise-equal inputs give a bitwise-equal g; NaN cutoffs never match and are recomputed.
    if (!(cutoffHz == cachedCutoffHz && piOverSampleRate == cachedPiOverSampleRate))
    {
        // Example: 1000 Hz at 48000 Hz gives w about 0.0654 and g just above it.
        cachedG = warpedGain(static_cast<double>(piOverSampleRate) * cutoffHz);
        cachedCutoffHz = cutoffHz;
        cachedPiOverSampleRate = piOverSampleRate;
    }
    const double g = cachedG;
    const double k = damping;

    const double hp = ((x - (g + k) * state1) - state2) / ((g * g + 1.0) + g * k);
    // state1 is overwritten before the state2 update needs its old value, so it is saved first.
    const double oldState1 = state1;
    const double twoG = 2.0 * g;
    state1 = twoG * hp + oldState1;
    state2 = twoG * (g * hp + oldState1) + state2;
    if (std::isnan(state1))
        state1 = 0.0;
    return hp;
}
