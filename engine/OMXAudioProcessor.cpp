#include "engine/OMXAudioProcessor.h"

namespace
{
const juce::StringArray delayCountLabels{"1", "2", "3", "4", "5", "6", "7", "8"};
const juce::StringArray shiftStyleLabels{"UP", "DOWN", "OUT", "LITTLE", "STAR", "JUMBLE", "WANDER"};

std::mt19937::result_type drawSeed()
{
    std::random_device device;
    return device();
}
} // namespace

juce::String OMXAudioProcessor::delayCountToText(float value, int)
{
    auto index = static_cast<int>(value) - 1;
    if (index >= 8)
        index = 7;
    return index < 0 ? juce::String() : delayCountLabels[index];
}

juce::String OMXAudioProcessor::shiftStyleToText(float value, int)
{
    auto index = static_cast<int>(value);
    if (index >= 7)
        index = 0;
    return index < 0 ? juce::String() : shiftStyleLabels[index];
}

juce::String OMXAudioProcessor::shiftPathToText(bool value, int)
{
    return value ? "FEEDBACK" : "INPUT";
}

OMXAudioProcessor::OMXAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      randomEngine(drawSeed())
{
    instanceStorage = std::make_shared<InstanceStorage>();

    auto addFloat = [this](const char* name, float minimum, float maximum, float defaultValue)
    {
        auto* parameter = new juce::AudioParameterFloat(juce::ParameterID{name, 0}, name, minimum, maximum,
                                                        defaultValue);
        addParameter(parameter);
        return parameter;
    };
    dryParam = addFloat("Dry", -18.0f, 3.0f, -3.0f);
    wetParam = addFloat("Wet", -18.0f, 3.0f, -3.0f);

    countParam = new juce::AudioParameterFloat(
        juce::ParameterID{"Count", 0}, "Count", juce::NormalisableRange<float>(1.0f, 8.0f, 0.0f, 1.0f, false),
        4.0f, juce::AudioParameterFloatAttributes().withStringFromValueFunction(&delayCountToText));
    addParameter(countParam);

    delayParam = addFloat("Delay", 10.0f, 250.0f, 50.0f);
    timeSpreadParam = addFloat("TimeSpread", 0.125f, 1.61803f, 1.61803f);
    feedbackParam = addFloat("Feedback", 0.0f, 100.0f, 50.0f);

    shiftPathParam =
        new juce::AudioParameterBool(juce::ParameterID{"Shift Path", 0}, "Shift Path", true,
                                     juce::AudioParameterBoolAttributes().withStringFromValueFunction(&shiftPathToText));
    addParameter(shiftPathParam);

    shiftParam = addFloat("Shift", 0.0f, 666.0f, 333.0f);

    shiftStyleParam = new juce::AudioParameterFloat(
        juce::ParameterID{"Shift Style", 0}, "Shift Style",
        juce::NormalisableRange<float>(0.0f, 6.0f, 0.0f, 1.0f, false), 2.0f,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction(&shiftStyleToText));
    addParameter(shiftStyleParam);

    postLimiterParam = new juce::AudioParameterBool(juce::ParameterID{"Post Limiter", 0}, "Post Limiter", true);
    addParameter(postLimiterParam);
}

OMXAudioProcessor::~OMXAudioProcessor() = default;

const juce::String OMXAudioProcessor::getName() const
{
    return "Glimmerfen";
}

void OMXAudioProcessor::prepareToPlay(double, int) {}

void OMXAudioProcessor::releaseResources() {}

void OMXAudioProcessor::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

void OMXAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

double OMXAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool OMXAudioProcessor::acceptsMidi() const
{
    return true;
}

bool OMXAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* OMXAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor(*this);
}

bool OMXAudioProcessor::hasEditor() const
{
    return true;
}

int OMXAudioProcessor::getNumPrograms()
{
    return 1;
}

int OMXAudioProcessor::getCurrentProgram()
{
    return 0;
}

void OMXAudioProcessor::setCurrentProgram(int) {}

const juce::String OMXAudioProcessor::getProgramName(int)
{
    return {};
}

void OMXAudioProcessor::changeProgramName(int, const juce::String&) {}

bool OMXAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return in == out;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OMXAudioProcessor();
}
