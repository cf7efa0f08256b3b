#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/InstanceStorage.h"
#include "engine/dsp/BasicDelay.h"
#include "engine/dsp/FractionalDelayWithFeedback.h"
#include "engine/dsp/FrequencyShift.h"
#include "engine/dsp/Limiter.h"
#include "engine/dsp/ParameterSmoother.h"
#include "engine/dsp/Random.h"

#include <array>
#include <memory>
#include <optional>
#include <random>
#include <vector>

class OMXAudioProcessor : public juce::AudioProcessor
{
public:
    OMXAudioProcessor();
    ~OMXAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    // Single precision only; the double-precision callbacks keep the framework's versions.
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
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

    // "Shift Style" truncated toward zero, in the order of its value texts.
    enum class ShiftStyle
    {
        up,
        down,
        out,
        little,
        star,
        jumble,
        wander
    };
    static constexpr int numShiftStyles = 7;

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

    // Signal chain: the block routine serves requests and the Post Limiter switch,
    // then runs processChannels in place (in pieces of the prepared block size).
    void processBlockCommon(juce::AudioBuffer<float>& buffer, bool active);
    void processChannels(float* const* channels, int numSamples, bool active);
    // Moves the shift-frequency targets of one channel for this block.
    void applyShiftStyle(int channel);
    // Feedback function of tap `tap` of `channel`: its feedback-path shifter.
    float feedbackPathShift(int channel, int tap, float x);

    std::shared_ptr<InstanceStorage> instanceStorage;

    // Every chain member holds two channels, whatever the bus layout.
    std::array<ParameterSmoother<float>, 2> wetSmoothers;
    std::array<ParameterSmoother<float>, 2> drySmoothers;
    std::array<std::vector<float>, 2> dryBuffers;
    std::array<std::shared_ptr<BasicDelay>, 2> dryDelays;

    std::mt19937 randomEngine;

    std::array<std::shared_ptr<Limiter>, 2> limiters;
    bool postLimiterActive = true;
    std::array<std::vector<std::shared_ptr<FractionalDelayWithFeedback>>, 2> taps;
    std::array<std::vector<std::shared_ptr<FrequencyShift>>, 2> inputShifters;
    std::array<std::vector<std::shared_ptr<FrequencyShift>>, 2> feedbackShifters;
    std::array<std::vector<ParameterSmoother<float>>, 2> inputShiftSmoothers;
    std::array<std::vector<ParameterSmoother<float>>, 2> feedbackShiftSmoothers;
    std::array<std::vector<ParameterSmoother<float>>, 2> tapGainSmoothers;
    std::shared_ptr<TMV::Random> shiftRandom;

    static constexpr int tapsPerChannel = 8;

    // Blocks run with flush-to-zero and denormals-are-zero so that decaying filters
    // and feedback loops do not crawl through subnormals; the sound does not depend
    // on it. Off only where tests compare with plain IEEE arithmetic.
    bool flushSubnormalsDuringBlocks = true;

private:
    void buildChain(double sampleRate, int maximumExpectedSamplesPerBlock);

    // False until a prepareToPlay succeeds; blocks are then answered with silence.
    bool chainPrepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OMXAudioProcessor)
};
