// What a VST2 host sees when it loads the built module, and that it is the same
// plug-in as the VST3 bundle: same parameters, same chunk, same sound.
#include "host/HostFixture.h"

#include <gtest/gtest.h>

#ifdef GLIMMERFEN_VST2_PATH

namespace
{
// Both format objects, so one test can load the VST2 module and the VST3 bundle side by side.
class Vst2Host : public ::testing::Test
{
protected:
    juce::VSTPluginFormat vst2;
    juce::VST3PluginFormat vst3;

    static juce::String vst2Path() { return GLIMMERFEN_VST2_PATH; }
};

// Reads the first ten parameters' normalised values; the processor must have at least ten.
std::vector<float> normalisedValues(juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (int i = 0; i < 10; ++i)
        values.push_back(processor.getParameters()[i]->getValue());
    return values;
}

// The size is asserted first so the loop never indexes past the shorter vector; values may differ
// by up to 1e-6.
void expectSameValues(const std::vector<float>& a, const std::vector<float>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-6) << "parameter " << i;
}
} // namespace

TEST_F(Vst2Host, DescribesThePlugin)
{
    auto description = host::describe(vst2, vst2Path());
    ASSERT_NE(description, nullptr) << vst2Path();
    EXPECT_EQ(description->name, "Glimmerfen");
    EXPECT_EQ(description->manufacturerName, "Oddmantle Industries");
    // VST2 carries the version as one integer, which hosts print with four parts.
    EXPECT_EQ(description->version, "1.0.0.0");
    EXPECT_EQ(description->pluginFormatName, "VST");
    // Same big-endian "GLMF" id as the classic host test reads from the plugin record.
    EXPECT_EQ(description->uniqueId, static_cast<int>(juce::ByteOrder::bigEndianInt("GLMF")));
    EXPECT_FALSE(description->isInstrument);
    EXPECT_EQ(description->numInputChannels, 2);
    EXPECT_EQ(description->numOutputChannels, 2);
}

TEST_F(Vst2Host, ListsTheTenParametersWithTheirTexts)
{
    auto instance = host::instantiate(vst2, vst2Path());
    ASSERT_NE(instance, nullptr);
    const auto& parameters = instance->getParameters();
    ASSERT_EQ(parameters.size(), 10);
    const char* names[] = {"Dry",      "Wet",        "Count", "Delay",       "TimeSpread",
                           "Feedback", "Shift Path", "Shift", "Shift Style", "Post Limiter"};
    // The texts each parameter shows at its default, the same as the VST3 bundle reports.
    const char* texts[] = {"-3.00", "-3.00",    "4",      "50.00", "1.62",
                           "50.00", "FEEDBACK", "333.00", "OUT",   "On"};
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(parameters[i]->getName(100), names[i]);
        EXPECT_EQ(parameters[i]->getCurrentValueAsText(), texts[i]) << names[i];
    }
    EXPECT_EQ(instance->getNumPrograms(), 1);
}

TEST_F(Vst2Host, ChunkMovesBetweenTheTwoFormats)
{
    auto fromVst2 = host::instantiate(vst2, vst2Path());
    auto intoVst3 = host::instantiate(vst3, host::vst3Path());
    ASSERT_NE(fromVst2, nullptr);
    ASSERT_NE(intoVst3, nullptr);

    // Values on each parameter's grid, so that both plug-ins keep them as set.
    host::setParameters(*fromVst2, {0.2f, 0.6f, 0.9f, 0.5f, 0.15f / 1.49303f, 0.3f, 0.0f, 0.7f, 1.0f, 0.0f});
    juce::MemoryBlock chunk;
    // The false argument requests the non-preset chunk, the state of the whole instance.
    ASSERT_TRUE(juce::VSTPluginFormat::getChunkData(fromVst2.get(), chunk, false));
    // More than nine bytes, beginning with the four characters "VC2!".
    ASSERT_GT(chunk.getSize(), 9u);
    EXPECT_EQ(std::memcmp(chunk.getData(), "VC2!", 4), 0);

    // The VST2 chunk is given unchanged as the VST3 component state, so both formats must read the
    // same chunk layout.
    host::setVst3ComponentState(*intoVst3, chunk);
    expectSameValues(normalisedValues(*intoVst3), normalisedValues(*fromVst2));

    // And back: the VST3 bundle's chunk restored into a fresh VST2 instance.
    host::setParameters(*intoVst3, {0.8f, 0.1f, 0.2f, 0.25f, 0.5f / 1.49303f, 0.9f, 1.0f, 0.05f, 0.5f, 1.0f});
    // The reverse direction: the VST3 component state is read and restored into a fresh VST2
    // instance.
    const auto vst3Chunk = host::vst3ComponentState(*intoVst3);
    auto backIntoVst2 = host::instantiate(vst2, vst2Path());
    ASSERT_NE(backIntoVst2, nullptr);
    // The chunk size is passed as int, as setChunkData takes it.
    ASSERT_TRUE(juce::VSTPluginFormat::setChunkData(backIntoVst2.get(), vst3Chunk.getData(),
                                                    static_cast<int>(vst3Chunk.getSize()), false));
    expectSameValues(normalisedValues(*backIntoVst2), normalisedValues(*intoVst3));
}

TEST_F(Vst2Host, SoundsExactlyLikeTheVst3Bundle)
{
    const double sampleRate = 48000.0;
    const int blockSize = 256;
    // Both instances are created at the same rate and a 256-sample block, which the render below
    // also uses.
    auto a = host::instantiate(vst2, vst2Path(), sampleRate, blockSize);
    auto b = host::instantiate(vst3, host::vst3Path(), sampleRate, blockSize);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // One set of normalised values applied to both instances in host index order.
    const std::vector<float> settings = {0.9f, 0.8f, 1.0f, 0.05f, 0.3f, 0.7f, 1.0f, 0.4f, 0.0f, 1.0f};
    for (auto* instance : {a.get(), b.get()})
    {
        // Two channels in and out at the shared rate and block size, prepared before the
        // parameters are set.
        instance->setPlayConfigDetails(2, 2, sampleRate, blockSize);
        instance->prepareToPlay(sampleRate, blockSize);
        host::setParameters(*instance, settings);
    }

    // Half a second of test signal at 48 kHz.
    const auto input = host::testSignal(2, 24000, sampleRate);
    const auto outA = host::render(*a, input, blockSize);
    const auto outB = host::render(*b, input, blockSize);
    // Exact equality, sample by sample on both channels.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(outA.getSample(c, i), outB.getSample(c, i)) << "channel " << c << " sample " << i;
}

#endif
