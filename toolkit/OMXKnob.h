#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A rotary slider bound to one float parameter in both directions: while a mouse
// button is held on it, slider changes go to the parameter inside one change
// gesture; otherwise a 16 Hz poll copies the parameter into the slider, so
// automation, state restore and reset/randomise show up on the knob.
class OMXKnob : public juce::Slider, public juce::Timer
{
public:
    OMXKnob(juce::AudioParameterFloat* parameter, float doubleClickValue, float interval);
    ~OMXKnob() override;

    // The parameter's value text, through displayTextTransform when set; no suffix.
    juce::String getDisplayText();

    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

    void timerCallback() override;

    // Where the filmstrip frame is drawn inside the slider area; set by the layout
    // when the knob is placed on a hit box larger than its picture.
    juce::Point<int> drawOffset;
    // Not owned: the processor's parameters outlive every editor and its knobs.
    juce::AudioParameterFloat* parameter = nullptr;
    std::function<void()> afterValueChange;
    std::function<juce::String(juce::String)> displayTextTransform;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OMXKnob)
};
