/*
 * Tests a look-ahead peak limiter. The constructor sizes a ring of past samples to the next power
 * of two at or above the request and sets lookAhead to the sample rate divided by 1000, truncated
 * (44100 gives 44). Latency is the smaller of the two. For each sample the limiter holds the
 * largest magnitude, never below the threshold, for lookAhead + 1 samples. Its envelope follows
 * that held peak with an attack or release coefficient. The sample read back from the ring is then
 * scaled by threshold / envelope, capped at 1. ReferenceLimiter writes these steps out and must
 * match bit for bit.
 */
#include "engine/dsp/Limiter.h"

#include "tests/engine/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct RateCase
{
    double sampleRate;
    unsigned request;
    unsigned lookAhead;
    unsigned ringSize;
};

class LimiterRates : public ::testing::TestWithParam<RateCase>
{
};

// A new limiter starts with holdCounter and writePosition at zero. At these rates the ring covers
// the look-ahead, so latency equals lookAhead.
TEST_P(LimiterRates, LookAheadRingAndLatency)
{
    const auto& c = GetParam();
    const Limiter limiter(c.sampleRate, c.request);
    EXPECT_EQ(limiter.lookAhead, c.lookAhead);
    EXPECT_EQ(limiter.ringSize, c.ringSize);
    EXPECT_EQ(limiter.ring.size(), c.ringSize);
    EXPECT_EQ(limiter.getLatency(), c.lookAhead);
    EXPECT_EQ(limiter.holdCounter, 0u);
    EXPECT_EQ(limiter.writePosition, 0u);
}

INSTANTIATE_TEST_SUITE_P(ProcessorRates, LimiterRates,
                         ::testing::Values(RateCase{44100.0, 58, 44, 64}, RateCase{48000.0, 64, 48, 64},
                                           RateCase{96000.0, 128, 96, 128}));

// A request of 0 stays 0, 3 rounds up to 4, 64 stays 64 and 65 becomes 128.
TEST(Limiter, RingSizeIsNextPowerOfTwo)
{
    const unsigned requests[] = {0, 1, 2, 3, 58, 64, 65};
    const unsigned sizes[] = {0, 1, 2, 4, 64, 64, 128};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Limiter(48000.0, requests[i]).ringSize, sizes[i]) << requests[i];
}

// A 16-sample ring is shorter than the 48-sample look-ahead at 48 kHz, so latency drops to 16; an
// empty ring gives 0.
TEST(Limiter, LatencyIsSmallerOfRingAndLookAhead)
{
    EXPECT_EQ(Limiter(48000.0, 16).getLatency(), 16u);
    EXPECT_EQ(Limiter(48000.0, 0).getLatency(), 0u);
}

// The threshold is 10^−0.075 rounded to float and widened back to double. The envelope and held
// peak both start at the threshold, so the gain starts at exactly 1.
TEST(Limiter, ThresholdEnvelopeAndCoefficientsAt48k)
{
    const Limiter limiter(48000.0, 64);
    EXPECT_EQ(limiter.threshold, 0.8413951396942139);
    EXPECT_EQ(limiter.envelope, static_cast<float>(limiter.threshold));
    EXPECT_EQ(limiter.heldPeak, limiter.threshold);
    EXPECT_NEAR(limiter.attackCoefficient, 0.04081, 1e-5);
    EXPECT_NEAR(limiter.releaseCoefficient, 0.002774, 1e-6);
    EXPECT_EQ(limiter.attackCoefficient, 1.0f - std::exp(-1000.0f / 24000.0f));
    EXPECT_EQ(limiter.releaseCoefficient, 1.0f - std::exp(-66.666664f / 24000.0f));
}

TEST(Limiter, QuietSignalPassesUnchangedAfterTheLookAhead)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        // rate / 750 requests 58, 64 and 128 samples. At amplitude 0.8, below the 0.841 threshold,
        // the gain stays 1, so the output is the input delayed by exactly lookAhead.
        Limiter limiter(rate, static_cast<unsigned>(rate / 750));
        const unsigned delay = limiter.lookAhead;
        auto in = dsptest::sine(997.0, rate, 2000, 0.8);
        for (std::size_t n = 0; n < in.size(); ++n)
        {
            const float out = limiter.processSample(in[n]);
            ASSERT_EQ(out, n >= delay ? in[n - delay] : 0.0f) << rate << " " << n;
        }
    }
}

// A constant 1.0 must settle exactly on the threshold. A ±2 square wave switching every 50 samples
// must settle within 1e-6 of it.
TEST(Limiter, SteadyLoudSignalsSettleAtTheThreshold)
{
    const float threshold = 0.8413951f;
    {
        Limiter limiter(48000.0, 64);
        float out = 0.0f;
        for (int i = 0; i < 10000; ++i)
            out = limiter.processSample(1.0f);
        EXPECT_EQ(out, static_cast<float>(limiter.threshold));
        EXPECT_NEAR(out, threshold, 1e-7);
    }
    {
        Limiter limiter(48000.0, 64);
        std::vector<float> out;
        for (int i = 0; i < 10000; ++i)
            out.push_back(limiter.processSample((i / 50) % 2 == 0 ? 2.0f : -2.0f));
        for (std::size_t i = 9800; i < 10000; ++i)
            ASSERT_NEAR(std::fabs(out[i]), threshold, 1e-6) << i;
        // Index 9948 outputs input 9900, and (9900 / 50) % 2 is 0, so that input is +2 and the
        // output must be positive.
        EXPECT_GT(out[9800 + 48 - 9800 % 100 + 100], 0.0f);
    }
}

// The lone 2.0 comes out at index 48. By then the envelope has risen for 49 steps: 2 −
// 1.159·0.9592⁴⁹ ≈ 1.85. The gain 0.841 / 1.85 ≈ 0.455 gives ≈ 0.91, still above the threshold.
TEST(Limiter, SinglePeakAfterSilenceArrivesLateAndPartlyLimited)
{
    Limiter limiter(48000.0, 64);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(limiter.processSample(0.0f), 0.0f);
    std::vector<float> out;
    out.push_back(limiter.processSample(2.0f));
    for (int i = 0; i < 100; ++i)
        out.push_back(limiter.processSample(0.0f));
    for (std::size_t i = 0; i < 101; ++i)
    {
        if (i == 48)
        {
            EXPECT_NEAR(out[i], 0.91f, 0.005f);
            EXPECT_GT(out[i], static_cast<float>(limiter.threshold));
        }
        else
        {
            EXPECT_EQ(out[i], 0.0f) << i;
        }
    }
}

// The new peak sets the counter to 1, and samples 1 through 48 raise it to 49. On the next sample
// the counter is past 48, so the smaller 1.5 replaces the held 2.0.
TEST(Limiter, PeakIsHeldForLookAheadPlusOneSamples)
{
    Limiter limiter(48000.0, 64);
    limiter.processSample(2.0f);
    for (unsigned i = 1; i <= limiter.lookAhead; ++i)
    {
        limiter.processSample(1.5f);
        ASSERT_EQ(limiter.heldPeak, 2.0) << i;
    }
    limiter.processSample(1.5f);
    EXPECT_EQ(limiter.heldPeak, 1.5);
}

// The documented per-sample steps with their single/double precision, written out.
struct ReferenceLimiter
{
    float attack = 1.0f - std::exp(-1000.0f / 24000.0f);
    float release = 1.0f - std::exp(-66.666664f / 24000.0f);
    double threshold = static_cast<double>(static_cast<float>(std::pow(10.0, -0.075)));
    float envelope = static_cast<float>(threshold);
    double heldPeak = threshold;
    unsigned holdCounter = 0;
    unsigned writePosition = 0;
    std::vector<float> ring = std::vector<float>(64);

    float process(float x)
    {
        const float a = std::fabs(x);
        // The magnitude is floored at the threshold, so the held peak never drops below it and the
        // gain never exceeds 1.
        const float p = threshold > a ? static_cast<float>(threshold) : a;
        // A peak is replaced when its hold has run out or when a larger one arrives.
        if (holdCounter > 48u || static_cast<double>(p) > heldPeak)
        {
            heldPeak = p;
            holdCounter = 0;
        }
        ++holdCounter;
        const float hp = static_cast<float>(heldPeak);
        float e = envelope;
        // Within 0.01 of the held peak the envelope jumps onto it, which lets steady input end
        // exactly on the threshold.
        if (std::fabs(hp - e) < 0.01f)
            e = hp;
        envelope = (hp - e) * (hp > e ? attack : release) + e;
        // The ring is read before it is written. The unsigned subtraction wraps and the mask keeps
        // 6 bits, so writePosition 5 reads slot 21, which was written 48 calls earlier.
        const float delayed = ring[(writePosition - 48u) & 63u];
        ring[writePosition] = x;
        writePosition = (writePosition + 1u) & 63u;
        // The ratio is taken in double and rounded once; only a ratio below 1 reduces the gain.
        const float ratio = static_cast<float>(threshold / static_cast<double>(envelope));
        const float gain = ratio < 1.0f ? ratio : 1.0f;
        return static_cast<float>(static_cast<double>(gain) * static_cast<double>(delayed));
    }
};

TEST(Limiter, MatchesTheReferenceBitForBitOnBurstyNoise)
{
    Limiter limiter(48000.0, 64);
    ReferenceLimiter reference;
    unsigned state = 1u;
    for (int i = 0; i < 48000; ++i)
    {
        // Linear congruential steps make the noise repeatable. The top 24 bits divided by 2²³,
        // minus 1, give values in [−1, 1).
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        // Every 2000 samples the level cycles through 0.3 (below the threshold), 1.7 and 4.0, so
        // attack, hold and release are all exercised.
        const float level = (i / 2000) % 3 == 0 ? 0.3f : (i / 2000) % 3 == 1 ? 1.7f : 4.0f;
        const float x = noise * level;
        ASSERT_EQ(limiter.processSample(x), reference.process(x)) << i;
    }
}

// Only the magnitude drives the envelope; the gain multiplies the signed delayed sample.
TEST(Limiter, NegativeSamplesKeepTheirSign)
{
    Limiter limiter(48000.0, 64);
    float out = 0.0f;
    for (int i = 0; i < 10000; ++i)
        out = limiter.processSample(-1.0f);
    EXPECT_EQ(out, -static_cast<float>(limiter.threshold));
}

// With a zero-size ring there is no delayed sample to read, and the output must be 0.
TEST(Limiter, EmptyRingIsSilentInsteadOfReadingOutOfBounds)
{
    Limiter limiter(48000.0, 0);
    EXPECT_EQ(limiter.processSample(0.5f), 0.0f);
}
} // namespace
