#pragma once

// Loads the built plug-in bundles through the framework's hosting, as a DAW does.
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace host
{
inline juce::String vst3Path()
{
    return GLIMMERFEN_VST3_PATH;
}

std::unique_ptr<juce::PluginDescription> describe(juce::AudioPluginFormat& format, const juce::String& path);

std::unique_ptr<juce::AudioPluginInstance> instantiate(juce::AudioPluginFormat& format,
                                                       const juce::String& path, double sampleRate = 48000.0,
                                                       int blockSize = 512);

// The plug-in's own chunk inside a hosted VST3 instance's state, and the way back in.
juce::MemoryBlock vst3ComponentState(juce::AudioPluginInstance& instance);
void setVst3ComponentState(juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk);

// Sets the first ten (the plug-in's own) parameters to normalised values.
void setParameters(juce::AudioProcessor& processor, const std::vector<float>& values);

// Renders the input through the processor in blocks of blockSize; returns the output.
juce::AudioBuffer<float> render(juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                int blockSize, bool bypassed = false);

// A repeatable test signal: noise bursts and a sine, loud enough to reach the limiter.
juce::AudioBuffer<float> testSignal(int channels, int samples, double sampleRate);
} // namespace host
