/*
 * Draws uniform floats from a Mersenne Twister seeded with the given value, or from
 * std::random_device when the seed is 0, so a nonzero seed always repeats its sequence.
 */
#include "engine/dsp/Random.h"

namespace TMV
{
Random::Random(float minimum_, float maximum_, std::uint32_t seed) : minimum(minimum_), maximum(maximum_)
{
    if (seed != 0u)
    {
        engine.seed(seed);
    }
    else
    {
        std::random_device device;
        engine.seed(device());
    }
}

float Random::next()
{
    const auto w = static_cast<std::uint32_t>(engine());
    // Rounds to nearest: the 128 largest outputs give exactly 1.
    const float u = static_cast<float>(w) * 0x1p-32f;
    return (maximum - minimum) * u + minimum;
}
} // namespace TMV
