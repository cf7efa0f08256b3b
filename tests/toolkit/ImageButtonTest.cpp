/*
 * Tests QuirlImageButton through its accessors and, with DesktopMouse, through real clicks on a
 * visible root component. The first tests check what the constructor builds: images taken from
 * EmbeddedResources by a base name and a swap flag, the name and component ID, a clicking toggle,
 * and no keyboard focus. The later tests drive setHitbox and hitTest. The hit box is given in
 * parent coordinates while hitTest receives local ones, so moving the button changes which local
 * points hit. The last test shows that a real click must land inside both the bounds and the hit
 * box.
 */
#include "tests/toolkit/DesktopMouse.h"
#include "toolkit/EmbeddedResources.h"
#include "toolkit/QuirlImageButton.h"

#include <gtest/gtest.h>

namespace
{
// Decodes through JUCE's image cache; bytes that do not decode give an invalid image, which the
// callers' isValid checks catch.
juce::Image embeddedImage(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}

// Compares contents rather than Image identity, because the button may hold a different Image
// object with the same pixels. Two invalid images count as different, so a missing image can never
// pass as a match.
bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// Stores the toggle state seen inside buttonClicked, which shows whether the flip happened before
// the listener was told.
class ClickCounter : public juce::Button::Listener
{
public:
    void buttonClicked(juce::Button* button) override
    {
        ++clicks;
        stateSeen = button->getToggleState();
    }
    int clicks = 0;
    bool stateSeen = false;
};
} // namespace

TEST(ImageButton, TakesItsImagesFromTheEmbeddedResourcesAndCanSwapThem)
{
    const auto on =
        embeddedImage(EmbeddedResources::shiftstyle_on_png, EmbeddedResources::shiftstyle_on_pngSize);
    const auto off =
        embeddedImage(EmbeddedResources::shiftstyle_off_png, EmbeddedResources::shiftstyle_off_pngSize);
    // Guards the comparisons below, which would otherwise all fail for a reason unrelated to the
    // button.
    ASSERT_TRUE(on.isValid());
    ASSERT_TRUE(off.isValid());

    QuirlImageButton plain("Toggle", "shiftstyle", nullptr, false);
    EXPECT_TRUE(samePixels(plain.getNormalImage(), on));
    EXPECT_TRUE(samePixels(plain.getOverImage(), on));
    EXPECT_TRUE(samePixels(plain.getDownImage(), off));
    EXPECT_EQ(plain.getWidth(), on.getWidth()) << "the button takes the normal image's size";
    EXPECT_EQ(plain.getHeight(), on.getHeight());

    // Setting the last argument to true exchanges the on and off images across all three roles.
    QuirlImageButton swapped("Toggle", "shiftstyle", nullptr, true);
    EXPECT_TRUE(samePixels(swapped.getNormalImage(), off));
    EXPECT_TRUE(samePixels(swapped.getOverImage(), off));
    EXPECT_TRUE(samePixels(swapped.getDownImage(), on));
}

TEST(ImageButton, IsANamedToggleThatNeverTakesKeyboardFocus)
{
    ClickCounter listener;
    // The editor's own name forms identifiers that name no resource: no images at all.
    QuirlImageButton button("Shift In Feedback", "Shift In Feedback", &listener, true);

    EXPECT_FALSE(button.getNormalImage().isValid());
    EXPECT_FALSE(button.getOverImage().isValid());
    EXPECT_FALSE(button.getDownImage().isValid());
    EXPECT_EQ(button.getName(), "Shift In Feedback");
    EXPECT_EQ(button.getComponentID(), "Shift In Feedback");
    EXPECT_FALSE(button.getWantsKeyboardFocus());
    EXPECT_TRUE(button.getClickingTogglesState());
    // An all-zero rectangle is the no-hit-box state, which the hit-test cases treat as the whole
    // button.
    EXPECT_EQ(button.hitbox, juce::Rectangle<int>(0, 0, 0, 0));

    // Even without images it answers clicks and toggles, telling its listener after the flip.
    DesktopMouse mouse;
    // Clicks reach the button only once it has bounds and a showing parent; (120, 120) lies inside
    // x 100..158 and y 100..151.
    button.setBounds(100, 100, 59, 52);
    mouse.root().addAndMakeVisible(button);

    mouse.click({120.0f, 120.0f});
    EXPECT_EQ(listener.clicks, 1);
    EXPECT_TRUE(listener.stateSeen);
    EXPECT_TRUE(button.getToggleState());

    mouse.click({120.0f, 120.0f});
    EXPECT_EQ(listener.clicks, 2);
    EXPECT_FALSE(button.getToggleState());
    // Two clicks did not move focus onto the button, matching getWantsKeyboardFocus being false.
    EXPECT_FALSE(button.hasKeyboardFocus(false));
}

TEST(ImageButton, HitTestFollowsTheHitBoxInParentCoordinates)
{
    QuirlImageButton button("Toggle", "none", nullptr, false);
    button.setBounds(100, 100, 59, 52);

    // hitbox is in parent coordinates while x and y are local to a button at (100, 100). For
    // example, hit box (130, 120, 100, 100) starts at local (30, 20).
    struct Case
    {
        juce::Rectangle<int> hitbox;
        int x, y;
        bool expected;
    };
    const Case cases[] = {
        // No hit box: the whole button, edges exclusive on the right and bottom.
        {{0, 0, 0, 0}, 0, 0, true},
        {{0, 0, 0, 0}, 58, 51, true},
        {{0, 0, 0, 0}, 59, 10, false},
        {{0, 0, 0, 0}, 10, 52, false},
        {{0, 0, 0, 0}, -1, 10, false},
        {{0, 0, -5, 10}, 10, 10, true}, // a negative width counts as no hit box
        // A hit box around the button.
        {{80, 80, 100, 100}, 0, 0, true},
        {{80, 80, 100, 100}, 58, 51, true},
        // Partly overlapping: only from (130, 120) in the parent on.
        {{130, 120, 100, 100}, 30, 20, true},
        {{130, 120, 100, 100}, 29, 20, false},
        {{130, 120, 100, 100}, 30, 19, false},
        {{130, 120, 100, 100}, 58, 51, true},
        // Beside the button, or with no height: nowhere.
        {{300, 300, 10, 10}, 5, 5, false},
        {{100, 100, 59, 0}, 0, 0, false},
        {{100, 100, 59, -3}, 0, 0, false},
    };

    for (const auto& c : cases)
    {
        // One button takes every case in turn, so each case also checks that a new hit box fully
        // replaces the previous one.
        button.setHitbox(c.hitbox.getX(), c.hitbox.getY(), c.hitbox.getWidth(), c.hitbox.getHeight());
        EXPECT_EQ(button.hitTest(c.x, c.y), c.expected)
            << "hit box " << c.hitbox.toString() << " point " << c.x << "," << c.y;
    }
}

TEST(ImageButton, HitBoxStaysPutWhenTheButtonMoves)
{
    QuirlImageButton button("Toggle", "none", nullptr, false);
    button.setBounds(100, 100, 59, 52);
    button.setHitbox(100, 100, 59, 52);
    ASSERT_TRUE(button.hitTest(0, 0));

    // Moved 40 to the right, local x 18 is parent x 158, the last column of a hit box that spans
    // 100..158.
    button.setTopLeftPosition(140, 100);
    EXPECT_TRUE(button.hitTest(0, 0));
    EXPECT_TRUE(button.hitTest(18, 0));
    EXPECT_FALSE(button.hitTest(19, 0)) << "x 159 in the parent is past the hit box";

    // At (300, 300) no local point maps into the hit box, yet the stored rectangle keeps its
    // parent coordinates.
    button.setTopLeftPosition(300, 300);
    EXPECT_FALSE(button.hitTest(0, 0));
    EXPECT_EQ(button.hitbox, juce::Rectangle<int>(100, 100, 59, 52));
}

TEST(ImageButton, OnlyTheOverlapOfButtonAndHitBoxAnswersRealClicks)
{
    DesktopMouse mouse;
    QuirlImageButton button("Toggle", "none", nullptr, false);
    button.setBounds(100, 100, 59, 52);
    // The overlap of the bounds and the hit box is parent x 130..158 and y 120..151, and only that
    // region takes clicks.
    button.setHitbox(130, 120, 100, 100);
    mouse.root().addAndMakeVisible(button);

    mouse.click({110.0f, 110.0f}); // on the button, outside the hit box
    EXPECT_FALSE(button.getToggleState());

    mouse.click({200.0f, 200.0f}); // in the hit box, outside the button
    EXPECT_FALSE(button.getToggleState());

    mouse.click({140.0f, 130.0f}); // in both
    EXPECT_TRUE(button.getToggleState());
}
