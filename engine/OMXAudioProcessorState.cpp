// Saving and restoring the parameters as the framework's binary XML chunk.
// Hosts keep this chunk in their projects: the format must never change.
#include "engine/OMXAudioProcessor.h"

#include <cmath>

namespace
{
const char* const stateTag = "Quasil_XML";

juce::String attributeName(const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName(50).replaceCharacter(' ', '_');
}

bool isOn(const juce::AudioProcessorParameter& parameter)
{
    return parameter.getValue() >= 0.5f;
}
} // namespace

void OMXAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::XmlElement element(stateTag);

    for (auto* parameter : getParameters())
    {
        const auto name = attributeName(*parameter);
        if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*>(parameter))
            element.setAttribute(name, static_cast<double>(floatParameter->get()));
        else if (dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr)
            element.setAttribute(name, isOn(*parameter) ? 1 : 0);
    }

    destData.reset();
    copyXmlToBinary(element, destData);
}

void OMXAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto element = getXmlFromBinary(data, sizeInBytes);
    if (element == nullptr || !element->hasTagName(stateTag))
        return;

    for (auto* parameter : getParameters())
    {
        const auto name = attributeName(*parameter);
        const bool present = element->hasAttribute(name);

        if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*>(parameter))
        {
            auto value =
                present ? element->getDoubleAttribute(name)
                        : static_cast<double>(floatParameter->convertFrom0to1(parameter->getDefaultValue()));
            // The number reader accepts "nan"; a value that is not a number counts as 0,
            // so it gets clamped into range like any other text that is not a number.
            if (std::isnan(value))
                value = 0.0;
            *floatParameter = static_cast<float>(value);
        }
        else if (auto* boolParameter = dynamic_cast<juce::AudioParameterBool*>(parameter))
        {
            *boolParameter = present ? element->getIntAttribute(name) != 0
                                     : boolParameter->convertFrom0to1(parameter->getDefaultValue()) != 0.0f;
        }
    }
}
