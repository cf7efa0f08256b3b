/*
 * A delay line read at a glided delay; reset() jumps the glide to its target and zeroes the span
 * between that read position and the write index, so old audio cannot come back on the next reads.
 */
#include "engine/dsp/BasicDelay.h"

#include "engine/dsp/CircularRead.h"

#include <algorithm>

BasicDelay::BasicDelay(int length_) : length(length_), buffer(static_cast<std::size_t>(length_), 0.0f)
{
    setDelay(length);
    delaySmoother.reset();
}

void BasicDelay::setDelay(int samples)
{
    if (samples >= 0 && samples < length)
        delaySmoother.setTarget(static_cast<float>(samples));
}

float BasicDelay::read()
{
    const float delay = delaySmoother.getNextValue();
    return readCircular(buffer, length, writePosition, delay);
}

void BasicDelay::reset()
{
    delaySmoother.reset();
    if (length < 1)
        return;

    // Example: length 8, writePosition 5, delay 2 gives start 3 and clears 3 and 4; delay 6 wraps
    // to start 7 and clears 0 to 4 and 7.
    const int i = static_cast<int>(circularPosition(length, writePosition, delaySmoother.current));
    // The wrap leaves i in [0, length]; clamp so odd delays cannot reach outside the buffer.
    const int start = std::clamp(i, 0, length);
    auto begin = buffer.begin();
    if (start < writePosition)
    {
        std::fill(begin + start, begin + writePosition, 0.0f);
    }
    else if (start > writePosition)
    {
        std::fill(begin, begin + writePosition, 0.0f);
        std::fill(begin + start, buffer.end(), 0.0f);
    }
}
