#pragma once

// The plug-in's state chunk as the fuzz targets judge it, without the plug-in's reader:
// the marker, the length of the XML text, the text and a closing zero byte.
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>

namespace fuzz
{
constexpr std::uint32_t chunkMarker = 0x21324356;

// Whether the chunk cannot name a state: a header the reader refuses, text that is not
// UTF-8, or text without the root tag anywhere (as the reader decodes it, overlong
// sequences included; compared ignoring case).
inline bool plainlyRefused(const void* data, int size)
{
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt(data) != chunkMarker)
        return true;
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (length <= 0)
        return true;
    const auto* text = static_cast<const char*>(data) + 8;
    const int textLength = std::min(size - 8, length);
    if (!juce::CharPointer_UTF8::isValidString(text, textLength))
        return true;
    return !juce::String::fromUTF8(text, textLength).containsIgnoreCase("quasil_xml");
}
} // namespace fuzz
