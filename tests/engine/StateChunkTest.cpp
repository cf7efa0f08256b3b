/*
 * Tests the saved-state chunk. It holds a marker and a text length as little-endian 32-bit
 * integers, then UTF-8 XML text and one zero byte. A fresh instance must write this exact layout,
 * and a restore must bring every value back exactly and give missing attributes their defaults. A
 * restore must also send a change notification only for values that differ, and leave all
 * parameters as they were when it refuses a chunk. Helpers build chunks by hand with
 * juce::MemoryOutputStream and compare parameters through their normalised getValue values.
 */
#include "engine/OMXAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Written little-endian, so the lowest byte, 0x56, comes first in the chunk.
constexpr std::uint32_t chunkMarker = 0x21324356;

// The length field counts the UTF-8 bytes of the text, not the trailing zero. For example,
// "<Quasil_XML/>" is 13 bytes, giving a chunk of 8 + 13 + 1 = 22 bytes.
juce::MemoryBlock chunkWithText(const juce::String& text, std::uint32_t marker = chunkMarker)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(static_cast<int>(marker));
    out.writeInt(static_cast<int>(text.getNumBytesAsUTF8()));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte(0);
    // Makes sure the block holds every byte before it is returned.
    out.flush();
    return block;
}

juce::MemoryBlock stateOf(OMXAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

std::vector<float> valuesOf(OMXAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

// Counts parameter-change callbacks. Whole-processor change callbacks are ignored.
struct NotificationCounter : juce::AudioProcessorListener
{
    int changes = 0;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
};

// Moves every parameter off its default, so that a restore which falls back to defaults shows up
// in the values.
void setEveryParameterAwayFromDefault(OMXAudioProcessor& p)
{
    *p.dryParam = -7.5f;
    *p.wetParam = 1.25f;
    *p.countParam = 6.3f;
    *p.delayParam = 123.45f;
    *p.timeSpreadParam = 0.5f;
    *p.feedbackParam = 87.0f;
    *p.shiftPathParam = false;
    *p.shiftParam = 12.34f;
    *p.shiftStyleParam = 5.5f;
    *p.postLimiterParam = false;
}
} // namespace

TEST(StateChunk, NewInstanceWritesTheExactChunk)
{
    OMXAudioProcessor p;
    const auto block = stateOf(p);
    const juce::String expectedText =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quasil_XML Dry=\"-3.0\" Wet=\"-3.0\" Count=\"4.0\" "
        "Delay=\"50.0\" TimeSpread=\"1.618029952049255\" Feedback=\"50.0\" Shift_Path=\"1\" Shift=\"333.0\" "
        "Shift_Style=\"2.0\" Post_Limiter=\"1\"/>";

    // The block must be longer than the 8-byte header plus the zero byte.
    ASSERT_GT(block.getSize(), 9u);
    const auto* bytes = static_cast<const std::uint8_t*>(block.getData());
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(bytes[1], 0x43);
    EXPECT_EQ(bytes[2], 0x32);
    EXPECT_EQ(bytes[3], 0x21);
    // Reassembles the length from its four bytes, lowest first.
    const auto length =
        static_cast<std::uint32_t>(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24);
    // The length excludes the 8-byte header and the trailing zero.
    EXPECT_EQ(length, block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);
    EXPECT_EQ(juce::String::fromUTF8(reinterpret_cast<const char*>(bytes + 8), static_cast<int>(length)),
              expectedText);
    EXPECT_EQ(block, chunkWithText(expectedText));
}

TEST(StateChunk, RoundTripRestoresEveryValueExactly)
{
    OMXAudioProcessor source;
    setEveryParameterAwayFromDefault(source);
    const auto saved = stateOf(source);

    OMXAudioProcessor target;
    target.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(valuesOf(target), valuesOf(source));
    // Saving the restored instance must give back a byte-identical chunk.
    EXPECT_EQ(stateOf(target), saved);
}

// Restoring values equal to the current ones sends no notifications. After only Feedback has been
// changed, the restore must notify exactly once.
TEST(StateChunk, RestoringEqualValuesNotifiesNobody)
{
    OMXAudioProcessor p;
    setEveryParameterAwayFromDefault(p);
    const auto saved = stateOf(p);

    NotificationCounter counter;
    p.addListener(&counter);
    p.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(counter.changes, 0);

    *p.feedbackParam = 3.0f;
    counter.changes = 0;
    p.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(counter.changes, 1);
    p.removeListener(&counter);
}

// The tag is also read in lower case and the unknown attribute is ignored. Feedback is absent
// here, so it returns to its default of 50 instead of keeping 87.
TEST(StateChunk, ReadsLowerCaseTagAndGivesMissingAttributesTheirDefaults)
{
    OMXAudioProcessor p;
    setEveryParameterAwayFromDefault(p);
    const auto chunk = chunkWithText(
        "<quasil_xml Dry=\"-5\" Wet=\"-6\" Count=\"2\" Delay=\"20\" TimeSpread=\"1.125\" Shift_Path=\"0\" "
        "Shift=\"100\" Shift_Style=\"3\" Post_Limiter=\"0\" Unknown=\"7\"/>");
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));

    EXPECT_EQ(p.dryParam->get(), -5.0f);
    EXPECT_EQ(p.wetParam->get(), -6.0f);
    EXPECT_EQ(p.countParam->get(), 2.0f);
    EXPECT_EQ(p.delayParam->get(), 20.0f);
    EXPECT_FLOAT_EQ(p.timeSpreadParam->get(), 1.125f);
    EXPECT_EQ(p.feedbackParam->get(), 50.0f);
    EXPECT_FALSE(p.shiftPathParam->get());
    EXPECT_EQ(p.shiftParam->get(), 100.0f);
    EXPECT_EQ(p.shiftStyleParam->get(), 3.0f);
    EXPECT_FALSE(p.postLimiterParam->get());
}

TEST(StateChunk, AllAttributesMissingMeansAllDefaults)
{
    OMXAudioProcessor p;
    setEveryParameterAwayFromDefault(p);
    const auto chunk = chunkWithText("<Quasil_XML/>");
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_TRUE(p.shiftPathParam->get());
    EXPECT_TRUE(p.postLimiterParam->get());
    EXPECT_EQ(p.countParam->get(), 4.0f);
    // A missing TimeSpread becomes 1.615, not the 1.61803 that a fresh instance saves.
    EXPECT_FLOAT_EQ(p.timeSpreadParam->get(), 1.615f);
}

TEST(StateChunk, BooleanAndNumberTexts)
{
    struct Case
    {
        const char* text;
        bool shiftPath;
        float count;
    };
    // The boolean reads the text as an integer and is on for any nonzero value, so "0.9" is off
    // and "-1" is on. Count is clamped, so 1e9 becomes 8 and -1 becomes 1, and "abc" and "nan"
    // also end at 1.
    const Case cases[] = {
        {"0.9", false, 1.0f}, {"2", true, 2.0f},    {"-1", true, 1.0f},
        {"abc", false, 1.0f}, {"nan", false, 1.0f}, {"1e9", true, 8.0f},
    };
    for (const auto& c : cases)
    {
        OMXAudioProcessor p;
        const auto chunk = chunkWithText(juce::String("<Quasil_XML Shift_Path=\"") + c.text + "\" Count=\"" +
                                         c.text + "\"/>");
        p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        EXPECT_EQ(p.shiftPathParam->get(), c.shiftPath) << c.text;
        EXPECT_EQ(p.countParam->get(), c.count) << c.text;
    }
}

// The same saved default text gives exactly 1.61803 on an untouched instance, but about 1.615 on
// an instance whose TimeSpread had been changed.
TEST(StateChunk, SavedTimeSpreadDefault)
{
    OMXAudioProcessor fresh;
    const auto saved = stateOf(fresh);

    OMXAudioProcessor untouched;
    untouched.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(untouched.timeSpreadParam->get(), 1.61803f);

    OMXAudioProcessor changed;
    *changed.timeSpreadParam = 0.5f;
    changed.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_FLOAT_EQ(changed.timeSpreadParam->get(), 1.615f);
}

TEST(StateChunk, RefusedChunksChangeNothing)
{
    const juce::String good = "<Quasil_XML Dry=\"-10\" Count=\"7\" Post_Limiter=\"0\"/>";
    // Overwrites only the length field of an otherwise valid chunk.
    auto withLength = [&](int length)
    {
        auto block = chunkWithText(good);
        std::memcpy(static_cast<char*>(block.getData()) + 4, &length, 4);
        return block;
    };
    auto truncated = [&](size_t size)
    {
        auto block = chunkWithText(good);
        block.setSize(size);
        return block;
    };
    // Each case is refused. Some are cut short of the header or text, one has a marker that
    // differs in its lowest bit, some have a zero or negative length, and the rest hold text that
    // is not XML, has another tag, or holds only a declaration.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"empty", juce::MemoryBlock()},
        {"four bytes", truncated(4)},
        {"eight bytes", truncated(8)},
        {"wrong marker", chunkWithText(good, 0x21324357)},
        {"length zero", withLength(0)},
        {"negative length", withLength(-5)},
        {"not xml", chunkWithText("this is not xml at all")},
        {"wrong tag", chunkWithText("<Other Dry=\"-10\"/>")},
        {"only a declaration", chunkWithText("<?xml version=\"1.0\"?>")},
    };

    for (const auto& [what, chunk] : cases)
    {
        OMXAudioProcessor p;
        setEveryParameterAwayFromDefault(p);
        const auto before = valuesOf(p);
        p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        EXPECT_EQ(valuesOf(p), before) << what;
    }

    OMXAudioProcessor p;
    const auto before = valuesOf(p);
    // Null data with a nonzero size must also be refused.
    p.setStateInformation(nullptr, 100);
    EXPECT_EQ(valuesOf(p), before);
}

TEST(StateChunk, LengthLongerThanTheBlockReadsWhatIsThere)
{
    OMXAudioProcessor p;
    auto chunk = chunkWithText("<Quasil_XML Count=\"7\"/>");
    // The largest positive int. Only the bytes actually present are read, so Count still becomes
    // 7.
    const int hugeLength = 0x7fffffff;
    std::memcpy(static_cast<char*>(chunk.getData()) + 4, &hugeLength, 4);
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_EQ(p.countParam->get(), 7.0f);
}

TEST(StateChunk, GarbageOfAnyLengthNeverCrashes)
{
    // The fixed seed makes the random bytes the same on every run.
    juce::Random random(1234);
    for (int size = 0; size < 300; ++size)
    {
        juce::MemoryBlock block(static_cast<size_t>(size));
        random.fillBitsRandomly(block.getData(), block.getSize());
        // Even sizes of 4 or more get the real marker, so the garbage gets past the marker check
        // to the length and text parsing.
        if (size >= 4 && size % 2 == 0)
            std::memcpy(block.getData(), &chunkMarker, 4);
        OMXAudioProcessor p;
        p.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
        for (auto* parameter : p.getParameters())
        {
            EXPECT_GE(parameter->getValue(), 0.0f);
            EXPECT_LE(parameter->getValue(), 1.0f);
        }
    }
}
