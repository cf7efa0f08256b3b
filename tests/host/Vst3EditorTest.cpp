// The host opens and closes the plug-in's editor in a real window, again and again.
#include "host/HostFixture.h"

#include <gtest/gtest.h>

// Twenty rounds of create, show, measure and destroy against one hosted instance.
TEST(Vst3Editor, OpensAtItsLayoutSizeAndClosesCleanlyTwentyTimes)
{
    juce::VST3PluginFormat format;
    auto instance = host::instantiate(format, host::vst3Path());
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->hasEditor());

    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditor());
        ASSERT_NE(editor, nullptr) << "round " << round;

        editor->setOpaque(true);
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
        // The first round gets 300 ms of message loop and later rounds 60 ms, so the window
        // appears and lays out before its size is read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(round == 0 ? 300 : 60);

        // The same size is required in every round, not only the first.
        EXPECT_EQ(editor->getWidth(), 808) << "round " << round;
        EXPECT_EQ(editor->getHeight(), 712) << "round " << round;

        // The editor is destroyed while the instance lives on; the 20 ms loop lets closing
        // messages run before the next round opens one.
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }

    // Audio still runs after all that.
    instance->prepareToPlay(48000.0, 256);
    // One silent block with no output check: completing it without a crash after twenty editors is
    // the check.
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    instance->processBlock(buffer, midi);
}
