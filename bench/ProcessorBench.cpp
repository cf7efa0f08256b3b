// Real-time factor of one stereo instance at 48 kHz with 512-sample blocks:
// seconds of audio processed per second of CPU on one core ("x_realtime").
#include "engine/OMXAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

std::vector<float> noise(std::size_t count, float amplitude)
{
    std::vector<float> out(count);
    unsigned state = 1u;
    for (auto& v : out)
    {
        state = state * 1664525u + 1013904223u;
        v = (static_cast<float>(state >> 8) / 8388608.0f - 1.0f) * amplitude;
    }
    return out;
}

std::unique_ptr<OMXAudioProcessor> makeInstance(float shiftStyle)
{
    auto processor = std::make_unique<OMXAudioProcessor>();
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    *processor->shiftStyleParam = shiftStyle;
    return processor;
}

void loadBlock(juce::AudioBuffer<float>& buffer, const std::vector<float>& source, std::size_t& position)
{
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom(c, 0, source.data() + position, blockSize);
    position = (position + blockSize) % (source.size() - blockSize);
}

// Noise in, default parameters, the given Shift Style.
void ProcessStereoBlock(benchmark::State& state)
{
    auto processor = makeInstance(static_cast<float>(state.range(0)));
    const auto input = noise(static_cast<std::size_t>(sampleRate) * 4, 0.5f);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    std::size_t position = 0;
    for (int i = 0; i < 200; ++i) // let the taps fill first
    {
        loadBlock(buffer, input, position);
        processor->processBlock(buffer, midi);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        loadBlock(buffer, input, position);
        state.ResumeTiming();
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.counters["x_realtime"] =
        benchmark::Counter(blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ProcessStereoBlock)->DenseRange(0, 6)->ArgName("style");

// One second of loud noise, then the timed part: 30 s of silence while every
// filter, shifter and feedback loop decays. Arg 1 runs the block callback (which
// flushes subnormals to zero); arg 0 calls the same chain without that guard.
void SilenceAfterLoud(benchmark::State& state)
{
    const bool flushToZero = state.range(1) != 0;
    const auto loud = noise(static_cast<std::size_t>(sampleRate) * 2, 0.9f);
    const int silentBlocks = static_cast<int>(30 * sampleRate / blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = makeInstance(static_cast<float>(state.range(0)));
        std::size_t position = 0;
        for (int i = 0; i < static_cast<int>(sampleRate / blockSize); ++i)
        {
            loadBlock(buffer, loud, position);
            processor->processBlock(buffer, midi);
        }
        state.ResumeTiming();
        for (int i = 0; i < silentBlocks; ++i)
        {
            buffer.clear();
            if (flushToZero)
                processor->processBlock(buffer, midi);
            else
                processor->processChannels(buffer.getArrayOfWritePointers(), blockSize, true);
        }
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = benchmark::Counter(silentBlocks * blockSize / sampleRate,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(SilenceAfterLoud)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1, 0}})
    ->ArgNames({"style", "ftz"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
} // namespace
