// A state saved by the built VST3 bundle, damaged the ways project files get damaged and
// handed back to a new instance as a DAW does when it opens the project; and the same
// bytes handed to the VST2 module as its chunk.
//
// The bundle saves our chunk followed by the framework's private data section: eight
// zero bytes, the private data (the host bypass), its size as a 64-bit integer and the
// identifier "JUCEPrivateData". A state that ends in the identifier but whose section is
// not intact is refused whole: the instance keeps its parameters and its bypass.
#include "host/HostFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

namespace
{
constexpr int bypassIndex = 10; // the format client's own parameter, after our ten
constexpr std::size_t identifierSize = 15;

// Values on each parameter's grid, so that both formats keep them exactly as set.
const std::vector<float> savedValues = {0.2f, 0.6f, 0.9f, 0.5f, 0.15f / 1.49303f,
                                        0.3f, 0.0f, 0.7f, 1.0f, 0.0f};
const std::vector<float> instanceValues = {0.8f, 0.1f, 0.2f,  0.25f, 0.5f / 1.49303f,
                                           0.9f, 1.0f, 0.05f, 0.5f,  1.0f};

std::vector<float> values(juce::AudioProcessor& processor)
{
    std::vector<float> result;
    for (auto* parameter : processor.getParameters())
        result.push_back(parameter->getValue());
    return result;
}

void expectValues(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_GE(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << "parameter " << i;
}

void setBypass(juce::AudioProcessor& processor, bool bypassed)
{
    processor.getParameters()[bypassIndex]->setValueNotifyingHost(bypassed ? 1.0f : 0.0f);
}

bool isBypassed(juce::AudioProcessor& processor)
{
    return processor.getParameters()[bypassIndex]->getValue() >= 0.5f;
}

// A component state as the bundle saved it, and where its parts lie.
struct SavedState
{
    juce::MemoryBlock bytes;
    std::size_t chunkSize = 0; // our chunk: marker, length, text, closing zero byte

    std::size_t sizeFieldOffset() const { return bytes.getSize() - identifierSize - 8; }
    std::size_t privateDataOffset() const { return chunkSize + 8; }
    std::uint64_t privateDataSize() const
    {
        return juce::ByteOrder::littleEndianInt64(
            juce::addBytesToPointer(bytes.getData(), sizeFieldOffset()));
    }
};

using Damage = std::function<juce::MemoryBlock(const SavedState&)>;

Damage sizeField(std::function<std::uint64_t(const SavedState&)> size)
{
    return [size](const SavedState& state)
    {
        auto damaged = state.bytes;
        const auto value = juce::ByteOrder::swapIfBigEndian(size(state));
        damaged.copyFrom(&value, static_cast<int>(state.sizeFieldOffset()), sizeof(value));
        return damaged;
    };
}

Damage byteAt(std::function<std::size_t(const SavedState&)> offset, char value)
{
    return [offset, value](const SavedState& state)
    {
        auto damaged = state.bytes;
        damaged[offset(state)] = value;
        return damaged;
    };
}

Damage cutTo(std::function<std::size_t(const SavedState&)> length)
{
    return [length](const SavedState& state)
    { return juce::MemoryBlock(state.bytes.getData(), length(state)); };
}

enum class Outcome
{
    refused,              // the instance stays as it was
    readAsWithoutSection, // no section to be seen: our chunk is read, the bypass stays
};

struct DamageCase
{
    const char* name;
    Damage damage;
    Outcome vst3;
};

const DamageCase damageCases[] = {
    // Beyond the start of the state: the wrapper would read before the data.
    {"size past the start", sizeField([](const SavedState& s) { return std::uint64_t(s.bytes.getSize()); }),
     Outcome::refused},
    // Adding the identifier's and size's lengths wraps round to 8.
    {"size wrapping", sizeField([](const SavedState&) { return ~std::uint64_t(0) - 14; }), Outcome::refused},
    {"size beyond 32 bits",
     sizeField([](const SavedState& s) { return (std::uint64_t(1) << 32) + s.privateDataSize(); }),
     Outcome::refused},
    {"size zero", sizeField([](const SavedState&) { return std::uint64_t(0); }), Outcome::refused},
    // The section would start on our chunk's closing zero byte, behind seven zeros.
    {"size one too large", sizeField([](const SavedState& s) { return s.privateDataSize() + 1; }),
     Outcome::refused},
    // The section would start one byte into the private data.
    {"size one too small", sizeField([](const SavedState& s) { return s.privateDataSize() - 1; }),
     Outcome::refused},
    {"zero bytes before the private data not zero",
     byteAt([](const SavedState& s) { return s.privateDataOffset() - 1; }, 1), Outcome::refused},
    // What the private data holds no longer reads as the bypass it was written as.
    {"private data changed", byteAt([](const SavedState& s) { return s.privateDataOffset() + 3; }, 'X'),
     Outcome::refused},
    {"private data cut, size and identifier kept",
     [](const SavedState& s)
     {
         juce::MemoryBlock damaged(s.bytes);
         damaged.removeSection(s.privateDataOffset() + 4, 4);
         return damaged;
     },
     Outcome::refused},
    // Cut short, the state no longer ends in the identifier: it reads like a state saved
    // without the section, and our chunk, whole before the cut, is read.
    {"cut inside the private data", cutTo([](const SavedState& s) { return s.privateDataOffset() + 5; }),
     Outcome::readAsWithoutSection},
    {"cut inside the size", cutTo([](const SavedState& s) { return s.sizeFieldOffset() + 3; }),
     Outcome::readAsWithoutSection},
    {"identifier cut short", cutTo([](const SavedState& s) { return s.bytes.getSize() - 1; }),
     Outcome::readAsWithoutSection},
};

class DamagedState : public ::testing::Test
{
protected:
    juce::VST3PluginFormat vst3;

    std::unique_ptr<juce::AudioPluginInstance> loadVst3(const std::vector<float>& parameters, bool bypassed)
    {
        auto instance = host::instantiate(vst3, host::vst3Path());
        if (instance != nullptr)
        {
            host::setParameters(*instance, parameters);
            setBypass(*instance, bypassed);
        }
        return instance;
    }

    SavedState saved(bool bypassed)
    {
        auto source = loadVst3(savedValues, bypassed);
        if (source == nullptr)
            return {};
        SavedState state{host::vst3ComponentState(*source)};
        if (state.bytes.getSize() > 8)
            state.chunkSize =
                9 + juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(state.bytes.getData(), 4));
        return state;
    }
};
} // namespace

TEST_F(DamagedState, SavedStateRestoresParametersAndBypass)
{
    for (bool bypassed : {false, true})
    {
        SCOPED_TRACE(bypassed ? "bypassed" : "not bypassed");
        const auto state = saved(bypassed);
        // Our chunk, then the section with 29 bytes of private data: exactly what earlier
        // builds saved too.
        ASSERT_EQ(state.bytes.getSize(), state.chunkSize + 8 + 29 + 8 + identifierSize);
        EXPECT_EQ(state.privateDataSize(), 29u);

        auto instance = loadVst3(instanceValues, !bypassed);
        ASSERT_NE(instance, nullptr);
        host::setVst3ComponentState(*instance, state.bytes);
        expectValues(values(*instance), savedValues);
        EXPECT_EQ(isBypassed(*instance), bypassed);
    }
}

TEST_F(DamagedState, StateWithoutThePrivateDataSectionReadsOurChunk)
{
    // As the VST2 module saves it, and as JUCE plug-ins saved before the section existed.
    const auto state = saved(false);
    auto instance = loadVst3(instanceValues, true);
    ASSERT_NE(instance, nullptr);
    host::setVst3ComponentState(*instance, juce::MemoryBlock(state.bytes.getData(), state.chunkSize));
    expectValues(values(*instance), savedValues);
    EXPECT_TRUE(isBypassed(*instance));
}

TEST_F(DamagedState, StateSavedByAnEarlierBuildStillLoads)
{
    // Saved before the wrapper was mended, with these values and bypassed.
    juce::MemoryBlock state;
    ASSERT_TRUE(juce::File(GLIMMERFEN_SOURCE_DIR "/tests/fuzz/corpus/Vst3StateFuzz/saved-bypassed")
                    .loadFileAsData(state));
    auto instance = loadVst3(instanceValues, false);
    ASSERT_NE(instance, nullptr);
    host::setVst3ComponentState(*instance, state);
    expectValues(values(*instance), savedValues);
    EXPECT_TRUE(isBypassed(*instance));
}

TEST_F(DamagedState, DamagedSectionIsRefusedWholeAndACutOneReadsAsNone)
{
    const auto state = saved(false);
    ASSERT_GT(state.chunkSize, 9u);
    for (const auto& c : damageCases)
    {
        SCOPED_TRACE(c.name);
        const auto damaged = c.damage(state);
        auto instance = loadVst3(instanceValues, true);
        ASSERT_NE(instance, nullptr);
        const auto before = values(*instance);

        host::setVst3ComponentState(*instance, damaged);

        if (c.vst3 == Outcome::refused)
            expectValues(values(*instance), before);
        else
            expectValues(values(*instance), savedValues);
        EXPECT_TRUE(isBypassed(*instance));

        // The instance saves and restores as any other.
        auto restored = loadVst3(instanceValues, false);
        ASSERT_NE(restored, nullptr);
        host::setVst3ComponentState(*restored, host::vst3ComponentState(*instance));
        expectValues(values(*restored), values(*instance));
    }
}

#ifdef GLIMMERFEN_VST2_PATH
// The VST2 module hands a chunk to our reader as it is. Our reader reads our chunk by its
// own length and nothing behind it: whatever damage lies in the section, the chunk is read
// and nothing outside the data is touched. Damage to our chunk itself is refused.
TEST_F(DamagedState, Vst2ModuleReadsOnlyOurChunkOfADamagedState)
{
    juce::VSTPluginFormat vst2;
    const auto state = saved(false);
    ASSERT_GT(state.chunkSize, 9u);

    struct Vst2Case
    {
        const char* name;
        juce::MemoryBlock chunk;
        bool read;
    };
    std::vector<Vst2Case> cases;
    for (const auto& c : damageCases)
        cases.push_back({c.name, c.damage(state), true});
    cases.push_back(
        {"cut inside our chunk", juce::MemoryBlock(state.bytes.getData(), state.chunkSize / 2), false});
    cases.push_back(
        {"our marker damaged", byteAt([](const SavedState&) { return std::size_t{0}; }, 'X')(state), false});

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto instance = host::instantiate(vst2, GLIMMERFEN_VST2_PATH);
        ASSERT_NE(instance, nullptr);
        host::setParameters(*instance, instanceValues);

        juce::VSTPluginFormat::setChunkData(instance.get(), c.chunk.getData(),
                                            static_cast<int>(c.chunk.getSize()), false);
        expectValues(values(*instance), c.read ? savedValues : instanceValues);
    }
}
#endif
