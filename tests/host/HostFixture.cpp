/*
 * Helpers shared by the host tests: they find and create a plug-in instance through a JUCE format,
 * read and write a VST3 instance's component state, set parameters by index, render audio through
 * a processor block by block and make a repeatable test signal. The component state helpers go
 * through the instance's own state, the IComponent element of the XML the hosting saves, which
 * holds the component's bytes as base64.
 */
#include "host/HostFixture.h"

#include <cmath>

namespace host
{
std::unique_ptr<juce::PluginDescription> describe(juce::AudioPluginFormat& format, const juce::String& path)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, path);
    if (found.isEmpty())
        return nullptr;
    // Only the first type the format finds in the file is used; none found gives nullptr, which
    // instantiate passes on.
    return std::make_unique<juce::PluginDescription>(*found[0]);
}

std::unique_ptr<juce::AudioPluginInstance>
instantiate(juce::AudioPluginFormat& format, const juce::String& path, double sampleRate, int blockSize)
{
    auto description = describe(format, path);
    if (description == nullptr)
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription(*description, sampleRate, blockSize, error);
    return instance;
}

juce::MemoryBlock vst3ComponentState(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    juce::MemoryBlock chunk;
    // A state that is not such XML or has no IComponent element gives an empty block.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize())))
        if (auto* component = xml->getChildByName("IComponent"))
            chunk.fromBase64Encoding(component->getAllSubText());
    return chunk;
}

void setVst3ComponentState(juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    juce::XmlElement state("VST3PluginState");
    // The record carries only the component's bytes, wrapped as the hosting reads them back.
    state.createNewChildElement("IComponent")->addTextElement(chunk.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(state, block);
    instance.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

void setParameters(juce::AudioProcessor& processor, const std::vector<float>& values)
{
    const auto& parameters = processor.getParameters();
    // Parameters past the end of values, and values past the last parameter, are left alone.
    for (size_t i = 0; i < values.size() && static_cast<int>(i) < parameters.size(); ++i)
        parameters[static_cast<int>(i)]->setValueNotifyingHost(values[i]);
}

juce::AudioBuffer<float> render(juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                int blockSize, bool bypassed)
{
    juce::AudioBuffer<float> output(input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const int n = std::min(blockSize, output.getNumSamples() - start);
        // Each block is a view on output's own channels starting at start, so processing in place
        // writes straight into the copy; 1000 samples at 512 go as 512 then 488.
        juce::AudioBuffer<float> block(output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        if (bypassed)
            processor.processBlockBypassed(block, midi);
        else
            processor.processBlock(block, midi);
    }
    return output;
}

juce::AudioBuffer<float> testSignal(int channels, int samples, double sampleRate)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    // The fixed seed gives the same noise on each run. Channel c sounds a sine at 440 + 110·c Hz.
    // Noise at half level is added only in the first 4000 of every 12000 samples, so peaks can
    // reach 1.1.
    juce::Random random(77);
    for (int c = 0; c < channels; ++c)
    {
        auto* data = buffer.getWritePointer(c);
        for (int i = 0; i < samples; ++i)
        {
            const double t = i / sampleRate;
            const bool burst = (i / 4000) % 3 == 0;
            const float noise = burst ? (random.nextFloat() * 2.0f - 1.0f) : 0.0f;
            data[i] = 0.6f * static_cast<float>(
                                 std::sin(2.0 * juce::MathConstants<double>::pi * (440.0 + 110.0 * c) * t)) +
                      0.5f * noise;
        }
    }
    return buffer;
}
} // namespace host
