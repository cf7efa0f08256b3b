#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Single-precision arithmetic with gradual underflow that holds whatever the
// thread's flush-to-zero and denormals-are-zero settings: float values are
// carried in double, where even the smallest subnormal float is a normal number.
namespace gradualunderflow
{
inline std::uint32_t bitsOf(float x)
{
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Decided on the bits: a comparison would read a subnormal as 0 under denormals-are-zero.
inline bool isSubnormal(float x)
{
    const std::uint32_t bits = bitsOf(x);
    return (bits & 0x7f800000u) == 0u && (bits & 0x007fffffu) != 0u;
}

// The exact value of x. Converting a subnormal float in hardware would give 0
// under denormals-are-zero, so its significand is scaled by hand.
inline double widen(float x)
{
    if (!isSubnormal(x))
        return static_cast<double>(x);
    const double magnitude = static_cast<double>(bitsOf(x) & 0x007fffffu) * 0x1p-149;
    return std::signbit(x) ? -magnitude : magnitude;
}

// x rounded to the nearest float (ties to even), subnormal floats included, returned
// as a double. Below the smallest normal float the grid is 2^-149; the hardware's
// double-to-float conversion would flush there under flush-to-zero.
inline double roundToFloat(double x)
{
    if (!(std::fabs(x) < 0x1p-126))
        return static_cast<double>(static_cast<float>(x));
    return std::rint(x * 0x1p149) * 0x1p-149;
}
} // namespace gradualunderflow
