// State chunks no build of ours writes, as a damaged project or a hostile host may
// hand them over. Under the sanitizers these also prove that the framework's readers
// are never given text they would read past the end of, or overflow on.
#include "engine/OMXAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t chunkMarker = 0x21324356;

std::vector<char> chunkWithBytes(const std::string& text)
{
    std::vector<char> chunk(8 + text.size() + 1, 0);
    const auto length = static_cast<std::uint32_t>(text.size());
    std::memcpy(chunk.data(), &chunkMarker, 4);
    std::memcpy(chunk.data() + 4, &length, 4);
    std::memcpy(chunk.data() + 8, text.data(), text.size());
    return chunk;
}

void restore(OMXAudioProcessor& p, const std::string& text)
{
    const auto chunk = chunkWithBytes(text);
    p.setStateInformation(chunk.data(), static_cast<int>(chunk.size()));
}

std::vector<float> valuesOf(OMXAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
} // namespace

TEST(StateChunkHostileInput, TextThatIsNotUtf8ChangesNothing)
{
    // A multi-byte sequence cut short by the end of the text, and stray lead bytes.
    for (const std::string& text : {declaration + "<Quasil_XML Delay=\"100.0\"/>\xf4",
                                    declaration + "<Quasil_XML Delay=\"100.0\" Dry=\"\xf4\xf4\"/>",
                                    std::string("<?xml versi\xf4\xf4\xf4\xf4")})
    {
        OMXAudioProcessor p;
        *p.delayParam = 20.0f;
        const auto before = valuesOf(p);
        restore(p, text);
        EXPECT_EQ(valuesOf(p), before);
    }
}

// The framework's reader would never return from the first two, and read past the end of
// its text on the others.
TEST(StateChunkHostileInput, TextTheXmlReaderMishandlesChangesNothing)
{
    for (const std::string& text :
         {declaration + "<Quasil_XML Delay=\"100.0\"><?pi?>text</Quasil_XML>", std::string("<a><?x?>b</a>"),
          declaration + "<Quasil_XML Delay=\"100.0\">&#x",
          declaration + "<Quasil_XML Delay=\"100.0\">&#X0041abcd",
          declaration + "<!DOCTYPE a [<!ENTITY e \"<b>&#x\">]><Quasil_XML Delay=\"100.0\">&e;</Quasil_XML>",
          declaration + "<Quasil_XML Delay=\"100.0\">&<b>&#x41;</Quasil_XML>"})
    {
        OMXAudioProcessor p;
        const auto before = valuesOf(p);
        restore(p, text);
        EXPECT_EQ(valuesOf(p), before);
    }
}

TEST(StateChunkHostileInput, InstructionsAndCommentsBeforeTheElementAreStillRead)
{
    OMXAudioProcessor p;
    restore(p, declaration + "<?other instruction?><!-- <?x?> --> <Quasil_XML Delay=\"100.0\"/>");
    EXPECT_FLOAT_EQ(p.delayParam->get(), 100.0f);
}

TEST(StateChunkHostileInput, CompleteCharacterReferencesAreStillRead)
{
    OMXAudioProcessor p;
    restore(p, declaration + "<Quasil_XML Delay=\"&#x31;&#48;0.0\">&#x41;&#x123456789</Quasil_XML>");
    EXPECT_FLOAT_EQ(p.delayParam->get(), 100.0f);
}

TEST(StateChunkHostileInput, ValidUtf8BeyondAsciiIsStillRead)
{
    OMXAudioProcessor p;
    restore(p, declaration + "<Quasil_XML Delay=\"100.0\" Note=\"gr\xc3\xbc\xc3\x9f \xe2\x82\xac\"/>");
    EXPECT_FLOAT_EQ(p.delayParam->get(), 100.0f);
}

TEST(StateChunkHostileInput, EndlessExponentsReadAsZeroOrInfinityThenClamp)
{
    const struct
    {
        const char* text;
        float delay;
    } cases[] = {
        {"1e99999999999999999999", 250.0f},   // infinity, clamped to the top of the range
        {"-1e99999999999999999999", 10.0f},   // minus infinity
        {"1e-99999999999999999999", 10.0f},   // 0, clamped to the bottom
        {"1e0000000000000000000002", 100.0f}, // leading zeros are no digits of weight
        {"2E+1x", 20.0f},
    };
    for (const auto& c : cases)
    {
        OMXAudioProcessor p;
        restore(p, declaration + "<Quasil_XML Delay=\"" + c.text + "\"/>");
        EXPECT_FLOAT_EQ(p.delayParam->get(), c.delay) << c.text;
    }
}

TEST(StateChunkHostileInput, LowestIntReadsAsOnForABoolean)
{
    OMXAudioProcessor p;
    *p.postLimiterParam = false;
    *p.shiftPathParam = false;
    restore(p, declaration + "<Quasil_XML Post_Limiter=\"-2147483648\" Shift_Path=\" -0\"/>");
    EXPECT_TRUE(p.postLimiterParam->get());
    EXPECT_FALSE(p.shiftPathParam->get());
}
