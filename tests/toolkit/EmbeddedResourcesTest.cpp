/*
 * Checks the generated embedded-resource table, and the AssetCatalogue built over it, against the
 * files in the source tree's resources folder. The namedResources table lists the same constants
 * in the same order, and most tests loop over it: they compare identifiers and file names, compare
 * the bytes with the source files, look up by identifier, and look up through the catalogue by
 * file name. Other tests check how getNamedResource hashes identifiers, that a miss gives null
 * with size 0, and that the images and the font decode with the expected sizes, channels and face.
 */
#include "toolkit/EmbeddedResources.h"
#include "toolkit/AssetCatalogue.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Holds the addresses of the generated pointer and size, so the table holds only constant
// addresses and reads the values when a test dereferences them.
struct NamedResource
{
    const char* fileName;
    const char* identifier;
    const char* const* data;
    const int* size;
};

// The generated table, in the order the plug-in promises.
const NamedResource namedResources[] = {
    {"InterUIBold.otf", "InterUIBold_otf", &EmbeddedResources::InterUIBold_otf,
     &EmbeddedResources::InterUIBold_otfSize},
    {"background.png", "background_png", &EmbeddedResources::background_png,
     &EmbeddedResources::background_pngSize},
    {"knob_filmstrip_72x72.png", "knob_filmstrip_72x72_png", &EmbeddedResources::knob_filmstrip_72x72_png,
     &EmbeddedResources::knob_filmstrip_72x72_pngSize},
    {"layout.json", "layout_json", &EmbeddedResources::layout_json, &EmbeddedResources::layout_jsonSize},
    {"delaycount_overlay.png", "delaycount_overlay_png", &EmbeddedResources::delaycount_overlay_png,
     &EmbeddedResources::delaycount_overlay_pngSize},
    {"shiftdisabled_overlay.png", "shiftdisabled_overlay_png", &EmbeddedResources::shiftdisabled_overlay_png,
     &EmbeddedResources::shiftdisabled_overlay_pngSize},
    {"shiftstyle_off.png", "shiftstyle_off_png", &EmbeddedResources::shiftstyle_off_png,
     &EmbeddedResources::shiftstyle_off_pngSize},
    {"shiftstyle_on.png", "shiftstyle_on_png", &EmbeddedResources::shiftstyle_on_png,
     &EmbeddedResources::shiftstyle_on_pngSize},
};

// Reads the whole file as bytes. A missing file gives an empty vector, which the byte-compare test
// rejects before comparing.
std::vector<char> readSourceFile(const std::string& name)
{
    std::ifstream in(std::string(GLIMMERFEN_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets size to -1 first, so a test can tell that getNamedResource writes size itself (0 on a miss)
// rather than leaving the caller's value untouched.
const char* lookUp(const char* identifier, int& size)
{
    size = -1;
    return EmbeddedResources::getNamedResource(identifier, size);
}
} // namespace

TEST(EmbeddedResources, TableListsIdentifiersAndFileNamesInOrder)
{
    // Asserting the count first keeps the loop's index inside both the generated arrays and
    // namedResources.
    ASSERT_EQ(EmbeddedResources::resourceCount, (int)std::size(namedResources));
    for (int i = 0; i < EmbeddedResources::resourceCount; ++i)
    {
        EXPECT_STREQ(EmbeddedResources::identifiers[i], namedResources[i].identifier) << i;
        EXPECT_STREQ(EmbeddedResources::fileNames[i], namedResources[i].fileName) << i;
    }
}

TEST(EmbeddedResources, EachResourceIsItsFileByteForByteFollowedByAZero)
{
    for (const auto& r : namedResources)
    {
        SCOPED_TRACE(r.fileName);
        const auto file = readSourceFile(r.fileName);
        ASSERT_FALSE(file.empty());
        ASSERT_EQ(*r.size, (int)file.size());
        EXPECT_EQ(0, std::memcmp(*r.data, file.data(), file.size()));
        // The recorded size leaves out the terminator: the zero sits at index size, one past the
        // file's last byte.
        EXPECT_EQ(0, (*r.data)[*r.size]);
    }
}

TEST(EmbeddedResources, LookupByIdentifierGivesTheNamedConstants)
{
    for (const auto& r : namedResources)
    {
        int size = 0;
        // Compares pointers, not contents: a lookup must hand back the very constant, not a copy.
        EXPECT_EQ(lookUp(r.identifier, size), *r.data) << r.identifier;
        EXPECT_EQ(size, *r.size) << r.identifier;
    }
}

TEST(EmbeddedResources, NamesThatAreNoIdentifierGiveNothing)
{
    // The null entry requires the lookup to accept a null identifier and still report null with
    // size 0.
    const char* const misses[] = {
        "layout.json",              // the file name, not the identifier
        "Background_png",           // case matters
        "layout_json ",             // trailing blank
        "Shift In Feedback_on_png", // what the toggle asks for by its button name
        "Shift In Feedback_off_png",
        "",
        nullptr,
    };
    for (const char* name : misses)
    {
        int size = 0;
        EXPECT_EQ(lookUp(name, size), nullptr) << (name != nullptr ? name : "(null)");
        EXPECT_EQ(size, 0) << (name != nullptr ? name : "(null)");
    }
}

TEST(EmbeddedResources, LookupGoesByTheHashOverSignedBytes)
{
    // h = 31 * h + b: raising one byte by 1 and lowering the next by 31 keeps the hash.
    int size = 0;
    // In layout_json, 'y' + 1 = 'z' and 'o' - 31 = 'P' give lazPut_json with the same hash. The
    // test expects the layout back, so the lookup matches on the hash alone.
    EXPECT_EQ(lookUp("lazPut_json", size), EmbeddedResources::layout_json);
    EXPECT_EQ(size, EmbeddedResources::layout_jsonSize);

    // 's' = 'o' + 4 and 0xf2 = -14 = 'n' - 124 balance only when bytes above 127 count as negative.
    EXPECT_EQ(lookUp("layout_jss\xf2", size), EmbeddedResources::layout_json);
    EXPECT_EQ(size, EmbeddedResources::layout_jsonSize);

    // 'n' = 'o' - 1 and 0x8d = 'n' + 31 would balance only over unsigned bytes.
    EXPECT_EQ(lookUp("layout_jsn\x8d", size), nullptr);
    // A hash miss must also write size 0, overwriting the -1 that lookUp set.
    EXPECT_EQ(size, 0);

    // The same balance near the end of a longer name: 'n' + 1 = 'o' and 'g' - 31 = 'H'.
    EXPECT_EQ(lookUp("knob_filmstrip_72x72_poH", size), EmbeddedResources::knob_filmstrip_72x72_png);
    EXPECT_EQ(size, EmbeddedResources::knob_filmstrip_72x72_pngSize);
}

TEST(EmbeddedResources, DefaultLayoutIsAZeroTerminatedJsonTextWithCrLfLineEnds)
{
    // std::string stops at the first zero byte, so the size check below also proves the JSON text
    // holds no zero before its end.
    const std::string text(EmbeddedResources::layout_json);
    ASSERT_EQ((int)text.size(), EmbeddedResources::layout_jsonSize);
    EXPECT_EQ(text.front(), '{');
    int lineEnds = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++lineEnds;
            // The i > 0 test guards the read of text[i - 1] when the text starts with a line feed.
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
        }
    }
    // Needs at least 11 line ends, so a layout collapsed onto one or a few lines fails.
    EXPECT_GT(lineEnds, 10);
}

TEST(AssetCatalogue, IsOneInstance)
{
    EXPECT_EQ(&AssetCatalogue::getInstance(), &AssetCatalogue::getInstance());
}

TEST(AssetCatalogue, HandsOutTheTablesPointersByFileName)
{
    const auto& catalogue = AssetCatalogue::getInstance();
    for (const auto& r : namedResources)
    {
        ASSERT_TRUE(catalogue.contains(r.fileName)) << r.fileName;
        // The catalogue must return the table's own pointer and size, as the next checks compare
        // them by identity.
        const auto asset = catalogue.get(r.fileName);
        EXPECT_EQ(asset.data, *r.data) << r.fileName;
        EXPECT_EQ(asset.size, *r.size) << r.fileName;
    }
}

TEST(AssetCatalogue, ComparesFileNamesExactly)
{
    const auto& catalogue = AssetCatalogue::getInstance();
    // Covers the identifier form, changes of case, a leading blank, a path prefix, a file that is
    // not in the table, and the empty name.
    for (const char* name : {"background_png", "Background.png", "background.PNG", " background.png",
                             "resources/background.png", "PrintChar21.ttf", ""})
    {
        EXPECT_FALSE(catalogue.contains(name)) << name;
        const auto asset = catalogue.get(name);
        EXPECT_EQ(asset.data, nullptr) << name;
        EXPECT_EQ(asset.size, 0) << name;
    }
}

namespace
{
struct ImageSpec
{
    const char* fileName;
    int width;
    int height;
    bool hasAlpha;
};

const ImageSpec imageSpecs[] = {
    {"background.png", 808, 712, false},       {"knob_filmstrip_72x72.png", 72, 6552, true},
    {"delaycount_overlay.png", 63, 20, false}, {"shiftdisabled_overlay.png", 256, 159, true},
    {"shiftstyle_off.png", 59, 52, false},     {"shiftstyle_on.png", 59, 52, false},
};

// PNG stores IHDR integers big-endian. Building the value byte by byte gives the same result
// whatever the host's byte order.
std::uint32_t bigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
} // namespace

TEST(EmbeddedImages, HaveTheirPixelSizeAndChannels)
{
    const auto& catalogue = AssetCatalogue::getInstance();
    for (const auto& spec : imageSpecs)
    {
        SCOPED_TRACE(spec.fileName);
        const auto asset = catalogue.get(spec.fileName);
        // 33 bytes is the shortest span read below: 8 signature, 4 length, 4 chunk type, 13 IHDR
        // data and 4 CRC. That puts width at offset 16, height at 20, bit depth at 24 and colour
        // type at 25.
        ASSERT_GE(asset.size, 33);
        const auto* bytes = reinterpret_cast<const unsigned char*>(asset.data);

        // PNG signature, then IHDR: width, height, bit depth 8, colour type 6 (RGBA) or 2 (RGB).
        ASSERT_EQ(0, std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8));
        ASSERT_EQ(0, std::memcmp(bytes + 12, "IHDR", 4));
        EXPECT_EQ(bigEndian32(bytes + 16), (std::uint32_t)spec.width);
        EXPECT_EQ(bigEndian32(bytes + 20), (std::uint32_t)spec.height);
        EXPECT_EQ(bytes[24], 8);
        EXPECT_EQ(bytes[25], spec.hasAlpha ? 6 : 2);

        // Beyond the raw header, the framework's decoder must agree on size and alpha, so the file
        // is also usable as an image.
        const auto image = juce::ImageFileFormat::loadFrom(asset.data, (size_t)asset.size);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), spec.width);
        EXPECT_EQ(image.getHeight(), spec.height);
        EXPECT_EQ(image.hasAlphaChannel(), spec.hasAlpha);
    }
}

TEST(EmbeddedImages, KnobFilmstripHoldsNinetyOneSquareFramesThatDiffer)
{
    const auto asset = AssetCatalogue::getInstance().get("knob_filmstrip_72x72.png");
    const auto strip = juce::ImageFileFormat::loadFrom(asset.data, (size_t)asset.size);
    ASSERT_TRUE(strip.isValid());
    const int frame = strip.getWidth();
    ASSERT_EQ(frame, 72);
    // For example, 6552 / 72 = 91 with no remainder, so the strip is exactly 91 square frames of
    // 72 by 72 pixels.
    ASSERT_EQ(strip.getHeight() % frame, 0);
    ASSERT_EQ(strip.getHeight() / frame, 91);

    // Every frame shows a different pointer position: no two neighbours are the same picture.
    auto sameFrame = [&](int a, int b)
    {
        // Returns false at the first differing pixel, so only identical frames scan all 72 × 72
        // pixels.
        for (int y = 0; y < frame; ++y)
            for (int x = 0; x < frame; ++x)
                if (strip.getPixelAt(x, a * frame + y) != strip.getPixelAt(x, b * frame + y))
                    return false;
        return true;
    };
    // Only neighbours are compared, frames 0 and 1 through 89 and 90. Two equal frames further
    // apart would pass.
    for (int i = 1; i < 91; ++i)
        EXPECT_FALSE(sameFrame(i - 1, i)) << "frames " << i - 1 << " and " << i;

    // Corners are transparent, so the knob sits on whatever lies beneath it.
    EXPECT_EQ(strip.getPixelAt(0, 0).getAlpha(), 0);
    // The bottom-right pixel of the last frame, index 90: row 90 × 72 + 71 = 6551, the strip's
    // final row.
    EXPECT_EQ(strip.getPixelAt(frame - 1, 90 * frame + frame - 1).getAlpha(), 0);
}

TEST(EmbeddedFont, IsTheBoldInterFace)
{
    // Builds the typeface from the embedded bytes in memory, not from an installed font.
    const auto typeface = juce::Typeface::createSystemTypefaceFor(
        EmbeddedResources::InterUIBold_otf, (size_t)EmbeddedResources::InterUIBold_otfSize);
    ASSERT_NE(typeface, nullptr);
    // Checks only the prefix, so any family name that begins with Inter passes.
    EXPECT_TRUE(typeface->getName().startsWith("Inter"));
    EXPECT_EQ(typeface->getStyle(), "Bold");
}
