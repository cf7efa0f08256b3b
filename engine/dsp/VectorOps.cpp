/*
 * Copies and zeroes float blocks, ignoring non-positive counts and null pointers.
 */
#include "engine/dsp/VectorOps.h"

#include <cstddef>
#include <cstring>

void copyFloats(int count, const float* source, float* destination)
{
    if (count <= 0 || source == nullptr || destination == nullptr)
        return;
    // memmove, so overlapping source and destination ranges still copy correctly.
    std::memmove(destination, source, static_cast<std::size_t>(count) * sizeof(float));
}

void zeroFloats(int count, float* destination)
{
    if (count <= 0 || destination == nullptr)
        return;
    // All-zero bits are +0.0f.
    std::memset(destination, 0, static_cast<std::size_t>(count) * sizeof(float));
}
