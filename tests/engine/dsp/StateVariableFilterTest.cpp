/*
 * Checks StateVariableFilter's high-pass path against double-precision references computed outside
 * the filter. referenceG rebuilds the gain from the filter's own piOverSampleRate, so the tests
 * pin both the exact per-sample recurrence on state1 and state2 and the resulting frequency
 * response. The filter carries its two states from one processHighPass call to the next, so each
 * result depends on call order and on any state a test writes directly.
 */
#include "engine/dsp/StateVariableFilter.h"

#include "tests/engine/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// g computed the documented way, independently of the filter.
double referenceG(float piOverSampleRate, double cutoffHz)
{
    // Uses the filter's stored float value rather than exact pi/48000, so the reference sees the
    // same rounding as the filter.
    const double w = static_cast<double>(piOverSampleRate) * cutoffHz;
    const double w2 = w * w;
    const double w3 = w2 * w;
    const double num = (0.26028726871465285 * w2 - 1.570761257796212 * w) + 0.06984410699721913 * w3;
    const double den =
        ((0.26140984646484844 * w - 1.5707963267948966) + 0.5874359341671258 * w2) - 0.07463401635898298 * w3;
    // The rational expression approximates tan(w): at 1600 Hz and 48 kHz, w = 0.10471975 gives g =
    // 0.10510624, within 1e-5 of tan(w).
    return num / den;
}

TEST(StateVariableFilter, ConstructionAndWarpAt48k)
{
    StateVariableFilter f(48000.0f);
    EXPECT_EQ(f.piOverSampleRate, static_cast<float>(3.141592653589793 / 48000.0));
    EXPECT_EQ(f.state1, 0.0);
    EXPECT_EQ(f.state2, 0.0);
    EXPECT_NEAR(static_cast<double>(f.piOverSampleRate) * 1600.0, 0.10471975, 5e-9);
    const double g = referenceG(f.piOverSampleRate, 1600.0);
    EXPECT_NEAR(g, 0.10510624, 5e-9);
    EXPECT_NEAR(g, std::tan(static_cast<double>(f.piOverSampleRate) * 1600.0), 1e-5);
}

TEST(StateVariableFilter, FollowsTheTopologyPreservingRecurrence)
{
    StateVariableFilter f(48000.0f);
    const double g = referenceG(f.piOverSampleRate, 1600.0);
    const double k = 1.0;
    double s1 = 0.0;
    double s2 = 0.0;
    const double inputs[] = {1.0, 0.0, -0.5, 0.25, 3.0, 0.0, 0.0, -1.0};
    for (int rep = 0; rep < 4; ++rep)
        for (double x : inputs)
        {
            // ASSERT_EQ compares doubles exactly, so these steps must match the filter's operation
            // order bit for bit. Four passes over the inputs let the states build up.
            const double hp = ((x - (g + k) * s1) - s2) / ((g * g + 1.0) + g * k);
            const double old1 = s1;
            s1 = 2.0 * g * hp + old1;
            s2 = 2.0 * g * (g * hp + old1) + s2;
            ASSERT_EQ(f.processHighPass(x, 1600.0, k), hp);
            ASSERT_EQ(f.state1, s1);
            ASSERT_EQ(f.state2, s2);
        }
}

TEST(StateVariableFilter, CutoffChangeTakesEffectAtOnce)
{
    StateVariableFilter a(48000.0f);
    StateVariableFilter b(48000.0f);
    a.processHighPass(1.0, 1600.0, 1.0);
    b.processHighPass(1.0, 1600.0, 1.0);
    const double g = referenceG(a.piOverSampleRate, 400.0);
    // b took the same first sample at 1600 Hz, so its states equal a's. The next output must
    // already use the 400 Hz gain, with no smoothing.
    const double expected = ((0.5 - (g + 1.0) * b.state1) - b.state2) / ((g * g + 1.0) + g * 1.0);
    EXPECT_EQ(a.processHighPass(0.5, 400.0, 1.0), expected);
}

TEST(StateVariableFilter, NaNInputCountsAsZero)
{
    StateVariableFilter f(48000.0f);
    EXPECT_EQ(f.processHighPass(std::numeric_limits<double>::quiet_NaN(), 1600.0, 1.0), 0.0);
    EXPECT_EQ(f.state1, 0.0);
    EXPECT_EQ(f.state2, 0.0);
}

TEST(StateVariableFilter, NaNFirstStateIsReplacedSecondIsKept)
{
    StateVariableFilter f(48000.0f);
    f.state1 = std::numeric_limits<double>::quiet_NaN();
    // The NaN in state1 still reaches the output and, through it, state2. Only state1 itself is
    // replaced by zero.
    EXPECT_TRUE(std::isnan(f.processHighPass(1.0, 1600.0, 1.0)));
    EXPECT_EQ(f.state1, 0.0);
    EXPECT_TRUE(std::isnan(f.state2));
}

struct ResponseCase
{
    double hz;
    double minGain;
    double maxGain;
};

class StateVariableFilterResponse : public ::testing::TestWithParam<ResponseCase>
{
};

TEST_P(StateVariableFilterResponse, HighPassAt1600Hz)
{
    const auto& c = GetParam();
    const double rate = 48000.0;
    const std::size_t settle = 9600;
    // At 48 kHz, 4800 samples hold 10, 160 and 1000 cycles of 100, 1600 and 10000 Hz. The first
    // 9600 samples are skipped so the filter settles.
    const std::size_t window = 4800; // whole cycles of every test frequency
    auto in = dsptest::sine(c.hz, rate, settle + window);
    StateVariableFilter f(static_cast<float>(rate));
    std::vector<float> out(in.size());
    for (std::size_t n = 0; n < in.size(); ++n)
        out[n] = static_cast<float>(f.processHighPass(in[n], 1600.0, 1.0));
    // Second order with Q 1: at 100 Hz the gain falls as (100/1600)^2 = 0.0039, inside the 0.003
    // to 0.0045 bounds.
    const double gain = dsptest::toneAmplitude(out, settle, window, c.hz, rate);
    EXPECT_GE(gain, c.minGain) << c.hz;
    EXPECT_LE(gain, c.maxGain) << c.hz;
}

// Second order, Q 1/k = 1: -48 dB at 100 Hz, unity at cutoff, flat far above it.
INSTANTIATE_TEST_SUITE_P(Frequencies, StateVariableFilterResponse,
                         ::testing::Values(ResponseCase{100.0, 0.003, 0.0045},
                                           ResponseCase{1600.0, 0.97, 1.03},
                                           ResponseCase{10000.0, 0.98, 1.02}));

TEST(StateVariableFilter, BlocksDirectCurrent)
{
    StateVariableFilter f(48000.0f);
    double out = 1.0;
    for (int i = 0; i < 48000; ++i)
        out = f.processHighPass(1.0, 1600.0, 1.0);
    // After one second of constant 1.0, the output must have decayed below 1e-9.
    EXPECT_LT(std::fabs(out), 1e-9);
}
} // namespace
