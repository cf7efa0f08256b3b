// Proves that block processing never touches the heap: this test binary replaces
// the global allocation functions (support/AllocationCounter) and counts the calls
// made by the counting thread while a block runs.
#include "engine/OMXAudioProcessor.h"

#include "support/AllocationCounter.h"
#include "tests/engine/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
using processortest::prepare;

using testsupport::HeapCalls;

// Runs one block with counting switched on around the callback only.
HeapCalls countedBlock(OMXAudioProcessor& processor, juce::AudioBuffer<float>& buffer, bool bypassed)
{
    // The MIDI buffer and the first counter snapshot are made before counting starts, so neither
    // is charged to the block.
    juce::MidiBuffer midi;
    const auto before = testsupport::heapCallsCounted();
    {
        // Counting covers this thread only, and only until the end of this scope.
        testsupport::CountAllocations counting;
        if (bypassed)
            processor.processBlockBypassed(buffer, midi);
        else
            processor.processBlock(buffer, midi);
    }
    const auto after = testsupport::heapCallsCounted();
    return {after.allocations - before.allocations, after.releases - before.releases};
}

// Checks the counter itself: new std::vector<float>(16) makes two allocations, the vector object
// and its 16-float storage. The delete runs after counting stops, so releases are left unchecked.
TEST(RealtimeAllocationCounter, SeesAllocationsOfTheCountingThread)
{
    const auto before = testsupport::heapCallsCounted();
    std::vector<float>* p = nullptr;
    {
        testsupport::CountAllocations counting;
        p = new std::vector<float>(16);
    }
    delete p;
    EXPECT_EQ(testsupport::heapCallsCounted().allocations - before.allocations, 2);
}

class RealtimeAllocation : public ::testing::TestWithParam<int>
{
};

// The parameter is the channel count, 1 or 2. Only the processing calls are counted; resizing and
// filling the buffer happen outside counting.
TEST_P(RealtimeAllocation, NoHeapCallsInAnyModeBypassRequestOrSwitch)
{
    const int channels = GetParam();
    OMXAudioProcessor processor;
    prepare(processor, 48000.0, 256, channels);
    const auto loud = processortest::noise(1024, 0.9f);
    juce::AudioBuffer<float> buffer(channels, 1024);
    auto fill = [&](int samples)
    {
        buffer.setSize(channels, samples, false, false, true);
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom(c, 0, loud.data(), samples);
    };

    long total = 0;
    auto runBlock = [&](int samples, bool bypassed, const char* what)
    {
        fill(samples);
        const auto calls = countedBlock(processor, buffer, bypassed);
        EXPECT_EQ(calls.allocations, 0) << what;
        EXPECT_EQ(calls.releases, 0) << what;
        total += calls.allocations + calls.releases;
    };

    // 2.9 checks a fractional style value. Each style runs from both paths, and each pair gets
    // three active and three bypassed blocks.
    for (float style : {0.0f, 1.0f, 2.0f, 2.9f, 3.0f, 4.0f, 5.0f, 6.0f})
        for (bool feedbackPath : {true, false})
        {
            *processor.shiftStyleParam = style;
            *processor.shiftPathParam = feedbackPath;
            for (int i = 0; i < 3; ++i)
            {
                runBlock(256, false, "active");
                runBlock(256, true, "bypassed");
            }
        }

    processor.instanceStorage->resetRequested = true;
    runBlock(256, false, "reset request");
    processor.instanceStorage->randomiseRequested = true;
    runBlock(256, false, "randomise request");
    processor.instanceStorage->resetRequested = true;
    processor.instanceStorage->randomiseRequested = true;
    // Both requests arrive together on an empty block.
    runBlock(0, false, "both requests, empty block");

    *processor.postLimiterParam = !processor.postLimiterParam->get();
    runBlock(256, false, "post limiter switch");
    *processor.postLimiterParam = !processor.postLimiterParam->get();
    runBlock(256, true, "post limiter switch, bypassed");

    // 1000 samples is longer than the 256-sample block size given to prepare; a one-sample block
    // follows.
    runBlock(1000, false, "block longer than prepared");
    runBlock(1, false, "one sample");

    EXPECT_EQ(total, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RealtimeAllocation, ::testing::Values(1, 2));

// A block before any prepare must also make no heap calls.
TEST(RealtimeAllocationUnprepared, BlockBeforePrepareAllocatesNothing)
{
    OMXAudioProcessor processor;
    juce::AudioBuffer<float> buffer(2, 128);
    buffer.clear();
    const auto calls = countedBlock(processor, buffer, false);
    EXPECT_EQ(calls.allocations + calls.releases, 0);
}
} // namespace
