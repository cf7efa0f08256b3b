/*
 * Turns a fractional delay behind the write index into a wrapped position and linearly blends the
 * two samples on either side of it.
 */
#include "engine/dsp/CircularRead.h"

#include <cmath>

float circularPosition(int length, int writePosition, float delay)
{
    const float l = static_cast<float>(length);
    float r = static_cast<float>(writePosition) - delay;
    if (r < 0.0f)
        r += l;
    if (r >= l)
        r -= l;
    return r;
}

float readCircular(const std::vector<float>& buffer, int length, int writePosition, float delay)
{
    if (length < 1)
        return 0.0f;

    const float l = static_cast<float>(length);
    const float r = circularPosition(length, writePosition, delay);
    const float fraction = r - std::floor(r);

    // Example: length 8, writePosition 2, delay 3.5 gives r 6.5, fraction 0.5, i0 6 and i1 7; at r
    // 7.5, n is 8.5 and wrapIndex folds index 8 back to 0.
    float n = r + 1.0f;
    if (n < 0.0f)
        n += l;
    const int i1 = wrapIndex(static_cast<int>(n), length);
    const int i0 = wrapIndex(static_cast<int>(r < 0.0f ? r + l : r), length);

    const float* samples = buffer.data();
    return (samples[i1] - samples[i0]) * fraction + samples[i0];
}
