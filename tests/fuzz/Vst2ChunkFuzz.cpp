// Fuzzes the chunk a VST2 host hands back to the built module with effSetChunk, as a
// DAW does when it opens a project: each input is the chunk, carried in the hosting's own
// bank record ("CcnK"/"FBCh", as the hosting saves it) to a fresh instance of the module
// that was set to other values. The module passes the chunk to our reader as it is; it
// reads nothing behind our chunk, so the framework's private data section that VST3
// states carry is only bytes to skip here.
//
// After every input: each parameter is finite and in 0..1; a chunk that cannot name a
// state leaves the parameters as they were; and what the instance saves then restores
// the very same values in another one.
#include "fuzz/HostedFuzz.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{
// The bank record's header: magic, size, "FBCh", version, plug-in id and version, the
// number of programs, 128 reserved bytes; then the chunk's size (big-endian) and the chunk.
constexpr std::size_t chunkSizeOffset = 156;

juce::MemoryBlock savedHeader(const fuzz::HostedModule& module)
{
    auto instance = module.instantiate();
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    if (state.getSize() < chunkSizeOffset + 4 || std::memcmp(state.getData(), "CcnK", 4) != 0 ||
        std::memcmp(juce::addBytesToPointer(state.getData(), 8), "FBCh", 4) != 0)
        fuzz::fail("the hosting saved no chunk bank", state.toBase64Encoding());
    return juce::MemoryBlock(state.getData(), chunkSizeOffset);
}

struct Fixture
{
    fuzz::HostedModule module{std::make_unique<juce::VSTPluginFormat>(), GLIMMERFEN_VST2_PATH};
    juce::MemoryBlock header = savedHeader(module);
    // Every input meets an instance restored from this state.
    juce::MemoryBlock start = fuzz::stateHolding(module, fuzz::startValues);
    std::unique_ptr<juce::AudioPluginInstance> restored = module.instantiate();
};

Fixture& fixture()
{
    static auto* f = new Fixture(); // kept for the whole run
    return *f;
}

juce::MemoryBlock bankHolding(const std::uint8_t* chunk, std::size_t size)
{
    juce::MemoryOutputStream bank;
    bank << fixture().header;
    bank.writeIntBigEndian(static_cast<int>(size));
    bank.write(chunk, size);
    return bank.getMemoryBlock();
}

void checkRoundTrip(juce::AudioPluginInstance& instance, const std::vector<float>& values)
{
    fuzz::checkRoundTrip(instance, *fixture().restored, fuzz::otherValues, values);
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
    if (before.size() != fuzz::startValues.size())
        fuzz::fail("not ten parameters:", fuzz::describe(before));

    const auto bank = bankHolding(data, size);
    instance->setStateInformation(bank.getData(), static_cast<int>(bank.getSize()));
    const auto after = fuzz::hostValues(*instance);
    fuzz::checkInRange(after);

    if (fuzz::plainlyRefused(data, static_cast<int>(size)) && after != before)
        fuzz::fail("a chunk that cannot name a state changed a parameter",
                   fuzz::describe(before) + " -> " + fuzz::describe(after));

    checkRoundTrip(*instance, after);
    return 0;
}
