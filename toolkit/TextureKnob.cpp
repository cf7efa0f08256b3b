#include "toolkit/TextureKnob.h"

TextureKnob::TextureKnob(juce::AudioParameterFloat* parameterToControl, float doubleClickValue,
                         float interval)
    : OMXKnob(parameterToControl, doubleClickValue, interval)
{
    // Take the parameter's value now, so the first paint already shows it.
    OMXKnob::timerCallback();
}

TextureKnob::~TextureKnob() = default;
