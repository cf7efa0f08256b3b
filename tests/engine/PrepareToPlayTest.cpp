/*
 * Checks what prepareToPlay builds and resets, each time driven through processortest::prepare,
 * which sets the layout, rate and block size the way a host does. A table-driven test checks both
 * channel chains at three rates: sizes, smoothing coefficients and latency that scale with the
 * rate. Other tests check how one tap is wired to its own feedback shifter, that a second prepare
 * throws away all audio state and the random sequence but keeps gain targets, and that latency
 * follows the post limiter switch. Unusable rates and block sizes must leave a processor that
 * outputs silence.
 */
#include "engine/OMXAudioProcessor.h"

#include "tests/engine/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using processortest::prepare;

// Expected results for one sample rate; the lengths are smoothing lengths in samples, passed to
// smoothingCoefficient. In the table's rows, tapDelayLength is rate/10 (4800 at 48000),
// tapGainLength is rate/20, and latency is rate/1000 truncated (44 at 44100). gainLength is
// rate/100 − 1 and feedbackLength is rate/50 − 1 (479 and 959 at 48000).
struct RateCase
{
    double sampleRate;
    int gainLength;
    int tapDelayLength;
    int tapGainLength;
    int shiftLength;
    int feedbackLength;
    // In every row this is the smallest power of two at or above latency: 64 covers 44 and 48, and
    // 128 covers 96.
    unsigned ringSize;
    int latency;
};

class PrepareAtRate : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(PrepareAtRate, BuildsBothChannelsWithTheDocumentedSizesAndGlides)
{
    const auto& r = GetParam();
    OMXAudioProcessor processor;
    prepare(processor, r.sampleRate, 512);

    EXPECT_EQ(processor.getLatencySamples(), r.latency);
    // Both channel chains are checked, whatever the layout; the mono test below relies on this
    // too.
    for (std::size_t c = 0; c < 2; ++c)
    {
        SCOPED_TRACE(c);
        for (auto* s : {&processor.wetSmoothers[c], &processor.drySmoothers[c]})
        {
            EXPECT_EQ(s->coefficient, smoothingCoefficient(r.gainLength));
            EXPECT_TRUE(s->snap);
        }
        ASSERT_TRUE(processor.limiters[c]);
        EXPECT_EQ(processor.limiters[c]->ringSize, r.ringSize);
        EXPECT_EQ(static_cast<int>(processor.limiters[c]->getLatency()), r.latency);

        ASSERT_TRUE(processor.dryDelays[c]);
        const BasicDelay& dry = *processor.dryDelays[c];
        // The dry delay buffer is twice the limiter latency. The delay starts at that latency with
        // no glide, so from the first sample the dry signal lines up with the limited wet signal.
        EXPECT_EQ(dry.length, 2 * r.latency);
        EXPECT_EQ(dry.delaySmoother.coefficient, 0.63212055f);
        EXPECT_EQ(dry.delaySmoother.current, static_cast<float>(r.latency));
        EXPECT_EQ(dry.delaySmoother.target, static_cast<float>(r.latency));

        ASSERT_EQ(processor.taps[c].size(), 8u);
        ASSERT_EQ(processor.inputShifters[c].size(), 8u);
        ASSERT_EQ(processor.feedbackShifters[c].size(), 8u);
        ASSERT_EQ(processor.inputShiftSmoothers[c].size(), 8u);
        ASSERT_EQ(processor.feedbackShiftSmoothers[c].size(), 8u);
        ASSERT_EQ(processor.tapGainSmoothers[c].size(), 8u);
        for (std::size_t k = 0; k < 8; ++k)
        {
            const auto& tap = *processor.taps[c][k];
            // Each tap's buffer holds eight seconds of audio, e.g. 384000 samples at 48000.
            EXPECT_EQ(tap.length, static_cast<int>(r.sampleRate * 8));
            EXPECT_EQ(tap.sampleRate, static_cast<float>(r.sampleRate));
            // The tap delay smoother is compared as a double, so its coefficient is widened from
            // float before the compare.
            EXPECT_EQ(tap.delaySmoother.coefficient,
                      static_cast<double>(smoothingCoefficient(r.tapDelayLength)));
            EXPECT_EQ(tap.feedbackSmoother.coefficient, smoothingCoefficient(r.feedbackLength));
            EXPECT_EQ(processor.tapGainSmoothers[c][k].coefficient, smoothingCoefficient(r.tapGainLength));
            EXPECT_EQ(processor.inputShiftSmoothers[c][k].coefficient, smoothingCoefficient(r.shiftLength));
            EXPECT_EQ(processor.feedbackShiftSmoothers[c][k].coefficient,
                      smoothingCoefficient(r.shiftLength));
            EXPECT_TRUE(processor.inputShiftSmoothers[c][k].snap);
            EXPECT_EQ(processor.inputShifters[c][k]->sampleRate, static_cast<float>(r.sampleRate));
            EXPECT_EQ(processor.feedbackShifters[c][k]->phase, 0.0);
        }
        EXPECT_EQ(processor.dryBuffers[c].size(), 512u);
    }
    ASSERT_TRUE(processor.shiftRandom);
    // A fixed seed makes the shift draws the same on every run and after every prepare; the
    // re-prepare test below depends on this.
    EXPECT_EQ(processor.shiftRandom->engine, std::mt19937(4569u));
    EXPECT_EQ(processor.shiftRandom->minimum, -12.0f);
    EXPECT_EQ(processor.shiftRandom->maximum, 12.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, PrepareAtRate,
                         ::testing::Values(RateCase{44100.0, 440, 4410, 2205, 1874, 881, 64, 44},
                                           RateCase{48000.0, 479, 4800, 2400, 2040, 959, 64, 48},
                                           RateCase{96000.0, 959, 9600, 4800, 4080, 1919, 128, 96}));

// Setting the target on one smoother and calling the tap's feedback function once must match a
// standalone FrequencyShift set straight to 333 Hz. Because snap is set after prepare, the first
// smoother step jumps straight to the target with no glide.
TEST(PrepareToPlay, FeedbackFunctionDrivesTheTapsOwnFeedbackShifter)
{
    OMXAudioProcessor processor;
    prepare(processor, 48000.0, 512);
    processor.feedbackShiftSmoothers[1][5].setTarget(333.0f);
    const float out = processor.taps[1][5]->feedbackFunction(1.0f);

    FrequencyShift reference(48000.0f);
    reference.setFrequency(333.0f);
    EXPECT_EQ(out, reference.processSample(1.0f));
    EXPECT_EQ(processor.feedbackShifters[1][5]->phaseIncrement, reference.phaseIncrement);
    EXPECT_FALSE(processor.feedbackShiftSmoothers[1][5].snap) << "advanced by one sample";
    // The shifters of the neighbouring tap and of the other channel keep phase 0, so the function
    // drives only shifter [1][5].
    EXPECT_EQ(processor.feedbackShifters[1][4]->phase, 0.0);
    EXPECT_EQ(processor.feedbackShifters[0][5]->phase, 0.0);
}

// LITTLE style uses random draws, so after a run the engine has moved away from its seed. A Dry of
// 0 dB makes the dry target exactly 1.0.
TEST(PrepareToPlay, AgainDiscardsAllAudioStateAndKeepsGainTargets)
{
    OMXAudioProcessor processor;
    prepare(processor, 48000.0, 256);
    *processor.shiftStyleParam = 3.0f; // LITTLE draws from the shift random source
    *processor.dryParam = 0.0f;
    std::vector<std::vector<float>> input(2, processortest::noise(4096, 0.5f));
    processortest::run(processor, input, 256);
    ASSERT_NE(processor.shiftRandom->engine, std::mt19937(4569u));
    const float wetTarget = processor.wetSmoothers[0].target;
    const float dryTarget = processor.drySmoothers[0].target;
    EXPECT_EQ(dryTarget, 1.0f);

    // After two prepares in a row, every gain smoother's current value equals its target, and
    // taps, shifters and smoothers are back at zero.
    prepare(processor, 48000.0, 256);
    prepare(processor, 48000.0, 256);
    EXPECT_EQ(processor.shiftRandom->engine, std::mt19937(4569u));
    EXPECT_EQ(processor.wetSmoothers[0].current, wetTarget);
    EXPECT_EQ(processor.drySmoothers[0].current, dryTarget);
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 8; ++k)
        {
            const auto& tap = *processor.taps[c][k];
            EXPECT_EQ(tap.writePosition, 0);
            EXPECT_EQ(tap.lastOutput, 0.0f);
            EXPECT_EQ(std::count(tap.buffer.begin(), tap.buffer.end(), 0.0f), tap.length);
            EXPECT_EQ(processor.inputShifters[c][k]->phase, 0.0);
            EXPECT_EQ(processor.inputShiftSmoothers[c][k].current, 0.0f);
            EXPECT_EQ(processor.tapGainSmoothers[c][k].current, 0.0f);
        }

    // And the sound starts over: a fresh instance gives the same output.
    OMXAudioProcessor fresh;
    prepare(fresh, 48000.0, 256);
    *fresh.shiftStyleParam = 3.0f;
    *fresh.dryParam = 0.0f;
    // firstDifference returning −1 means every sample on both channels equals the fresh instance's
    // output.
    EXPECT_EQ(processortest::firstDifference(processortest::run(processor, input, 256),
                                             processortest::run(fresh, input, 256)),
              -1);
}

// The limiter switch is read at prepare. Latency goes from 48 to 0 once the switch is off and
// prepare has run, and is 44 at 44100 once it is back on.
TEST(PrepareToPlay, ReportsLatencyFromPostLimiter)
{
    OMXAudioProcessor processor;
    prepare(processor, 48000.0, 512);
    EXPECT_EQ(processor.getLatencySamples(), 48);
    EXPECT_TRUE(processor.postLimiterActive);

    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    processortest::process(processor, buffer);
    *processor.postLimiterParam = false;
    prepare(processor, 48000.0, 512);
    EXPECT_EQ(processor.getLatencySamples(), 0);
    EXPECT_FALSE(processor.postLimiterActive);

    *processor.postLimiterParam = true;
    prepare(processor, 44100.0, 512);
    EXPECT_EQ(processor.getLatencySamples(), 44);
}

TEST(PrepareToPlay, MonoLayoutStillBuildsBothChannels)
{
    OMXAudioProcessor processor;
    prepare(processor, 48000.0, 128, 1);
    EXPECT_EQ(processor.getTotalNumInputChannels(), 1);
    for (std::size_t c = 0; c < 2; ++c)
    {
        EXPECT_TRUE(processor.limiters[c]);
        EXPECT_TRUE(processor.dryDelays[c]);
        EXPECT_EQ(processor.taps[c].size(), 8u);
        EXPECT_EQ(processor.dryBuffers[c].size(), 128u);
    }
}

// Rates the chain cannot be built for leave it unprepared: blocks come out silent.
TEST(PrepareToPlay, UnusableSampleRatesGiveSilenceInsteadOfACrash)
{
    // Covers zero, negative, too-low, NaN and infinite rates. Every one must turn a constant 0.5
    // input into an all-zero block.
    for (double rate : {0.0, -48000.0, 500.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()})
    {
        OMXAudioProcessor processor;
        prepare(processor, rate, 64);
        juce::AudioBuffer<float> buffer(2, 64);
        for (std::size_t c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                buffer.setSample(static_cast<int>(c), i, 0.5f);
        processortest::process(processor, buffer);
        EXPECT_EQ(buffer.getMagnitude(0, 64), 0.0f) << rate;
    }
}

// A block size of −5 leaves the dry buffers empty. A 32-sample block with an impulse then comes
// out all zeros.
TEST(PrepareToPlay, NegativeBlockSizeIsTreatedAsEmpty)
{
    OMXAudioProcessor processor;
    prepare(processor, 48000.0, -5);
    EXPECT_EQ(processor.dryBuffers[0].size(), 0u);
    juce::AudioBuffer<float> buffer(2, 32);
    buffer.clear();
    buffer.setSample(0, 0, 1.0f);
    processortest::process(processor, buffer);
    EXPECT_EQ(buffer.getMagnitude(0, 32), 0.0f);
}
} // namespace
