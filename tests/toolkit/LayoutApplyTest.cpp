/*
 * Tests Layout::applyTo, which walks a component tree and sets each child's bounds, hit box and
 * images from tables keyed by component ID. The first test uses the default tables and checks the
 * editor's known children. The fixture instead empties layout.tables, so each test fills only the
 * entries it needs. Nested children are keyed by IDs joined with "-". A knob whose hit box
 * contains its bounds grows to the hit box and gets a draw offset. Image assets are looked up by
 * file name in AssetCatalogue, and the size flag first resizes the root to uiWidth by uiHeight.
 */
#include "engine/OMXAudioProcessor.h"
#include "toolkit/AssetCatalogue.h"
#include "toolkit/Layout.h"
#include "toolkit/QuirlImageButton.h"
#include "toolkit/TextureKnob.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Decodes a catalogue entry through the image cache, so expected images can be compared pixel by
// pixel with what the layout installed.
juce::Image catalogueImage(const std::string& fileName)
{
    const auto asset = AssetCatalogue::getInstance().get(fileName);
    return juce::ImageCache::getFromMemory(asset.data, asset.size);
}

// Pixel comparison, because an installed image need not be the same Image object as a freshly
// decoded one; invalid images never match.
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

// A solid image that no catalogue file equals, used to tell an untouched image apart from a
// replaced one.
juce::Image solidImage(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), juce::Colours::orange);
    return image;
}

// Sets the ID before adding, because the layout finds children by ID. Ownership passes to the
// parent as a raw pointer, and the returned reference stays valid until that parent deletes its
// children.
template <typename ComponentType>
ComponentType& addChild(juce::Component& parent, std::unique_ptr<ComponentType> child, const std::string& id)
{
    child->setComponentID(id);
    auto& reference = *child;
    parent.addAndMakeVisible(child.release());
    return reference;
}

// Owns its children, like a window would.
class Container : public juce::Component
{
public:
    // Children arrive as pointers released from unique_ptr, so this destructor is what frees them.
    ~Container() override { deleteAllChildren(); }
};

class LayoutApplyTest : public ::testing::Test
{
protected:
    // Empties the tables the constructor fills, so no default entry can match the IDs the tests
    // use.
    LayoutApplyTest() { layout.tables = {}; }

    TextureKnob& addKnob(juce::Component& parent, const std::string& id)
    {
        // All fixture knobs share the wet parameter, because only placement and skinning are under
        // test.
        return addChild(parent, std::make_unique<TextureKnob>(processor.wetParam, -3.0f, 0.01f), id);
    }

    OMXAudioProcessor processor;
    Layout layout{std::make_shared<InstanceStorage>()};
    Container root;
};
} // namespace

TEST(LayoutApplyDefault, PlacesAndSkinsTheEditorsChildren)
{
    OMXAudioProcessor processor;
    Layout layout(std::make_shared<InstanceStorage>());
    Container root;

    const auto placeholder = solidImage(8, 8);
    auto& background = addChild(root, std::make_unique<juce::ImageComponent>(), "Background");
    background.setImage(placeholder);

    const char* knobIds[] = {"Wet Knob",         "Dry Knob",      "Delay Count Knob", "Delay Time Knob",
                             "Time Spread Knob", "Feedback Knob", "Shift Knob",       "Shift Style Knob"};
    std::vector<TextureKnob*> knobs;
    for (const auto* id : knobIds)
        knobs.push_back(&addChild(root, std::make_unique<TextureKnob>(processor.wetParam, -3.0f, 0.01f), id));

    auto& button = addChild(
        root, std::make_unique<QuirlImageButton>("Shift In Feedback", "Shift In Feedback", nullptr, true),
        "Shift In Feedback");
    auto& overlay = addChild(root, std::make_unique<juce::ImageComponent>(), "Delay Count Overlay");
    overlay.setImage(placeholder);
    addChild(root, std::make_unique<juce::Label>(), "LastParam");
    addChild(root, std::make_unique<juce::Label>(), "LastValue");
    auto& boringArea = addChild(root, std::make_unique<Container>(), "Boring Area");
    auto& buildString = addChild(boringArea, std::make_unique<juce::Label>(), "Build String");

    // With the flag set, the root is resized too, here to the default 808 by 712.
    layout.applyTo(&root, true, "");

    EXPECT_EQ(root.getBounds(), juce::Rectangle<int>(0, 0, 808, 712));

    // Positions in the same order as knobIds; every knob gets the 72 by 72 frame size.
    const juce::Point<int> knobPositions[] = {{457, 82},  {337, 29},  {157, 451}, {37, 281},
                                              {176, 217}, {299, 305}, {582, 169}, {703, 110}};
    const auto filmstrip = catalogueImage("knob_filmstrip_72x72.png");
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        SCOPED_TRACE(knobIds[i]);
        const auto& knob = *knobs[i];
        EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(knobPositions[i].x, knobPositions[i].y, 72, 72));
        EXPECT_EQ(knob.drawOffset, juce::Point<int>(0, 0));
        EXPECT_EQ(knob.filmstrip.getWidth(), 72);
        // 6552 is 91 frames of 72 pixels each, which matches the frame count checked below.
        EXPECT_EQ(knob.filmstrip.getHeight(), 6552);
        EXPECT_TRUE(samePixels(knob.filmstrip, filmstrip));
        EXPECT_EQ(knob.frameCount, 91);
        EXPECT_EQ(knob.frameWidth, 72);
        EXPECT_EQ(knob.frameHeight, 72);
    }

    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(553, 298, 59, 52));
    // The default hit box equals the bounds, so the button is neither grown nor given a separate
    // hit area.
    EXPECT_EQ(button.hitbox, juce::Rectangle<int>(553, 298, 59, 52));
    const auto off = catalogueImage("shiftstyle_off.png");
    const auto on = catalogueImage("shiftstyle_on.png");
    EXPECT_TRUE(samePixels(button.getNormalImage(), off));
    EXPECT_TRUE(samePixels(button.getOverImage(), off));
    EXPECT_TRUE(samePixels(button.getDownImage(), on));

    EXPECT_EQ(background.getBounds(), juce::Rectangle<int>(0, 0, 808, 712));
    // Only a catalogue asset replaces a picture, and the default tables give this one none.
    EXPECT_EQ(background.getImage(), placeholder) << "no assets: the picture stays";
    EXPECT_EQ(overlay.getBounds(), juce::Rectangle<int>(161, 508, 63, 20));
    EXPECT_EQ(overlay.getImage(), placeholder);
    EXPECT_EQ(root.findChildWithID("LastParam")->getBounds(), juce::Rectangle<int>(604, -1, 200, 40));
    EXPECT_EQ(root.findChildWithID("LastValue")->getBounds(), juce::Rectangle<int>(604, 20, 200, 40));
    EXPECT_EQ(boringArea.getBounds(), juce::Rectangle<int>(0, 616, 808, 76));
    // These bounds are relative to Boring Area, showing that the walk reaches nested children.
    EXPECT_EQ(buildString.getBounds(), juce::Rectangle<int>(5, 40, 100, 12));
}

TEST_F(LayoutApplyTest, HitBoxAroundTheBoundsBecomesTheRectangleWithADrawOffset)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> hitbox;
        juce::Rectangle<int> expectedRectangle;
        juce::Point<int> expectedOffset;
    };
    // The knob grows to the hit box only when the hit box contains its bounds, and the offset is
    // bounds origin minus hit box origin. For "around", 14 - 0 = 14. For "flush right", 28 + 72 =
    // 100 still fits. For "one pixel short", the bottom edge 85 is less than 86, so nothing
    // changes.
    const Case cases[] = {
        {"around", {14, 14, 72, 72}, {0, 0, 100, 100}, {0, 0, 100, 100}, {14, 14}},
        {"equal", {14, 14, 72, 72}, {14, 14, 72, 72}, {14, 14, 72, 72}, {0, 0}},
        {"flush right", {28, 28, 72, 72}, {0, 0, 100, 100}, {0, 0, 100, 100}, {28, 28}},
        {"smaller", {14, 14, 72, 72}, {20, 20, 40, 40}, {14, 14, 72, 72}, {0, 0}},
        {"beside", {14, 14, 72, 72}, {200, 14, 100, 100}, {14, 14, 72, 72}, {0, 0}},
        {"one pixel short", {14, 14, 72, 72}, {0, 0, 100, 85}, {14, 14, 72, 72}, {0, 0}},
    };

    auto& knob = addKnob(root, "Knob");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        layout.tables.bounds["Knob"] = c.bounds;
        layout.tables.hitboxes["Knob"] = c.hitbox;
        // Reset to a value no case expects, so an offset left from the previous case cannot pass
        // by accident.
        knob.drawOffset = {-1, -1};

        layout.applyTo(&root, false, "");

        EXPECT_EQ(knob.getBounds(), c.expectedRectangle);
        EXPECT_EQ(knob.drawOffset, c.expectedOffset);
    }
}

TEST_F(LayoutApplyTest, MissingBoundsUseTheCurrentOnesAndAnAbsentNameResetsOnlyTheOffset)
{
    auto& knob = addKnob(root, "Knob");
    knob.setBounds(20, 20, 72, 72);
    layout.tables.hitboxes["Knob"] = {10, 10, 100, 100};
    layout.tables.assets["Knob"]["filmstrip"] = "knob_filmstrip_72x72.png";

    // The current bounds (20, 20, 72, 72) fit inside the hit box 10..110, so the knob grows to it
    // with offset 20 - 10 = 10.
    layout.applyTo(&root, false, "");
    EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(10, 10, 100, 100));
    EXPECT_EQ(knob.drawOffset, juce::Point<int>(10, 10));
    ASSERT_TRUE(knob.filmstrip.isValid());

    layout.tables = {};
    // With no entries the knob keeps its grown bounds, because nothing supplies new ones, but the
    // offset returns to zero.
    layout.applyTo(&root, false, "");
    EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(10, 10, 100, 100));
    EXPECT_EQ(knob.drawOffset, juce::Point<int>(0, 0));
    EXPECT_TRUE(knob.filmstrip.isValid()) << "the filmstrip stays until a layout supplies another";
    EXPECT_EQ(knob.frameCount, 91);
}

TEST_F(LayoutApplyTest, FilmstripIsTakenOnlyFromADecodableCatalogueImage)
{
    auto& knob = addKnob(root, "Knob");
    const auto previous = solidImage(10, 910);

    struct Case
    {
        const char* file;
        bool replaced;
        int frameWidth;
        int frameHeight;
    };
    // When replaced, the frame width is the image width and the frame height is the image height
    // divided by the 91 frames in integer division. For example, 6552 / 91 = 72.
    const Case cases[] = {
        {"knob_filmstrip_72x72.png", true, 72, 72},
        {"shiftdisabled_overlay.png", true, 256, 1}, // 159 / 91, truncated
        {"layout.json", false, 0, 0},                // embedded, but no image
        {"missing.png", false, 0, 0},
        {"Knob_filmstrip_72x72.png", false, 0, 0}, // names are case-sensitive
        {"", false, 0, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Every field is reset before each case, so a case that should change nothing is checked
        // against known values.
        knob.filmstrip = previous;
        knob.frameCount = 7;
        knob.frameWidth = 10;
        knob.frameHeight = 130;
        layout.tables.assets["Knob"] = {{"filmstrip", c.file}};

        layout.applyTo(&root, false, "");

        if (c.replaced)
        {
            EXPECT_TRUE(samePixels(knob.filmstrip, catalogueImage(c.file)));
            EXPECT_EQ(knob.frameCount, 91);
            EXPECT_EQ(knob.frameWidth, c.frameWidth);
            EXPECT_EQ(knob.frameHeight, c.frameHeight);
        }
        else
        {
            EXPECT_EQ(knob.filmstrip, previous);
            EXPECT_EQ(knob.frameCount, 7);
            EXPECT_EQ(knob.frameWidth, 10);
            EXPECT_EQ(knob.frameHeight, 130);
        }
    }
}

TEST_F(LayoutApplyTest, ButtonGetsItsHitBoxAndAlwaysThreeNewImages)
{
    auto& button =
        addChild(root, std::make_unique<QuirlImageButton>("Toggle", "shiftstyle", nullptr, false), "Toggle");
    const auto on = catalogueImage("shiftstyle_on.png");
    const auto off = catalogueImage("shiftstyle_off.png");
    const auto overlay = catalogueImage("shiftdisabled_overlay.png");
    ASSERT_TRUE(button.getNormalImage().isValid());

    // Only "set": normal and over become empty, down is set; the size stays the layout's.
    layout.tables.bounds["Toggle"] = {10, 20, 30, 40};
    layout.tables.hitboxes["Toggle"] = {10, 20, 30, 40};
    // With no "unset" file the normal image is empty, and over falls back to it. The bounds stay
    // as the table gives them, because there is no normal image to size the button by.
    layout.tables.assets["Toggle"] = {{"set", "shiftstyle_on.png"}};
    layout.applyTo(&root, false, "");
    EXPECT_FALSE(button.getNormalImage().isValid());
    EXPECT_FALSE(button.getOverImage().isValid());
    EXPECT_TRUE(samePixels(button.getDownImage(), on));
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(10, 20, 30, 40));

    // All three roles; the button takes the normal image's size.
    layout.tables.assets["Toggle"] = {
        {"unset", "shiftstyle_off.png"}, {"set", "shiftstyle_on.png"}, {"over", "shiftdisabled_overlay.png"}};
    layout.applyTo(&root, false, "");
    EXPECT_TRUE(samePixels(button.getNormalImage(), off));
    EXPECT_TRUE(samePixels(button.getOverImage(), overlay));
    EXPECT_TRUE(samePixels(button.getDownImage(), on));
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(10, 20, off.getWidth(), off.getHeight()));

    // An "over" file the catalogue lacks falls back to the normal image; unknown roles change nothing.
    layout.tables.assets["Toggle"] = {
        {"unset", "shiftstyle_off.png"}, {"over", "nothing.png"}, {"extra", "x"}};
    layout.applyTo(&root, false, "");
    EXPECT_TRUE(samePixels(button.getOverImage(), off));
    EXPECT_TRUE(samePixels(button.getDownImage(), off)) << "the old down image is gone";

    // No assets entry: the images stay.
    layout.tables.assets.erase("Toggle");
    layout.applyTo(&root, false, "");
    EXPECT_TRUE(samePixels(button.getNormalImage(), off));
}

TEST_F(LayoutApplyTest, ButtonKeepsAHitBoxThatDoesNotContainItsBounds)
{
    auto& button =
        addChild(root, std::make_unique<QuirlImageButton>("Toggle", "none", nullptr, false), "Toggle");

    layout.tables.bounds["Toggle"] = {100, 100, 59, 52};
    layout.tables.hitboxes["Toggle"] = {130, 120, 100, 100};
    layout.applyTo(&root, false, "");
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(100, 100, 59, 52));
    EXPECT_EQ(button.hitbox, juce::Rectangle<int>(130, 120, 100, 100));
    // Local (0, 0) is parent (100, 100), which lies outside the hit box; local (30, 20) is parent
    // (130, 120), its corner.
    EXPECT_FALSE(button.hitTest(0, 0));
    EXPECT_TRUE(button.hitTest(30, 20));

    layout.tables.hitboxes["Toggle"] = {80, 80, 100, 100};
    layout.applyTo(&root, false, "");
    // A hit box that contains the bounds makes the button grow to it, with the hit box unchanged
    // and no offset for buttons.
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(80, 80, 100, 100));
    EXPECT_EQ(button.hitbox, juce::Rectangle<int>(80, 80, 100, 100));

    // Absent from the tables: the hit box becomes the current bounds.
    layout.tables = {};
    button.setBounds(5, 6, 7, 8);
    layout.applyTo(&root, false, "");
    EXPECT_EQ(button.hitbox, juce::Rectangle<int>(5, 6, 7, 8));
}

TEST_F(LayoutApplyTest, PictureTakesOnlyACatalogueImage)
{
    auto& picture = addChild(root, std::make_unique<juce::ImageComponent>(), "Picture");
    const auto previous = solidImage(4, 4);

    struct Case
    {
        const char* role;
        const char* file;
        const char* expected; // "previous", "empty" or the catalogue file
    };
    // Only the "image" role touches a picture. An embedded file that fails to decode empties it,
    // and a file not in the catalogue leaves it as it was.
    const Case cases[] = {
        {"image", "background.png", "background.png"},
        {"image", "layout.json", "empty"},    // embedded but undecodable: emptied
        {"image", "missing.png", "previous"}, // not embedded: untouched
        {"filmstrip", "background.png", "previous"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.role << " " << c.file);
        picture.setImage(previous);
        layout.tables.assets["Picture"] = {{c.role, c.file}};

        layout.applyTo(&root, false, "");

        const std::string expected = c.expected;
        if (expected == "previous")
            EXPECT_EQ(picture.getImage(), previous);
        else if (expected == "empty")
            EXPECT_FALSE(picture.getImage().isValid());
        else
            EXPECT_TRUE(samePixels(picture.getImage(), catalogueImage(expected)));
    }
}

namespace
{
// Logs every resize under its component ID, to show the order of the walk.
class Recorder : public Container
{
public:
    explicit Recorder(std::vector<std::string>& logToUse) : log(logToUse) {}
    // A Recorder logs only when its size changes, and every table entry here is a new size, so
    // each visit is logged exactly once.
    void resized() override { log.push_back(getComponentID().toStdString()); }

private:
    std::vector<std::string>& log;
};
} // namespace

TEST_F(LayoutApplyTest, ChildrenAreVisitedInOrderWithJoinedNames)
{
    std::vector<std::string> log;
    auto& outer = addChild(root, std::make_unique<Recorder>(log), "Outer");
    auto& middle = addChild(outer, std::make_unique<Recorder>(log), "Middle");
    auto& inner = addChild(middle, std::make_unique<Recorder>(log), "Inner");
    auto& second = addChild(outer, std::make_unique<Recorder>(log), "Second");
    auto& unnamed = addChild(outer, std::make_unique<Recorder>(log), "");
    auto& last = addChild(root, std::make_unique<Recorder>(log), "Last");
    auto& topUnnamed = addChild(root, std::make_unique<Recorder>(log), "");

    layout.tables.bounds["Outer"] = {1, 1, 500, 500};
    layout.tables.bounds["Outer-Middle"] = {2, 2, 200, 200};
    layout.tables.bounds["Outer-Middle-Inner"] = {3, 3, 50, 50};
    layout.tables.bounds["Outer-Second"] = {4, 4, 60, 60};
    // An unnamed nested child still gets the joining "-", giving the key "Outer-".
    layout.tables.bounds["Outer-"] = {5, 5, 70, 70};
    layout.tables.bounds["Last"] = {6, 6, 80, 80};
    layout.tables.bounds[""] = {7, 7, 90, 90};
    layout.tables.bounds["Inner"] = {99, 99, 99, 99}; // a top-level name matches no nested child
    layout.tables.bounds["Middle"] = {99, 99, 99, 99};
    layout.tables.bounds["Nobody"] = {99, 99, 99, 99}; // matches no child at all

    layout.applyTo(&root, false, "");

    EXPECT_EQ(outer.getBounds(), juce::Rectangle<int>(1, 1, 500, 500));
    EXPECT_EQ(middle.getBounds(), juce::Rectangle<int>(2, 2, 200, 200));
    EXPECT_EQ(inner.getBounds(), juce::Rectangle<int>(3, 3, 50, 50));
    EXPECT_EQ(second.getBounds(), juce::Rectangle<int>(4, 4, 60, 60));
    EXPECT_EQ(unnamed.getBounds(), juce::Rectangle<int>(5, 5, 70, 70));
    EXPECT_EQ(last.getBounds(), juce::Rectangle<int>(6, 6, 80, 80));
    EXPECT_EQ(topUnnamed.getBounds(), juce::Rectangle<int>(7, 7, 90, 90));
    // The log shows a depth-first walk in child order, with each parent sized before its children
    // are visited.
    EXPECT_EQ(log, (std::vector<std::string>{"Outer", "Middle", "Inner", "Second", "", "Last", ""}));
}

namespace
{
// Re-applies the layout from its own resized, as the editor does.
class SelfApplyingRoot : public Container
{
public:
    explicit SelfApplyingRoot(Layout& layoutToUse) : layout(layoutToUse) {}
    void resized() override
    {
        ++resizes;
        // Applying from resized reenters applyTo while the outer call is still running.
        layout.applyTo(this, true, "");
    }
    Layout& layout;
    int resizes = 0;
};
} // namespace

TEST_F(LayoutApplyTest, SizeFlagResizesTheRootFirstEvenWhenThatReappliesTheLayout)
{
    layout.uiWidth = 300;
    layout.uiHeight = 200;
    layout.tables.bounds["Child"] = {10, 10, 20, 20};

    SelfApplyingRoot selfApplying(layout);
    auto& child = addChild(selfApplying, std::make_unique<Container>(), "Child");
    // Resizing the root fires resized, which applies the layout again from inside this call. A
    // count of 1 shows that the inner pass does not fire resized again, since the size already
    // matches, and the child still ends up at its table bounds.
    layout.applyTo(&selfApplying, true, "");
    EXPECT_EQ(selfApplying.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(10, 10, 20, 20));
    EXPECT_EQ(selfApplying.resizes, 1);

    // Without the flag, and for a component without children, only the flag matters.
    Container lonely;
    lonely.setBounds(0, 0, 5, 5);
    // Without the flag, and with no children, applyTo changes nothing about this component.
    layout.applyTo(&lonely, false, "");
    EXPECT_EQ(lonely.getBounds(), juce::Rectangle<int>(0, 0, 5, 5));
    layout.applyTo(&lonely, true, "");
    EXPECT_EQ(lonely.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));

    layout.applyTo(nullptr, true, ""); // nothing to do, and no crash
}
