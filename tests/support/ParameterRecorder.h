#pragma once

// What a parameter tells its listeners (the host among them), and what a host's
// automation does to it, for the tests of parameter-bound controls.
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <string>
#include <vector>

// Records, in order, "begin", "end" and "value" for every notifying write.
class ParameterRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder(juce::AudioProcessorParameter& p) : parameter(p)
    {
        parameter.addListener(this);
    }
    ~ParameterRecorder() override { parameter.removeListener(this); }

    std::vector<std::string> events;
    std::vector<float> values;

    int count(const std::string& what) const { return (int)std::count(events.begin(), events.end(), what); }

private:
    void parameterValueChanged(int, float newValue) override
    {
        events.push_back("value");
        values.push_back(newValue);
    }
    void parameterGestureChanged(int, bool starting) override
    {
        events.push_back(starting ? "begin" : "end");
    }

    juce::AudioProcessorParameter& parameter;
};

// Host automation: sets the normalised value without notifying anyone.
inline void setFromHost(juce::RangedAudioParameter& parameter, float plainValue)
{
    static_cast<juce::AudioProcessorParameter&>(parameter).setValue(parameter.convertTo0to1(plainValue));
}
