/*
 * Checks that the strip's build-string label names the wrapper's format, has the set font, colour
 * and justification, ignores clicks, and is placed by the editor's layout rather than by the
 * strip.
 */
#include "editor/BoringArea.h"
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

using Wrapper = juce::AudioProcessor::WrapperType;

// One wrapper type, held as int, with the exact label text it must produce.
struct BuildStringCase
{
    int wrapperType;
    const char* expected;
};

class BuildString : public ::testing::TestWithParam<BuildStringCase>
{
};

TEST_P(BuildString, EndsInTheFormatWordOfTheWrapper)
{
    const auto& param = GetParam();
    BoringArea strip(static_cast<Wrapper>(param.wrapperType));
    EXPECT_EQ(strip.buildStringLabel->getText(), param.expected);
}

// Wrappers without a format word of their own (undefined, standalone, Unity, LV2) leave a trailing
// blank; both Audio Unit versions give AU.
INSTANTIATE_TEST_SUITE_P(AllWrappers, BuildString,
                         ::testing::Values(BuildStringCase{Wrapper::wrapperType_Undefined, "v1.00.37 "},
                                           BuildStringCase{Wrapper::wrapperType_VST, "v1.00.37 VST"},
                                           BuildStringCase{Wrapper::wrapperType_VST3, "v1.00.37 VST3"},
                                           BuildStringCase{Wrapper::wrapperType_AudioUnit, "v1.00.37 AU"},
                                           BuildStringCase{Wrapper::wrapperType_AudioUnitv3, "v1.00.37 AU"},
                                           BuildStringCase{Wrapper::wrapperType_AAX, "v1.00.37 AAX"},
                                           BuildStringCase{Wrapper::wrapperType_Standalone, "v1.00.37 "},
                                           BuildStringCase{Wrapper::wrapperType_Unity, "v1.00.37 "},
                                           BuildStringCase{Wrapper::wrapperType_LV2, "v1.00.37 "}));

TEST(BoringAreaStrip, LabelIsSmallDarkLeftAlignedTextThatTakesNoClicks)
{
    BoringArea strip(Wrapper::wrapperType_VST3);
    auto& label = *strip.buildStringLabel;

    // The label must be the strip's only child.
    ASSERT_EQ(strip.getNumChildComponents(), 1);
    EXPECT_EQ(strip.getChildComponent(0), &label);
    EXPECT_EQ(label.getName(), "Build String");
    EXPECT_EQ(label.getComponentID(), "Build String");
    // Left only: no vertical centring flag.
    EXPECT_EQ(label.getJustificationType().getFlags(), juce::Justification::left);
    EXPECT_EQ(label.getFont().getTypefaceName(), "arial");
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 11.0f);
    EXPECT_FALSE(label.getFont().isBold());
    // Opaque dark grey text.
    EXPECT_EQ(label.findColour(juce::Label::textColourId).getARGB(), 0xff2c2c2cu);
    // Both start true so the test sees that the getter writes false into each.
    bool clicksSelf = true, clicksChildren = true;
    label.getInterceptsMouseClicks(clicksSelf, clicksChildren);
    EXPECT_FALSE(clicksSelf);
    EXPECT_FALSE(clicksChildren);

    // The strip places nothing itself: the layout does.
    EXPECT_TRUE(strip.getBounds().isEmpty());
    EXPECT_TRUE(label.getBounds().isEmpty());
}

using BoringAreaInEditor = EditorFixture;

TEST_F(BoringAreaInEditor, LayoutPlacesStripAndLabelAndPressesOnTheTextReachTheStrip)
{
    auto& strip = *editor->boringArea;
    // The bottom band of the editor: y from 616 to 692 across the full 808 width.
    EXPECT_EQ(strip.getBounds(), juce::Rectangle<int>(0, 616, 808, 76));
    EXPECT_EQ(strip.buildStringLabel->getBounds(), juce::Rectangle<int>(5, 40, 100, 12));

    // A processor made outside any plug-in format has no wrapper: the text ends in a blank.
    EXPECT_EQ(strip.buildStringLabel->getText(), "v1.00.37 ");

    editor->setVisible(true);
    // Point (20, 661) lies inside the label, whose editor-space bounds run from (5, 656) to (105,
    // 668); because the label takes no clicks, the hit lands on the strip.
    EXPECT_EQ(editor->getComponentAt(juce::Point<int>(20, 616 + 45)), &strip);
}
