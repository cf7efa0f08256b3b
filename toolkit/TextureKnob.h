#pragma once

#include "toolkit/OMXKnob.h"

// A parameter knob drawn from a vertical filmstrip by LookAndFeel_OddMantle; the
// layout supplies the filmstrip and the frame geometry.
class TextureKnob : public OMXKnob
{
public:
    TextureKnob(juce::AudioParameterFloat* parameter, float doubleClickValue, float interval);
    ~TextureKnob() override;

    // Frames stacked vertically, top frame = lowest value. The three integers are
    // only meaningful while the filmstrip is valid.
    juce::Image filmstrip;
    int frameCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TextureKnob)
};
