#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/InstanceStorage.h"

#include <memory>
#include <random>

class OMXAudioProcessor : public juce::AudioProcessor
{
public:
    OMXAudioProcessor();
    ~OMXAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // Value texts of the parameters; the host's maximum length is ignored on purpose.
    static juce::String delayCountToText(float value, int maximumStringLength);
    static juce::String shiftStyleToText(float value, int maximumStringLength);
    static juce::String shiftPathToText(bool value, int maximumStringLength);

    juce::AudioParameterFloat* wetParam = nullptr;
    juce::AudioParameterFloat* dryParam = nullptr;
    juce::AudioParameterFloat* countParam = nullptr;
    juce::AudioParameterFloat* delayParam = nullptr;
    juce::AudioParameterBool* postLimiterParam = nullptr;
    juce::AudioParameterBool* shiftPathParam = nullptr;
    juce::AudioParameterFloat* timeSpreadParam = nullptr;
    juce::AudioParameterFloat* feedbackParam = nullptr;
    juce::AudioParameterFloat* shiftParam = nullptr;
    juce::AudioParameterFloat* shiftStyleParam = nullptr;

    std::shared_ptr<InstanceStorage> instanceStorage;

    std::mt19937 randomEngine;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OMXAudioProcessor)
};
