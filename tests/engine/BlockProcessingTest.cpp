/*
 * Tests the processor block by block at 48 kHz through shared helpers: prepare an instance,
 * process one buffer (optionally bypassed), or run whole signals in blocks of a given size. After
 * processing, the tests read internal state directly, such as tap delays, smoother targets,
 * latency, request flags and the random engine. Most set parameters first and then process a
 * block, often of 1 or 0 samples, because the checked values are taken up only while a block is
 * processed.
 */
#include "engine/OMXAudioProcessor.h"

#include "tests/engine/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using processortest::noise;
using processortest::prepare;
using processortest::process;
using processortest::run;

// A prepared stereo instance at 48 kHz with helpers for silent blocks.
class BlockProcessing : public ::testing::Test
{
protected:
    // Prepared for blocks of up to 512 samples. Every test in this fixture starts from default
    // parameters.
    void SetUp() override { prepare(processor, 48000.0, 512); }

    void processSilence(int samples, bool bypassed = false)
    {
        juce::AudioBuffer<float> buffer(2, samples);
        buffer.clear();
        process(processor, buffer, bypassed);
    }

    OMXAudioProcessor processor;
};

// One tap delay case: the expected integer delay in samples for one tap.
struct TapDelayCase
{
    float delayMs;
    float timeSpread; // 0: keep the default 1.61803, which no set can reach again
    std::size_t tap;
    int expected;
};

class TapDelays : public ::testing::TestWithParam<TapDelayCase>
{
};

// 50 ms at 48 kHz is 2400 samples, and 2400 x 1.61803 is about 3883.27, which truncates to 3883.
// Tap k gets (k + 1) times that before truncation: tap 3 is 4 x 3883.27, about 15533.1, giving
// 15533. At 250 ms, tap 7 is 8 x 12000 x 1.61803, about 155330.9, giving 155330.
TEST_P(TapDelays, ProductsInSinglePrecisionTruncated)
{
    const auto& t = GetParam();
    OMXAudioProcessor processor;
    prepare(processor, 48000.0, 64);
    *processor.delayParam = t.delayMs;
    // The delay must survive assignment unchanged, or the expected numbers would not apply.
    ASSERT_EQ(processor.delayParam->get(), t.delayMs);
    if (t.timeSpread > 0.0f)
        *processor.timeSpreadParam = t.timeSpread;
    juce::AudioBuffer<float> buffer(2, 16);
    buffer.clear();
    process(processor, buffer);
    for (std::size_t c = 0; c < 2; ++c)
    {
        const auto& tap = *processor.taps[c][t.tap];
        EXPECT_EQ(tap.delaySamples, t.expected) << "channel " << c;
        // The smoother glides toward the same integer delay, stored as a double.
        EXPECT_EQ(tap.delaySmoother.target, static_cast<double>(t.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(At48k, TapDelays,
                         ::testing::Values(TapDelayCase{50, 0, 0, 3883}, TapDelayCase{50, 0, 1, 7766},
                                           TapDelayCase{50, 0, 2, 11649}, TapDelayCase{50, 0, 3, 15533},
                                           TapDelayCase{50, 0, 4, 19416}, TapDelayCase{50, 0, 5, 23299},
                                           TapDelayCase{50, 0, 6, 27182}, TapDelayCase{50, 0, 7, 31066},
                                           TapDelayCase{10, 0.125f, 0, 60}, TapDelayCase{250, 0, 7, 155330}));

struct CountCase
{
    float count;
    std::size_t audible;
};

class CountParameter : public ::testing::TestWithParam<CountCase>
{
};

// The count is truncated: 1.99 gives one tap and 7.99 gives seven. Taps 0 to count - 1 get gain
// target 1 on both channels, and the rest get 0.
TEST_P(CountParameter, TruncatedCountOfTapsFromTapZeroIsAudible)
{
    OMXAudioProcessor processor;
    prepare(processor, 48000.0, 64);
    *processor.countParam = GetParam().count;
    juce::AudioBuffer<float> buffer(2, 8);
    buffer.clear();
    process(processor, buffer);
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 8; ++k)
            EXPECT_EQ(processor.tapGainSmoothers[c][k].target, k < GetParam().audible ? 1.0f : 0.0f)
                << "channel " << c << " tap " << k;
}

INSTANTIATE_TEST_SUITE_P(Values, CountParameter,
                         ::testing::Values(CountCase{1.0f, 1}, CountCase{1.99f, 1}, CountCase{4.0f, 4},
                                           CountCase{7.99f, 7}, CountCase{8.0f, 8}));

// At exactly -17 dB, wet still gets 10^(-17 x 0.05), about 0.1413, while dry is already silent.
// Wet goes silent only below -17 (at -17.01), and dry is audible just above it (at -16.99). The
// second round checks channel 1's smoothers.
TEST_F(BlockProcessing, WetAndDryTreatMinus17Differently)
{
    *processor.wetParam = -17.0f;
    *processor.dryParam = -17.0f;
    ASSERT_EQ(processor.wetParam->get(), -17.0f);
    processSilence(1);
    EXPECT_EQ(processor.wetSmoothers[0].target, static_cast<float>(std::pow(10.0, -17.0 * 0.05)));
    EXPECT_NEAR(processor.wetSmoothers[0].target, 0.1413f, 1e-4f);
    EXPECT_EQ(processor.drySmoothers[0].target, 0.0f);

    *processor.wetParam = -17.01f;
    *processor.dryParam = -16.99f;
    processSilence(1);
    EXPECT_EQ(processor.wetSmoothers[1].target, 0.0f);
    EXPECT_EQ(processor.drySmoothers[1].target,
              static_cast<float>(std::pow(10.0, static_cast<double>(processor.dryParam->get()) * 0.05)));
}

// End to end: an impulse reaches the output through tap 0 alone, scaled by the
// second allpass chain of a fresh 0 Hz input shifter, exactly at the tap delay.
TEST_F(BlockProcessing, ImpulseComesOutOfTapZeroAtItsDelay)
{
    *processor.wetParam = 0.0f;
    *processor.dryParam = -18.0f;
    *processor.countParam = 1.0f;
    *processor.feedbackParam = 0.0f;
    *processor.shiftParam = 0.0f;
    *processor.postLimiterParam = false;
    // Only the left channel gets the impulse. With one tap and no feedback, it must appear at
    // sample 3883, the tap 0 delay from the table above, and nowhere on the right.
    std::vector<std::vector<float>> input(2, std::vector<float>(4096, 0.0f));
    input[0][0] = 1.0f;
    const auto out = run(processor, input, 512);
    for (std::size_t i = 0; i < 3883; ++i)
        ASSERT_EQ(out[0][i], 0.0f) << i;
    EXPECT_EQ(out[0][3883], 0.111039795f);
    for (float v : out[1])
        ASSERT_EQ(v, 0.0f);
}

// The post limiter is on by default. Wet at -18 dB is silent and dry at 0 dB passes unchanged, so
// the right channel is the input 48 samples late, with zeros first.
TEST_F(BlockProcessing, PostLimiterDelaysTheDryPathByTheLatency)
{
    *processor.wetParam = -18.0f;
    *processor.dryParam = 0.0f;
    const auto in = noise(3000, 0.9f);
    const auto out = run(processor, {in, in}, 512);
    for (std::size_t i = 0; i < 3000; ++i)
        ASSERT_EQ(out[1][i], i < 48 ? 0.0f : in[i - 48]) << i;
}

// The limiter is turned off so the dry path has no delay and output lines up with input. One
// second of noise fills the taps. Copies of channel 0's smoothers are then stepped once per sample
// in step with a bypassed run. Whenever the mirrored wet gain is below 0.001, the output must be
// exactly dry gain x input.
TEST_F(BlockProcessing, WetGainBelowOneThousandthIsExactlyZero)
{
    *processor.postLimiterParam = false;
    processSilence(1); // applies the switch
    const auto in = noise(48000, 0.5f);
    run(processor, {in, in}, 512); // fill the taps

    // Mirror the two gain glides of channel 0 through the bypassed blocks.
    juce::ScopedNoDenormals noDenormals;
    ParameterSmoother<float> wet = processor.wetSmoothers[0];
    ParameterSmoother<float> dry = processor.drySmoothers[0];
    wet.setTarget(0.0f);
    dry.setTarget(1.0f);
    const auto out = run(processor, {in, in}, 512, true);
    int zeroedSamples = 0;
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        const float w = wet.getNextValue();
        const float d = dry.getNextValue();
        if (w < 0.001f)
        {
            ASSERT_EQ(out[0][i], d * in[i]) << i;
            // Counts samples where the wet gain is still positive yet already cut to nothing, so
            // more than 100 shows the cut is doing work.
            if (w > 0.0f)
                ++zeroedSamples;
        }
        else if (i < 100)
        {
            EXPECT_NE(out[0][i], d * in[i]) << "the wet part is audible while the glide is high";
        }
    }
    EXPECT_GT(zeroedSamples, 100);
}

// Two seconds of bypass after loud input. Only the last second is compared, on both channels, with
// the input delayed by the default 48-sample latency.
TEST_F(BlockProcessing, BypassEndsAsTheDryInputDelayedByTheLatency)
{
    const auto loud = noise(24000, 0.8f, 7u);
    run(processor, {loud, loud}, 512);
    const auto in = noise(96000, 0.8f, 9u);
    const auto out = run(processor, {in, in}, 512, true);
    // Once the glides are over (well within a second) the output is the input 48 samples late.
    for (std::size_t i = 48000; i < in.size(); ++i)
    {
        ASSERT_EQ(out[0][i], in[i - 48]) << i;
        ASSERT_EQ(out[1][i], in[i - 48]) << i;
    }
    EXPECT_NE(processor.taps[0][0]->lastOutput, 0.0f) << "the taps keep running while bypassed";
}

// Counts only notifications whose details say the latency changed.
class LatencyCounter : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++latencyChanges;
    }
    int latencyChanges = 0;
};

// Latency is already 48 after prepare, so the first run reports nothing. Switching off reports
// once, sets latency 0 and passes sample 0 undelayed, and a later block adds no report. Switching
// back on reports a second time with latency 48.
TEST_F(BlockProcessing, PostLimiterSwitchReportsLatencyOnceAndClearsTheDryDelay)
{
    LatencyCounter counter;
    processor.addListener(&counter);
    *processor.wetParam = -18.0f;
    *processor.dryParam = 0.0f;
    const auto in = noise(512, 0.7f, 3u);
    run(processor, {in, in}, 512);
    EXPECT_EQ(counter.latencyChanges, 0);

    *processor.postLimiterParam = false;
    auto out = run(processor, {in, in}, 512);
    EXPECT_EQ(counter.latencyChanges, 1);
    EXPECT_EQ(processor.getLatencySamples(), 0);
    EXPECT_EQ(out[0][0], in[0]) << "no dry delay while off";
    run(processor, {in, in}, 512);
    EXPECT_EQ(counter.latencyChanges, 1);

    *processor.postLimiterParam = true;
    out = run(processor, {in, in}, 512);
    EXPECT_EQ(counter.latencyChanges, 2);
    EXPECT_EQ(processor.getLatencySamples(), 48);
    // What the delay held from before the switch is gone: 48 silent samples, then the input.
    for (std::size_t i = 0; i < 512; ++i)
        ASSERT_EQ(out[0][i], i < 48 ? 0.0f : in[i - 48]) << i;
    // The listener is removed before it goes out of scope.
    processor.removeListener(&counter);
}

// Both requests are served in one zero-sample block. Reset brings dry, wet and the post limiter
// back to -3 dB, -3 dB and on. The randomise draws must then match the prediction below, made from
// a copy of the engine in the same order: count, delay, shift path, time spread, feedback, shift,
// shift style.
TEST_F(BlockProcessing, ResetAndRandomiseInOneBlock)
{
    *processor.dryParam = 1.0f;
    *processor.wetParam = -10.0f;
    *processor.postLimiterParam = false;
    *processor.feedbackParam = 12.0f;
    processor.instanceStorage->resetRequested = true;
    processor.instanceStorage->randomiseRequested = true;

    std::mt19937 engine = processor.randomEngine;
    auto expectedFloat = [&engine](juce::AudioParameterFloat* p)
    {
        // generate_canonical for 53 bits from a 32-bit mt19937 consumes two engine outputs per
        // draw.
        const double u = std::generate_canonical<double, 53>(engine);
        const double start = p->range.start;
        const double end = p->range.end;
        const auto value = static_cast<float>(start + (end - start) * u);
        return p->convertFrom0to1(p->convertTo0to1(value)); // snapped to the interval, as on assignment
    };
    const float count = expectedFloat(processor.countParam);
    const float delay = expectedFloat(processor.delayParam);
    // The shift path draw comes third and is on when it is at least 0.5.
    const bool shiftPath = std::generate_canonical<double, 53>(engine) >= 0.5;
    const float timeSpread = expectedFloat(processor.timeSpreadParam);
    const float feedback = expectedFloat(processor.feedbackParam);
    const float shift = expectedFloat(processor.shiftParam);
    const float shiftStyle = expectedFloat(processor.shiftStyleParam);

    processSilence(0);
    EXPECT_FALSE(processor.instanceStorage->resetRequested);
    EXPECT_FALSE(processor.instanceStorage->randomiseRequested);
    EXPECT_EQ(processor.randomEngine, engine) << "two engine outputs per draw, seven draws";

    EXPECT_EQ(processor.dryParam->get(), -3.0f);
    EXPECT_EQ(processor.wetParam->get(), -3.0f);
    EXPECT_TRUE(processor.postLimiterParam->get());
    EXPECT_EQ(processor.countParam->get(), count);
    EXPECT_EQ(processor.delayParam->get(), delay);
    EXPECT_EQ(processor.shiftPathParam->get(), shiftPath);
    EXPECT_EQ(processor.timeSpreadParam->get(), timeSpread);
    EXPECT_EQ(processor.feedbackParam->get(), feedback);
    EXPECT_EQ(processor.shiftParam->get(), shift);
    EXPECT_EQ(processor.shiftStyleParam->get(), shiftStyle);

    // Served once: the next block changes nothing.
    processSilence(16);
    EXPECT_EQ(processor.randomEngine, engine);
    EXPECT_EQ(processor.countParam->get(), count);
}

// Every parameter's normalised value is compared with its default. The engine must not move, and
// the post limiter comes back on with latency 48 within that same block.
TEST_F(BlockProcessing, ResetAloneRestoresEveryDefault)
{
    *processor.countParam = 2.5f;
    *processor.shiftPathParam = false;
    *processor.shiftStyleParam = 5.0f;
    *processor.postLimiterParam = false;
    processor.instanceStorage->resetRequested = true;
    const auto engine = processor.randomEngine;
    processSilence(0);
    for (auto* p : processor.getParameters())
        EXPECT_EQ(p->getValue(), p->getDefaultValue()) << p->getName(50);
    EXPECT_EQ(processor.randomEngine, engine);
    EXPECT_EQ(processor.getLatencySamples(), 48) << "the switch follows in the same block";
}

// A zero-sample block still makes the randomise draws and applies the limiter switch (latency 0).
// Per-sample state does not move: snap flags stay set, tap 0's delay equals its length, and the
// shift random engine equals a fresh one seeded with 4569.
TEST_F(BlockProcessing, ZeroSampleBlockServesRequestsAndSwitchButAdvancesNothing)
{
    *processor.postLimiterParam = false;
    processor.instanceStorage->randomiseRequested = true;
    const auto before = processor.randomEngine;
    processSilence(0);
    EXPECT_NE(processor.randomEngine, before);
    EXPECT_FALSE(processor.postLimiterActive);
    EXPECT_EQ(processor.getLatencySamples(), 0);
    EXPECT_TRUE(processor.wetSmoothers[0].snap);
    EXPECT_TRUE(processor.tapGainSmoothers[0][0].snap);
    EXPECT_EQ(processor.taps[0][0]->delaySamples, processor.taps[0][0]->length);
    EXPECT_EQ(processor.shiftRandom->engine, std::mt19937(4569u));
}

// Whatever the feedback function returns, the high-passed and clipped part that a
// tap writes back stays within +-0.975 (input silent, so the input part is 0).
TEST_F(BlockProcessing, FedBackPartStaysWithinTheClipper)
{
    *processor.feedbackParam = 100.0f;
    // A linear congruential step shared by the eight taps of channel 0. The top three bits give
    // NaN for 0 and infinity for 1, each one in eight. Otherwise 24 bits / 2^23 - 1 lies in [-1,
    // 1) and is scaled to +-1e4.
    unsigned state = 5u;
    for (auto& tap : processor.taps[0])
        tap->feedbackFunction = [&state](float)
        {
            state = state * 1664525u + 1013904223u;
            switch (state >> 29)
            {
            case 0:
                return std::numeric_limits<float>::quiet_NaN();
            case 1:
                return std::numeric_limits<float>::infinity();
            default:
                return (static_cast<float>(state >> 8) / 8388608.0f - 1.0f) * 1e4f;
            }
        };
    // 4800 samples is 0.1 s at 48 kHz, and each tap buffer's first 4800 entries are checked.
    processSilence(4800);
    for (const auto& tap : processor.taps[0])
        for (int i = 0; i < 4800; ++i)
        {
            const float v = tap->buffer[static_cast<std::size_t>(i)];
            ASSERT_TRUE(std::fabs(v) <= 0.975f) << v;
        }
    // Between the rails the curve is continuous: 0.975 is reached, not exceeded.
    bool reachedRail = false;
    for (float v : processor.taps[0][0]->buffer)
        reachedRail = reachedRail || std::fabs(v) == 0.975f;
    EXPECT_TRUE(reachedRail);
}

// Full feedback, input at amplitude 4, wet at +3 dB and no limiter: every tap buffer of channel 1
// and every output sample must stay finite.
TEST_F(BlockProcessing, FullFeedbackOnLoudInputStaysBounded)
{
    *processor.feedbackParam = 100.0f;
    *processor.postLimiterParam = false;
    *processor.wetParam = 3.0f;
    const auto in = noise(96000, 4.0f);
    const auto out = run(processor, {in, in}, 512);
    for (const auto& tap : processor.taps[1])
        for (float v : tap->buffer)
            ASSERT_TRUE(std::isfinite(v));
    for (float v : out[1])
        ASSERT_TRUE(std::isfinite(v));
}

// A mono instance must give the same left output as stereo, with firstDifference returning -1 when
// no sample differs. Its channel 1 state must stay as prepared: write positions 0, shifter phases
// 0, and the wet smoother still snapping.
TEST(BlockProcessingLayouts, MonoUsesChannelZeroOnlyAndMatchesStereoLeft)
{
    OMXAudioProcessor mono;
    OMXAudioProcessor stereo;
    prepare(mono, 48000.0, 256, 1);
    prepare(stereo, 48000.0, 256, 2);
    const auto left = noise(20000, 0.6f, 11u);
    const auto right = noise(20000, 0.6f, 12u);
    const auto monoOut = run(mono, {left}, 256);
    const auto stereoOut = run(stereo, {left, right}, 256);
    EXPECT_EQ(processortest::firstDifference({monoOut[0]}, {stereoOut[0]}), -1);
    for (std::size_t k = 0; k < 8; ++k)
    {
        EXPECT_EQ(mono.taps[1][k]->writePosition, 0);
        EXPECT_EQ(mono.inputShifters[1][k]->phase, 0.0);
        EXPECT_EQ(mono.feedbackShifters[1][k]->phase, 0.0);
    }
    EXPECT_TRUE(mono.wetSmoothers[1].snap);
}

// Without prepare, both normal and bypassed blocks give silence. The reset request stays pending.
TEST(BlockProcessingLayouts, BlockBeforePrepareIsSilent)
{
    OMXAudioProcessor processor;
    juce::AudioBuffer<float> buffer(2, 256);
    for (std::size_t c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            buffer.setSample(static_cast<int>(c), i, 0.25f);
    processor.instanceStorage->resetRequested = true;
    process(processor, buffer);
    process(processor, buffer, true);
    EXPECT_EQ(buffer.getMagnitude(0, 256), 0.0f);
    EXPECT_TRUE(processor.instanceStorage->resetRequested) << "kept for the first prepared block";
}

// A block longer than prepared runs in pieces of the prepared size: the same
// sound as the host sending those pieces itself.
TEST(BlockProcessingLayouts, LongerBlockThanPreparedRunsInPieces)
{
    OMXAudioProcessor big;
    OMXAudioProcessor pieces;
    prepare(big, 48000.0, 64);
    prepare(pieces, 48000.0, 64);
    const auto in = noise(5000, 0.8f, 21u);
    const auto bigOut = run(big, {in, in}, 1000);
    // Replays the same input as 1000-sample blocks cut into pieces of at most 64. 1000 = 15 x 64 +
    // 40, so each block ends with a 40-sample piece.
    const auto piecesOut = [&]
    {
        std::vector<std::vector<float>> out(2, std::vector<float>(in.size()));
        juce::AudioBuffer<float> buffer(2, 64);
        for (int start = 0; start < 5000; start += 1000)
            for (int offset = 0; offset < 1000; offset += 64)
            {
                const int n = std::min(64, 1000 - offset);
                // Shrinks the buffer for the final 40-sample piece without reallocating, then
                // refills it.
                buffer.setSize(2, n, false, false, true);
                for (std::size_t c = 0; c < 2; ++c)
                    buffer.copyFrom(static_cast<int>(c), 0, in.data() + start + offset, n);
                process(pieces, buffer);
                for (std::size_t c = 0; c < 2; ++c)
                    std::copy(buffer.getReadPointer(static_cast<int>(c)),
                              buffer.getReadPointer(static_cast<int>(c)) + n, out[c].data() + start + offset);
            }
        return out;
    }();
    EXPECT_EQ(processortest::firstDifference(bigOut, piecesOut), -1);
    // After 1000-sample blocks, the dry buffer is still sized for the prepared 64.
    EXPECT_EQ(big.dryBuffers[0].size(), 64u);
}
} // namespace
