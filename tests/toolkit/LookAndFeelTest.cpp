/*
 * Checks, by painting into images and reading pixels back, how LookAndFeel_OddMantle draws
 * filmstrip knobs and popup menu items. KnobDrawingTest paints a TextureKnob whose filmstrip
 * encodes each pixel's frame and position in its colour, so a wrong frame, scale or offset shows
 * up as a pixel mismatch. MenuItemDrawingTest gives every menu colour role its own pure colour and
 * calls drawPopupMenuItem directly. Each painted pixel's channels then tell which role coloured
 * it, and paintedArea tells where it went. The expected geometry is worked out from a 200 x 24
 * item, next to the constants.
 */
#include "engine/OMXAudioProcessor.h"
#include "toolkit/LookAndFeel_OddMantle.h"
#include "toolkit/TextureKnob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// Side of one square frame; frames are stacked top to bottom, so frame n occupies rows n * 72 to n
// * 72 + 71.
constexpr int frameSize = 72;
// Frame indices 0 to 90 fit in the red channel, just as x and y up to 71 fit in green and blue, so
// no two pixels share a colour.
constexpr int frames = 91;

// Every pixel of every frame is distinct: red = frame index, green = x, blue = y.
juce::Image makeNumberedFilmstrip()
{
    // Created cleared to transparent, then every pixel is overwritten with full alpha.
    juce::Image strip(juce::Image::ARGB, frameSize, frameSize * frames, true);
    for (int frame = 0; frame < frames; ++frame)
        for (int y = 0; y < frameSize; ++y)
            for (int x = 0; x < frameSize; ++x)
                strip.setPixelAt(
                    x, frame * frameSize + y,
                    juce::Colour((juce::uint8)frame, (juce::uint8)x, (juce::uint8)y, (juce::uint8)255));
    return strip;
}

juce::Image blankImage(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width, height, true);
}

bool isBlank(juce::Colour c)
{
    // Only alpha counts: a transparent pixel with leftover colour channels is still blank.
    return c.getAlpha() == 0;
}

// Compares all four channels within a tolerance, 2 by default, so small rounding in blended or
// antialiased pixels does not fail an exact colour.
bool isNear(juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    return std::abs(actual.getAlpha() - expected.getAlpha()) <= tolerance &&
           std::abs(actual.getRed() - expected.getRed()) <= tolerance &&
           std::abs(actual.getGreen() - expected.getGreen()) <= tolerance &&
           std::abs(actual.getBlue() - expected.getBlue()) <= tolerance;
}

// Bounding box of the non-transparent pixels; empty when there are none.
juce::Rectangle<int> paintedArea(const juce::Image& image)
{
    // Starts with an inverted box: right and bottom stay -1 when nothing is painted, which is how
    // the empty result is detected below; one painted pixel at (3, 4) gives (3, 4, 1, 1).
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (!isBlank(image.getPixelAt(x, y)))
            {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    // The +1 is needed because right and bottom hold the last painted column and row, which are
    // inclusive.
    return {left, top, right - left + 1, bottom - top + 1};
}

// A Delay Time knob (10 to 250, step 0.01) with a numbered filmstrip, painted
// through the look-and-feel into an image the size of the knob.
class KnobDrawingTest : public ::testing::Test
{
protected:
    KnobDrawingTest()
    {
        // The look-and-feel must be attached before painting, because the filmstrip drawing comes
        // from it and not from the knob.
        knob.setLookAndFeel(&lookAndFeel);
        knob.setBounds(0, 0, 100, 100);
        // Shares the fixture's numbered strip, so expected pixels can be read straight from
        // filmstrip.
        knob.filmstrip = filmstrip;
        knob.frameCount = frames;
        knob.frameWidth = frameSize;
        knob.frameHeight = frameSize;
    }
    // Detaches the look-and-feel, so the knob no longer points at it while the members are
    // destroyed.
    ~KnobDrawingTest() override { knob.setLookAndFeel(nullptr); }

    juce::Image paint(juce::Component& component)
    {
        auto image = blankImage(component.getWidth(), component.getHeight());
        juce::Graphics g(image);
        // Paints the component and its children into the blank image, so the image holds only what
        // the look-and-feel drew.
        component.paintEntireComponent(g, false);
        return image;
    }

    LookAndFeel_OddMantle lookAndFeel;
    OMXAudioProcessor processor;
    // Declared after processor, so delayParam exists when the knob is built.
    TextureKnob knob{processor.delayParam, 50.0f, 0.01f};
    juce::Image filmstrip = makeNumberedFilmstrip();
};
} // namespace

TEST_F(KnobDrawingTest, DrawsTheFrameOfTheValueUnscaledAtTheDrawOffset)
{
    struct Case
    {
        double value;
        juce::Point<int> offset;
        int expectedFrame;
    };
    // The expected frames follow (value - 10) / 240 * 90, truncated: 130 gives 45, and 249.99
    // gives 89.996, which truncates to 89.
    const Case cases[] = {
        {10.0, {0, 0}, 0},     // start of the range: top frame
        {249.99, {0, 0}, 89},  // just below the end: truncated, not rounded
        {250.0, {0, 0}, 90},   // end of the range: last frame
        {130.0, {14, 14}, 45}, // half-way, placed on a larger hit box
        {250.0, {20, 3}, 90},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "value " << c.value << " offset " << c.offset.x << "," << c.offset.y);
        // dontSendNotification changes the value without calling any listeners.
        knob.setValue(c.value, juce::dontSendNotification);
        knob.drawOffset = c.offset;

        const auto image = paint(knob);

        // An exact 72 x 72 box at the offset shows the frame is neither scaled to the 100 x 100
        // knob nor moved.
        EXPECT_EQ(paintedArea(image), juce::Rectangle<int>(c.offset.x, c.offset.y, frameSize, frameSize));
        // Counts mismatching pixels instead of asserting each one, so a wrong frame yields a
        // single failure per case.
        int mismatches = 0;
        for (int y = 0; y < frameSize; ++y)
            for (int x = 0; x < frameSize; ++x)
                if (image.getPixelAt(c.offset.x + x, c.offset.y + y) !=
                    filmstrip.getPixelAt(x, c.expectedFrame * frameSize + y))
                    ++mismatches;
        // The red channel of the drawn top-left pixel is the index of the frame that was actually
        // drawn.
        EXPECT_EQ(mismatches, 0) << "drew frame " << (int)image.getPixelAt(c.offset.x, c.offset.y).getRed()
                                 << " for value " << knob.getValue();
    }
}

TEST_F(KnobDrawingTest, NothingIsDrawnWithoutAFilmstripOrForOtherSliders)
{
    // A null image means the knob has no filmstrip, and it must then paint nothing at all.
    knob.filmstrip = juce::Image();
    EXPECT_TRUE(paintedArea(paint(knob)).isEmpty());

    // A plain rotary slider without a text box, using the same look-and-feel, must also leave the
    // image empty.
    juce::Slider plain(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    plain.setLookAndFeel(&lookAndFeel);
    plain.setBounds(0, 0, 100, 100);
    EXPECT_TRUE(paintedArea(paint(plain)).isEmpty());
    plain.setLookAndFeel(nullptr);
}

namespace
{
// One pure colour per role: red text, green header, blue highlight and yellow highlighted text.
// Yellow has full green, so any green channel below reveals either the header or the
// highlighted-text colour.
const juce::Colour textRed(0xffff0000);
const juce::Colour headerGreen(0xff00ff00);
const juce::Colour highlightBlue(0xff0000ff);
const juce::Colour unusedYellow(0xffffff00);

// Menu items drawn straight through the hook into an image of the item's size.
class MenuItemDrawingTest : public ::testing::Test
{
protected:
    MenuItemDrawingTest()
    {
        lookAndFeel.setColour(juce::PopupMenu::textColourId, textRed);
        lookAndFeel.setColour(juce::PopupMenu::headerTextColourId, headerGreen);
        lookAndFeel.setColour(juce::PopupMenu::highlightedBackgroundColourId, highlightBlue);
        lookAndFeel.setColour(juce::PopupMenu::highlightedTextColourId, unusedYellow);
    }

    // Mirrors drawPopupMenuItem's arguments; the defaults describe a plain, active, unticked item
    // with no icon or explicit colour.
    struct Item
    {
        juce::String text;
        bool separator = false;
        bool active = true;
        bool highlighted = false;
        bool ticked = false;
        bool subMenu = false;
        juce::String shortcut;
        const juce::Drawable* icon = nullptr;
        const juce::Colour* colour = nullptr;
    };

    // The bounds start at (0, 0), so image coordinates are item coordinates.
    juce::Image draw(const Item& item, int width = itemWidth, int height = itemHeight)
    {
        auto image = blankImage(width, height);
        juce::Graphics g(image);
        lookAndFeel.drawPopupMenuItem(g, {0, 0, width, height}, item.separator, item.active, item.highlighted,
                                      item.ticked, item.subMenu, item.text, item.shortcut, item.icon,
                                      item.colour);
        return image;
    }

    // For an item of 200 x 24: the area reduced by 1 is (1, 1, 198, 22); the icon
    // column takes (22 * 5) / 4 = 27 pixels off its right end.
    static constexpr int itemWidth = 200;
    static constexpr int itemHeight = 24;
    // This is 172; columns 172 to 198 belong to the icon column.
    static constexpr int iconColumnLeft = 1 + 198 - 27;

    LookAndFeel_OddMantle lookAndFeel;
};
} // namespace

TEST_F(MenuItemDrawingTest, SeparatorIsADarkAndALightLineHalfWayDown)
{
    struct Case
    {
        int height;
        int darkRow;
    };
    // (height / 2) - 1 rows are skipped; a very thin item skips none.
    const Case cases[] = {{10, 4}, {7, 2}, {24, 11}, {3, 0}, {2, 0}, {1, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "height " << c.height);
        Item separator;
        separator.separator = true;
        const auto image = draw(separator, 100, c.height);

        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < 100; ++x)
            {
                const auto pixel = image.getPixelAt(x, y);
                // The line spans x 5 to 94, 5 pixels in from each side of the 100-wide item.
                const bool inLine = x >= 5 && x < 95;
                auto expected = juce::Colour(0x00000000);
                // For height 1, the light row at y 1 falls outside the image, so only the dark row
                // is checked.
                if (inLine && y == c.darkRow)
                    expected = juce::Colour(0x33000000);
                else if (inLine && y == c.darkRow + 1)
                    expected = juce::Colour(0x66ffffff);
                // ASSERT stops at the first bad pixel instead of reporting thousands.
                ASSERT_TRUE(isNear(pixel, expected)) << x << "," << y;
            }
    }
}

TEST_F(MenuItemDrawingTest, TextStartsSixPixelsInAndUsesTheTextColour)
{
    Item item;
    item.text = "MMMM";
    const auto image = draw(item);
    const auto area = paintedArea(image);

    ASSERT_FALSE(area.isEmpty());
    // The range 6 to 8 allows for the glyph's own side bearing after the 6-pixel text inset.
    EXPECT_GE(area.getX(), 6);
    EXPECT_LE(area.getX(), 8);
    // The text must end before the icon column at 172.
    EXPECT_LT(area.getRight(), iconColumnLeft);

    int strongest = 0;
    for (int y = 0; y < itemHeight; ++y)
        for (int x = 0; x < itemWidth; ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            if (isBlank(pixel))
                continue;
            // Only the red channel may carry colour; antialiasing varies alpha alone.
            EXPECT_TRUE(pixel.getGreen() == 0 && pixel.getBlue() == 0) << x << "," << y;
            strongest = std::max(strongest, (int)pixel.getAlpha());
        }
    // Some pixel reaches full alpha, so an active item's text is not faded.
    EXPECT_EQ(strongest, 255);
}

TEST_F(MenuItemDrawingTest, DisabledItemIsDrawnAtThirtyPercentOpacity)
{
    Item item;
    item.text = "MMMM";
    item.active = false;
    const auto image = draw(item);

    int strongest = 0;
    for (int y = 0; y < itemHeight; ++y)
        for (int x = 0; x < itemWidth; ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            if (!isBlank(pixel))
            {
                // Faded pixels stay red: disabling lowers opacity, not colour.
                EXPECT_GT(pixel.getRed(), 200) << x << "," << y;
            }
            strongest = std::max(strongest, (int)pixel.getAlpha());
        }
    // 0.3 * 255 = 76.5, so the most opaque pixel must come within 2 of that.
    EXPECT_NEAR(strongest, 0.3 * 255, 2);
}

TEST_F(MenuItemDrawingTest, HighlightFillsTheReducedAreaAndKeepsTheTextColour)
{
    Item item;
    item.text = "MMMM";
    item.highlighted = true;
    const auto image = draw(item);

    // The highlight fills exactly the item reduced by 1 on each side, with nothing painted outside
    // it.
    EXPECT_EQ(paintedArea(image), juce::Rectangle<int>(1, 1, 198, 22));
    EXPECT_EQ(image.getPixelAt(1, 1), highlightBlue);
    EXPECT_EQ(image.getPixelAt(198, 22), highlightBlue);

    int reddest = 0;
    for (int y = 0; y < itemHeight; ++y)
        for (int x = 0; x < itemWidth; ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            EXPECT_EQ(pixel.getGreen(), 0)
                << "the highlighted text colour is never used, at " << x << "," << y;
            reddest = std::max(reddest, (int)pixel.getRed());
        }
    // The text still reaches full red over the blue fill, so the normal text colour is kept.
    EXPECT_EQ(reddest, 255);
}

TEST_F(MenuItemDrawingTest, TickIsDrawnInTheIconColumnInTheTickedColour)
{
    Item ticked;
    ticked.ticked = true;
    const auto image = draw(ticked);
    const auto area = paintedArea(image);

    ASSERT_FALSE(area.isEmpty());
    // The icon column (172, 1, 27, 22) reduced by 3 on each side gives (175, 4, 21, 16), which
    // must contain the whole tick.
    EXPECT_TRUE(juce::Rectangle<int>(iconColumnLeft + 3, 1 + 3, 27 - 6, 22 - 6).contains(area))
        << area.toString();
    // A width above 8 rules out a stray dot passing the containment check.
    EXPECT_GT(area.getWidth(), 8);
    for (int y = 0; y < itemHeight; ++y)
        for (int x = 0; x < itemWidth; ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            if (!isBlank(pixel))
            {
                // Every painted tick pixel is exactly the header colour set above.
                ASSERT_TRUE(pixel.getRed() == 0 && pixel.getGreen() == 255 && pixel.getBlue() == 0)
                    << x << "," << y;
            }
        }

    // The ticked colour also applies to the text, and an explicit colour wins over it.
    Item tickedText;
    tickedText.text = "MMMM";
    tickedText.ticked = true;
    const auto text = draw(tickedText);
    int textPixels = 0;
    // Only columns left of 172 are scanned, which excludes the tick, so the pixels counted are
    // text.
    for (int y = 0; y < itemHeight; ++y)
        for (int x = 0; x < iconColumnLeft; ++x)
        {
            const auto pixel = text.getPixelAt(x, y);
            if (isBlank(pixel))
                continue;
            ++textPixels;
            ASSERT_TRUE(pixel.getRed() == 0 && pixel.getGreen() == 255) << x << "," << y;
        }
    // More than 20 pixels confirms that the text was drawn at all.
    EXPECT_GT(textPixels, 20);

    const juce::Colour magenta(0xffff00ff);
    tickedText.colour = &magenta;
    const auto coloured = draw(tickedText);
    int greenest = 0;
    for (int y = 0; y < itemHeight; ++y)
        for (int x = 0; x < itemWidth; ++x)
            greenest = std::max(greenest, (int)coloured.getPixelAt(x, y).getGreen());
    // The whole image is scanned, tick included, so the explicit magenta replaces the header
    // colour for both.
    EXPECT_EQ(greenest, 0);
}

TEST_F(MenuItemDrawingTest, SubMenuArrowSitsJustLeftOfTheIconColumn)
{
    Item item;
    item.subMenu = true;
    const auto image = draw(item);
    const auto area = paintedArea(image);

    // The arrow's size is 0.6 of the font ascent; an ascent of 15 would give 9 and a left edge at
    // 172 - 9 = 163.
    const auto arrow = 0.6f * lookAndFeel.getPopupMenuFont().getAscent();
    const auto left = iconColumnLeft - (int)arrow;
    // This is 12, the middle row of the reduced area (1, 1, 198, 22).
    const auto centreY = 1 + 22 / 2;

    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(area.getX(), left);
    // The arrow is 0.6 of its size wide and its full size tall, centred on that row.
    EXPECT_NEAR(area.getRight(), static_cast<float>(left) + 0.6f * static_cast<float>(arrow), 1.0);
    EXPECT_LT(area.getRight(), iconColumnLeft);
    EXPECT_NEAR(area.getY(), centreY - 0.5f * arrow, 1.0);
    EXPECT_NEAR(area.getBottom(), centreY + 0.5f * arrow, 1.0);
    // Its leftmost point on the middle row is the text colour at full opacity.
    EXPECT_EQ(image.getPixelAt(left, centreY), textRed);
}

TEST_F(MenuItemDrawingTest, IconIsCentredInItsColumnAndNeverEnlarged)
{
    juce::Image small(juce::Image::ARGB, 4, 4, true);
    small.clear(small.getBounds(), juce::Colours::cyan);
    juce::DrawableImage smallIcon(small);

    Item item;
    item.icon = &smallIcon;
    item.ticked = true; // an icon replaces the tick
    const auto smallDrawn = paintedArea(draw(item));
    // Icon area: (172, 1, 27, 22) reduced by 3 = (175, 4, 21, 16); centre (185.5, 12).
    EXPECT_LE(smallDrawn.getWidth(), 5);
    // At most 5 allows a row or column of antialiasing around the 4 x 4 icon, which must not be
    // enlarged.
    EXPECT_LE(smallDrawn.getHeight(), 5);
    EXPECT_NEAR(smallDrawn.toFloat().getCentreX(), 185.5f, 1.0f);
    EXPECT_NEAR(smallDrawn.toFloat().getCentreY(), 12.0f, 1.0f);

    juce::Image large(juce::Image::ARGB, 40, 40, true);
    large.clear(large.getBounds(), juce::Colours::cyan);
    juce::DrawableImage largeIcon(large);
    item.icon = &largeIcon;
    const auto largeDrawn = paintedArea(draw(item));
    EXPECT_TRUE(juce::Rectangle<int>(175, 4, 21, 16).contains(largeDrawn)) << largeDrawn.toString();
    // The 40 x 40 icon shrinks to fit and stays square, so it is limited by the 16 rows available.
    EXPECT_EQ(largeDrawn.getHeight(), 16);
}

TEST_F(MenuItemDrawingTest, ShortcutIsRightAlignedBeforeTheIconColumn)
{
    Item item;
    item.shortcut = "Ctrl+Z";
    const auto area = paintedArea(draw(item));

    ASSERT_FALSE(area.isEmpty());
    // With the right edge within 3 pixels of 172 and the left edge past x 100, the shortcut is
    // right-aligned against the icon column.
    EXPECT_LE(area.getRight(), iconColumnLeft);
    EXPECT_GE(area.getRight(), iconColumnLeft - 3);
    EXPECT_GT(area.getX(), 100);
}
