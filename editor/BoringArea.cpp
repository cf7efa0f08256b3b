/*
 * Builds the bottom strip's single label from compile-time version numbers and the plug-in format
 * the host loaded, then adds it as a child that ignores mouse presses. The text is fixed at
 * construction; the static builder can also be called without an instance.
 */
#include "editor/BoringArea.h"

namespace
{
// The build's version, written as v<major>.<minor><patch>.<build>.
constexpr int versionMajor = 1;
constexpr int versionMinor = 0;
constexpr int versionPatch = 0;
constexpr int versionBuild = 37;

// Both Audio Unit wrappers share one word; the listed formats that have no word fall through to
// the empty result below.
juce::String formatWord(juce::AudioProcessor::WrapperType wrapperType)
{
    switch (wrapperType)
    {
    case juce::AudioProcessor::wrapperType_VST:
        return "VST";
    case juce::AudioProcessor::wrapperType_VST3:
        return "VST3";
    case juce::AudioProcessor::wrapperType_AudioUnit:
    case juce::AudioProcessor::wrapperType_AudioUnitv3:
        return "AU";
    case juce::AudioProcessor::wrapperType_AAX:
        return "AAX";
    case juce::AudioProcessor::wrapperType_Undefined:
    case juce::AudioProcessor::wrapperType_Standalone:
    case juce::AudioProcessor::wrapperType_Unity:
    case juce::AudioProcessor::wrapperType_LV2:
        break;
    }
    return {};
}
} // namespace

juce::String BoringArea::buildString(juce::AudioProcessor::WrapperType wrapperType)
{
    // Minor and patch are joined with no separator: 1, 0, 0, 37 and a VST3 wrapper give "v1.00.37
    // VST3", while a standalone wrapper leaves "v1.00.37 " with its trailing space.
    return "v" + juce::String(versionMajor) + "." + juce::String(versionMinor) + juce::String(versionPatch) +
           "." + juce::String(versionBuild) + " " + formatWord(wrapperType);
}

BoringArea::BoringArea(juce::AudioProcessor::WrapperType wrapperType)
{
    const auto text = buildString(wrapperType);

    labelFont = juce::Font("arial", 11.0f, juce::Font::plain);
    const juce::Colour textColour(44, 44, 44);

    buildStringLabel = std::make_unique<juce::Label>("Build String", text);
    // Left only: without a vertical flag the framework centres the text vertically.
    buildStringLabel->setJustificationType(juce::Justification::left);
    buildStringLabel->setFont(labelFont);
    buildStringLabel->setColour(juce::Label::textColourId, textColour);
    buildStringLabel->setComponentID("Build String");
    // Presses on the text belong to the strip (and so reach the editor's menu).
    buildStringLabel->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*buildStringLabel);
}

BoringArea::~BoringArea() = default;
