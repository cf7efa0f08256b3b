#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The strip across the bottom of the editor. It shows the build string (version and
// plug-in format) and nothing else; the layout places both the strip and its label.
class BoringArea : public juce::Component
{
public:
    explicit BoringArea(juce::AudioProcessor::WrapperType wrapperType);
    ~BoringArea() override;

    // "v1.00.37 " followed by the format word of the given wrapper ("VST3", "VST", "AU",
    // "AAX", or nothing for any other wrapper).
    static juce::String buildString(juce::AudioProcessor::WrapperType wrapperType);

    juce::Font labelFont;
    std::unique_ptr<juce::Label> buildStringLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoringArea)
};
