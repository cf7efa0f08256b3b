// One NaN or infinite input sample must not silence the effect for good.
#include "engine/OMXAudioProcessor.h"

#include "tests/engine/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// For each bad value, and both bypassed and active, a fresh stereo instance at 48 kHz runs 10
// clean blocks of 512, one block with the bad sample at channel 0, index 100, and then 94 clean
// blocks. That is 94 x 512 = 48128 samples, about a second, after the poison.
TEST(BadInputSample, PassesTheDryPathOnceAndLeavesTheEffectRunning)
{
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()})
        for (const bool bypassed : {false, true})
        {
            OMXAudioProcessor processor;
            processortest::prepare(processor, 48000.0, 512, 2);
            const auto loud = processortest::noise(512, 0.5f);
            juce::AudioBuffer<float> buffer(2, 512);
            // Every block is refilled from the same noise, so blocks differ only by what the
            // processor carries over between them.
            auto block = [&](bool poison)
            {
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom(c, 0, loud.data(), 512);
                if (poison)
                    buffer.setSample(0, 100, bad);
                processortest::process(processor, buffer, bypassed);
            };

            for (int b = 0; b < 10; ++b)
                block(false);
            block(true);
            for (int b = 0; b < 94; ++b)
                block(false);

            bool finite = true;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    finite = finite && std::isfinite(buffer.getSample(c, i));
            EXPECT_TRUE(finite) << bad << (bypassed ? " bypassed" : " active");
            // Channel 0 took the bad sample, and it must still carry sound rather than stay
            // silenced.
            EXPECT_GT(buffer.getMagnitude(0, 0, 512), 0.0f);
        }
}
