#include "engine/dsp/ParameterSmoother.h"

float smoothingCoefficient(int lengthInSamples)
{
    if (lengthInSamples < 1)
        return 1.0f;
    return static_cast<float>(1.0 - std::exp(-1.0 / static_cast<double>(lengthInSamples)));
}

int smoothingLength(double sampleRate, float seconds)
{
    const double samples = sampleRate * static_cast<double>(seconds);
    // Out-of-range products (absurd rates, NaN) must not reach the int conversion.
    if (!(samples > -2147483648.0))
        return 0;
    if (!(samples < 2147483648.0))
        return std::numeric_limits<int>::max();
    return static_cast<int>(samples);
}
