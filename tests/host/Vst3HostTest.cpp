// What a DAW sees when it loads the built VST3 bundle.
#include "host/HostFixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pluginterfaces/base/ipluginbase.h>

namespace
{
// One row per hosted parameter, in host index order, used by index in the listing and state tests.
struct HostedParameter
{
    const char* name;
    float defaultValue; // normalised
    const char* defaultText;
};

// The TimeSpread row shows how a default becomes normalised: (1.615 - 0.125) / (1.61803 - 0.125)
// is about 0.998.
const HostedParameter expectedParameters[] = {
    {"Dry", 15.0f / 21.0f, "-3.00"},
    {"Wet", 15.0f / 21.0f, "-3.00"},
    {"Count", 3.0f / 7.0f, "4"},
    {"Delay", 40.0f / 240.0f, "50.00"},
    // The default lies off the 0.01 grid; hosts are told the nearest grid value, 1.615.
    {"TimeSpread", (1.615f - 0.125f) / (1.61803f - 0.125f), "1.62"},
    {"Feedback", 0.5f, "50.00"},
    {"Shift Path", 1.0f, "FEEDBACK"},
    {"Shift", 0.5f, "333.00"},
    {"Shift Style", 2.0f / 6.0f, "OUT"},
    {"Post Limiter", 1.0f, "On"},
};

class Vst3Host : public ::testing::Test
{
protected:
    juce::VST3PluginFormat format;

    // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void; callers must still assert the pointer before use.
    std::unique_ptr<juce::AudioPluginInstance> load(double sampleRate = 48000.0, int blockSize = 512)
    {
        auto instance = host::instantiate(format, host::vst3Path(), sampleRate, blockSize);
        EXPECT_NE(instance, nullptr) << "could not load " << host::vst3Path();
        return instance;
    }
};
} // namespace

TEST_F(Vst3Host, DescribesThePlugin)
{
    auto description = host::describe(format, host::vst3Path());
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->name, "Glimmerfen");
    EXPECT_EQ(description->manufacturerName, "Oddmantle Industries");
    // Three parts here, while the VST2 module's single integer version is printed with four.
    EXPECT_EQ(description->version, "1.0.0");
    EXPECT_EQ(description->pluginFormatName, "VST3");
    EXPECT_FALSE(description->isInstrument);
    EXPECT_TRUE(description->category.contains("Fx")) << description->category;
    EXPECT_EQ(description->numInputChannels, 2);
    EXPECT_EQ(description->numOutputChannels, 2);
}

TEST_F(Vst3Host, ClassIdsEndWithTheManufacturerAndPluginCodes)
{
    // The shared object inside the bundle for 64-bit Linux; this test opens it directly without
    // the framework.
    const auto binary = host::vst3Path() + "/Contents/x86_64-linux/Glimmerfen.so";
    // RTLD_NOW resolves every symbol at load and RTLD_LOCAL keeps them out of the global symbol
    // table.
    void* module = dlopen(binary.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();

    using Entry = bool (*)(void*);
    using GetFactory = Steinberg::IPluginFactory* (*)();
    auto moduleEntry = reinterpret_cast<Entry>(dlsym(module, "ModuleEntry"));
    auto moduleExit = reinterpret_cast<bool (*)()>(dlsym(module, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactory>(dlsym(module, "GetPluginFactory"));
    ASSERT_NE(moduleEntry, nullptr);
    ASSERT_NE(moduleExit, nullptr);
    ASSERT_NE(getFactory, nullptr);
    // ModuleEntry must succeed with the module handle before the factory is requested.
    ASSERT_TRUE(moduleEntry(module));

    auto* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    const char codes[] = {'O', 'M', 'T', 'L', 'G', 'L', 'M', 'F'};
    int audioClasses = 0;
    // Every class the factory lists is read; only those in the two categories below are checked.
    for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
    {
        Steinberg::PClassInfo info{};
        ASSERT_EQ(factory->getClassInfo(i, &info), Steinberg::kResultOk);
        // Outside Windows the id bytes are the four 32-bit words in big-endian order.
        const juce::String category(info.category);
        if (category == "Audio Module Class" || category == "Component Controller Class")
        {
            // Bytes 8 to 15 of the 16-byte class id must equal codes, in that order.
            EXPECT_EQ(std::memcmp(info.cid + 8, codes, 8), 0)
                << category << " " << juce::String::toHexString(info.cid, 16);
            ++audioClasses;
        }
    }
    // Exactly two classes in those categories: one component and one controller.
    EXPECT_EQ(audioClasses, 2);
    // The factory is released before ModuleExit, which runs before the module is closed.
    factory->release();
    moduleExit();
    dlclose(module);
}

TEST_F(Vst3Host, ListsTheTenParametersInOrder)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getName(), "Glimmerfen");

    const auto& parameters = instance->getParameters();
    // The format client adds its own bypass parameter after ours, and nothing else.
    ASSERT_EQ(parameters.size(), 11);
    for (int i = 0; i < 10; ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(parameters[i]->getName(100), expected.name);
        // The hosted default may differ from the table by up to 1e-6.
        EXPECT_NEAR(parameters[i]->getDefaultValue(), expected.defaultValue, 1e-6);
        EXPECT_EQ(parameters[i]->getCurrentValueAsText(), expected.defaultText);
    }
    for (int i = 10; i < parameters.size(); ++i)
        EXPECT_TRUE(parameters[i]->getName(100).containsIgnoreCase("bypass")) << parameters[i]->getName(100);

    // Texts the host asks for at other values come from the plug-in's own tables.
    EXPECT_EQ(parameters[2]->getText(1.0f, 10), "8");
    EXPECT_EQ(parameters[6]->getText(0.0f, 10), "INPUT");
    EXPECT_EQ(parameters[8]->getText(1.0f, 10), "WANDER");
}

TEST_F(Vst3Host, AcceptsMonoAndStereoOnly)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    using Set = juce::AudioChannelSet;
    // Input set, output set and whether the instance accepts them; only matching mono or matching
    // stereo pass.
    const std::tuple<Set, Set, bool> cases[] = {
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::mono(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::create5point1(), Set::create5point1(), false},
    };
    for (const auto& [in, out, accepted] : cases)
    {
        // One input bus and one output bus, each with the case's set.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(in);
        layout.outputBuses.add(out);
        EXPECT_EQ(instance->checkBusesLayoutSupported(layout), accepted)
            << in.getDescription() << " -> " << out.getDescription();
    }
}

TEST_F(Vst3Host, StateSavedByOneInstanceRestoresIntoAnother)
{
    auto first = load();
    auto second = load();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // Values on each parameter's grid, so the plug-in keeps them as the host set them.
    const float values[] = {0.1f, 0.9f, 0.75f, 0.3f, 1.0f / 1.49303f, 0.8f, 0.0f, 0.25f, 0.6f, 0.0f};
    for (int i = 0; i < 10; ++i)
        first->getParameters()[i]->setValueNotifyingHost(values[i]);

    juce::MemoryBlock state;
    // The whole state from the first instance goes into the second through the framework's state
    // calls.
    first->getStateInformation(state);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    for (int i = 0; i < 10; ++i)
    {
        // Values may drift by up to 1e-5, but the displayed text must match exactly.
        EXPECT_NEAR(second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue(), 1e-5)
            << expectedParameters[i].name;
        EXPECT_EQ(second->getParameters()[i]->getCurrentValueAsText(),
                  first->getParameters()[i]->getCurrentValueAsText());
    }
}
