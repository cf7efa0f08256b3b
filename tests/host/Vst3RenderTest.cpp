// Audio through the built VST3 bundle equals, sample for sample, the same input
// through the processor built into this test.
#include "host/HostFixture.h"

#include "engine/OMXAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Shared by the render cases and the latency test.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct RenderCase
{
    const char* what;
    // An empty list is the case named defaults; bypassed is applied at render time, not through
    // settings.
    std::vector<float> settings; // normalised, host index order
    bool bypassed;
    int channels;
};

// gtest prints a case's parameter through this in failure messages; only the name is printed.
void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.what;
}

// Both buses get the same set, mono for one channel and stereo otherwise, before rate, block size
// and preparing.
void prepare(juce::AudioProcessor& processor, int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    ASSERT_TRUE(processor.setBusesLayout(layout));
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
}

class Vst3Render : public ::testing::TestWithParam<RenderCase>
{
protected:
    juce::VST3PluginFormat format;
};
} // namespace

TEST_P(Vst3Render, MatchesTheProcessorSampleForSample)
{
    const auto& c = GetParam();
    // The hosted instance is created at the shared rate and block size, then prepared again below
    // like the direct one.
    auto hosted = host::instantiate(format, host::vst3Path(), sampleRate, blockSize);
    ASSERT_NE(hosted, nullptr);
    OMXAudioProcessor direct;

    // The same preparation and settings go to both processors through their common base.
    for (juce::AudioProcessor* processor :
         {static_cast<juce::AudioProcessor*>(hosted.get()), static_cast<juce::AudioProcessor*>(&direct)})
    {
        prepare(*processor, c.channels);
        host::setParameters(*processor, c.settings);
    }

    // 1.5 s of test signal with the case's channel count.
    const auto input = host::testSignal(c.channels, 3 * 48000 / 2, sampleRate);
    juce::AudioBuffer<float> hostedOut;
    // The hosted instance is bypassed through its bypass parameter, the direct one through
    // render's bypassed flag, and the two outputs must still match.
    if (c.bypassed)
    {
        // A host bypasses a VST3 plug-in through the bypass parameter the format client adds.
        auto* bypass = hosted->getBypassParameter();
        ASSERT_NE(bypass, nullptr);
        bypass->setValueNotifyingHost(1.0f);
        hostedOut = host::render(*hosted, input, blockSize);
    }
    else
    {
        hostedOut = host::render(*hosted, input, blockSize);
    }
    const auto directOut = host::render(direct, input, blockSize, c.bypassed);

    // Peak of the direct output; requiring it above 0.01 keeps two silent outputs from passing as
    // a match.
    float loudest = 0.0f;
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            ASSERT_EQ(hostedOut.getSample(ch, i), directOut.getSample(ch, i))
                << "channel " << ch << " sample " << i;
            loudest = std::max(loudest, std::abs(directOut.getSample(ch, i)));
        }
    EXPECT_GT(loudest, 0.01f);
}

// One case per settings list; the Shift Style value 1.0 in the mono case is the value whose text
// the host test reads as "WANDER".
INSTANTIATE_TEST_SUITE_P(
    Settings, Vst3Render,
    ::testing::Values(
        RenderCase{"defaults", {}, false, 2},
        RenderCase{"all taps, short delay, up, input path, no limiter",
                   {0.6f, 1.0f, 1.0f, 0.02f, 0.2f, 0.9f, 0.0f, 0.6f, 0.0f, 0.0f},
                   false,
                   2},
        RenderCase{"jumble", {0.8f, 0.9f, 0.6f, 0.1f, 0.5f, 0.5f, 1.0f, 0.3f, 5.0f / 6.0f, 1.0f}, false, 2},
        RenderCase{"wander, mono", {0.7f, 0.9f, 0.8f, 0.05f, 0.4f, 0.7f, 1.0f, 0.4f, 1.0f, 1.0f}, false, 1},
        RenderCase{"star", {0.7f, 0.9f, 0.8f, 0.05f, 0.4f, 0.7f, 1.0f, 0.4f, 4.0f / 6.0f, 1.0f}, false, 2},
        RenderCase{"bypassed with limiter", {}, true, 2}),
    [](const auto& testInfo)
    {
        // Test names keep only lowercase letters and spaces, then spaces become underscores:
        // "wander, mono" becomes "wander_mono".
        auto name = juce::String(testInfo.param.what).retainCharacters("abcdefghijklmnopqrstuvwxyz ");
        return name.replaceCharacter(' ', '_').toStdString();
    });

TEST(Vst3Latency, FollowsPostLimiter)
{
    juce::VST3PluginFormat format;
    auto hosted = host::instantiate(format, host::vst3Path(), sampleRate, blockSize);
    ASSERT_NE(hosted, nullptr);
    // Stereo buses, rate and block size set and the instance prepared before latency is read.
    prepare(*hosted, 2);
    // The plug-in reports its latency while it is being activated; the host hears of it
    // through a restart request on its message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // After the message loop has run, the hosted instance reports 48 samples of latency with
    // default settings.
    EXPECT_EQ(hosted->getLatencySamples(), 48);

    juce::AudioBuffer<float> buffer(2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    // Parameter 9 is Post Limiter; setting it to 0 and processing one block should bring latency
    // to 0 once the message loop runs.
    hosted->getParameters()[9]->setValueNotifyingHost(0.0f);
    hosted->processBlock(buffer, midi);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(hosted->getLatencySamples(), 0);

    // Setting it back to 1 should restore the 48 samples in the same way.
    hosted->getParameters()[9]->setValueNotifyingHost(1.0f);
    hosted->processBlock(buffer, midi);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(hosted->getLatencySamples(), 48);
}
