#pragma once

#include <cstdint>
#include <random>

namespace TMV
{
// Seedable source of uniform single-precision values in [minimum, maximum].
class Random
{
public:
    // A seed of 0 takes one value from std::random_device instead.
    Random(float minimum, float maximum, std::uint32_t seed);

    // One engine step: (maximum - minimum) * (w * 2^-32) + minimum in float.
    float next();

    std::mt19937 engine;
    float minimum;
    float maximum;
};
} // namespace TMV
