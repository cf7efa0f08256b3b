#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dsptest
{
constexpr double twoPi = 6.283185307179586;

// Distance in representable floats between a and b (0 when equal).
inline std::int64_t ulpDistance(float a, float b)
{
    auto ordered = [](float f)
    {
        std::int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? static_cast<std::int64_t>(INT32_MIN) - i : static_cast<std::int64_t>(i);
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// Single-bin DFT of samples [start, start + count) at `hz`.
inline std::complex<double> bin(const std::vector<float>& x, std::size_t start, std::size_t count, double hz,
                                double sampleRate)
{
    std::complex<double> sum = 0.0;
    for (std::size_t n = 0; n < count; ++n)
    {
        const double angle = twoPi * hz * static_cast<double>(n) / sampleRate;
        sum += static_cast<double>(x[start + n]) * std::complex<double>(std::cos(angle), -std::sin(angle));
    }
    return sum;
}

// Amplitude of the sine at `hz` in the window (exact for whole numbers of cycles).
inline double toneAmplitude(const std::vector<float>& x, std::size_t start, std::size_t count, double hz,
                            double sampleRate)
{
    return 2.0 * std::abs(bin(x, start, count, hz, sampleRate)) / static_cast<double>(count);
}

inline std::vector<float> sine(double hz, double sampleRate, std::size_t count, double amplitude = 1.0)
{
    std::vector<float> out(count);
    for (std::size_t n = 0; n < count; ++n)
        out[n] = static_cast<float>(amplitude * std::sin(twoPi * hz * static_cast<double>(n) / sampleRate));
    return out;
}

inline double toDecibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}
} // namespace dsptest
