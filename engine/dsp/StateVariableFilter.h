#pragma once

#include <limits>

// Two-state topology-preserving filter; only the high-pass output is used.
class StateVariableFilter
{
public:
    explicit StateVariableFilter(float sampleRate);

    // One sample through the filter; a NaN input counts as 0.
    double processHighPass(double input, double cutoffHz, double damping);

    float piOverSampleRate;
    double state1 = 0.0;
    double state2 = 0.0;

private:
    // The tan() approximation depends only on these two values, which stay the
    // same from sample to sample; it is recomputed only when either changes.
    float cachedPiOverSampleRate = 0.0f;
    double cachedCutoffHz = std::numeric_limits<double>::quiet_NaN();
    double cachedG = 0.0;
};
