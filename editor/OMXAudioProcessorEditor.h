#pragma once

#include "editor/BoringArea.h"
#include "editor/HoverEntry.h"
#include "engine/OMXAudioProcessor.h"
#include "toolkit/Layout.h"
#include "toolkit/LookAndFeel_OddMantle.h"
#include "toolkit/QuirlImageButton.h"
#include "toolkit/Signals.h"
#include "toolkit/TextureKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The plug-in's window: eight filmstrip knobs, the Shift In Feedback toggle, a read-out of
// the control under the pointer, a right-click menu and the bottom strip, all placed and
// skinned by a Layout. Message thread only.
class OMXAudioProcessorEditor : public juce::AudioProcessorEditor,
                                public juce::Timer,
                                public juce::Button::Listener,
                                public juce::FileDragAndDropTarget,
                                public Signals::Trackable
{
public:
    explicit OMXAudioProcessorEditor(OMXAudioProcessor& processor);
    ~OMXAudioProcessorEditor() override;

    // Right button only: shows the menu and acts on the chosen item.
    void mouseDown(const juce::MouseEvent& event) override;
    void resized() override;

    // Hover read-out, then the toggle following "Shift Path".
    void timerCallback() override;
    // A click on the toggle flips "Shift Path" inside one gesture.
    void buttonClicked(juce::Button* button) override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // Runs on every load of a layout text.
    void onLayoutChanged();

    // The menu as it is shown on a right-click (built anew each time).
    juce::PopupMenu buildMenu();
    // What a chosen menu item does; 0 (dismissed) and unknown ids do nothing.
    void handleMenuResult(int itemId);
    // The page a credits item opens; null for any other id.
    static const juce::URL* creditsLink(int itemId);

    // Display text of the Wet and Dry knobs: their lowest value reads as "-inf ".
    static juce::String wetDryDisplayText(juce::String text);

    // Members in this order: each is destroyed before the ones above it, so the
    // look-and-feel outlives every control that uses it, and the hover entries let go
    // of the controls before their own members do.
    OMXAudioProcessor& audioProcessor;
    LookAndFeel_OddMantle lookAndFeel;
    Layout layout;
    juce::Font readoutFont;
    std::unique_ptr<juce::ImageComponent> background;
    std::shared_ptr<BoringArea> boringArea;
    std::shared_ptr<TextureKnob> wetKnob;
    std::shared_ptr<TextureKnob> dryKnob;
    std::shared_ptr<TextureKnob> delayCountKnob;
    std::shared_ptr<TextureKnob> delayTimeKnob;
    std::shared_ptr<TextureKnob> timeSpreadKnob;
    std::shared_ptr<TextureKnob> feedbackKnob;
    std::shared_ptr<TextureKnob> shiftKnob;
    std::shared_ptr<TextureKnob> shiftStyleKnob;
    std::shared_ptr<QuirlImageButton> shiftInFeedbackButton;
    std::unique_ptr<juce::Label> lastParamLabel;
    std::unique_ptr<juce::Label> lastValueLabel;
    std::unique_ptr<juce::ImageComponent> delayCountOverlay;
    std::vector<HoverEntry> hoverEntries;
    HoverEntry* currentHoverEntry = nullptr;
    std::unordered_map<std::string, juce::Rectangle<int>> hoverRectangles;

private:
    void addKnob(std::shared_ptr<TextureKnob> knob, std::string componentId, std::string displayName);
    // Takes the current layout's hover areas for every entry.
    void refreshHoverAreas();

    // The press that last opened the menu: a press on the editor itself reaches
    // mouseDown twice (directly and as its own listener) and must open one menu only.
    juce::Time lastMenuPressTime;
    juce::Point<float> lastMenuPressPosition;
    bool menuPressSeen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OMXAudioProcessorEditor)
};
