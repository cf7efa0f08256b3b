/*
 * Tests BasicDelay and FractionalDelayWithFeedback through the fields they share: a circular
 * buffer, a write position, and a smoother holding the delay in samples. cycle reproduces the
 * owner's per-sample order, so a delay of 0 returns the sample just stored and a delay of d
 * returns the one stored d cycles earlier. The tests cover the state after construction, the
 * accepted range of setDelay, how reset clears the samples the next reads would hit, smoothing of
 * a new delay, and fractional reads. The half-sample case runs on both types through a typed test.
 */
#include "engine/dsp/BasicDelay.h"
#include "engine/dsp/FractionalDelayWithFeedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The owner's per-sample cycle: store, read, advance.
template <typename Delay> float cycle(Delay& delay, float input)
{
    // Storing before reading is what lets a delay of 0 return the current input.
    delay.buffer[static_cast<std::size_t>(delay.writePosition)] = input;
    const float out = delay.read();
    // Wraps at length, so the write position stays within 0 to length - 1.
    if (++delay.writePosition == delay.length)
        delay.writePosition = 0;
    return out;
}

float ramp(int i)
{
    // Values are 1-based, so every stored sample is nonzero and any 0 read means a cleared or
    // never-written slot.
    return static_cast<float>(i + 1);
}

TEST(BasicDelay, NewDelayReturnsTheSampleJustStored)
{
    BasicDelay delay(96);
    EXPECT_EQ(delay.length, 96);
    EXPECT_EQ(delay.buffer.size(), 96u);
    EXPECT_EQ(delay.writePosition, 0);
    EXPECT_EQ(delay.delaySmoother.current, 0.0f);
    EXPECT_EQ(delay.delaySmoother.target, 0.0f);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(cycle(delay, ramp(i)), ramp(i)) << i;
}

TEST(BasicDelay, SetDelayAcceptsOnlyZeroToLengthMinusOne)
{
    BasicDelay delay(96);
    // 96 equals the length, so it is outside the accepted range and the target stays 0. The same
    // holds for -1.
    delay.setDelay(96);
    EXPECT_EQ(delay.delaySmoother.target, 0.0f);
    delay.setDelay(-1);
    EXPECT_EQ(delay.delaySmoother.target, 0.0f);
    delay.setDelay(95);
    EXPECT_EQ(delay.delaySmoother.target, 95.0f);
    EXPECT_EQ(delay.delaySmoother.current, 95.0f) << "a new delay takes its first target at once";
    delay.setDelay(0);
    EXPECT_EQ(delay.delaySmoother.target, 0.0f);
}

TEST(BasicDelay, WholeSampleDelayAcrossTheWrap)
{
    BasicDelay delay(16);
    delay.setDelay(5);
    for (int i = 0; i < 100; ++i)
    {
        const float out = cycle(delay, ramp(i));
        // The buffer starts zeroed, so the first five reads are 0. After that each read returns
        // ramp(i - 5), including across the wraps at 16.
        ASSERT_EQ(out, i >= 5 ? ramp(i - 5) : 0.0f) << i;
    }
}

class BasicDelayReset : public ::testing::TestWithParam<int>
{
};

// The wrapped read position lies on either side of writePosition depending on
// how far the line has run, which takes the two clearing branches.
TEST_P(BasicDelayReset, ClearsExactlyTheNextDelayReads)
{
    // The run lengths include 0, exactly 48 and 96, and 150, which is past one full wrap.
    const int cyclesBefore = GetParam();
    BasicDelay delay(96);
    delay.setDelay(48);
    for (int i = 0; i < cyclesBefore; ++i)
        cycle(delay, 100.0f + static_cast<float>(i));

    // Reset keeps the current delay of 48 and sets snap. It zeroes the 48 slots the next reads
    // will hit, so the 49th read returns the first sample written after the reset.
    delay.reset();
    EXPECT_TRUE(delay.delaySmoother.snap);
    EXPECT_EQ(delay.delaySmoother.current, 48.0f);

    for (int i = 0; i < 48; ++i)
        ASSERT_EQ(cycle(delay, ramp(i)), 0.0f) << "read " << i;
    EXPECT_EQ(cycle(delay, ramp(48)), ramp(0));
    EXPECT_EQ(cycle(delay, ramp(49)), ramp(1));
}

INSTANTIATE_TEST_SUITE_P(WritePositions, BasicDelayReset, ::testing::Values(0, 10, 47, 48, 60, 95, 96, 150));

TEST(BasicDelay, ResetAtDelayZeroClearsNothing)
{
    BasicDelay delay(8);
    for (int i = 0; i < 5; ++i)
        cycle(delay, 1.0f);
    delay.reset();
    // With delay 0 there is nothing to clear, so all five stored 1s remain.
    EXPECT_EQ(std::count(delay.buffer.begin(), delay.buffer.end(), 1.0f), 5);
}

TEST(BasicDelay, GlideToNewDelayIsSmoothed)
{
    BasicDelay delay(96);
    // Coefficient 0.5 makes each step cover half the remaining distance: (20 - 10) × 0.5 + 10 =
    // 15.
    delay.delaySmoother.coefficient = 0.5f;
    delay.setDelay(10); // snaps: fresh smoother
    cycle(delay, 0.0f);
    delay.setDelay(20);
    cycle(delay, 0.0f);
    EXPECT_EQ(delay.delaySmoother.current, 15.0f);
}

TEST(FractionalDelayWithFeedback, NewTapState)
{
    for (float rate : {44100.0f, 48000.0f})
    {
        // A new tap sets delaySamples to the length, one past the range setDelay accepts, while
        // its delay smoother sits at 0. The filter holds π / rate in single precision, and the
        // feedback function starts as identity, even for the denormal 1e-40.
        FractionalDelayWithFeedback tap(rate, static_cast<int>(rate * 8));
        const int length = static_cast<int>(rate * 8);
        EXPECT_EQ(tap.sampleRate, rate);
        EXPECT_EQ(tap.length, length);
        EXPECT_EQ(tap.delaySamples, length);
        EXPECT_EQ(tap.buffer.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(tap.writePosition, 0);
        EXPECT_EQ(tap.delaySmoother.current, 0.0);
        EXPECT_EQ(tap.delaySmoother.target, 0.0);
        EXPECT_TRUE(tap.delaySmoother.snap);
        EXPECT_EQ(tap.lastOutput, 0.0f);
        EXPECT_EQ(tap.feedbackSmoother.current, 0.0f);
        EXPECT_EQ(tap.feedbackSmoother.target, 0.0f);
        EXPECT_TRUE(tap.feedbackSmoother.snap);
        EXPECT_EQ(tap.filter.piOverSampleRate, static_cast<float>(3.141592653589793 / rate));
        EXPECT_EQ(tap.filter.state1, 0.0);
        ASSERT_TRUE(tap.feedbackFunction);
        for (float x : {0.0f, 0.3f, -2.0f, 1e-40f})
            EXPECT_EQ(tap.feedbackFunction(x), x);
    }
}

TEST(FractionalDelayWithFeedback, FeedbackGlideLengthUsesSinglePrecisionTime)
{
    // 0.02 s is slightly below 0.02 in single precision: 959 samples at 48 kHz, 881 at 44.1 kHz.
    EXPECT_EQ(FractionalDelayWithFeedback(48000.0f, 10).feedbackSmoother.coefficient,
              smoothingCoefficient(959));
    EXPECT_EQ(FractionalDelayWithFeedback(44100.0f, 10).feedbackSmoother.coefficient,
              smoothingCoefficient(881));
    EXPECT_EQ(FractionalDelayWithFeedback(96000.0f, 10).feedbackSmoother.coefficient,
              smoothingCoefficient(1919));
}

// Out-of-range values leave both delaySamples and the smoother target unchanged.
TEST(FractionalDelayWithFeedback, SetDelayAcceptsOnlyZeroToLengthMinusOne)
{
    FractionalDelayWithFeedback tap(48000.0f, 100);
    tap.setDelay(100);
    EXPECT_EQ(tap.delaySamples, 100);
    EXPECT_EQ(tap.delaySmoother.target, 0.0);
    tap.setDelay(-1);
    EXPECT_EQ(tap.delaySamples, 100);
    tap.setDelay(99);
    EXPECT_EQ(tap.delaySamples, 99);
    EXPECT_EQ(tap.delaySmoother.target, 99.0);
    tap.setDelay(0);
    EXPECT_EQ(tap.delaySamples, 0);
    EXPECT_EQ(tap.delaySmoother.target, 0.0);
}

TEST(FractionalDelayWithFeedback, ReadRoundsTheDoubleDelayToSinglePrecision)
{
    // 2.5 + 2^-30 is 2.5 in single precision, so the mean is exact.
    FractionalDelayWithFeedback tap(48000.0f, 32);
    tap.delaySmoother.current = tap.delaySmoother.target = 2.5 + std::ldexp(1.0, -30);
    float out = 0.0f;
    for (int i = 0; i < 10; ++i)
        out = cycle(tap, ramp(i) * ramp(i));
    // At i = 9 the samples 2 and 3 cycles back are ramp(7)² = 64 and ramp(6)² = 49, so the output
    // is (49 + 64) / 2 = 56.5.
    EXPECT_EQ(out, (ramp(6) * ramp(6) + ramp(7) * ramp(7)) * 0.5f);
}

template <typename Delay> class HalfSampleDelay : public ::testing::Test
{
};

// Both types are built with a length of 16, so the typed test can treat them alike.
template <typename Delay> Delay makeDelay();
template <> BasicDelay makeDelay<BasicDelay>()
{
    return BasicDelay(16);
}
template <> FractionalDelayWithFeedback makeDelay<FractionalDelayWithFeedback>()
{
    return FractionalDelayWithFeedback(48000.0f, 16);
}

using DelayTypes = ::testing::Types<BasicDelay, FractionalDelayWithFeedback>;
TYPED_TEST_SUITE(HalfSampleDelay, DelayTypes, );

TYPED_TEST(HalfSampleDelay, ReturnsMeanOfSamplesTwoAndThreeCyclesBack)
{
    auto delay = makeDelay<TypeParam>();
    // A delay of 2.5 reads halfway between the samples stored 2 and 3 cycles back. The result is
    // written as (a - b) × 0.5 + b, matching the delays' own arithmetic.
    delay.delaySmoother.current = delay.delaySmoother.target = 2.5;
    std::vector<float> in;
    for (std::size_t i = 0; i < 40; ++i)
    {
        // (i × 7) % 11 - 3 gives values from -3 to 7 in a scrambled order, so neighbouring samples
        // differ.
        in.push_back(static_cast<float>((i * 7) % 11) - 3.0f);
        const float out = cycle(delay, in.back());
        // From i = 3 onward, all three earlier samples the read needs have been written.
        if (i >= 3)
        {
            ASSERT_EQ(out, (in[i - 2] - in[i - 3]) * 0.5f + in[i - 3]) << i;
        }
    }
}
} // namespace
