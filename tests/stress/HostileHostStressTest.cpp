// A hostile host: every sample rate and channel count, block sizes from 1 to 4096 and
// changing from call to call (also longer than announced), every parameter automated
// to random values every block, bypass toggled, state saved and restored mid-stream,
// and prepareToPlay again at another rate. The output must stay finite and bounded,
// and a block must never touch the heap. Run both on the processor itself (which can
// also be sent the editor's reset and randomise requests) and on the built VST3
// bundle as the framework's VST3 hosting loads it.
#include "engine/OMXAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <tuple>

namespace
{
constexpr double sampleRates[] = {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
constexpr int fixedBlockSizes[] = {1, 2, 31, 64, 511, 512, 4096};
constexpr int blocksPerRun = 44;
// Largest block the host announces; the 4096-sample blocks exceed it on purpose.
constexpr int announcedBlockSize = 512;

// With input within ±1 the output stays well below this: eight taps of at most the
// clipped feedback (0.975) plus the shifted input, at +3 dB wet, plus the dry signal at
// +3 dB. Runaway feedback or a broken gain would cross it.
constexpr float outputBound = 64.0f;

juce::AudioChannelSet channelSet(int channels)
{
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

bool setChannels(juce::AudioProcessor& processor, int channels)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(channelSet(channels));
    layout.outputBuses.add(channelSet(channels));
    return processor.setBusesLayout(layout);
}

// Fixed sizes and sizes that differ from call to call, alternating.
int blockSize(int index, juce::Random& random)
{
    if (index % 2 == 0)
        return fixedBlockSizes[static_cast<std::size_t>(index / 2) % std::size(fixedBlockSizes)];
    return 1 + random.nextInt(700);
}

void fillInput(juce::AudioBuffer<float>& buffer, juce::Random& random, double& phase, double sampleRate)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float tone = 0.5f * static_cast<float>(std::sin(phase));
        phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / sampleRate;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample(c, i, tone + 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    }
}

struct OutputCheck
{
    long nonFinite = 0;
    float peak = 0.0f;

    void scan(const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float v = buffer.getSample(c, i);
                if (!std::isfinite(v))
                    ++nonFinite;
                else
                    peak = std::max(peak, std::abs(v));
            }
    }
};

// Automation as a host sends it: normalised values, the boolean ones included.
void automateAll(juce::AudioProcessor& processor, juce::Random& random, int count)
{
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < std::min(count, parameters.size()); ++i)
        parameters[i]->setValueNotifyingHost(random.nextFloat());
}

double otherRate(double rate)
{
    for (std::size_t i = 0; i < std::size(sampleRates); ++i)
        if (sampleRates[i] == rate)
            return sampleRates[(i + 3) % std::size(sampleRates)];
    return 48000.0;
}

class StressTest : public ::testing::TestWithParam<std::tuple<double, int>>
{
};

std::string describe(const ::testing::TestParamInfo<std::tuple<double, int>>& info)
{
    return std::to_string(static_cast<int>(std::get<0>(info.param))) +
           (std::get<1>(info.param) == 1 ? "Hz_mono" : "Hz_stereo");
}

//==============================================================================
class InProcessStress : public StressTest
{
};

TEST_P(InProcessStress, OutputStaysFiniteAndBoundedWithoutTouchingTheHeap)
{
    const auto [rate, channels] = GetParam();
    juce::Random random(static_cast<juce::int64>(rate) * 10 + channels);
    OMXAudioProcessor processor;
    ASSERT_TRUE(setChannels(processor, channels));
    processor.setRateAndBufferSizeDetails(rate, announcedBlockSize);
    processor.prepareToPlay(rate, announcedBlockSize);

    juce::AudioBuffer<float> buffer(channels, 4096);
    juce::MidiBuffer midi;
    juce::MemoryBlock earlierState;
    processor.getStateInformation(earlierState);
    OutputCheck check;
    double phase = 0.0;
    double currentRate = rate;
    long allocations = 0;
    bool bypassed = false;

    for (int block = 0; block < blocksPerRun; ++block)
    {
        const int n = blockSize(block, random);
        buffer.setSize(channels, n, false, false, true);
        fillInput(buffer, random, phase, currentRate);

        automateAll(processor, random, processor.getParameters().size());
        if (random.nextInt(5) == 0)
            processor.instanceStorage->resetRequested = true;
        if (random.nextInt(4) == 0)
            processor.instanceStorage->randomiseRequested = true;
        if (block % 7 == 3)
            bypassed = !bypassed;
        if (block % 9 == 4)
        {
            juce::MemoryBlock state;
            processor.getStateInformation(state);
            processor.setStateInformation(earlierState.getData(), static_cast<int>(earlierState.getSize()));
            processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            earlierState = state;
        }
        if (block == blocksPerRun / 2)
        {
            // Another rate, and a smaller announced block than the blocks that follow.
            currentRate = otherRate(rate);
            processor.releaseResources();
            processor.setRateAndBufferSizeDetails(currentRate, 64);
            processor.prepareToPlay(currentRate, 64);
        }

        const long before = testsupport::heapCallsCounted().total();
        {
            testsupport::CountAllocations counting;
            if (bypassed)
                processor.processBlockBypassed(buffer, midi);
            else
                processor.processBlock(buffer, midi);
        }
        allocations += testsupport::heapCallsCounted().total() - before;
        check.scan(buffer);
    }

    std::printf("in-process %g Hz, %d channel(s): peak output %.3f\n", rate, channels, check.peak);
    EXPECT_EQ(check.nonFinite, 0);
    EXPECT_LE(check.peak, outputBound);
    EXPECT_EQ(allocations, 0);
    for (auto* parameter : processor.getParameters())
    {
        EXPECT_GE(parameter->getValue(), 0.0f);
        EXPECT_LE(parameter->getValue(), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndChannels, InProcessStress,
                         ::testing::Combine(::testing::ValuesIn(sampleRates), ::testing::Values(1, 2)),
                         describe);

// The message thread restores state, automates and sends requests while the audio
// thread runs blocks: nothing may break, and the output stays finite.
TEST(InProcessConcurrency, StateAndRequestsFromAnotherThreadWhileBlocksRun)
{
    OMXAudioProcessor processor;
    ASSERT_TRUE(setChannels(processor, 2));
    processor.setRateAndBufferSizeDetails(48000.0, 256);
    processor.prepareToPlay(48000.0, 256);

    std::atomic<bool> running{true};
    std::thread messageThread(
        [&]
        {
            juce::Random random(5);
            juce::MemoryBlock state;
            while (running)
            {
                processor.getStateInformation(state);
                automateAll(processor, random, processor.getParameters().size());
                processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
                processor.instanceStorage->resetRequested = random.nextBool();
                processor.instanceStorage->randomiseRequested = random.nextBool();
                std::this_thread::yield();
            }
        });

    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    juce::Random random(6);
    OutputCheck check;
    double phase = 0.0;
    for (int block = 0; block < 300; ++block)
    {
        fillInput(buffer, random, phase, 48000.0);
        processor.processBlock(buffer, midi);
        check.scan(buffer);
    }
    running = false;
    messageThread.join();

    EXPECT_EQ(check.nonFinite, 0);
    EXPECT_LE(check.peak, outputBound);
}

//==============================================================================
// What a single NaN or infinite input sample does to the output afterwards (the
// numbers go to the test's output): it passes through the dry path once, but must
// not stay in the effect's state, and preparing again must bring everything back.
struct AfterBadInput
{
    bool outputNonFiniteRightAfter = false;
    bool outputNonFiniteAfterOneSecond = false;
    bool silentAfterOneSecond = false;
    bool finiteAfterPrepare = false;
};

AfterBadInput feedOneBadSample(float bad, bool postLimiter, bool bypassed)
{
    constexpr double rate = 48000.0;
    OMXAudioProcessor processor;
    setChannels(processor, 2);
    *processor.postLimiterParam = postLimiter;
    processor.setRateAndBufferSizeDetails(rate, 512);
    processor.prepareToPlay(rate, 512);

    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    juce::Random random(9);
    double phase = 0.0;
    auto run = [&](int blocks, bool poison)
    {
        OutputCheck check;
        float lastPeak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            fillInput(buffer, random, phase, rate);
            if (poison && b == 0)
                buffer.setSample(0, 100, bad);
            if (bypassed)
                processor.processBlockBypassed(buffer, midi);
            else
                processor.processBlock(buffer, midi);
            check.scan(buffer);
            lastPeak = buffer.getMagnitude(0, buffer.getNumSamples());
        }
        return std::make_pair(check, lastPeak);
    };

    run(20, false);
    AfterBadInput result;
    result.outputNonFiniteRightAfter = run(1, true).first.nonFinite > 0;
    run(static_cast<int>(rate / 512) - 1, false);
    const auto [tail, peak] = run(1, false);
    result.outputNonFiniteAfterOneSecond = tail.nonFinite > 0;
    result.silentAfterOneSecond = tail.nonFinite == 0 && peak == 0.0f;

    processor.prepareToPlay(rate, 512);
    result.finiteAfterPrepare = run(20, false).first.nonFinite == 0;
    return result;
}

TEST(BadInputSamples, ReportWhatFollowsOneNaNOrInfiniteSample)
{
    const struct
    {
        const char* name;
        float value;
    } samples[] = {{"NaN", std::numeric_limits<float>::quiet_NaN()},
                   {"+inf", std::numeric_limits<float>::infinity()},
                   {"-inf", -std::numeric_limits<float>::infinity()}};

    for (const auto& sample : samples)
        for (const bool postLimiter : {true, false})
            for (const bool bypassed : {false, true})
            {
                const auto r = feedOneBadSample(sample.value, postLimiter, bypassed);
                std::printf("bad input %-4s post limiter %-3s %-8s: non-finite right after %-3s, "
                            "non-finite after 1 s %-3s, silent after 1 s %-3s, finite after prepare %s\n",
                            sample.name, postLimiter ? "on" : "off", bypassed ? "bypassed" : "active",
                            r.outputNonFiniteRightAfter ? "yes" : "no",
                            r.outputNonFiniteAfterOneSecond ? "yes" : "no",
                            r.silentAfterOneSecond ? "yes" : "no", r.finiteAfterPrepare ? "yes" : "no");
                EXPECT_FALSE(r.outputNonFiniteAfterOneSecond) << sample.name;
                EXPECT_TRUE(r.finiteAfterPrepare) << sample.name;
            }
}

//==============================================================================
// The same hostile host, through the built bundle. The editor's requests cannot be
// reached from here: automation, state, bypass and re-preparing only.
class HostedStress : public StressTest
{
protected:
    static std::unique_ptr<juce::AudioPluginInstance> load(double rate)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, GLIMMERFEN_VST3_PATH);
        if (found.isEmpty())
            return nullptr;
        juce::String error;
        return format.createInstanceFromDescription(*found[0], rate, announcedBlockSize, error);
    }
};

TEST_P(HostedStress, OutputStaysFiniteAndBounded)
{
    const auto [rate, channels] = GetParam();
    juce::Random random(static_cast<juce::int64>(rate) * 10 + channels + 1);
    auto instance = load(rate);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(setChannels(*instance, channels));
    instance->prepareToPlay(rate, announcedBlockSize);

    auto* bypass = instance->getBypassParameter();
    EXPECT_NE(bypass, nullptr);
    juce::AudioBuffer<float> buffer(channels, 4096);
    juce::MidiBuffer midi;
    juce::MemoryBlock earlierState;
    instance->getStateInformation(earlierState);
    OutputCheck check;
    double phase = 0.0;
    double currentRate = rate;

    for (int block = 0; block < blocksPerRun; ++block)
    {
        const int n = blockSize(block, random);
        // A hosted block may not exceed what was announced to the plug-in module.
        const int announced = block > blocksPerRun / 2 ? 4096 : announcedBlockSize;
        buffer.setSize(channels, std::min(n, announced), false, false, true);
        fillInput(buffer, random, phase, currentRate);

        automateAll(*instance, random, 10);
        if (bypass != nullptr && block % 7 == 3)
            bypass->setValueNotifyingHost(bypass->getValue() < 0.5f ? 1.0f : 0.0f);
        if (block % 9 == 4)
        {
            juce::MemoryBlock state;
            instance->getStateInformation(state);
            instance->setStateInformation(earlierState.getData(), static_cast<int>(earlierState.getSize()));
            instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            earlierState = state;
        }
        if (block == blocksPerRun / 2)
        {
            currentRate = otherRate(rate);
            instance->releaseResources();
            instance->prepareToPlay(currentRate, 4096);
        }

        instance->processBlock(buffer, midi);
        check.scan(buffer);
    }

    instance->releaseResources();
    std::printf("hosted %g Hz, %d channel(s): peak output %.3f\n", rate, channels, check.peak);
    EXPECT_EQ(check.nonFinite, 0);
    EXPECT_LE(check.peak, outputBound);
}

INSTANTIATE_TEST_SUITE_P(RatesAndChannels, HostedStress,
                         ::testing::Combine(::testing::ValuesIn(sampleRates), ::testing::Values(1, 2)),
                         describe);
} // namespace
