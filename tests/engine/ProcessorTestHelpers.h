#pragma once

#include "engine/OMXAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <random>
#include <vector>

namespace processortest
{
// What a host does before the first block: layout, rate and block size, prepare.
inline void prepare(OMXAudioProcessor& processor, double sampleRate, int blockSize, int channels = 2)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    processor.setBusesLayout(layout);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
}

inline void process(OMXAudioProcessor& processor, juce::AudioBuffer<float>& buffer, bool bypassed = false)
{
    juce::MidiBuffer midi;
    if (bypassed)
        processor.processBlockBypassed(buffer, midi);
    else
        processor.processBlock(buffer, midi);
}

// Deterministic noise in [-amplitude, amplitude].
inline std::vector<float> noise(std::size_t count, float amplitude, unsigned seed = 1u)
{
    std::vector<float> out(count);
    for (auto& v : out)
    {
        seed = seed * 1664525u + 1013904223u;
        v = (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f) * amplitude;
    }
    return out;
}

// Feeds `input` (one vector per channel) through the processor in blocks of
// `blockSize`; returns the output per channel.
inline std::vector<std::vector<float>> run(OMXAudioProcessor& processor,
                                           const std::vector<std::vector<float>>& input, int blockSize,
                                           bool bypassed = false)
{
    const auto channels = input.size();
    const int total = static_cast<int>(input[0].size());
    std::vector<std::vector<float>> output(input.size(), std::vector<float>(input[0].size()));
    juce::AudioBuffer<float> buffer(static_cast<int>(channels), blockSize);
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min(blockSize, total - start);
        buffer.setSize(static_cast<int>(channels), n, false, false, true);
        for (std::size_t c = 0; c < channels; ++c)
            buffer.copyFrom(static_cast<int>(c), 0, input[c].data() + start, n);
        process(processor, buffer, bypassed);
        for (std::size_t c = 0; c < channels; ++c)
            std::copy(buffer.getReadPointer(static_cast<int>(c)),
                      buffer.getReadPointer(static_cast<int>(c)) + n, output[c].data() + start);
    }
    return output;
}

// Index of the first sample that differs bitwise-by-value in any channel, -1 if none.
inline long firstDifference(const std::vector<std::vector<float>>& a,
                            const std::vector<std::vector<float>>& b)
{
    if (a.size() != b.size())
        return 0;
    for (std::size_t c = 0; c < a.size(); ++c)
    {
        if (a[c].size() != b[c].size())
            return 0;
        for (std::size_t i = 0; i < a[c].size(); ++i)
            if (!(a[c][i] == b[c][i]))
                return static_cast<long>(i);
    }
    return -1;
}

// Engine steps between two states of the same generator (-1 beyond `limit`).
inline int drawsBetween(std::mt19937 before, const std::mt19937& after, int limit = 10000)
{
    for (int n = 0; n <= limit; ++n)
    {
        if (before == after)
            return n;
        before();
    }
    return -1;
}
} // namespace processortest
