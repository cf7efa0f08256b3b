#pragma once

#include <vector>

// Linear-interpolated read of a circular buffer `delay` samples behind
// `writePosition`, all in single precision. Shared by the delay lines.
float readCircular(const std::vector<float>& buffer, int length, int writePosition, float delay);

// Position `delay` samples behind `writePosition`, wrapped once into [0, length).
float circularPosition(int length, int writePosition, float delay);

// index mod length for an index that should already lie in [0, length]; anything
// outside (only reachable through corrupted state) is folded back in range.
inline int wrapIndex(int index, int length)
{
    if (static_cast<unsigned>(index) < static_cast<unsigned>(length))
        return index;
    index %= length;
    return index < 0 ? index + length : index;
}
