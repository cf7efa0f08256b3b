// A smoother's glide must not depend on the floating-point mode of the calling
// thread: hosts run audio with flush-to-zero and denormals-are-zero, and the
// step that ends a glide decides when the random Shift Styles draw.
#include "engine/dsp/ParameterSmoother.h"
#include "support/FloatingPointMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using fpmode::Mode;

// The step written out as plain arithmetic: what the language gives with
// gradual underflow, the reference every mode must match.
struct PlainSmoother
{
    float current;
    float coefficient;
    float target;

    // Returns early at rest. It flushes a subnormal result by an explicit magnitude test rather
    // than relying on hardware flags. If the step did not change the value, it lands on the
    // target.
    float getNextValue()
    {
        if (current == target)
            return current;
        const float previous = current;
        float next = (target - current) * coefficient + current;
        current = next;
        if (next != 0.0f && std::fabs(next) < std::numeric_limits<float>::min())
            current = next = 0.0f;
        if (next == previous)
        {
            current = target;
            return target;
        }
        return next;
    }
};

// memcpy reads the float's bit pattern without violating aliasing rules.
std::uint32_t bits(float x)
{
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Equality as IEEE defines it, decided on the bits: under denormals-are-zero the
// hardware would call a subnormal target equal to 0.
bool sameValue(float a, float b)
{
    // Masking the sign bit leaves the magnitude. Any pattern above infinity's is a NaN, and +0 and
    // −0 compare equal.
    const std::uint32_t magnitudeA = bits(a) & 0x7fffffffu;
    const std::uint32_t magnitudeB = bits(b) & 0x7fffffffu;
    if (magnitudeA > 0x7f800000u || magnitudeB > 0x7f800000u)
        return false; // NaN
    return bits(a) == bits(b) || (magnitudeA == 0u && magnitudeB == 0u);
}

struct Glide
{
    std::vector<float> values;
    // Stays −1 when the target is not reached within maximumSteps.
    long arrival = -1; // first sample on which current equals target
};

// The smoother is taken by value, so each glide starts from the caller's state. The loop ends on
// the first step whose current matches the target by bits.
template <typename Smoother> Glide glide(Smoother s, long maximumSteps)
{
    Glide g;
    for (long i = 0; i < maximumSteps; ++i)
    {
        g.values.push_back(s.getNextValue());
        if (sameValue(s.current, s.target))
        {
            g.arrival = i + 1;
            break;
        }
    }
    return g;
}

Glide plainGlide(Mode mode, float from, float to, float coefficient, long maximumSteps)
{
    Glide g;
    // The glide is computed inside fpmode::runOnThread, under the requested floating-point mode.
    fpmode::runOnThread(mode, [&] { g = glide(PlainSmoother{from, coefficient, to}, maximumSteps); });
    return g;
}

Glide smootherGlide(Mode mode, float from, float to, float coefficient, long maximumSteps)
{
    // snap is cleared so the glide starts at `from` instead of jumping to the target.
    ParameterSmoother<float> s;
    s.snap = false;
    s.current = from;
    s.target = to;
    s.coefficient = coefficient;
    Glide g;
    fpmode::runOnThread(mode, [&] { g = glide(s, maximumSteps); });
    return g;
}

class SmootherInEveryMode : public ::testing::TestWithParam<Mode>
{
protected:
    void SetUp() override
    {
        if (!fpmode::supported)
            GTEST_SKIP() << "no way to set the floating-point mode on this processor";
    }
};

TEST_P(SmootherInEveryMode, GlideFromThousandToZeroEndsOnTheIeeeSample)
{
    // The coefficient is about 1/2040, so each step shrinks the gap by about 0.99951. Falling from
    // 1000 to the smallest normal float takes about ln(8.5e40) × 2040 ≈ 192000 steps.
    const float coefficient = smoothingCoefficient(2040);
    const Glide reference = plainGlide(Mode::ieee, 1000.0f, 0.0f, coefficient, 400000);
    ASSERT_GT(reference.arrival, 190000) << "gradual underflow carries the glide into the subnormal range";
    ASSERT_LT(reference.arrival, 195000);

    // The smoother must match the IEEE reference in every mode, both in arrival and in the bits of
    // every sample.
    const Glide g = smootherGlide(GetParam(), 1000.0f, 0.0f, coefficient, 400000);
    EXPECT_EQ(g.arrival, reference.arrival);
    ASSERT_EQ(g.values.size(), reference.values.size());
    for (std::size_t i = 0; i < g.values.size(); ++i)
        ASSERT_EQ(bits(g.values[i]), bits(reference.values[i])) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Modes, SmootherInEveryMode,
                         ::testing::Values(Mode::ieee, Mode::flushToZero, Mode::denormalsAreZero, Mode::both),
                         [](const auto& info) { return std::string(fpmode::name(info.param)); });

TEST(SmootherFloatingPointMode, PlainArithmeticUnderFlushToZeroEndsTheGlideEarly)
{
    // Shows that the modes are really set: the very formula the smoother must
    // honour loses the last stretch of the glide to flush-to-zero.
    if (!fpmode::supported)
        GTEST_SKIP();
    // Under flush-to-zero, the product (0 − current)·coefficient underflows once current drops
    // below about 2040 × the smallest normal. The step then leaves the value unchanged and the
    // glide snaps to 0, about ln(2040) × 2040 ≈ 15500 steps early.
    const float coefficient = smoothingCoefficient(2040);
    const long ieee = plainGlide(Mode::ieee, 1000.0f, 0.0f, coefficient, 400000).arrival;
    const long flushed = plainGlide(Mode::both, 1000.0f, 0.0f, coefficient, 400000).arrival;
    EXPECT_GT(ieee - flushed, 14000);
}

// Many short glides around the smallest normal float, subnormal starts and
// targets among them, step by step against the plain formula.
TEST(SmootherFloatingPointMode, GlidesNearTheSubnormalRangeMatchIeeeStepForStep)
{
    if (!fpmode::supported)
        GTEST_SKIP();
    const float smallest = std::numeric_limits<float>::min();
    const float denormMin = std::numeric_limits<float>::denorm_min();
    std::mt19937 random(7u);
    std::uniform_real_distribution<float> scale(-40.0f, 20.0f);
    // Scales the smallest normal by 2^[−40, 20) with a random sign. Negative exponents give
    // subnormals, and the lowest ones round to zero.
    auto tiny = [&]
    {
        const float magnitude = smallest * std::exp2(scale(random));
        return (random() & 1u) ? magnitude : -magnitude;
    };
    // The coefficients range from 1 (a single step) down to a 40000-sample length, plus an exact
    // half.
    const float coefficients[] = {smoothingCoefficient(1),     smoothingCoefficient(2),
                                  smoothingCoefficient(479),   smoothingCoefficient(2040),
                                  smoothingCoefficient(40000), 0.5f};

    struct Case
    {
        float from, to, coefficient;
    };
    std::vector<Case> cases = {
        {1.0f, 0.0f, coefficients[3]},
        {-250.0f, 0.0f, coefficients[2]},
        {smallest, 0.0f, 0.5f},
        {denormMin, 0.0f, 0.5f},
        {0.0f, 3.0f * denormMin, 0.5f},
        {0.0f, -smallest * 0.75f, coefficients[3]},
        {smallest * 0.5f, smallest * 2.0f, 0.5f},
        {-smallest, smallest, coefficients[1]},
    };
    // Every third case targets 0, and the coefficients cycle through all six.
    for (int i = 0; i < 400; ++i)
        cases.push_back(
            {tiny(), (i % 3 == 0) ? 0.0f : tiny(), coefficients[static_cast<std::size_t>(i) % 6]});

    for (const auto& c : cases)
    {
        const Glide reference = plainGlide(Mode::ieee, c.from, c.to, c.coefficient, 2000000);
        // Only Mode::both is compared, with flush-to-zero and denormals-are-zero both on.
        const Glide g = smootherGlide(Mode::both, c.from, c.to, c.coefficient, 2000000);
        ASSERT_EQ(g.arrival, reference.arrival) << c.from << " -> " << c.to << " by " << c.coefficient;
        for (std::size_t i = 0; i < g.values.size(); ++i)
            ASSERT_EQ(bits(g.values[i]), bits(reference.values[i]))
                << c.from << " -> " << c.to << " by " << c.coefficient << ", sample " << i;
    }
}

TEST(SmootherFloatingPointMode, DelayGlidesInDoublePrecisionDoNotDependOnTheMode)
{
    if (!fpmode::supported)
        GTEST_SKIP();
    // The coefficient from the 4800-sample length is widened to double. These endpoints keep every
    // step far from double's subnormal range.
    const double coefficient = static_cast<double>(smoothingCoefficient(4800));
    for (const auto& glideEnds : {std::pair{0.0, 31066.0}, std::pair{155330.0, 1.0}, std::pair{60.0, 61.0}})
    {
        const double from = glideEnds.first;
        const double to = glideEnds.second;
        // runs[0] collects the IEEE glide and runs[1] the glide with both flags set.
        std::vector<double> runs[2];
        int r = 0;
        for (Mode mode : {Mode::ieee, Mode::both})
        {
            fpmode::runOnThread(mode,
                                [&]
                                {
                                    ParameterSmoother<double> s;
                                    s.snap = false;
                                    s.current = from;
                                    s.target = to;
                                    s.coefficient = coefficient;
                                    // The loop depends on the glide ending exactly on the target.
                                    while (s.current != s.target)
                                        runs[r].push_back(s.getNextValue());
                                });
            ++r;
        }
        EXPECT_EQ(runs[0], runs[1]) << from << " -> " << to;
        // Guards against both runs being trivially equal because neither took a step.
        EXPECT_FALSE(runs[0].empty());
    }
}
} // namespace
