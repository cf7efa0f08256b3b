/*
 * Tests ParameterSmoother<T> for float and double, and the two helpers that turn a time into a
 * step count and a step count into a coefficient. Each getNextValue moves current by (target −
 * current)·coefficient. A step that no longer changes the value lands exactly on target, and a
 * subnormal result becomes +0. While snap is set, setTarget also moves current. The first
 * getNextValue clears snap, and reset moves current to target and sets snap again.
 */
#include "engine/dsp/ParameterSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
template <typename T> class ParameterSmootherTest : public ::testing::Test
{
};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ParameterSmootherTest, Precisions, );

TYPED_TEST(ParameterSmootherTest, DefaultIsSnappingAtZeroWithCoefficientOne)
{
    ParameterSmoother<TypeParam> s;
    EXPECT_EQ(s.current, TypeParam(0));
    EXPECT_EQ(s.coefficient, TypeParam(1));
    EXPECT_EQ(s.target, TypeParam(0));
    EXPECT_TRUE(s.snap);
}

// The first getNextValue clears snap. With coefficient 1 the next step gives (target − 0)·1 + 0,
// which is exactly the target.
TYPED_TEST(ParameterSmootherTest, CoefficientOneReachesAnyTargetInOneStep)
{
    for (TypeParam target : {TypeParam(1), TypeParam(-3.5), TypeParam(1e6), TypeParam(1e-3)})
    {
        ParameterSmoother<TypeParam> s;
        s.getNextValue(); // clears snap, so setTarget does not move current
        s.setTarget(target);
        EXPECT_EQ(s.current, TypeParam(0));
        EXPECT_EQ(s.getNextValue(), target);
        EXPECT_EQ(s.current, target);
    }
}

// Each step halves the gap: 0.5, 0.75, and so on. After `digits` steps the gap is one unit in the
// last place, and the next step must return exactly 1 and stay there.
TYPED_TEST(ParameterSmootherTest, HalvingGlideEndsExactlyOnTarget)
{
    ParameterSmoother<TypeParam> s;
    s.coefficient = TypeParam(0.5);
    s.snap = false;
    s.target = TypeParam(1);

    // 1 - 2^-k while representable, then exactly 1 once a step stops changing the value.
    const int mantissaBits = std::numeric_limits<TypeParam>::digits;
    for (int k = 1; k <= mantissaBits; ++k)
        ASSERT_EQ(s.getNextValue(), TypeParam(1) - std::ldexp(TypeParam(1), -k)) << "step " << k;
    EXPECT_EQ(s.getNextValue(), TypeParam(1));
    EXPECT_EQ(s.current, s.target);
    EXPECT_EQ(s.getNextValue(), TypeParam(1));
}

// The target is one ulp above 1. A quarter of that ulp added to 1 rounds back to 1, so the
// unchanged value is replaced by the target.
TYPED_TEST(ParameterSmootherTest, StepTooSmallToMoveLandsOnTarget)
{
    ParameterSmoother<TypeParam> s;
    s.snap = false;
    s.current = TypeParam(1);
    s.target = std::nextafter(TypeParam(1), TypeParam(2));
    s.coefficient = TypeParam(0.25);
    EXPECT_EQ(s.getNextValue(), s.target);
    EXPECT_EQ(s.current, s.target);
}

// When current already equals target, getNextValue returns at once and changes nothing but snap.
TYPED_TEST(ParameterSmootherTest, AtRestReturnsValueAndOnlyClearsSnap)
{
    ParameterSmoother<TypeParam> s;
    s.current = s.target = TypeParam(2.5);
    s.coefficient = TypeParam(0.1);
    EXPECT_EQ(s.getNextValue(), TypeParam(2.5));
    EXPECT_FALSE(s.snap);
    EXPECT_EQ(s.current, TypeParam(2.5));
    EXPECT_EQ(s.target, TypeParam(2.5));
    EXPECT_EQ(s.coefficient, TypeParam(0.1));
}

// 5 and 6 move current while snap is set. After getNextValue, 7 only moves the target, and reset
// carries current up to 7.
TYPED_TEST(ParameterSmootherTest, SnapTakesFirstTargetOnlyUntilNextValue)
{
    ParameterSmoother<TypeParam> s;
    s.coefficient = TypeParam(0.5);
    s.setTarget(TypeParam(5));
    EXPECT_EQ(s.current, TypeParam(5));
    EXPECT_TRUE(s.snap) << "setTarget leaves the flag alone";
    s.setTarget(TypeParam(6));
    EXPECT_EQ(s.current, TypeParam(6));
    s.getNextValue();
    s.setTarget(TypeParam(7));
    EXPECT_EQ(s.current, TypeParam(6));

    s.reset();
    EXPECT_TRUE(s.snap);
    EXPECT_EQ(s.current, TypeParam(7));
    s.setTarget(TypeParam(-1));
    EXPECT_EQ(s.current, TypeParam(-1));
}

// 1.5 × smallest normal halved toward 0 gives 0.75 × smallest normal, which is subnormal. It must
// become +0, with no sign left over even from the negative start.
TYPED_TEST(ParameterSmootherTest, SubnormalStepIsFlushedToZero)
{
    const TypeParam smallestNormal = std::numeric_limits<TypeParam>::min();
    for (TypeParam sign : {TypeParam(1), TypeParam(-1)})
    {
        ParameterSmoother<TypeParam> s;
        s.snap = false;
        s.coefficient = TypeParam(0.5);
        s.current = sign * smallestNormal * TypeParam(1.5);
        s.target = TypeParam(0);
        const TypeParam v = s.getNextValue(); // 0.75 * smallest normal: subnormal
        EXPECT_EQ(v, TypeParam(0));
        EXPECT_EQ(s.current, TypeParam(0));
        EXPECT_FALSE(std::signbit(s.current));
    }
}

// Every comparison with NaN is false, so current becomes NaN and never counts as arrived.
TYPED_TEST(ParameterSmootherTest, NaNTargetIsNeverReached)
{
    ParameterSmoother<TypeParam> s;
    s.snap = false;
    s.target = std::numeric_limits<TypeParam>::quiet_NaN();
    EXPECT_TRUE(std::isnan(s.getNextValue()));
    EXPECT_TRUE(std::isnan(s.getNextValue()));
    EXPECT_FALSE(s.current == s.target);
}

// A length of zero or less gives coefficient 1, which reaches the target in one step.
TEST(SmoothingCoefficient, LengthsBelowOneGiveOne)
{
    for (int n : {0, -1, -1000})
        EXPECT_EQ(smoothingCoefficient(n), 1.0f) << n;
}

// 1 − exp(−1/n) is computed in double and rounded once; n = 1 gives 1 − e⁻¹ ≈ 0.63212.
TEST(SmoothingCoefficient, IsDoubleExpRoundedOnceToFloat)
{
    EXPECT_EQ(smoothingCoefficient(1), 0.63212055f);
    for (int n : {1, 2, 440, 479, 881, 959, 1874, 2040, 2400, 4800, 9600})
        EXPECT_EQ(smoothingCoefficient(n), static_cast<float>(1.0 - std::exp(-1.0 / n))) << n;
    // The single-precision path would differ for this length.
    EXPECT_NE(smoothingCoefficient(2040), 1.0f - std::exp(-1.0f / 2040.0f));
}

struct LengthCase
{
    float seconds;
    int at44k1;
    int at48k;
    int at96k;
};

class SmoothingLength : public ::testing::TestWithParam<LengthCase>
{
};

// The float time is widened and multiplied by the rate, then truncated. 0.01f lies just below
// 0.01, so 48000 × it is just under 480 and gives 479. 0.1f lies just above 0.1, so it gives
// exactly 4800.
TEST_P(SmoothingLength, TruncatesWidenedSinglePrecisionTime)
{
    const auto& c = GetParam();
    EXPECT_EQ(smoothingLength(44100.0, c.seconds), c.at44k1);
    EXPECT_EQ(smoothingLength(48000.0, c.seconds), c.at48k);
    EXPECT_EQ(smoothingLength(96000.0, c.seconds), c.at96k);
}

INSTANTIATE_TEST_SUITE_P(ChainTimes, SmoothingLength,
                         ::testing::Values(LengthCase{0.01f, 440, 479, 959},
                                           LengthCase{0.1f, 4410, 4800, 9600},
                                           LengthCase{0.05f, 2205, 2400, 4800},
                                           LengthCase{0.0425f, 1874, 2040, 4080},
                                           LengthCase{0.02f, 881, 959, 1919}));

// A NaN rate gives 0, an overflowing product clamps to the largest int, and a zero rate gives 0.
TEST(SmoothingLengthLimits, AbsurdProductsDoNotOverflow)
{
    EXPECT_EQ(smoothingLength(std::numeric_limits<double>::quiet_NaN(), 0.01f), 0);
    EXPECT_EQ(smoothingLength(1e300, 1.0f), std::numeric_limits<int>::max());
    EXPECT_EQ(smoothingLength(0.0, 0.01f), 0);
}
} // namespace
