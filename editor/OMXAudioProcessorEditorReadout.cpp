// The hover read-out and the Shift In Feedback toggle.

#include "editor/OMXAudioProcessorEditor.h"

void OMXAudioProcessorEditor::timerCallback()
{
    constexpr int mouseButtons = juce::ModifierKeys::leftButtonModifier |
                                 juce::ModifierKeys::rightButtonModifier |
                                 juce::ModifierKeys::middleButtonModifier;

    // While a button is held the read-out stays on the control being dragged, wherever
    // the pointer goes.
    if (!juce::ModifierKeys::currentModifiers.testFlags(mouseButtons))
    {
        const auto p = getMouseXYRelative();

        // The first match wins, so the entry made earlier wins where areas overlap.
        for (auto& entry : hoverEntries)
        {
            if (entry.holds(p))
            {
                currentHoverEntry = &entry;
                lastParamLabel->setText(juce::String(entry.name), juce::dontSendNotification);
                break;
            }
        }
    }

    // Refreshed on every tick, so automation shows even while the pointer is away.
    if (currentHoverEntry != nullptr)
    {
        if (currentHoverEntry->knob != nullptr)
        {
            auto& knob = *currentHoverEntry->knob;
            lastValueLabel->setText(knob.getDisplayText() + knob.getTextValueSuffix(),
                                    juce::dontSendNotification);
        }
        else if (currentHoverEntry->button != nullptr && currentHoverEntry->button == shiftInFeedbackButton)
        {
            lastValueLabel->setText(shiftInFeedbackButton->getToggleState() ? "FEEDBACK" : "INPUT",
                                    juce::dontSendNotification);
        }
    }

    // Follow the parameter without telling anyone: nothing goes back to the host.
    const bool on = audioProcessor.shiftPathParam->get();
    if (shiftInFeedbackButton->getToggleState() != on)
        shiftInFeedbackButton->setToggleState(on, juce::dontSendNotification);
}

void OMXAudioProcessorEditor::buttonClicked(juce::Button* button)
{
    if (button != shiftInFeedbackButton.get())
        return;

    juce::AudioProcessorParameter& parameter = *audioProcessor.shiftPathParam;

    // Decided from the parameter, not from the toggle, which may lag the host by a tick.
    const float newValue = parameter.getValue() < 0.5f ? 1.0f : 0.0f;

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(newValue);
    parameter.endChangeGesture();
}
