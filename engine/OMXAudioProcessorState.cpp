// Saving and restoring the parameters as the framework's binary XML chunk.
// Hosts keep this chunk in their projects: the format must never change.
#include "engine/OMXAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace
{
const char* const stateTag = "Quasil_XML";

juce::String attributeName(const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName(50).replaceCharacter(' ', '_');
}

bool isOn(const juce::AudioProcessorParameter& parameter)
{
    return parameter.getValue() >= 0.5f;
}

// The text part of a chunk as the framework's reader checks the header: the text it
// would parse, or nothing when it refuses the chunk without looking at the text.
std::pair<const char*, int> chunkText(const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != 0x21324356)
        return {nullptr, 0};
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (length <= 0)
        return {nullptr, 0};
    return {static_cast<const char*>(data) + 8, std::min(sizeInBytes - 8, length)};
}

// Text the framework's XML reader must not be given, for it does not end well there:
// - text that is not UTF-8: it trusts its text and reads past the end of a multi-byte
//   sequence cut short;
// - a processing instruction inside an element that text follows ("<a><?pi?>b</a>"):
//   it never returns;
// - a hexadecimal character reference cut short by the end of the text ("&#x4"): it
//   steps past the end;
// - an ampersand right before "<", or a document type declaration: the reader parses
//   such "entities" as markup of their own, where the same cut-short references end it.
// None of these can be a state we wrote (one declaration at the start, then one
// element), so such a chunk is refused like any other that does not parse.
bool unreadableText(const char* text, int length)
{
    if (!juce::CharPointer_UTF8::isValidString(text, length))
        return true;

    int end = 0;
    while (end < length && text[end] != 0)
        ++end;
    const juce::String readable = juce::String::fromUTF8(text, end);
    if (readable.contains("<!DOCTYPE") || readable.contains("&<"))
        return true;

    bool inElement = false;
    for (int i = 0; i < end; ++i)
    {
        if (text[i] == '<' && i + 1 < end)
        {
            if (text[i + 1] == '?' && inElement)
                return true;
            inElement = inElement || (text[i + 1] != '?' && text[i + 1] != '!');
        }
        else if (text[i] == '&' && i + 2 < end && text[i + 1] == '#' &&
                 (text[i + 2] == 'x' || text[i + 2] == 'X'))
        {
            int digits = 0;
            int j = i + 3;
            while (j < end && digits <= 8 &&
                   juce::CharacterFunctions::getHexDigitValue(
                       static_cast<juce::juce_wchar>(static_cast<unsigned char>(text[j]))) >= 0)
            {
                ++j;
                ++digits;
            }
            if (j == end && digits <= 8)
                return true;
        }
    }
    return false;
}

// The framework's number readers overflow a signed int on absurd texts: an exponent of
// ten or more digits, or the integer -2147483648. The two readers below give the same
// results as the framework's for every other text, without the overflow.

// An exponent beyond nine significant digits takes any number to 0 or infinity, just
// as 999999999 does: such exponents are shortened to that before the text is read.
double readDouble(const juce::String& text)
{
    const std::string in = text.toStdString();
    std::string out;
    out.reserve(in.size());
    bool shortened = false;
    for (std::size_t i = 0; i < in.size();)
    {
        out += in[i];
        if (in[i] != 'e' && in[i] != 'E')
        {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        if (j < in.size() && (in[j] == '+' || in[j] == '-'))
            out += in[j++];
        const std::size_t digits = j;
        while (j < in.size() && in[j] >= '0' && in[j] <= '9')
            ++j;
        std::size_t significant = digits;
        while (significant < j && in[significant] == '0')
            ++significant;
        if (j - significant > 9)
        {
            out += "999999999";
            shortened = true;
        }
        else
        {
            out.append(in, digits, j - digits);
        }
        i = j;
    }
    return (shortened ? juce::String::fromUTF8(out.data(), static_cast<int>(out.size())) : text)
        .getDoubleValue();
}

// Whether the framework's int reader (white space, an optional minus, decimal digits,
// wrapping at 32 bits) gives a value other than 0; the sign never changes that.
bool readsAsNonZeroInt(const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '-')
        ++p;
    juce::uint32 value = 0;
    for (;;)
    {
        const auto c = p.getAndAdvance();
        if (c < '0' || c > '9')
            break;
        value = value * 10u + static_cast<juce::uint32>(c - '0');
    }
    return value != 0;
}
} // namespace

void OMXAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::XmlElement element(stateTag);

    for (auto* parameter : getParameters())
    {
        const auto name = attributeName(*parameter);
        if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*>(parameter))
            element.setAttribute(name, static_cast<double>(floatParameter->get()));
        else if (dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr)
            element.setAttribute(name, isOn(*parameter) ? 1 : 0);
    }

    destData.reset();
    copyXmlToBinary(element, destData);
}

void OMXAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;
    const auto [text, length] = chunkText(data, sizeInBytes);
    if (text != nullptr && unreadableText(text, length))
        return;

    const auto element = getXmlFromBinary(data, sizeInBytes);
    if (element == nullptr || !element->hasTagName(stateTag))
        return;

    for (auto* parameter : getParameters())
    {
        const auto name = attributeName(*parameter);
        const bool present = element->hasAttribute(name);

        if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*>(parameter))
        {
            auto value =
                present ? readDouble(element->getStringAttribute(name))
                        : static_cast<double>(floatParameter->convertFrom0to1(parameter->getDefaultValue()));
            // The number reader accepts "nan"; a value that is not a number counts as 0,
            // so it gets clamped into range like any other text that is not a number.
            if (std::isnan(value))
                value = 0.0;
            *floatParameter = static_cast<float>(value);
        }
        else if (auto* boolParameter = dynamic_cast<juce::AudioParameterBool*>(parameter))
        {
            *boolParameter = present ? readsAsNonZeroInt(element->getStringAttribute(name))
                                     : boolParameter->convertFrom0to1(parameter->getDefaultValue()) != 0.0f;
        }
    }
}
