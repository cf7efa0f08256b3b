// Fuzzes the state chunk a host hands back: OMXAudioProcessor::setStateInformation.
//
// Input format, so that most inputs get past the chunk header to the XML reader:
//   byte 0 even: the rest is the chunk exactly as a host would pass it;
//   byte 0 odd:  byte 1 picks the length field, the rest is the XML text, wrapped in
//                the marker, that length and the closing zero byte.
// After every input, whatever it held, each parameter must be finite and in range,
// a chunk that cannot name a state must change nothing, and the state the processor writes back must
// restore the very same values in a new instance.
#include "engine/OMXAudioProcessor.h"
#include "fuzz/StateChunk.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{
void fail(const char* what, const juce::String& detail)
{
    std::fprintf(stderr, "invariant broken: %s (%s)\n", what, detail.toRawUTF8());
    std::abort();
}

std::vector<char> wrapInHeader(const std::uint8_t* text, std::size_t size, std::uint8_t lengthChoice)
{
    const auto exact = static_cast<std::int32_t>(size);
    std::int32_t length = exact;
    switch (lengthChoice % 8)
    {
    case 0:
    case 1:
    case 2:
    case 3:
        length = exact;
        break;
    case 4:
        length = exact / 2;
        break;
    case 5:
        length = exact + 1 + lengthChoice;
        break;
    case 6:
        length = 0;
        break;
    case 7:
        length = -1 - lengthChoice;
        break;
    default:
        break;
    }

    std::vector<char> chunk(8 + size + 1, 0);
    std::memcpy(chunk.data(), &fuzz::chunkMarker, 4);
    std::memcpy(chunk.data() + 4, &length, 4);
    if (size > 0)
        std::memcpy(chunk.data() + 8, text, size);
    return chunk;
}

std::vector<float> normalisedValues(juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

void checkInRange(OMXAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const float normalised = parameter->getValue();
        if (!std::isfinite(normalised) || normalised < 0.0f || normalised > 1.0f)
            fail("normalised value outside 0..1", parameter->getName(50) + " " + juce::String(normalised));

        if (auto* ranged = dynamic_cast<juce::AudioParameterFloat*>(parameter))
        {
            const float plain = ranged->get();
            if (!std::isfinite(plain) || plain < ranged->range.start || plain > ranged->range.end)
                fail("plain value outside its range", parameter->getName(50) + " " + juce::String(plain));
        }
    }
}

OMXAudioProcessor& fuzzedProcessor()
{
    static auto* processor = new OMXAudioProcessor(); // kept for the whole run
    return *processor;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return -1;

    std::vector<char> chunk;
    if (data[0] % 2 == 0)
        chunk.assign(data + 1, data + size);
    else
        chunk = size >= 2 ? wrapInHeader(data + 2, size - 2, data[1]) : wrapInHeader(nullptr, 0, 0);

    auto& processor = fuzzedProcessor();
    const auto before = normalisedValues(processor);
    const int chunkSize = static_cast<int>(chunk.size());
    const void* chunkData = chunk.empty() ? nullptr : chunk.data();

    processor.setStateInformation(chunkData, chunkSize);
    checkInRange(processor);

    if (fuzz::plainlyRefused(chunkData, chunkSize) && normalisedValues(processor) != before)
        fail("a chunk that cannot name a state changed a parameter", {});

    // What the processor saves now must bring a new instance to exactly these values.
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    OMXAudioProcessor restored;
    restored.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    checkInRange(restored);
    if (normalisedValues(restored) != normalisedValues(processor))
        fail("saved state does not restore the same values", saved.toString());

    return 0;
}
