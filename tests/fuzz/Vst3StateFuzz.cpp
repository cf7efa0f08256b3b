// Fuzzes the component state a VST3 host hands back to the built bundle, as a DAW does
// when it opens a project: each input is the component state, carried in the hosting's
// own state record to a fresh instance of the bundle that was set to other values and
// bypassed. The bundle writes its state as our chunk followed by the framework's private
// data section: eight zero bytes, the private data (the host bypass), its size as a
// 64-bit integer and the identifier "JUCEPrivateData".
//
// After every input: each parameter is finite and in 0..1; a state that ends in the
// identifier but not in a section as the bundle writes it is refused whole (no
// parameter and no bypass changes); otherwise the bypass is the section's (or stays, when
// there is none), and a chunk that cannot name a state leaves the parameters as they
// were; and what the instance saves then restores the very same values in another one.
#include "fuzz/HostedFuzz.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{
constexpr char identifier[] = "JUCEPrivateData";
constexpr std::size_t identifierSize = sizeof(identifier) - 1;
constexpr int bypassIndex = 10; // the format client's own parameter, after our ten

struct Section
{
    juce::MemoryBlock bytes;
    std::optional<bool> bypass; // none: the section carries no private data
};

// The sections the bundle writes, taken from states it saved: with the bypass off and on,
// and the empty one written when the plug-in would keep the bypass itself.
std::vector<Section> writtenSections(const fuzz::HostedModule& module)
{
    std::vector<Section> sections;
    for (bool bypass : {false, true})
    {
        auto instance = module.instantiate();
        instance->getParameters()[bypassIndex]->setValueNotifyingHost(bypass ? 1.0f : 0.0f);
        const auto state = host::vst3ComponentState(*instance);
        if (fuzz::plainlyRefused(state.getData(), static_cast<int>(state.getSize())))
            fuzz::fail("the bundle saved no chunk", state.toBase64Encoding());
        const auto chunkSize =
            9 + juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(state.getData(), 4));
        if (chunkSize > state.getSize())
            fuzz::fail("the bundle saved a cut chunk", state.toBase64Encoding());
        sections.push_back({juce::MemoryBlock(juce::addBytesToPointer(state.getData(), chunkSize),
                                              state.getSize() - chunkSize),
                            bypass});
    }
    juce::MemoryOutputStream empty;
    empty.writeInt64(0);
    empty.writeInt64(0);
    empty.write(identifier, identifierSize);
    sections.push_back({empty.getMemoryBlock(), std::nullopt});
    return sections;
}

// The start values, bypassed: every input meets an instance restored from them.
std::vector<float> startValuesBypassed()
{
    auto values = fuzz::startValues;
    values.push_back(1.0f);
    return values;
}

struct Fixture
{
    fuzz::HostedModule module{std::make_unique<juce::VST3PluginFormat>(), host::vst3Path()};
    std::vector<Section> sections = writtenSections(module);
    juce::MemoryBlock start = fuzz::stateHolding(module, startValuesBypassed());
    std::unique_ptr<juce::AudioPluginInstance> restored = module.instantiate();
};

Fixture& fixture()
{
    static auto* f = new Fixture(); // kept for the whole run
    return *f;
}

bool endsWith(const std::uint8_t* data, std::size_t size, const void* tail, std::size_t tailSize)
{
    return size >= tailSize && std::memcmp(data + size - tailSize, tail, tailSize) == 0;
}

struct Expected
{
    bool refusedWhole = false;
    std::size_t chunkSize = 0;  // the part that goes on to our reader
    std::optional<bool> bypass; // none: the bypass stays as it was
};

// What the bundle must make of a state, judged by the sections it writes.
Expected expectedFor(const std::uint8_t* data, std::size_t size)
{
    // Shorter states are read whole, identifier or not.
    if (size < identifierSize + 8 || !endsWith(data, size, identifier, identifierSize))
        return {false, size, std::nullopt};
    for (const auto& section : fixture().sections)
        if (endsWith(data, size, section.bytes.getData(), section.bytes.getSize()))
            return {false, size - section.bytes.getSize(), section.bypass};
    return {true, 0, std::nullopt};
}

void checkRoundTrip(juce::AudioPluginInstance& instance, const std::vector<float>& values)
{
    auto other = fuzz::otherValues;
    other.push_back(values[bypassIndex] >= 0.5f ? 0.0f : 1.0f);
    fuzz::checkRoundTrip(instance, *fixture().restored, other, values);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startFramework();
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return -1;

    auto instance = fixture().module.instantiateFrom(fixture().start);
    const auto before = fuzz::hostValues(*instance);
    if (before.size() != bypassIndex + 1 || before[bypassIndex] != 1.0f)
        fuzz::fail("not ten parameters and the bypass, bypassed:", fuzz::describe(before));

    host::setVst3ComponentState(*instance, juce::MemoryBlock(data, size));
    const auto after = fuzz::hostValues(*instance);
    fuzz::checkInRange(after);

    const auto expected = expectedFor(data, size);
    if (expected.refusedWhole && after != before)
        fuzz::fail("a state with a damaged private data section changed the instance",
                   fuzz::describe(before) + " -> " + fuzz::describe(after));
    const float bypass = expected.bypass ? (*expected.bypass ? 1.0f : 0.0f) : before[bypassIndex];
    if (after[bypassIndex] != bypass)
        fuzz::fail("the bypass is not the state's", juce::String(after[bypassIndex]));
    if (fuzz::plainlyRefused(data, static_cast<int>(expected.chunkSize)) &&
        !std::equal(before.begin(), before.begin() + bypassIndex, after.begin()))
        fuzz::fail("a chunk that cannot name a state changed a parameter",
                   fuzz::describe(before) + " -> " + fuzz::describe(after));

    checkRoundTrip(*instance, after);
    return 0;
}
