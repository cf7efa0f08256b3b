// Cost of the signal-chain building blocks: each iteration is one sample, so the
// reported time per iteration is nanoseconds per sample.
#include "engine/dsp/FractionalDelayWithFeedback.h"
#include "engine/dsp/FrequencyShift.h"
#include "engine/dsp/Limiter.h"
#include "engine/dsp/StateVariableFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// A short noise-like input, read cyclically so the input costs nothing.
const std::vector<float>& input()
{
    static const std::vector<float> samples = []
    {
        std::vector<float> v(4096);
        unsigned state = 12345u;
        for (auto& x : v)
        {
            state = state * 1664525u + 1013904223u;
            x = static_cast<float>(state >> 8) / 16777216.0f * 1.6f - 0.8f;
        }
        return v;
    }();
    return samples;
}

void FrequencyShiftMoving(benchmark::State& state)
{
    FrequencyShift shifter(48000.0f);
    const auto& in = input();
    std::size_t i = 0;
    for (auto _ : state)
    {
        shifter.setFrequency(333.0f);
        benchmark::DoNotOptimize(shifter.processSample(in[i]));
        i = (i + 1) & 4095u;
    }
}
BENCHMARK(FrequencyShiftMoving);

// The unshifted path of every tap runs its shifter at 0 Hz.
void FrequencyShiftStanding(benchmark::State& state)
{
    FrequencyShift shifter(48000.0f);
    const auto& in = input();
    std::size_t i = 0;
    for (auto _ : state)
    {
        shifter.setFrequency(0.0f);
        benchmark::DoNotOptimize(shifter.processSample(in[i]));
        i = (i + 1) & 4095u;
    }
}
BENCHMARK(FrequencyShiftStanding);

void LimiterProcessSample(benchmark::State& state)
{
    Limiter limiter(48000.0, 64);
    const auto& in = input();
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(limiter.processSample(in[i] * 2.0f));
        i = (i + 1) & 4095u;
    }
}
BENCHMARK(LimiterProcessSample);

// One tap cycle's delay-line part: store, read at a gliding delay, advance.
void TapRead(benchmark::State& state)
{
    FractionalDelayWithFeedback tap(48000.0f, 384000);
    tap.delaySmoother.coefficient = static_cast<double>(smoothingCoefficient(4800));
    tap.setDelay(3883);
    tap.delaySmoother.getNextValue();
    tap.setDelay(7766);
    const auto& in = input();
    std::size_t i = 0;
    for (auto _ : state)
    {
        tap.buffer[static_cast<std::size_t>(tap.writePosition)] = in[i];
        benchmark::DoNotOptimize(tap.read());
        if (++tap.writePosition == tap.length)
            tap.writePosition = 0;
        i = (i + 1) & 4095u;
    }
}
BENCHMARK(TapRead);

void StateVariableFilterHighPass(benchmark::State& state)
{
    StateVariableFilter filter(48000.0f);
    const auto& in = input();
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(filter.processHighPass(in[i], 1600.0, 1.0));
        i = (i + 1) & 4095u;
    }
}
BENCHMARK(StateVariableFilterHighPass);
} // namespace
