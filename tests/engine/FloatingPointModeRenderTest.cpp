// The plug-in must sound the same whatever floating-point mode the host's audio
// thread is in. Long mono renders, every Shift Style from both Shift Paths, with
// changes that send shifts, tap gains and the wet level gliding to 0 and back:
// the processor as shipped on a thread with flush-to-zero and denormals-are-zero
// set, against the same processor doing plain IEEE arithmetic (its own flushing
// off, on a thread with gradual underflow).
#include "engine/OMXAudioProcessor.h"

#include "support/FloatingPointMode.h"
#include "tests/engine/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace
{
using fpmode::Mode;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 500;
constexpr double seconds = 21.0;

struct Render
{
    std::vector<float> output;
    std::vector<int> drawsPerBlock;
    // Every smoother's value after each block, in order: a glide that ends one
    // sample early shows here even where the sound hides it.
    std::vector<double> smootherValues;
    // Smallest nonzero magnitude any smoother passed through: shows that glides
    // really went down into the range where a product underflows.
    float smallestSmootherValue = std::numeric_limits<float>::max();
};

float noiseOrSilence(std::size_t i, const std::vector<float>& noise)
{
    const double t = static_cast<double>(i) / sampleRate;
    const bool loud = t < 1.5 || (t >= 6.0 && t < 6.5) || (t >= 16.0 && t < 16.2);
    return loud ? noise[i % noise.size()] : 0.0f;
}

void noteSmoothers(const OMXAudioProcessor& p, Render& r)
{
    auto note = [&r](float v)
    {
        r.smootherValues.push_back(static_cast<double>(v));
        const float m = std::fabs(v);
        if (m != 0.0f && m < r.smallestSmootherValue)
            r.smallestSmootherValue = m;
    };
    note(p.wetSmoothers[0].current);
    note(p.drySmoothers[0].current);
    for (const auto* smoothers :
         {&p.inputShiftSmoothers[0], &p.feedbackShiftSmoothers[0], &p.tapGainSmoothers[0]})
        for (const auto& s : *smoothers)
            note(s.current);
    for (const auto& tap : p.taps[0])
    {
        note(tap->feedbackSmoother.current);
        r.smootherValues.push_back(tap->delaySmoother.current);
    }
}

Render render(int style, bool feedbackPath, Mode mode, bool flushDuringBlocks)
{
    Render result;
    fpmode::runOnThread(
        mode,
        [&]
        {
            OMXAudioProcessor p;
            p.flushSubnormalsDuringBlocks = flushDuringBlocks;
            processortest::prepare(p, sampleRate, blockSize, 1);
            *p.delayParam = 10.0f;
            *p.timeSpreadParam = 0.205f;
            *p.feedbackParam = 60.0f;
            *p.countParam = 8.0f;
            *p.shiftParam = 333.0f;
            *p.shiftStyleParam = static_cast<float>(style);
            *p.shiftPathParam = feedbackPath;

            // Changes at the first block starting at or after each time (seconds).
            const std::multimap<double, std::function<void()>> changes = {
                {3.0, [&] { *p.shiftParam = 0.0f; }},
                {7.5, [&] { *p.shiftParam = 450.0f; }},
                {9.0, [&] { *p.shiftPathParam = !feedbackPath; }},
                {11.0, [&] { *p.shiftStyleParam = static_cast<float>((style + 4) % 7); }},
                {12.5, [&] { *p.shiftStyleParam = static_cast<float>(style); }},
                {13.0, [&] { *p.countParam = 1.5f; }},
                {14.0, [&] { *p.wetParam = -18.0f; }},
                {15.0, [&] { *p.shiftParam = 0.0f; }},
                {15.0, [&] { *p.postLimiterParam = false; }},
                {17.0, [&] { *p.wetParam = 0.0f; }},
                {17.0, [&] { *p.countParam = 8.0f; }},
                {17.0, [&] { *p.shiftParam = 120.0f; }},
                {17.0, [&] { *p.postLimiterParam = true; }},
                {18.5, [&] { *p.shiftPathParam = feedbackPath; }},
            };
            auto next = changes.begin();

            const auto noise = processortest::noise(48000, 0.5f, 99u);
            const auto total = static_cast<std::size_t>(seconds * sampleRate);
            result.output.resize(total);
            juce::AudioBuffer<float> buffer(1, blockSize);
            for (std::size_t start = 0; start < total; start += blockSize)
            {
                const double t = static_cast<double>(start) / sampleRate;
                for (; next != changes.end() && next->first <= t; ++next)
                    next->second();
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample(0, i, noiseOrSilence(start + static_cast<std::size_t>(i), noise));
                const auto before = p.shiftRandom->engine;
                processortest::process(p, buffer);
                result.drawsPerBlock.push_back(processortest::drawsBetween(before, p.shiftRandom->engine));
                std::copy(buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize,
                          result.output.begin() + static_cast<long>(start));
                noteSmoothers(p, result);
            }
        });
    return result;
}

struct Case
{
    int style;
    bool feedbackPath;
};

class SoundInEveryFloatingPointMode : public ::testing::TestWithParam<Case>
{
};

// Same draws in every block, every smoother at the same value after every block, and
// outputs apart only by signal values below the smallest normal float (flushed inside
// the chain).
void expectSameSound(const Render& shipped, const Render& reference)
{
    ASSERT_EQ(shipped.drawsPerBlock.size(), reference.drawsPerBlock.size());
    for (std::size_t b = 0; b < reference.drawsPerBlock.size(); ++b)
        ASSERT_EQ(shipped.drawsPerBlock[b], reference.drawsPerBlock[b]) << "draws of block " << b;

    ASSERT_EQ(shipped.smootherValues.size(), reference.smootherValues.size());
    for (std::size_t i = 0; i < reference.smootherValues.size(); ++i)
        ASSERT_EQ(shipped.smootherValues[i], reference.smootherValues[i]) << "smoother value " << i;

    for (std::size_t i = 0; i < reference.output.size(); ++i)
        ASSERT_LE(std::fabs(shipped.output[i] - reference.output[i]), 1e-30f)
            << "sample " << i << " (" << static_cast<double>(i) / sampleRate << " s): " << shipped.output[i]
            << " against " << reference.output[i];
}

TEST_P(SoundInEveryFloatingPointMode, HostModesRenderWhatPlainIeeeArithmeticRenders)
{
    if (!fpmode::supported)
        GTEST_SKIP() << "no way to set the floating-point mode on this processor";
    const auto [style, feedbackPath] = GetParam();
    const Render reference = render(style, feedbackPath, Mode::ieee, false);
    ASSERT_LT(reference.smallestSmootherValue, std::numeric_limits<float>::min() * 2040.0f)
        << "the scenario must take some glide down to where its steps underflow";

    // The shipped processor, called by a host that sets both flags and by one that sets neither.
    for (Mode hostMode : {Mode::both, Mode::ieee})
    {
        SCOPED_TRACE(fpmode::name(hostMode));
        expectSameSound(render(style, feedbackPath, hostMode, true), reference);
    }
}

std::vector<Case> everyStyleFromBothPaths()
{
    std::vector<Case> cases;
    for (int style = 0; style < 7; ++style)
        for (bool feedbackPath : {false, true})
            cases.push_back({style, feedbackPath});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    static const char* const styleNames[] = {"UP", "DOWN", "OUT", "LITTLE", "STAR", "JUMBLE", "WANDER"};
    return std::string(styleNames[info.param.style]) + (info.param.feedbackPath ? "_feedback" : "_input");
}

INSTANTIATE_TEST_SUITE_P(Styles, SoundInEveryFloatingPointMode,
                         ::testing::ValuesIn(everyStyleFromBothPaths()), caseName);
} // namespace
