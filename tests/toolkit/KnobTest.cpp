/*
 * Tests TextureKnob, a rotary slider bound to one of OMXAudioProcessor's float parameters, by
 * driving it with DesktopMouse and by calling timerCallback directly. The fixture puts a
 * delay-time knob in a visible root and counts its afterValueChange calls. A mouse drag writes to
 * the parameter inside a single begin/end gesture. A host change made through setFromHost reaches
 * the slider only when timerCallback polls, and it is never written back. A held knob ignores that
 * poll, a double-click writes the default without a gesture, and getDisplayText shows the
 * parameter's own text, optionally transformed.
 */
#include "engine/OMXAudioProcessor.h"
#include "support/ParameterRecorder.h"
#include "tests/toolkit/DesktopMouse.h"
#include "toolkit/TextureKnob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Lets pending asynchronous messages (the slider's deferred valueChanged) run.
void dispatchPendingMessages()
{
    // Runs the loop for up to 20 ms. One run is not guaranteed to deliver a given message, so the
    // host-change test retries.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

// Builds an event at local (10, 10) with the knob as both event and originating component and a
// click count of 2. This lets mouseDoubleClick be called directly, without a mouse down or up on
// the desktop.
juce::MouseEvent mouseEventFor(juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, {10.0f, 10.0f}, now, 2, false);
}

// A Delay Time knob (10 to 250 ms, default 50) in a window on the display.
class KnobTest : public ::testing::Test
{
protected:
    KnobTest()
    {
        // Bounds spanning 100..171 put the centre at (136, 136), the point the tests press and
        // drag from.
        knob.setBounds(100, 100, 72, 72);
        mouse.root().addAndMakeVisible(knob);
        knob.afterValueChange = [this] { ++afterValueChangeCalls; };
        // Flushing messages and then zeroing the counter keeps any notification from construction
        // or placement out of the tests' counts.
        dispatchPendingMessages();
        afterValueChangeCalls = 0;
    }

    void setFromHost(float plainValue) { ::setFromHost(parameter, plainValue); }

    OMXAudioProcessor processor;
    // A reference into processor, so processor must be declared before it; members are initialised
    // in declaration order.
    juce::AudioParameterFloat& parameter = *processor.delayParam;
    // Judging by the checks below, the second argument becomes the double-click return value and
    // the third the slider interval.
    TextureKnob knob{processor.delayParam, 50.0f, 0.01f};
    DesktopMouse mouse;
    juce::Point<float> centre{136.0f, 136.0f};
    int afterValueChangeCalls = 0;
};
} // namespace

TEST_F(KnobTest, NewKnobIsALinearRotaryMirrorOfItsParameter)
{
    // The host value is set before construction, to show that the knob reads it without waiting
    // for a timer tick.
    setFromHost(123.0f);
    TextureKnob fresh(processor.delayParam, 50.0f, 0.5f);

    EXPECT_EQ(fresh.getValue(), 123.0) << "the constructor takes the parameter's value at once";
    EXPECT_EQ(fresh.getName(), "Delay");
    EXPECT_EQ(fresh.getMinimum(), 10.0);
    EXPECT_EQ(fresh.getMaximum(), 250.0);
    EXPECT_EQ(fresh.getInterval(), 0.5);
    EXPECT_EQ(TextureKnob(processor.delayParam, 50.0f, 0.01f).getInterval(), 0.01)
        << "a float step keeps its decimal meaning, so the ends of the range stay reachable";
    EXPECT_EQ(fresh.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ(fresh.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ(fresh.getDoubleClickReturnValue(), 50.0);
    EXPECT_EQ(fresh.getTimerInterval(), 62);
    EXPECT_EQ(fresh.drawOffset, juce::Point<int>(0, 0));
    EXPECT_FALSE(fresh.filmstrip.isValid());
}

TEST_F(KnobTest, DragWritesEveryChangeInsideOneGesture)
{
    ParameterRecorder recorder(parameter);
    const auto before = parameter.get();

    // Five upward steps of 10 pixels; on a RotaryVerticalDrag slider, moving up raises the value.
    mouse.down(centre);
    for (int step = 1; step <= 5; ++step)
        mouse.drag(centre.translated(0.0f, -10.0f * (float)step));
    mouse.up(centre.translated(0.0f, -50.0f));

    // Three events are the minimum for one begin, one value and one end.
    ASSERT_GE(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events.front(), "begin");
    EXPECT_EQ(recorder.events.back(), "end");
    EXPECT_EQ(recorder.count("begin"), 1);
    EXPECT_EQ(recorder.count("end"), 1);
    EXPECT_GT(recorder.count("value"), 1);
    EXPECT_GT(parameter.get(), before);
    EXPECT_FLOAT_EQ(parameter.get(), (float)knob.getValue());
    // The recorder holds normalised values, so the last one must equal the parameter's plain value
    // converted to 0..1.
    EXPECT_EQ(recorder.values.back(), parameter.range.convertTo0to1(parameter.get()));
    EXPECT_GT(afterValueChangeCalls, 0);
}

TEST_F(KnobTest, DragToTheEndSendsTheTopOfTheParameterRange)
{
    ParameterRecorder recorder(parameter);

    mouse.down(centre);
    // 400 pixels is far more than the range needs. The check is that the value clamps to exactly
    // normalised 1.0, which is plain 250.
    mouse.drag(centre.translated(0.0f, -400.0f));
    mouse.up(centre.translated(0.0f, -400.0f));

    ASSERT_FALSE(recorder.values.empty());
    EXPECT_EQ(recorder.values.back(), 1.0f);
    EXPECT_EQ(parameter.get(), 250.0f);
    EXPECT_EQ(knob.getValue(), 250.0) << "the slider itself reaches the end of its range";
}

TEST_F(KnobTest, WheelChangesNothing)
{
    ParameterRecorder recorder(parameter);
    const auto sliderBefore = knob.getValue();
    const auto parameterBefore = parameter.get();

    mouse.move(centre);
    // Wheel turns in both directions, followed by a message flush, show that neither an immediate
    // nor a deferred change gets through.
    mouse.wheel(centre, 0.5f);
    mouse.wheel(centre, -0.5f);
    mouse.wheel(centre, -0.5f);
    dispatchPendingMessages();

    EXPECT_EQ(knob.getValue(), sliderBefore);
    EXPECT_EQ(parameter.get(), parameterBefore);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(KnobTest, DoubleClickSetsTheDefaultWithoutGestureAndTheSliderFollowsAtTheNextTick)
{
    // Moving the slider to 200 first makes the later default a visible change. The recorder is
    // created only afterwards, so it sees the double-click alone.
    setFromHost(200.0f);
    knob.timerCallback();
    dispatchPendingMessages();
    ParameterRecorder recorder(parameter);

    // Calling the handler directly means no mouse down or up surrounds it, so a lone "value" event
    // with no begin or end is the expected record.
    knob.mouseDoubleClick(mouseEventFor(knob));

    EXPECT_EQ(recorder.events, std::vector<std::string>{"value"});
    EXPECT_EQ(parameter.get(), 50.0f);
    EXPECT_NEAR(knob.getValue(), 200.0, 1e-4) << "the slider waits for the poll";

    knob.timerCallback();
    EXPECT_EQ(knob.getValue(), 50.0);
}

TEST_F(KnobTest, HostChangeReachesTheSliderAtTheNextTickAndIsNotWrittenBack)
{
    ParameterRecorder recorder(parameter);

    setFromHost(180.0f);
    // Before any tick the slider still shows the fixture's default of 50.
    EXPECT_EQ(knob.getValue(), 50.0);

    knob.timerCallback();
    EXPECT_NEAR(knob.getValue(), 180.0, 1e-4);

    // The slider reports the change asynchronously; that report must stay local.
    for (int attempt = 0; attempt < 50 && afterValueChangeCalls == 0; ++attempt)
        dispatchPendingMessages();
    // Exactly one local notification and an empty recorder show that the poll moved the slider
    // without writing the parameter.
    EXPECT_EQ(afterValueChangeCalls, 1);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(parameter.get(), 180.0f);
}

TEST_F(KnobTest, HeldKnobIsNeverMovedFromOutsideAndJumpsAfterRelease)
{
    mouse.down(centre);
    const auto held = knob.getValue();

    // Two ticks while the mouse is down must leave the held value alone.
    setFromHost(222.0f);
    knob.timerCallback();
    knob.timerCallback();
    EXPECT_EQ(knob.getValue(), held);

    // Release alone does not move the slider; the next tick brings it to the host's value.
    mouse.up(centre);
    EXPECT_EQ(knob.getValue(), held);
    knob.timerCallback();
    EXPECT_NEAR(knob.getValue(), 222.0, 1e-4);
}

TEST(KnobFollow, DifferenceBelowFloatPrecisionIsNotCopied)
{
    OMXAudioProcessor processor;
    auto& parameter = *processor.delayParam;
    setFromHost(parameter, 100.1f);
    // A continuous slider, so the slider keeps exactly what it is given.
    TextureKnob knob(processor.delayParam, 50.0f, 0.0f);

    // The double 100.1 differs from the float parameter but rounds to it. The slider keeping its
    // exact value after the tick shows the follow compares at float precision.
    const double closeToParameter = 100.1; // not representable as float; rounds to the parameter's value
    ASSERT_NE(closeToParameter, (double)parameter.get());
    ASSERT_EQ((float)closeToParameter, parameter.get());
    knob.setValue(closeToParameter, juce::dontSendNotification);

    knob.timerCallback();
    EXPECT_EQ(knob.getValue(), closeToParameter);
}

TEST(KnobDisplayText, IsTheParameterTextThroughTheOptionalTransform)
{
    OMXAudioProcessor processor;

    struct Case
    {
        juce::AudioParameterFloat* parameter;
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {processor.countParam, 1.0f, "1"},
        {processor.countParam, 8.0f, "8"},
        {processor.shiftStyleParam, 0.0f, "UP"},
        {processor.shiftStyleParam, 5.0f, "JUMBLE"},
    };

    for (const auto& c : cases)
    {
        setFromHost(*c.parameter, c.value);
        TextureKnob knob(c.parameter, 1.0f, 1.0f);
        // The suffix is set to show that it stays out of the display text; none of the expected
        // strings carry it.
        knob.setTextValueSuffix(" suffix");
        EXPECT_EQ(knob.getDisplayText(), juce::String(c.expected)) << c.expected;
    }

    // The expectation is read from getCurrentValueAsText rather than hard-coded, so only the
    // transform's wrapping is under test.
    setFromHost(*processor.wetParam, processor.wetParam->range.start);
    TextureKnob wet(processor.wetParam, -3.0f, 0.01f);
    const auto plain = processor.wetParam->getCurrentValueAsText();
    wet.displayTextTransform = [](juce::String text) { return "<" + text + ">"; };
    EXPECT_EQ(wet.getDisplayText(), "<" + plain + ">");
}
