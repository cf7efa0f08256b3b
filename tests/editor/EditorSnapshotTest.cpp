// Writes what users will see to a picture next to the test executable (editor.png), for
// anyone to look at; docs/editor.png is a copy of it.

#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

TEST_F(EditorFixture, SnapshotShowsTheWholeWindowWithTheReadout)
{
    reopenAs(juce::AudioProcessor::wrapperType_VST3);
    ASSERT_EQ(editor->boringArea->buildStringLabel->getText(), "v1.00.37 VST3");

    showInWindow();
    pointAt(493, 118); // the Wet knob
    editor->timerCallback();
    ASSERT_EQ(lastParam(), "WET");

    const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    ASSERT_EQ(image.getWidth(), 808);
    ASSERT_EQ(image.getHeight(), 712);

    // Opaque everywhere: the background picture covers the window.
    for (auto p : {juce::Point<int>(0, 0), juce::Point<int>(807, 711), juce::Point<int>(400, 650)})
        EXPECT_EQ(image.getPixelAt(p.x, p.y).getAlpha(), 255) << p.toString();

    savePicture(image, "editor.png");
}
