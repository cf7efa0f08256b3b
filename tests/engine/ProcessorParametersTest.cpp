/*
 * Checks the processor as a host sees it. That covers the ten registered parameters in index order
 * with their ids, ranges, defaults and texts, and the member pointers that must point at those
 * same objects. It also covers the static text converters, how values snap to each range's grid,
 * fixed identity answers such as name, MIDI flags and programs, and which bus layouts are
 * accepted. A last test checks that two instances share no parameters, storage or random engine.
 */
#include "engine/OMXAudioProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Lets a test call getText and getDefaultValue through the base parameter interface, the one a
// host uses.
const juce::AudioProcessorParameter& asBase(const juce::AudioProcessorParameter* parameter)
{
    return *parameter;
}

// One expected parameter; rows must stay in host index order, because the test reads row i against
// parameter i.
struct ParameterRow
{
    const char* name;
    bool isBool;
    float start, end, interval, defaultValue;
    const char* defaultText;
};

// Host index order, ranges, defaults and default texts: what every host lists.
const ParameterRow parameterTable[] = {
    {"Dry", false, -18.0f, 3.0f, 0.01f, -3.0f, "-3.00"},
    {"Wet", false, -18.0f, 3.0f, 0.01f, -3.0f, "-3.00"},
    {"Count", false, 1.0f, 8.0f, 0.0f, 4.0f, "4"},
    {"Delay", false, 10.0f, 250.0f, 0.01f, 50.0f, "50.00"},
    {"TimeSpread", false, 0.125f, 1.61803f, 0.01f, 1.61803f, "1.62"},
    {"Feedback", false, 0.0f, 100.0f, 0.01f, 50.0f, "50.00"},
    {"Shift Path", true, 0.0f, 1.0f, 1.0f, 1.0f, "FEEDBACK"},
    {"Shift", false, 0.0f, 666.0f, 0.01f, 333.0f, "333.00"},
    {"Shift Style", false, 0.0f, 6.0f, 0.0f, 2.0f, "OUT"},
    {"Post Limiter", true, 0.0f, 1.0f, 1.0f, 1.0f, "On"},
};
} // namespace

TEST(ProcessorParameters, RegisteredInHostOrderWithRangesDefaultsAndTexts)
{
    OMXAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Exactly ten parameters, which keeps the loop below inside the ten-row table.
    ASSERT_EQ(parameters.size(), 10);

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& row = parameterTable[i];
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(parameter, nullptr);
        SCOPED_TRACE(row.name);

        EXPECT_EQ(parameter->getParameterID(), row.name);
        EXPECT_EQ(parameter->getName(100), row.name);
        EXPECT_EQ(parameter->getLabel(), "");
        EXPECT_EQ(parameter->getVersionHint(), 0);
        EXPECT_TRUE(parameter->isAutomatable());
        EXPECT_FALSE(parameter->isMetaParameter());
        EXPECT_EQ(parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // A row is marked bool exactly when the parameter is an AudioParameterBool.
        EXPECT_EQ(row.isBool, dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ(range.start, row.start);
        EXPECT_EQ(range.end, row.end);
        EXPECT_EQ(range.interval, row.interval);
        EXPECT_EQ(range.skew, 1.0f);
        // Float parameters are checked in their own units. The bool rows are checked as normalised
        // values, where 1.0 means on.
        if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*>(parameter))
            EXPECT_EQ(floatParameter->get(), row.defaultValue);
        else
            EXPECT_EQ(parameter->getValue(), row.defaultValue);
        EXPECT_EQ(parameter->getCurrentValueAsText(), row.defaultText);
    }
}

TEST(ProcessorParameters, MemberPointersMatchTheRegisteredParameters)
{
    OMXAudioProcessor p;
    const auto& parameters = p.getParameters();
    const juce::AudioProcessorParameter* members[] = {
        p.dryParam,      p.wetParam,       p.countParam, p.delayParam,      p.timeSpreadParam,
        p.feedbackParam, p.shiftPathParam, p.shiftParam, p.shiftStyleParam, p.postLimiterParam};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(parameters[i], members[i]) << i;
}

// Count text truncates instead of rounding: 1.99 gives "1" and 7.999 gives "7". The below-range
// 0.5 gives empty text.
TEST(ProcessorParameters, CountTexts)
{
    const std::pair<float, const char*> cases[] = {{1.0f, "1"},   {1.99f, "1"}, {2.0f, "2"},
                                                   {7.999f, "7"}, {8.0f, "8"},  {0.5f, ""}};
    for (auto [value, text] : cases)
        EXPECT_EQ(OMXAudioProcessor::delayCountToText(value, 2), text) << value;
}

// Style text truncates too (2.9 is OUT, 5.5 is JUMBLE). 7.0 gives UP again, while −1 gives empty
// text.
TEST(ProcessorParameters, ShiftStyleTexts)
{
    const std::pair<float, const char*> cases[] = {
        {0.0f, "UP"},   {1.0f, "DOWN"},   {2.0f, "OUT"},    {2.9f, "OUT"}, {3.0f, "LITTLE"},
        {4.0f, "STAR"}, {5.5f, "JUMBLE"}, {6.0f, "WANDER"}, {7.0f, "UP"},  {-1.0f, ""}};
    for (auto [value, text] : cases)
        EXPECT_EQ(OMXAudioProcessor::shiftStyleToText(value, 1), text) << value;
}

// With a maximum length of 2, "FEEDBACK", "INPUT" and "LITTLE" still come back whole.
TEST(ProcessorParameters, BooleanTextsAreWholeWhateverTheMaximumLength)
{
    OMXAudioProcessor p;
    EXPECT_EQ(asBase(p.shiftPathParam).getText(1.0f, 2), "FEEDBACK");
    EXPECT_EQ(asBase(p.shiftPathParam).getText(0.0f, 2), "INPUT");
    EXPECT_EQ(p.getParameters()[8]->getText(p.shiftStyleParam->convertTo0to1(3.0f), 2), "LITTLE");
}

TEST(ProcessorParameters, FloatTextsShowTwoDecimals)
{
    OMXAudioProcessor p;
    EXPECT_EQ(asBase(p.dryParam).getText(0.0f, 100), "-18.00");
    EXPECT_EQ(asBase(p.dryParam).getText(p.dryParam->convertTo0to1(-3.0f), 100), "-3.00");
}

// Worked snap: (1.61803 − 0.125) / 0.01 = 149.3 steps, which rounds to 149, giving 0.125 + 1.49 =
// 1.615. The default, reread through the range, snaps the same way.
TEST(ProcessorParameters, TimeSpreadSnapsToItsGridOnceSet)
{
    OMXAudioProcessor p;
    EXPECT_EQ(p.timeSpreadParam->get(), 1.61803f);

    // The grid counts 0.01 steps from 0.125, so the end of the range cannot be reached again.
    *p.timeSpreadParam = 1.0f;
    *p.timeSpreadParam = 1.61803f;
    EXPECT_FLOAT_EQ(p.timeSpreadParam->get(), 1.615f);
    EXPECT_FLOAT_EQ(p.timeSpreadParam->convertFrom0to1(asBase(p.timeSpreadParam).getDefaultValue()), 1.615f);

    *p.delayParam = 1000.0f;
    EXPECT_EQ(p.delayParam->get(), 250.0f);
    *p.delayParam = 12.345f;
    EXPECT_FLOAT_EQ(p.delayParam->get(), 12.35f);
}

TEST(ProcessorIdentity, AnswersTheHostsQuestions)
{
    OMXAudioProcessor p;
    EXPECT_EQ(p.getName(), "Glimmerfen");
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(p.getProgramName(0), "");
    // The single program cannot be renamed: the name stays empty and the index stays 0.
    p.setCurrentProgram(0);
    p.changeProgramName(0, "Renamed");
    EXPECT_EQ(p.getProgramName(0), "");
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_FALSE(p.instanceStorage->resetRequested);
    EXPECT_FALSE(p.instanceStorage->randomiseRequested);
    EXPECT_EQ(p.instanceStorage->watchedFile, nullptr);
}

TEST(ProcessorIdentity, BusesAreStereoInputAndOutput)
{
    OMXAudioProcessor p;
    ASSERT_EQ(p.getBusCount(true), 1);
    ASSERT_EQ(p.getBusCount(false), 1);
    EXPECT_EQ(p.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p.getBus(true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(p.getBus(false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

// Only matching mono or stereo pairs are accepted. Mismatched, disabled, surround and empty bus
// lists are all rejected.
TEST(ProcessorIdentity, AcceptsOnlyMonoOrStereoWithInputEqualToOutput)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        juce::Array<Set> inputs, outputs;
        bool accepted;
    };
    const Case cases[] = {
        {{Set::stereo()}, {Set::stereo()}, true},
        {{Set::mono()}, {Set::mono()}, true},
        {{Set::mono()}, {Set::stereo()}, false},
        {{Set::stereo()}, {Set::mono()}, false},
        {{}, {Set::stereo()}, false},
        {{Set::stereo()}, {Set::disabled()}, false},
        {{Set::disabled()}, {Set::disabled()}, false},
        {{Set::create5point1()}, {Set::create5point1()}, false},
        {{Set::quadraphonic()}, {Set::quadraphonic()}, false},
        {{}, {}, false},
    };
    OMXAudioProcessor p;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.inputs;
        layout.outputBuses = c.outputs;
        EXPECT_EQ(p.checkBusesLayoutSupported(layout), c.accepted)
            << layout.getMainInputChannelSet().getDescription() << " -> "
            << layout.getMainOutputChannelSet().getDescription();
    }
}

TEST(ProcessorIdentity, InstancesAreIndependent)
{
    OMXAudioProcessor a, b;
    EXPECT_NE(a.instanceStorage, b.instanceStorage);
    *a.feedbackParam = 10.0f;
    EXPECT_EQ(b.feedbackParam->get(), 50.0f);
    a.instanceStorage->resetRequested = true;
    EXPECT_FALSE(b.instanceStorage->resetRequested);

    // Differently seeded engines: a run of draws almost surely differs.
    std::set<std::uint32_t> first;
    for (int i = 0; i < 4; ++i)
        first.insert(static_cast<std::uint32_t>(a.randomEngine() ^ b.randomEngine()));
    EXPECT_NE(first, std::set<std::uint32_t>{0u});
}
