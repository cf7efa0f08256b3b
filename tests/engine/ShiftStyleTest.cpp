/*
 * Checks how the shift style chooses each tap's frequency-shift target on the input or feedback
 * path, and how many draws it takes from the processor's shared random source. The fixture
 * prepares a 48 kHz processor with 512-sample blocks, sets style, path and shift, then runs silent
 * blocks and reads the per-channel, per-tap smoothers. Random styles are checked against a replica
 * TMV::Random whose engine is copied from the processor's just before the block, so it reproduces
 * the same draws in the same order. Smoother states are forced through setAllGliding or
 * setAllResting after start, because the draw counts depend on whether each smoother has arrived.
 */
#include "engine/OMXAudioProcessor.h"

#include "tests/engine/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using processortest::drawsBetween;
using processortest::prepare;
using processortest::process;

// Per-channel, per-tap ratios. Fixed styles aim tap k at shift × ratio, e.g. 333 × 1.9 = 632.7 on
// channel 0, tap 3, and 333 × 2.1 = 699.3 on channel 1. The two channels differ only at taps 3 to
// 6.
const float ratios[2][8] = {{0.25f, 0.5f, 1.0f, 1.9f, 3.3f, 3.5f, 3.75f, 4.0f},
                            {0.25f, 0.5f, 1.0f, 2.1f, 3.4f, 3.6f, 3.9f, 4.0f}};
// Per-tap factors. LITTLE centres its jitter on shift × factor, and STAR starts its glide at shift
// × factor × 0.01, e.g. 333 × 0.095 × 0.01 ≈ 0.32 for tap 0.
const float smallFactors[8] = {0.095f, 0.096f, 0.097f, 0.01f, 0.15f, 0.2f, 0.05f, 0.099f};

class ShiftStyle : public ::testing::Test
{
protected:
    // Every expected value in these tests assumes the default shift of 333. When feedbackPath is
    // true the feedback smoothers are the active ones.
    void start(float style, bool feedbackPath = true, int channels = 2, float shift = 333.0f)
    {
        prepare(processor, 48000.0, 512, channels);
        *processor.shiftStyleParam = style;
        *processor.shiftPathParam = feedbackPath;
        *processor.shiftParam = shift;
        // Kept so that block builds buffers with the channel count the processor was prepared for.
        numChannels = channels;
    }

    void block(int samples = 1)
    {
        juce::AudioBuffer<float> buffer(numChannels, samples);
        // The input stays silent, because the targets depend only on the parameters and the random
        // draws.
        buffer.clear();
        process(processor, buffer);
    }

    // Draws from the Shift Style random source made by the next block.
    int drawsOfBlock(int samples = 1)
    {
        // Copies the engine state so that drawsBetween can count how far the next block advanced
        // it.
        const auto before = processor.shiftRandom->engine;
        block(samples);
        return drawsBetween(before, processor.shiftRandom->engine);
    }

    // Puts all 32 smoothers (2 channels × 8 taps × 2 paths) into the middle of a glide from 0 to
    // 500, so that styles which draw only at rest take no draws. The loop always covers two
    // channels, even when only one was prepared.
    void setAllGliding()
    {
        for (std::size_t c = 0; c < 2; ++c)
            for (auto* smoothers : {&processor.inputShiftSmoothers[c], &processor.feedbackShiftSmoothers[c]})
                for (auto& s : *smoothers)
                {
                    // Clearing snap keeps the smoother from jumping straight to its next target,
                    // so it counts as still gliding.
                    s.snap = false;
                    s.current = 0.0f;
                    s.target = 500.0f;
                }
    }

    void setAllResting()
    {
        for (std::size_t c = 0; c < 2; ++c)
            for (auto* smoothers : {&processor.inputShiftSmoothers[c], &processor.feedbackShiftSmoothers[c]})
                for (auto& s : *smoothers)
                {
                    s.snap = false;
                    // Current equals target, so the smoother counts as arrived. The value 7 is
                    // nonzero, so rest is told by arrival and not by sitting at 0.
                    s.current = s.target = 7.0f;
                }
    }

    OMXAudioProcessor processor;
    int numChannels = 2;
};

// One fixed-style case. signs holds the sign applied to each tap's shift × ratio.
struct FixedCase
{
    float style;
    bool feedbackPath;
    int signs[8];
};

class FixedModes : public ShiftStyle, public ::testing::WithParamInterface<FixedCase>
{
};

// The first 4-sample block sets the targets and the second must take no draws, because fixed
// styles use no randomness. The inactive path always aims at 0.
TEST_P(FixedModes, TargetsAreShiftTimesRatioOnTheActivePathOnly)
{
    const auto& m = GetParam();
    start(m.style, m.feedbackPath);
    block(4);
    EXPECT_EQ(drawsOfBlock(4), 0);
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 8; ++k)
        {
            // With style 2 on channel 0: tap 0 gives -1 × 333 × 0.25 = -83.25 and tap 1 gives
            // +166.5.
            const float expected = static_cast<float>(m.signs[k]) * (333.0f * ratios[c][k]);
            const auto& active =
                m.feedbackPath ? processor.feedbackShiftSmoothers[c][k] : processor.inputShiftSmoothers[c][k];
            const auto& inactive =
                m.feedbackPath ? processor.inputShiftSmoothers[c][k] : processor.feedbackShiftSmoothers[c][k];
            EXPECT_EQ(active.target, expected) << "channel " << c << " tap " << k;
            EXPECT_EQ(inactive.target, 0.0f);
        }
}

// Styles 0 (all up), 1 and 1.5 (all down), and 2 and 2.9 (alternating, starting down). The
// fractional styles behave like their integer part, on both paths.
INSTANTIATE_TEST_SUITE_P(Modes, FixedModes,
                         ::testing::Values(FixedCase{0.0f, true, {1, 1, 1, 1, 1, 1, 1, 1}},
                                           FixedCase{0.0f, false, {1, 1, 1, 1, 1, 1, 1, 1}},
                                           FixedCase{1.0f, true, {-1, -1, -1, -1, -1, -1, -1, -1}},
                                           FixedCase{1.5f, false, {-1, -1, -1, -1, -1, -1, -1, -1}},
                                           FixedCase{2.0f, true, {-1, 1, -1, 1, -1, 1, -1, 1}},
                                           FixedCase{2.9f, true, {-1, 1, -1, 1, -1, 1, -1, 1}}));

TEST_F(ShiftStyle, UpAt333OnChannelZeroGivesTheDocumentedFrequencies)
{
    start(0.0f);
    block();
    // Each value is 333 × ratios[0][k], e.g. 333 × 3.75 = 1248.75.
    const float expected[8] = {83.25f, 166.5f, 333.0f, 632.7f, 1098.9f, 1165.5f, 1248.75f, 1332.0f};
    for (std::size_t k = 0; k < 8; ++k)
    {
        EXPECT_NEAR(processor.feedbackShiftSmoothers[0][k].target, expected[k], 1e-3f) << k;
        EXPECT_EQ(processor.feedbackShiftSmoothers[0][k].current,
                  processor.feedbackShiftSmoothers[0][k].target)
            << "first target after prepare is taken at once";
    }
    // Channel 1 uses its own ratio table: 333 × 2.1.
    EXPECT_NEAR(processor.feedbackShiftSmoothers[1][3].target, 699.3f, 1e-3f);
}

struct DrawCase
{
    float style;
    int channels;
};

class RestingDraws : public ShiftStyle, public ::testing::WithParamInterface<DrawCase>
{
};

// LITTLE and WANDER draw once per reached smoother, active or not.
TEST_P(RestingDraws, SixteenPerChannelAtRestNoneWhileGliding)
{
    start(GetParam().style, true, GetParam().channels);
    // One draw for each of the 8 taps on each of the 2 paths, per channel: 32 draws for 2
    // channels, 16 for 1.
    const int perBlock = 16 * GetParam().channels;
    EXPECT_EQ(drawsOfBlock(), perBlock) << "all smoothers rest at 0 after prepare";
    setAllGliding();
    EXPECT_EQ(drawsOfBlock(), 0);
    setAllResting();
    EXPECT_EQ(drawsOfBlock(), perBlock);
}

// Styles 3 (LITTLE) and 6 (WANDER), each with one and with two channels.
INSTANTIATE_TEST_SUITE_P(Modes, RestingDraws,
                         ::testing::Values(DrawCase{3.0f, 2}, DrawCase{3.0f, 1}, DrawCase{6.0f, 2},
                                           DrawCase{6.0f, 1}));

TEST_F(ShiftStyle, LittleJittersAroundASmallShift)
{
    start(3.0f, false);
    setAllResting();
    // The seed does not matter, because the next line overwrites the engine. Only the -12 to 12
    // range must match the processor's source.
    TMV::Random replica(-12.0f, 12.0f, 4569u);
    replica.engine = processor.shiftRandom->engine;
    block();
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 8; ++k)
        {
            // Draw order is per channel, per tap: input path first, then feedback path.
            const float r = replica.next(); // input path (active) first
            replica.next();                 // feedback path draws and goes to 0
            EXPECT_EQ(processor.inputShiftSmoothers[c][k].target,
                      static_cast<float>(static_cast<double>(r) * 0.1) + 333.0f * smallFactors[k]);
            EXPECT_EQ(processor.feedbackShiftSmoothers[c][k].target, 0.0f);
        }
}

TEST_F(ShiftStyle, LittleAtShiftZeroStillMovesWithinOnePointTwoHertz)
{
    // With shift 0 the centre is 0, so only the jitter remains. Resting the smoothers before each
    // of the 20 blocks makes every block draw again.
    start(3.0f, true, 2, 0.0f);
    for (int i = 0; i < 20; ++i)
    {
        setAllResting();
        block();
        for (std::size_t c = 0; c < 2; ++c)
            for (const auto& s : processor.feedbackShiftSmoothers[c])
                ASSERT_LE(std::fabs(s.target), 1.2f);
    }
}

TEST_F(ShiftStyle, WanderMultipliesShiftByThreeTimesTheDraw)
{
    start(6.0f);
    setAllResting();
    TMV::Random replica(-12.0f, 12.0f, 4569u);
    replica.engine = processor.shiftRandom->engine;
    block();
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 8; ++k)
        {
            replica.next(); // input path (inactive) draws and goes to 0
            // The scaled draw lies in -36 to 36. Anything below 0.01, which includes every
            // negative, and any non-normal value becomes 0, so the target is never negative. A
            // draw of 2 gives 333 × 6 = 1998.
            float u = replica.next() * 3.0f;
            if (u < 0.01f || !std::isnormal(u))
                u = 0.0f;
            EXPECT_EQ(processor.feedbackShiftSmoothers[c][k].target, 333.0f * u);
            EXPECT_GE(processor.feedbackShiftSmoothers[c][k].target, 0.0f);
            EXPECT_EQ(processor.inputShiftSmoothers[c][k].target, 0.0f);
        }
}

// JUMBLE draws once per tap on the active path only, whether or not the smoothers are gliding: 8 ×
// 2 channels = 16 per block.
TEST_F(ShiftStyle, JumbleDrawsEightPerChannelWhateverTheSmoothersDo)
{
    start(5.0f);
    TMV::Random replica(-12.0f, 12.0f, 4569u);
    EXPECT_EQ(drawsOfBlock(), 16);
    setAllGliding();
    // Copied after the first block, so the replica lines up with the second block's draws.
    replica.engine = processor.shiftRandom->engine;
    EXPECT_EQ(drawsOfBlock(), 16);
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 8; ++k)
        {
            // The target is draw × shift with the same clamp as WANDER. No per-tap ratio is
            // applied.
            float v = replica.next() * 333.0f;
            if (v < 0.01f || !std::isnormal(v))
                v = 0.0f;
            EXPECT_EQ(processor.feedbackShiftSmoothers[c][k].target, v);
            EXPECT_EQ(processor.inputShiftSmoothers[c][k].target, 0.0f);
        }
}

TEST_F(ShiftStyle, StarRestartsEveryActiveSmootherInTheFirstBlock)
{
    start(4.0f);
    // STAR restarts glides without using the random source.
    EXPECT_EQ(drawsOfBlock(), 0);
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 8; ++k)
        {
            const auto& s = processor.feedbackShiftSmoothers[c][k];
            // The glide restarts from shift × factor × 0.01, e.g. 333 × 0.01 × 0.01 = 0.0333 for
            // tap 3.
            const float startValue = (333.0f * smallFactors[k]) * 0.01f;
            const float target = 333.0f * ratios[c][k];
            // The restart glide runs over four times the tap's delay in samples, so longer taps
            // glide more slowly.
            const float coefficient = smoothingCoefficient(4 * processor.taps[c][k]->delaySamples);
            EXPECT_EQ(s.target, target);
            EXPECT_EQ(s.coefficient, coefficient);
            // Exactly one smoothing step from the start value: (target - start) × coefficient +
            // start.
            EXPECT_EQ(s.current, (target - startValue) * coefficient + startValue)
                << "one step of the slow glide";
            EXPECT_EQ(processor.inputShiftSmoothers[c][k].target, 0.0f);
        }

    // Next block: back to the 0.0425 s rate, and no restart while gliding.
    block();
    const auto& s = processor.feedbackShiftSmoothers[0][2];
    // Back to 2040 samples, which is 0.0425 s × 48000.
    EXPECT_EQ(s.coefficient, smoothingCoefficient(2040));
    EXPECT_EQ(s.target, 333.0f);
    // Still short of the target, so this block did not restart the glide.
    EXPECT_LT(s.current, 333.0f);
}

TEST_F(ShiftStyle, StarRestartsAGlideThatHasArrived)
{
    start(4.0f);
    block();
    auto& s = processor.feedbackShiftSmoothers[1][0];
    // Forces the glide to count as arrived, so the next block restarts it.
    s.current = s.target;
    block();
    EXPECT_EQ(s.target, 333.0f * 0.25f);
    // The restart begins again at 333 × 0.095 × 0.01 ≈ 0.32, plus one small step.
    EXPECT_LT(s.current, 1.0f) << "back near the start value";
}

TEST_F(ShiftStyle, ShiftPathChangeInStarLetsTheOldGlideFinish)
{
    start(4.0f);
    block();
    *processor.shiftPathParam = false;
    block();
    // The feedback path is now inactive but still gliding: it keeps its target.
    EXPECT_EQ(processor.feedbackShiftSmoothers[0][7].target, 1332.0f);
    // The input path rested at 0 and is now active: restarted at once.
    EXPECT_EQ(processor.inputShiftSmoothers[0][7].target, 1332.0f);
}
} // namespace
