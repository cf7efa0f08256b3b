/*
 * Checks the editor's read-out, the name and value text of the control under the pointer, in a
 * window opened by the shared editor fixture. Each check moves the pointer and then runs one
 * editor timer tick, because the tests only read the read-out after such a tick. On a tick, the
 * editor takes the first hover entry whose area contains the pointer, unless a mouse button is
 * held. It keeps the last entry when none matches, and it copies the shift-in-feedback parameter
 * onto its toggle button. Clicks and host changes go through ParameterRecorder, which lets the
 * tests check what reaches the host.
 */
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

namespace
{
// Centres in the default layout. Wet spans 457, 82 to 529, 154 (72 x 72), so its centre is 457 +
// 36, 82 + 36 = 493, 118.
constexpr juce::Point<int> wetCentre{493, 118};
constexpr juce::Point<int> dryCentre{373, 65};
constexpr juce::Point<int> toggleCentre{582, 324};
// Over the background only.
constexpr juce::Point<int> nowhere{5, 5};
} // namespace

class Readout : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        showInWindow();
    }

    // The read-out only changes on a timer tick, so a pointer move without the tick would leave
    // the previous name showing.
    void hover(juce::Point<int> p)
    {
        pointAt(p.x, p.y);
        editor->timerCallback();
    }
};

TEST_F(Readout, StartsEmptyAndShowsTheNameAndValueOfEachControl)
{
    // No control has been hovered yet and the pointer is over the background, so nothing is
    // current and both texts stay empty.
    hover(nowhere);
    EXPECT_TRUE(lastParam().isEmpty());
    EXPECT_TRUE(lastValue().isEmpty());
    EXPECT_EQ(editor->currentHoverEntry, nullptr);

    struct Case
    {
        juce::Point<int> point;
        const char* name;
        const char* value;
    };
    // Every parameter at its default; the suffix follows the value text directly.
    const Case cases[] = {
        {wetCentre, "WET", "-3.00dB"},          {dryCentre, "DRY", "-3.00dB"},
        {{193, 470}, "DELAY COUNT", "4"},       {{73, 317}, "DELAY TIME", "50.00ms"},
        {{212, 253}, "TIME SPREAD", "1.62"},    {{335, 341}, "FEEDBACK", "50.00%"},
        {{618, 205}, "SHIFT", "333.00Hz"},      {{739, 146}, "SHIFT STYLE", "OUT"},
        {toggleCentre, "SHIFT IN", "FEEDBACK"},
    };
    // Each case is checked on its own, because moving onto a new control replaces both name and
    // value.
    for (const auto& c : cases)
    {
        hover(c.point);
        // The first tick picks the control and copies the parameter onto the toggle. The second
        // tick shows the value text built from that copy, so the toggle reads FEEDBACK only then.
        // For knobs the repeat changes nothing.
        hover(c.point); // the toggle's value shows its state of the tick before
        EXPECT_EQ(lastParam(), c.name);
        EXPECT_EQ(lastValue(), c.value) << c.name;
    }
}

// Areas are half-open. For Wet, x runs from 457 to 528 and y from 82 to 153 inclusive, so 529 and
// 154 miss, and so do 456 and 81, which lie just before the edges.
TEST_F(Readout, LeftAndTopEdgesAreInsideRightAndBottomEdgesOutside)
{
    // WET is at 457, 82, 72 x 72.
    struct Case
    {
        juce::Point<int> point;
        bool insideWet;
    };
    const Case cases[] = {
        {{457, 82}, true},   {{528, 153}, true},  {{529, 100}, false},
        {{500, 154}, false}, {{456, 100}, false}, {{500, 81}, false},
    };
    for (const auto& c : cases)
    {
        // Each case starts from Dry. A miss then shows DRY, kept from before, rather than WET left
        // over from the previous case.
        hover(dryCentre);
        ASSERT_EQ(lastParam(), "DRY");
        hover(c.point);
        EXPECT_EQ(lastParam(), c.insideWet ? "WET" : "DRY") << c.point.toString();
    }
}

// Entries are searched in list order. Here index 0 is Wet, 1 is Dry and 8 is the toggle, and the
// first entry whose area contains the point wins.
TEST_F(Readout, WhereAreasOverlapTheEarlierEntryWins)
{
    // Toggle and Dry share Wet's area; Wet comes first in the list.
    editor->hoverEntries[8].area = editor->hoverEntries[0].area;
    editor->hoverEntries[1].area = editor->hoverEntries[0].area;
    hover(wetCentre);
    EXPECT_EQ(lastParam(), "WET");

    // Dry before the toggle.
    editor->hoverEntries[0].area = {};
    // An empty rectangle contains no point, so Wet can no longer match and Dry at index 1 comes
    // before the toggle at index 8.
    hover(wetCentre);
    EXPECT_EQ(lastParam(), "DRY");
}

// After the pointer leaves, the last control stays current, and each tick reformats its value from
// the parameter. At -18 dB the text is -inf dB.
TEST_F(Readout, KeepsTheLastControlWhenThePointerLeavesAndFollowsItsAutomation)
{
    hover(wetCentre);
    hover(nowhere);
    EXPECT_EQ(lastParam(), "WET");
    EXPECT_EQ(lastValue(), "-3.00dB");

    setFromHost(*processor->wetParam, 1.5f);
    editor->timerCallback();
    EXPECT_EQ(lastValue(), "1.50dB");

    setFromHost(*processor->wetParam, -18.0f);
    editor->timerCallback();
    EXPECT_EQ(lastValue(), "-inf dB");

    hover(dryCentre);
    setFromHost(*processor->dryParam, -18.0f);
    editor->timerCallback();
    EXPECT_EQ(lastParam(), "DRY");
    EXPECT_EQ(lastValue(), "-inf dB");
}

// While left, right or middle is held, the tick skips the search, so hovering Dry leaves WET
// showing, yet Wet's value still follows the host.
TEST_F(Readout, NoSearchWhileAMouseButtonIsDownButTheValueStillFollows)
{
    hover(wetCentre);

    for (auto button : {juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier,
                        juce::ModifierKeys::middleButtonModifier})
    {
        // The editor learns that a button is held only from the framework's current modifier
        // state, which is set here directly.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(button);
        hover(dryCentre);
        EXPECT_EQ(lastParam(), "WET") << button;

        setFromHost(*processor->wetParam, 2.0f);
        editor->timerCallback();
        EXPECT_EQ(lastValue(), "2.00dB");
        // Setting Wet back to -3 dB makes the next pass's 2 dB a real change again.
        setFromHost(*processor->wetParam, -3.0f);
    }

    // Keys alone do not count as a held button.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    hover(dryCentre);
    EXPECT_EQ(lastParam(), "DRY");
}

// ParameterRecorder logs begin, value and end calls on the parameter. Syncing the toggle on a tick
// must produce none of them.
TEST_F(Readout, ToggleFollowsTheHostWithoutTellingItAnything)
{
    auto& shiftPath = *processor->shiftPathParam;
    ASSERT_TRUE(shiftPath.get()) << "on by default";
    EXPECT_FALSE(editor->shiftInFeedbackButton->getToggleState()) << "until the first tick";

    ParameterRecorder recorder(shiftPath);
    hover(toggleCentre);
    EXPECT_TRUE(editor->shiftInFeedbackButton->getToggleState());
    // The value text is built before the toggle is synced on that tick, so it trails the toggle by
    // one tick: INPUT first, then FEEDBACK.
    EXPECT_EQ(lastValue(), "INPUT") << "the value shows the toggle as it was before this tick";
    editor->timerCallback();
    EXPECT_EQ(lastValue(), "FEEDBACK");

    setFromHost(shiftPath, 0.0f);
    editor->timerCallback();
    EXPECT_FALSE(editor->shiftInFeedbackButton->getToggleState());
    EXPECT_EQ(lastValue(), "FEEDBACK");
    editor->timerCallback();
    EXPECT_EQ(lastValue(), "INPUT");

    // Also while the pointer is elsewhere and a button is held.
    hover(nowhere);
    // Syncing the toggle does not depend on the search, so it happens with the pointer over the
    // background and a button down.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    setFromHost(shiftPath, 1.0f);
    editor->timerCallback();
    EXPECT_TRUE(editor->shiftInFeedbackButton->getToggleState());

    EXPECT_TRUE(recorder.events.empty()) << "nothing goes back to the host";
}

// A click sends one begin, value, end group to the host. Turning off writes normalised 0, and the
// second click adds three more events (6 in all) with value 1.
TEST_F(Readout, ClickOnTheToggleFlipsTheParameterInsideOneGesture)
{
    auto& shiftPath = *processor->shiftPathParam;
    // One tick first, so the toggle shows the parameter as on before the click.
    editor->timerCallback();
    ASSERT_TRUE(editor->shiftInFeedbackButton->getToggleState());

    ParameterRecorder recorder(shiftPath);
    click(toggleCentre.toFloat());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin", "value", "end"}));
    ASSERT_EQ(recorder.values.size(), 1u);
    EXPECT_EQ(recorder.values[0], 0.0f);
    EXPECT_FALSE(shiftPath.get());

    click(toggleCentre.toFloat());
    EXPECT_EQ(recorder.events.size(), 6u);
    ASSERT_EQ(recorder.values.size(), 2u);
    EXPECT_EQ(recorder.values[1], 1.0f);
    EXPECT_TRUE(shiftPath.get());
}

// The parameter is on while the toggle still shows off. The click flips the parameter to 0 even
// though the button itself flips to on, and the next tick brings the button back to the parameter.
TEST_F(Readout, ClickDecidesFromTheParameterNotFromALaggingToggle)
{
    auto& shiftPath = *processor->shiftPathParam;
    setFromHost(shiftPath, 0.0f);
    editor->timerCallback();
    ASSERT_FALSE(editor->shiftInFeedbackButton->getToggleState());

    // The host turns it on; the toggle has not caught up when the click comes.
    setFromHost(shiftPath, 1.0f);
    click(toggleCentre.toFloat());
    EXPECT_TRUE(editor->shiftInFeedbackButton->getToggleState());
    EXPECT_EQ(static_cast<juce::AudioProcessorParameter&>(shiftPath).getValue(), 0.0f);

    editor->timerCallback();
    EXPECT_FALSE(editor->shiftInFeedbackButton->getToggleState()) << "toggle and parameter end equal";
}

// The parameter is set to normalised 0.5 without going through the host helper. The tick shows it
// as on, and a click therefore turns it off (writes 0).
TEST_F(Readout, HalfCountsAsOn)
{
    auto& shiftPath = *processor->shiftPathParam;
    setFromHost(shiftPath, 0.0f);
    editor->timerCallback();

    static_cast<juce::AudioProcessorParameter&>(shiftPath).setValue(0.5f);
    editor->timerCallback();
    EXPECT_TRUE(editor->shiftInFeedbackButton->getToggleState());

    click(toggleCentre.toFloat());
    EXPECT_EQ(static_cast<juce::AudioProcessorParameter&>(shiftPath).getValue(), 0.0f);
}

// A button that is not the editor's toggle reaches buttonClicked, but no event reaches the
// shift-in-feedback parameter.
TEST_F(Readout, OtherButtonsAreIgnored)
{
    ParameterRecorder recorder(*processor->shiftPathParam);
    juce::TextButton other("other");
    editor->buttonClicked(&other);
    EXPECT_TRUE(recorder.events.empty());
}
