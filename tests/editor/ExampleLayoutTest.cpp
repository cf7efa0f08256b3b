// docs/example-layout.json, the layout that docs/layout.md walks through, dropped onto a live
// editor the way a user drops it. One test also draws the example as users will see it into
// example-layout.png next to the test executable; docs/example-layout.png is a copy of it.

#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
using json = nlohmann::json;
using Rect = juce::Rectangle<int>;

juce::File exampleFile()
{
    return juce::File(GLIMMERFEN_SOURCE_DIR).getChildFile("docs").getChildFile("example-layout.json");
}

Rect rectangleOf(const json& r)
{
    return {r.at("x").get<int>(), r.at("y").get<int>(), r.at("w").get<int>(), r.at("h").get<int>()};
}

std::vector<Rect> childBounds(const juce::Component& component)
{
    std::vector<Rect> result;
    for (auto* child : component.getChildren())
        result.push_back(child->getBounds());
    return result;
}

class ExampleLayout : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        text = exampleFile().loadFileAsString();
        ASSERT_TRUE(text.isNotEmpty()) << exampleFile().getFullPathName();
        description = json::parse(text.toStdString());
    }

    void drop(const juce::File& file)
    {
        editor->filesDropped(juce::StringArray{file.getFullPathName()}, 10, 10);
    }

    // A file the editor watches: written, then dated later than any write before it.
    void saveWatched(const juce::File& file, const juce::String& content)
    {
        ASSERT_TRUE(file.replaceWithText(content));
        savedAt += juce::RelativeTime::seconds(10);
        ASSERT_TRUE(file.setLastModificationTime(savedAt));
        editor->layout.timerCallback();
    }

    // The editor shows the example: its size, and every part of the window where the
    // example puts it (the example places each one by its bounds alone).
    void expectExampleShown()
    {
        const auto& constants = description.at("Constants");
        EXPECT_EQ(editor->getWidth(), constants.at("UI WIDTH").get<int>());
        EXPECT_EQ(editor->getHeight(), constants.at("UI HEIGHT").get<int>());

        const auto& components = description.at("Components");
        for (auto* child : editor->getChildren())
        {
            const auto id = child->getComponentID().toStdString();
            SCOPED_TRACE(id);
            ASSERT_EQ(components.count(id), 1u) << "the example places every part of the window";
            EXPECT_EQ(components.at(id).count("hitbox"), 0u);
            EXPECT_EQ(child->getBounds(), rectangleOf(components.at(id).at("bounds")));
        }

        const auto& buildString = components.at("Boring Area").at("children").at("Build String");
        EXPECT_EQ(editor->boringArea->buildStringLabel->getBounds(), rectangleOf(buildString.at("bounds")));
    }

    juce::String text;
    json description;
    juce::Time savedAt = juce::Time::getCurrentTime();
};
} // namespace

TEST_F(ExampleLayout, DroppedExampleRearrangesTheWholeWindow)
{
    const auto defaultBounds = childBounds(*editor);
    ASSERT_EQ(editor->getBounds(), Rect(0, 0, 808, 712));

    drop(exampleFile());

    ASSERT_NE(processor->instanceStorage->watchedFile, nullptr) << "the drop was refused";
    EXPECT_EQ(processor->instanceStorage->watchedFile->path.string(),
              exampleFile().getFullPathName().toStdString());
    expectExampleShown();
    EXPECT_NE(editor->getBounds(), Rect(0, 0, 808, 712)) << "the embedded default came back";

    // Clearly a different arrangement: every control left its place in the default.
    const std::vector<juce::Component*> controls{
        editor->wetKnob.get(),       editor->dryKnob.get(),        editor->delayCountKnob.get(),
        editor->delayTimeKnob.get(), editor->timeSpreadKnob.get(), editor->feedbackKnob.get(),
        editor->shiftKnob.get(),     editor->shiftStyleKnob.get(), editor->shiftInFeedbackButton.get()};
    for (auto* control : controls)
    {
        SCOPED_TRACE(control->getComponentID());
        const auto index = static_cast<size_t>(editor->getIndexOfChildComponent(control));
        EXPECT_NE(control->getBounds(), defaultBounds[index]);
    }

    // Still skinned from the embedded images, and the read-out finds the controls where
    // they now are, in its font size.
    for (auto* knob : {editor->wetKnob.get(), editor->dryKnob.get(), editor->delayCountKnob.get(),
                       editor->delayTimeKnob.get(), editor->timeSpreadKnob.get(), editor->feedbackKnob.get(),
                       editor->shiftKnob.get(), editor->shiftStyleKnob.get()})
    {
        EXPECT_TRUE(knob->filmstrip.isValid()) << knob->getComponentID();
        EXPECT_EQ(knob->frameHeight, 72) << knob->getComponentID();
    }
    EXPECT_TRUE(editor->shiftInFeedbackButton->getNormalImage().isValid());
    EXPECT_TRUE(editor->shiftInFeedbackButton->getDownImage().isValid());
    for (const auto& entry : editor->hoverEntries)
    {
        const juce::Component* control =
            entry.knob != nullptr ? static_cast<juce::Component*>(entry.knob.get()) : entry.button.get();
        EXPECT_EQ(entry.area, control->getBounds()) << entry.name;
    }
    EXPECT_FLOAT_EQ(editor->lastParamLabel->getFont().getHeight(),
                    description.at("Constants").at("READOUT FONT SIZE").get<float>());
}

TEST_F(ExampleLayout, EditingTheDroppedFileReloadsItAndABrokenSaveShowsTheDefaultMeanwhile)
{
    const auto defaultBounds = childBounds(*editor);
    juce::TemporaryFile copy(".json");
    saveWatched(copy.getFile(), text);
    drop(copy.getFile());
    expectExampleShown();

    // The Wet and Dry knobs change places in the file.
    auto edited = description;
    auto& components = edited.at("Components");
    std::swap(components.at("Wet Knob").at("bounds"), components.at("Dry Knob").at("bounds"));
    saveWatched(copy.getFile(), edited.dump(4));
    EXPECT_EQ(editor->wetKnob->getBounds(),
              rectangleOf(description.at("Components").at("Dry Knob").at("bounds")));
    EXPECT_EQ(editor->dryKnob->getBounds(),
              rectangleOf(description.at("Components").at("Wet Knob").at("bounds")));

    // Saved half-written: the embedded default until the next save.
    saveWatched(copy.getFile(), text.substring(0, text.length() / 2));
    EXPECT_EQ(editor->getBounds(), Rect(0, 0, 808, 712));
    EXPECT_EQ(childBounds(*editor), defaultBounds);

    saveWatched(copy.getFile(), text);
    expectExampleShown();
}

TEST_F(ExampleLayout, PictureShowsTheExampleWithTheReadout)
{
    reopenAs(juce::AudioProcessor::wrapperType_VST3);
    drop(exampleFile());
    showInWindow();

    // The read-out names each control under the pointer where the example put it.
    for (const auto& entry : editor->hoverEntries)
    {
        const auto centre = entry.area.getCentre();
        pointAt(centre.x, centre.y);
        editor->timerCallback();
        EXPECT_EQ(lastParam(), juce::String(entry.name));
    }

    const auto shiftStyle = editor->shiftStyleKnob->getBounds().getCentre();
    pointAt(shiftStyle.x, shiftStyle.y);
    editor->timerCallback();
    ASSERT_EQ(lastParam(), "SHIFT STYLE");
    ASSERT_EQ(lastValue(), "OUT");

    const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    ASSERT_EQ(image.getWidth(), description.at("Constants").at("UI WIDTH").get<int>());
    ASSERT_EQ(image.getHeight(), description.at("Constants").at("UI HEIGHT").get<int>());

    // Opaque everywhere: the background picture still covers the whole window.
    const int right = image.getWidth() - 1;
    const int bottom = image.getHeight() - 1;
    for (auto p : {juce::Point<int>(0, 0), juce::Point<int>(right, 0), juce::Point<int>(0, bottom),
                   juce::Point<int>(right, bottom), juce::Point<int>(right / 2, bottom / 2)})
        EXPECT_EQ(image.getPixelAt(p.x, p.y).getAlpha(), 255) << p.toString();

    savePicture(image, "example-layout.png");
}
