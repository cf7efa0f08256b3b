#include "toolkit/OMXKnob.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// The interval arrives as a float; widened bit for bit, 0.01f becomes
// 0.0099999997..., whose multiples never reach the end of the range, so the knob
// could never show its top value or last frame. The shortest decimal that reads
// back as the same float (0.01) is the step that was meant.
double widenInterval(float interval)
{
    char text[32];
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(interval));
        const auto candidate = std::strtod(text, nullptr);
        if (static_cast<float>(candidate) == interval)
            return candidate;
    }
    return static_cast<double>(interval);
}
} // namespace

OMXKnob::OMXKnob(juce::AudioParameterFloat* parameterToControl, float doubleClickValue, float interval)
    : juce::Slider(parameterToControl->name), drawOffset(0, 0), parameter(parameterToControl)
{
    // Only the ends of the parameter's range are taken: the slider itself is linear
    // and steps by the given interval.
    setRange(static_cast<double>(parameter->range.start), static_cast<double>(parameter->range.end),
             widenInterval(interval));
    setDoubleClickReturnValue(true, static_cast<double>(doubleClickValue), juce::ModifierKeys::altModifier);
    afterValueChange = [] {};
    setTextBoxStyle(juce::Slider::NoTextBox, false, 90, 0);
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setSliderSnapsToMousePosition(false);
    startTimerHz(16);
}

OMXKnob::~OMXKnob() = default;

juce::String OMXKnob::getDisplayText()
{
    auto text = parameter->getCurrentValueAsText();

    if (displayTextTransform)
        return displayTextTransform(text);

    return text;
}

void OMXKnob::mouseDoubleClick(const juce::MouseEvent&)
{
    // Deliberately without a gesture, and without moving the slider: the next
    // poll brings the new value back into the knob.
    const auto value = static_cast<float>(getDoubleClickReturnValue());
    parameter->setValueNotifyingHost(parameter->range.convertTo0to1(value));
}

void OMXKnob::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    // The wheel never changes a knob.
}

void OMXKnob::startedDragging()
{
    parameter->beginChangeGesture();
}

void OMXKnob::stoppedDragging()
{
    parameter->endChangeGesture();
}

void OMXKnob::valueChanged()
{
    const auto value = static_cast<float>(getValue());

    // Only the user's own changes go to the host; changes made by the poll must
    // not be written back.
    if (isMouseButtonDown(false))
        parameter->setValueNotifyingHost(parameter->range.convertTo0to1(value));

    // An owner may have assigned an empty function; never throw out of a slider
    // callback for that.
    if (afterValueChange)
        afterValueChange();
}

void OMXKnob::timerCallback()
{
    const auto parameterValue = static_cast<double>(parameter->get());
    const auto sliderValue = static_cast<double>(static_cast<float>(getValue()));

    // Written as a negated equality so that a NaN on either side counts as a change.
    if (!(parameterValue == sliderValue) && !isMouseButtonDown(false))
        setValue(parameterValue, juce::sendNotificationAsync);
}
