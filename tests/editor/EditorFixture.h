#pragma once

// An editor on its processor, shown in a real top-level window, with the helpers the
// editor tests share: pointer placement, mouse presses through the window's peer, and
// a record of what reaches the host from a parameter.

#include "editor/OMXAudioProcessorEditor.h"
#include "engine/OMXAudioProcessor.h"
#include "support/ParameterRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class EditorFixture : public ::testing::Test
{
protected:
    // Not at the screen's origin, so that screen and editor coordinates differ.
    static constexpr int windowX = 30;
    static constexpr int windowY = 40;

    void SetUp() override
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        processor = std::make_unique<OMXAudioProcessor>();
        editor = std::make_unique<OMXAudioProcessorEditor>(*processor);
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
        editor.reset();
        processor.reset();
    }

    // A new processor and editor as a format's deliverable makes them: the format client
    // names its wrapper before the processor is created.
    void reopenAs(juce::AudioProcessor::WrapperType wrapperType)
    {
        editor.reset();
        processor.reset();
        juce::AudioProcessor::setTypeOfNextNewPlugin(wrapperType);
        processor = std::make_unique<OMXAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        editor = std::make_unique<OMXAudioProcessorEditor>(*processor);
    }

    void showInWindow()
    {
        editor->setTopLeftPosition(windowX, windowY);
        editor->addToDesktop(0);
        editor->setVisible(true);
        ASSERT_NE(editor->getPeer(), nullptr);
    }

    // Moves the system pointer onto a point given in the editor's coordinates.
    void pointAt(int x, int y)
    {
        const auto screen = editor->localPointToGlobal(juce::Point<int>(x, y));
        juce::Desktop::setMousePosition(screen);
        ASSERT_EQ(editor->getMouseXYRelative(), juce::Point<int>(x, y)) << "the pointer did not move";
    }

    // Presses and releases at a point of the window, as the windowing system would
    // report it; `time` lets two clicks form a double-click.
    void sendMouse(juce::Point<float> position, juce::ModifierKeys mods)
    {
        now += 10;
        editor->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, now);
    }

    void click(juce::Point<float> position)
    {
        sendMouse(position, juce::ModifierKeys());
        sendMouse(position, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        sendMouse(position, juce::ModifierKeys());
    }

    void doubleClick(juce::Point<float> position)
    {
        click(position);
        click(position);
        // Far apart from whatever comes next, so later clicks count as single ones.
        now += 5000;
    }

    // Writes a picture next to the test executable, for anyone to look at (the pictures in
    // docs/ are copies of these).
    static void savePicture(const juce::Image& image, const char* fileName)
    {
        const auto file =
            juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile(fileName);
        file.deleteFile();
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE(png.writeImageToStream(image, stream));
        stream.flush();
        EXPECT_GT(file.getSize(), 0);
    }

    juce::String lastParam() const { return editor->lastParamLabel->getText(); }
    juce::String lastValue() const { return editor->lastValueLabel->getText(); }

    // One event clock for every test, because the mouse source is global.
    static inline juce::int64 now = juce::Time::currentTimeMillis();

    std::unique_ptr<OMXAudioProcessor> processor;
    std::unique_ptr<OMXAudioProcessorEditor> editor;
};
