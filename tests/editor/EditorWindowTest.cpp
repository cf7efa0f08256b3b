/*
 * Checks the editor that the embedded layout builds: its fixed 808 by 712 size, fourteen children
 * from back to front, the eight knobs bound to their parameters and listed with the toggle in
 * hoverEntries for the read-out, double-click defaults, and the minus-infinity text of wet and
 * dry. It also covers dropped layout files. LayoutFile writes files into a fresh temporary folder,
 * and alteredLayout builds layout JSON with chosen constants, so each drop test can predict sizes
 * and bounds. A layout that is taken sets processor->instanceStorage->watchedFile. That file
 * outlives the editor, and a new editor starts from the embedded layout, then takes the watched
 * file on its layout timer tick.
 */
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// A layout file in a fresh folder of the system's temporary directory.
class LayoutFile
{
public:
    // getNonexistentChildFile picks a name not yet in use, so each LayoutFile gets its own folder.
    LayoutFile()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("editor-layout", "", false))
    {
        folder.createDirectory();
    }
    // Removes the folder and every file written into it when the test ends.
    ~LayoutFile() { folder.deleteRecursively(); }

    // replaceWithText overwrites any earlier file of that name; the file is returned so that its
    // path can be dropped.
    juce::File write(const juce::String& name, const juce::String& text)
    {
        auto file = folder.getChildFile(name);
        file.replaceWithText(text);
        return file;
    }

    juce::File folder;
};

// The embedded layout with some constants and component bounds changed.
juce::String alteredLayout(int width, int height, int fontSize, const juce::String& wetKnobEntry)
{
    // Joins raw-string pieces with the given numbers. For example, width 900 and font size 30 give
    // "UI WIDTH": 900 and "READOUT FONT SIZE": 30. Only five components are listed; the background
    // keeps 808 by 712 whatever width is asked for.
    return R"({
  "FileType": "LAYOUT",
  "Constants": { "UI WIDTH": )" +
           juce::String(width) + R"(, "UI HEIGHT": )" + juce::String(height) +
           R"(, "UI BORING HEIGHT": 76, "UI BANNER HEIGHT": 42, "READOUT FONT SIZE": )" +
           juce::String(fontSize) +
           R"( },
  "Components": {
    "Background": { "bounds": { "x": 0, "y": 0, "w": 808, "h": 712 } },
    "Wet Knob": )" +
           wetKnobEntry + R"(,
    "Dry Knob": { "bounds": { "x": 337, "y": 29, "w": 72, "h": 72 }, "assets": { "filmstrip": "knob_filmstrip_72x72.png" } },
    "Shift In Feedback": { "bounds": { "x": 553, "y": 298, "w": 59, "h": 52 } },
    "LastParam": { "bounds": { "x": 10, "y": 5, "w": 200, "h": 40 } },
    "LastValue": { "bounds": { "x": 10, "y": 30, "w": 200, "h": 40 } }
  }
})";
}

// Both its bounds and its hover rectangle differ from the embedded layout's, so a test can tell
// which of the two the read-out uses.
const char* const movedWetKnob =
    R"({ "bounds": { "x": 20, "y": 400, "w": 72, "h": 72 }, "hover": { "x": 10, "y": 390, "w": 90, "h": 90 }, "assets": { "filmstrip": "knob_filmstrip_72x72.png" } })";

// Child bounds in child order; comparing the whole vector catches any child that moved, grew or
// changed places.
std::vector<juce::Rectangle<int>> childBounds(juce::Component& component)
{
    std::vector<juce::Rectangle<int>> result;
    for (auto* child : component.getChildren())
        result.push_back(child->getBounds());
    return result;
}
} // namespace

TEST_F(EditorFixture, EmbeddedLayoutGivesAFixedSizeAndTheFourteenChildrenBackToFront)
{
    EXPECT_EQ(editor->getWidth(), 808);
    EXPECT_EQ(editor->getHeight(), 712);
    EXPECT_FALSE(editor->isResizable());
    EXPECT_EQ(editor->resizableCorner, nullptr);
    EXPECT_TRUE(editor->isTimerRunning());
    // 62 Hz is about 16.1 ms; the interval is whole milliseconds, 16.
    EXPECT_EQ(editor->getTimerInterval(), 16) << "62 Hz in whole milliseconds";

    // Child order is z-order, so Background comes first and is drawn under everything, and Boring
    // Area comes last.
    const std::vector<juce::String> expected{
        "Background",          "Wet Knob",      "Dry Knob",   "Delay Count Knob", "Delay Time Knob",
        "Time Spread Knob",    "Feedback Knob", "Shift Knob", "Shift Style Knob", "Shift In Feedback",
        "Delay Count Overlay", "LastParam",     "LastValue",  "Boring Area"};
    std::vector<juce::String> ids;
    for (auto* child : editor->getChildren())
        ids.push_back(child->getComponentID());
    EXPECT_EQ(ids, expected);

    // The children are the members, and every one of them was placed by the layout.
    EXPECT_EQ(editor->getChildComponent(0), editor->background.get());
    EXPECT_EQ(editor->getChildComponent(13), editor->boringArea.get());
    EXPECT_EQ(editor->background->getBounds(), juce::Rectangle<int>(0, 0, 808, 712));
    EXPECT_EQ(editor->background->getImage().getWidth(), 808);
    EXPECT_EQ(editor->delayCountOverlay->getBounds(), juce::Rectangle<int>(161, 508, 63, 20));
    // A y of -1 is kept as the layout gives it; bounds are not clamped to the editor.
    EXPECT_EQ(editor->lastParamLabel->getBounds(), juce::Rectangle<int>(604, -1, 200, 40));
    EXPECT_EQ(editor->lastValueLabel->getBounds(), juce::Rectangle<int>(604, 20, 200, 40));
    EXPECT_TRUE(editor->wetKnob->filmstrip.isValid()) << "the knobs are skinned by the layout";

    for (auto* label : {editor->lastParamLabel.get(), editor->lastValueLabel.get()})
    {
        EXPECT_EQ(label->getName(), label->getComponentID());
        EXPECT_TRUE(label->getText().isEmpty());
        EXPECT_FLOAT_EQ(label->getFont().getHeight(), 21.0f);
        EXPECT_TRUE(label->getFont().isBold());
        EXPECT_EQ(label->getJustificationType().getFlags(), juce::Justification::right);
        EXPECT_EQ(label->findColour(juce::Label::textColourId).getARGB(), 0xff000000u);
    }
    // The toggle shares the editor's look-and-feel, as each knob does.
    EXPECT_EQ(&editor->shiftInFeedbackButton->getLookAndFeel(), &editor->lookAndFeel);
}

// The member pointer lets one table reach each knob field of the editor, both for reading and for
// clicking.
struct KnobCase
{
    std::shared_ptr<TextureKnob> OMXAudioProcessorEditor::*member;
    const char* parameterId;
    const char* componentId;
    const char* hoverName;
    juce::Rectangle<int> area;
    float defaultValue;
    double interval;
    const char* suffix;
    const char* displayText; // at the parameter's default, with the suffix
};

// Rows are in hoverEntries order, 0 to 7. Under the embedded layout, each area is both the knob's
// bounds and its hover area.
const KnobCase knobCases[] = {
    {&OMXAudioProcessorEditor::wetKnob,
     "Wet",
     "Wet Knob",
     "WET",
     {457, 82, 72, 72},
     -3.0f,
     0.01,
     "dB",
     "-3.00dB"},
    {&OMXAudioProcessorEditor::dryKnob,
     "Dry",
     "Dry Knob",
     "DRY",
     {337, 29, 72, 72},
     -3.0f,
     0.01,
     "dB",
     "-3.00dB"},
    {&OMXAudioProcessorEditor::delayCountKnob,
     "Count",
     "Delay Count Knob",
     "DELAY COUNT",
     {157, 451, 72, 72},
     4.0f,
     1.0,
     "",
     "4"},
    {&OMXAudioProcessorEditor::delayTimeKnob,
     "Delay",
     "Delay Time Knob",
     "DELAY TIME",
     {37, 281, 72, 72},
     50.0f,
     0.01,
     "ms",
     "50.00ms"},
    {&OMXAudioProcessorEditor::timeSpreadKnob,
     "TimeSpread",
     "Time Spread Knob",
     "TIME SPREAD",
     {176, 217, 72, 72},
     1.61803f,
     0.01,
     "",
     "1.62"},
    {&OMXAudioProcessorEditor::feedbackKnob,
     "Feedback",
     "Feedback Knob",
     "FEEDBACK",
     {299, 305, 72, 72},
     50.0f,
     0.01,
     "%",
     "50.00%"},
    {&OMXAudioProcessorEditor::shiftKnob,
     "Shift",
     "Shift Knob",
     "SHIFT",
     {582, 169, 72, 72},
     333.0f,
     0.01,
     "Hz",
     "333.00Hz"},
    {&OMXAudioProcessorEditor::shiftStyleKnob,
     "Shift Style",
     "Shift Style Knob",
     "SHIFT STYLE",
     {703, 110, 72, 72},
     2.0f,
     1.0,
     "",
     "OUT"},
};

TEST_F(EditorFixture, KnobsAreBoundToTheirParametersAndListedForTheReadoutInOrder)
{
    // Nine entries: eight knobs plus the toggle. Nothing is hovered before the first timer tick.
    ASSERT_EQ(editor->hoverEntries.size(), 9u);
    EXPECT_EQ(editor->currentHoverEntry, nullptr);

    for (size_t i = 0; i < std::size(knobCases); ++i)
    {
        const auto& c = knobCases[i];
        SCOPED_TRACE(c.componentId);
        // Applies the member pointer to the live editor to get that knob's shared pointer.
        const auto& knob = editor.get()->*c.member;
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->parameter->paramID, c.parameterId);
        EXPECT_EQ(knob->getComponentID(), c.componentId);
        EXPECT_EQ(knob->getName(), c.parameterId) << "a knob is named after its parameter";
        EXPECT_EQ(knob->getBounds(), c.area);
        EXPECT_DOUBLE_EQ(knob->getInterval(), c.interval);
        EXPECT_DOUBLE_EQ(knob->getDoubleClickReturnValue(), static_cast<double>(c.defaultValue));
        EXPECT_EQ(knob->getTextValueSuffix(), c.suffix);
        EXPECT_EQ(knob->getNumDecimalPlacesToDisplay(), 1);
        EXPECT_EQ(&knob->getLookAndFeel(), &editor->lookAndFeel);

        const auto& entry = editor->hoverEntries[i];
        EXPECT_EQ(entry.name, c.hoverName);
        EXPECT_EQ(entry.area, c.area) << "the hover area is the component's bounds";
        EXPECT_EQ(entry.knob, knob);
        EXPECT_EQ(entry.button, nullptr);
    }

    // The last entry is the toggle; it has a button but no knob.
    const auto& toggleEntry = editor->hoverEntries[8];
    EXPECT_EQ(toggleEntry.name, "SHIFT IN");
    EXPECT_EQ(toggleEntry.area, juce::Rectangle<int>(553, 298, 59, 52));
    EXPECT_EQ(toggleEntry.knob, nullptr);
    EXPECT_EQ(toggleEntry.button, editor->shiftInFeedbackButton);
    EXPECT_EQ(editor->shiftInFeedbackButton->getBounds(), juce::Rectangle<int>(553, 298, 59, 52));
}

TEST_F(EditorFixture, DoubleClickingEachKnobRestoresItsParametersDefault)
{
    showInWindow();

    for (const auto& c : knobCases)
    {
        SCOPED_TRACE(c.componentId);
        auto& knob = *(editor.get()->*c.member);
        auto& parameter = *knob.parameter;
        // The range start is used so that the double-click is a visible change; the tick makes the
        // knob take it before the clicks.
        setFromHost(parameter, parameter.range.start);
        knob.timerCallback();
        // Stops this case if the range start were the default, since a double-click could then not
        // be seen.
        ASSERT_NE(parameter.get(), c.defaultValue);

        // The peer of a top-level editor reports points in the editor's own coordinates, so the
        // area's centre is used as it stands.
        doubleClick(c.area.getCentre().toFloat());

        // The parameter keeps to its own 0.01 grid counted from its range start, so Time
        // Spread's default 1.61803 lands on 1.615; every other default is on its grid.
        EXPECT_FLOAT_EQ(parameter.get(), parameter.range.snapToLegalValue(c.defaultValue));
        // Half a 0.01 step; this allows Time Spread's 1.615 against 1.61803.
        EXPECT_NEAR(parameter.get(), c.defaultValue, 0.005f);
    }
}

struct DisplayTextCase
{
    const char* text;
    const char* expected;
};

TEST(WetDryDisplayText, OnlyTheExactMinimumTextReadsAsMinusInfinity)
{
    // Only the exact text "-18.00" becomes "-inf ". Leading or trailing spaces, other decimal
    // counts, an empty string and nearby values all come back unchanged.
    const DisplayTextCase cases[] = {
        {"-18.00", "-inf "},
        {" -18.00", " -18.00"},
        {"-18.00 ", "-18.00 "},
        {"-18.0", "-18.0"},
        {"-18", "-18"},
        {"-18.000", "-18.000"},
        {"", ""},
        {"-17.99", "-17.99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OMXAudioProcessorEditor::wetDryDisplayText(c.text), c.expected) << "'" << c.text << "'";
}

TEST_F(EditorFixture, WetAndDryKnobsShowTheirMinimumAsMinusInfinity)
{
    for (auto* knob : {editor->wetKnob.get(), editor->dryKnob.get()})
    {
        // Setting the minimum from the host makes both knobs read "-inf "; the delay check shows
        // that the display text carries no suffix.
        setFromHost(*knob->parameter, -18.0f);
        EXPECT_EQ(knob->getDisplayText(), "-inf ");
    }
    EXPECT_EQ(editor->delayTimeKnob->getDisplayText(), "50.00") << "other knobs have no transform";
}

TEST_F(EditorFixture, AcceptsAnyNonEmptyListOfDraggedFiles)
{
    // An empty list is refused. Any non-empty list is accepted whatever its names, so the files
    // are judged only when dropped.
    EXPECT_FALSE(editor->isInterestedInFileDrag({}));
    EXPECT_TRUE(editor->isInterestedInFileDrag(juce::StringArray{"not a layout.wav"}));
    EXPECT_TRUE(editor->isInterestedInFileDrag(juce::StringArray{""}));
}

TEST_F(EditorFixture, DroppedLayoutResizesTheEditorAndSetsTheReadoutFont)
{
    LayoutFile files;
    const auto file = files.write("big.json", alteredLayout(900, 640, 30, movedWetKnob));

    editor->filesDropped(juce::StringArray{file.getFullPathName()}, 10, 10);

    EXPECT_EQ(editor->getWidth(), 900);
    EXPECT_EQ(editor->getHeight(), 640);
    for (auto* label : {editor->lastParamLabel.get(), editor->lastValueLabel.get()})
    {
        EXPECT_FLOAT_EQ(label->getFont().getHeight(), 30.0f);
        EXPECT_TRUE(label->getFont().isBold());
    }
    // The stored readoutFont follows the layout too, not only the two labels.
    EXPECT_FLOAT_EQ(editor->readoutFont.getHeight(), 30.0f);
    EXPECT_EQ(editor->lastParamLabel->getBounds(), juce::Rectangle<int>(10, 5, 200, 40));
    EXPECT_EQ(editor->wetKnob->getBounds(), juce::Rectangle<int>(20, 400, 72, 72));
    // A layout that is taken becomes the processor's watched file.
    ASSERT_NE(processor->instanceStorage->watchedFile, nullptr);

    // The read-out follows the moved knob; a control the new layout leaves out has no area.
    EXPECT_EQ(editor->hoverEntries[0].area, juce::Rectangle<int>(10, 390, 90, 90));
    EXPECT_EQ(editor->hoverEntries[1].area, juce::Rectangle<int>(337, 29, 72, 72));
    EXPECT_TRUE(editor->hoverEntries[2].area.isEmpty());
    EXPECT_EQ(editor->hoverRectangles.at("Delay Count Knob"), juce::Rectangle<int>());
}

TEST_F(EditorFixture, DroppedLayoutOfTheSameSizeStillPlacesTheChildrenAnew)
{
    LayoutFile files;
    // Same size and font as the embedded layout; the moved wet knob shows that placement is not
    // skipped when the size stays the same.
    const auto file = files.write("same.json", alteredLayout(808, 712, 21, movedWetKnob));

    editor->filesDropped(juce::StringArray{file.getFullPathName()}, 0, 0);

    EXPECT_EQ(editor->getBounds().getWidth(), 808);
    EXPECT_EQ(editor->wetKnob->getBounds(), juce::Rectangle<int>(20, 400, 72, 72));
}

TEST_F(EditorFixture, RefusedDropsChangeNothing)
{
    LayoutFile files;
    // Refused drops: plain text, a non-LAYOUT file type, truncated JSON, a top-level array, and a
    // file that does not exist.
    const juce::File refused[] = {
        files.write("notes.txt", "hello"),
        files.write("other.json",
                    R"({ "FileType": "PRESET", "Constants": { "UI WIDTH": 300, "UI HEIGHT": 300 } })"),
        files.write("broken.json", R"({ "FileType": "LAYOUT", "Constants": { "UI WIDTH": 300 )"),
        files.write("array.json", "[1, 2, 3]"),
        files.folder.getChildFile("missing.json"),
    };

    // State before the drops, compared after each one: child bounds, read-out font height and
    // hover areas.
    const auto before = childBounds(*editor);
    const auto fontHeight = editor->lastParamLabel->getFont().getHeight();
    std::vector<juce::Rectangle<int>> areasBefore;
    for (const auto& entry : editor->hoverEntries)
        areasBefore.push_back(entry.area);

    for (const auto& file : refused)
    {
        SCOPED_TRACE(file.getFileName());
        // Each refused drop must not throw, and must leave no watched file behind.
        EXPECT_NO_THROW(editor->filesDropped(juce::StringArray{file.getFullPathName()}, 0, 0));
        EXPECT_EQ(editor->getWidth(), 808);
        EXPECT_EQ(editor->getHeight(), 712);
        EXPECT_EQ(childBounds(*editor), before);
        EXPECT_FLOAT_EQ(editor->lastParamLabel->getFont().getHeight(), fontHeight);
        EXPECT_EQ(processor->instanceStorage->watchedFile, nullptr);
        for (size_t i = 0; i < areasBefore.size(); ++i)
            EXPECT_EQ(editor->hoverEntries[i].area, areasBefore[i]);
    }
    // An empty list of files must not throw either.
    EXPECT_NO_THROW(editor->filesDropped({}, 0, 0));
}

TEST_F(EditorFixture, LayoutWithoutReadoutFontSizeGivesTheSmallestFont)
{
    LayoutFile files;
    // Removes the key entirely; the ASSERT guards that the text to replace was matched.
    auto text = alteredLayout(808, 712, 0, movedWetKnob).replace(R"(, "READOUT FONT SIZE": 0)", "");
    ASSERT_FALSE(text.contains("READOUT"));
    editor->filesDropped(juce::StringArray{files.write("nofont.json", text).getFullPathName()}, 0, 0);

    ASSERT_EQ(editor->wetKnob->getBounds(), juce::Rectangle<int>(20, 400, 72, 72)) << "the layout was taken";
    // A Font set to height 0 gives whatever height the font really keeps, and the label must have
    // that height.
    juce::Font smallest;
    smallest.setHeight(0.0f);
    EXPECT_FLOAT_EQ(editor->lastParamLabel->getFont().getHeight(), smallest.getHeight());
}

TEST_F(EditorFixture, ReopenedEditorStartsFromTheDefaultAndTakesTheWatchedFileWhenItChanges)
{
    LayoutFile files;
    const auto file = files.write("watched.json", alteredLayout(900, 640, 30, movedWetKnob));
    editor->filesDropped(juce::StringArray{file.getFullPathName()}, 0, 0);
    ASSERT_EQ(editor->getWidth(), 900);

    // Closing the editor: its timers and its slot go with it, the watched file stays.
    editor.reset();
    ASSERT_NE(processor->instanceStorage->watchedFile, nullptr);
    file.replaceWithText(alteredLayout(700, 500, 25, movedWetKnob));
    // The modification time is set 10 s ahead, so the file reads as changed even if the rewrite
    // falls within the file system's time resolution.
    file.setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::seconds(10));

    editor = std::make_unique<OMXAudioProcessorEditor>(*processor);
    // Construction ignores the watched file; only the layout's timer tick picks it up.
    EXPECT_EQ(editor->getWidth(), 808) << "a new editor starts from the embedded layout";

    // The tick is called by hand because no message loop runs here.
    editor->layout.timerCallback();
    EXPECT_EQ(editor->getWidth(), 700);
    EXPECT_EQ(editor->getHeight(), 500);
    EXPECT_FLOAT_EQ(editor->lastValueLabel->getFont().getHeight(), 25.0f);
}

TEST_F(EditorFixture, ProcessorOpensThisEditor)
{
    EXPECT_TRUE(processor->hasEditor());
    // createEditor returns an editor that the caller owns, so it is held in a unique_ptr, which
    // deletes it.
    std::unique_ptr<juce::AudioProcessorEditor> opened(processor->createEditor());
    ASSERT_NE(dynamic_cast<OMXAudioProcessorEditor*>(opened.get()), nullptr);
    EXPECT_EQ(opened->getWidth(), 808);
    EXPECT_EQ(opened->getHeight(), 712);
}
