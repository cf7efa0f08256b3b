/*
 * Tests the frequency shifter and the two allpass parts it is built from. Each input sample goes
 * through a HilbertTransformer. The transformer runs two chains of four AllpassStage filters and
 * returns the first chain's output one sample late (d) together with the second chain's current
 * output (u). FrequencyShift combines them as u·cos(phase) − d·sin(phase), then advances phase by
 * phaseIncrement, wraps it into [0, 2π) and resets it to zero when it is not a normal double. The
 * tests pin these steps bit for bit against ReferenceShifter and check the resulting spectrum.
 */
#include "engine/dsp/FrequencyShift.h"
#include "engine/dsp/HilbertTransformer.h"

#include "tests/engine/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace
{
using dsptest::twoPi;
using dsptest::ulpDistance;

// One design-table row: the parameter a and the float the stage must store for it, which is a²
// taken in double and rounded once (0.6923878² ≈ 0.4794009).
struct StageCase
{
    double a;
    float stored;
};

class AllpassCoefficient : public ::testing::TestWithParam<StageCase>
{
};

// Besides the coefficient, a new stage must start with all four history values at zero, so its
// first outputs depend only on the input.
TEST_P(AllpassCoefficient, SquaredInDoubleRoundedOnce)
{
    const AllpassStage stage(GetParam().a);
    // The printed table values are the stored floats themselves.
    EXPECT_EQ(stage.coefficient, GetParam().stored) << GetParam().a;
    EXPECT_EQ(stage.y1, 0.0f);
    EXPECT_EQ(stage.y2, 0.0f);
    EXPECT_EQ(stage.x1, 0.0f);
    EXPECT_EQ(stage.x2, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    DesignTable, AllpassCoefficient,
    ::testing::Values(StageCase{0.6923878, 0.47940087f}, StageCase{0.9360654322959, 0.8762185f},
                      StageCase{0.988229522686, 0.9765976f}, StageCase{0.9987488452737, 0.9974992f},
                      StageCase{0.4021921162426, 0.1617585f}, StageCase{0.856171088242, 0.73302895f},
                      StageCase{0.9722909545651, 0.9453497f}, StageCase{0.9952884791278, 0.99059916f}));

// Replays y = (x + y[n−2])·c − x[n−2] in the same float order as the stage, because ASSERT_EQ
// compares exactly; the first sample, 1.0, must give c.
TEST(AllpassStage, DifferenceEquation)
{
    AllpassStage stage(0.9);
    const float c = stage.coefficient;
    const float x[] = {1.0f, 0.5f, -0.25f, 0.0f, 2.0f};
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float v : x)
    {
        const float y = ((v + y2) * c) - x2;
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = v;
        ASSERT_EQ(stage.process(v), y);
    }
}

// The first chain holds the first four table rows and the second chain the last four, in table
// order.
TEST(HilbertTransformer, ChainsHoldTheDesignTableInOrder)
{
    HilbertTransformer h;
    const float first[] = {0.47940087f, 0.8762185f, 0.9765976f, 0.9974992f};
    const float second[] = {0.1617585f, 0.73302895f, 0.9453497f, 0.99059916f};
    ASSERT_EQ(h.firstChain.size(), 4u);
    ASSERT_EQ(h.secondChain.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(h.firstChain[i].coefficient, first[i]) << i;
        EXPECT_EQ(h.secondChain[i].coefficient, second[i]) << i;
    }
    EXPECT_EQ(h.delayedFirst, 0.0f);
}

// The reference runs the chains by hand, so d must equal the first chain's output from the
// previous call (0 on the first call) while u must match the current sample.
TEST(HilbertTransformer, FirstOutputIsOneSampleLate)
{
    HilbertTransformer h;
    HilbertTransformer reference;
    float previous = 0.0f;
    for (int i = 0; i < 50; ++i)
    {
        const float x = std::sin(0.3f * static_cast<float>(i));
        float v = x;
        for (auto& s : reference.firstChain)
            v = s.process(v);
        float u = x;
        for (auto& s : reference.secondChain)
            u = s.process(u);
        const auto [d, w] = h.process(x);
        ASSERT_EQ(d, previous) << i;
        ASSERT_EQ(w, u) << i;
        previous = v;
    }
}

// Across the band the two outputs keep unit magnitude and stay 90 degrees apart.
TEST(HilbertTransformer, OutputsAreInQuadratureAcrossTheBand)
{
    // 9600 samples settle the allpass transients, then a 4800-sample window (0.1 s) holds whole
    // cycles of each test tone; a unit sine gives a bin magnitude of 4800 / 2 = 2400.
    const double rate = 48000.0;
    for (double hz : {100.0, 1000.0, 5000.0, 15000.0})
    {
        HilbertTransformer h;
        auto in = dsptest::sine(hz, rate, 9600 + 4800);
        std::vector<float> d(in.size()), u(in.size());
        for (std::size_t n = 0; n < in.size(); ++n)
            std::tie(d[n], u[n]) = h.process(in[n]);
        const auto bd = dsptest::bin(d, 9600, 4800, hz, rate);
        const auto bu = dsptest::bin(u, 9600, 4800, hz, rate);
        EXPECT_NEAR(std::abs(bd) / 2400.0, 1.0, 1e-3) << hz;
        EXPECT_NEAR(std::abs(bu) / 2400.0, 1.0, 1e-3) << hz;
        // The argument of bu / bd is the phase difference between the outputs; its absolute value
        // accepts u either leading or lagging d.
        const double degrees = std::abs(std::arg(bu / bd)) * 180.0 / 3.141592653589793;
        EXPECT_NEAR(degrees, 90.0, 1.0) << hz;
    }
}

// With no setFrequency call the increment is 100 Hz / rate · 2π; a zero rate would make it
// infinite, so it must come out as 0.
TEST(FrequencyShift, NewShifterStartsAt100HzIncrement)
{
    FrequencyShift s(48000.0f);
    EXPECT_EQ(s.sampleRate, 48000.0f);
    EXPECT_EQ(s.phase, 0.0);
    EXPECT_EQ(s.phaseIncrement, (100.0 / 48000.0) * twoPi);
    EXPECT_EQ(FrequencyShift(0.0f).phaseIncrement, 0.0) << "infinite increment is not normal";
}

struct IncrementCase
{
    float hz;
    double expected;
};

class SetFrequency : public ::testing::TestWithParam<IncrementCase>
{
};

// The increment is (hz / rate) · 2π with the division first, and 0 whenever that result is not
// normal (zero, NaN, infinite); the phase must stay untouched.
TEST_P(SetFrequency, IncrementIsDividedFirstAndZeroWhenNotNormal)
{
    FrequencyShift s(48000.0f);
    s.phase = 1.0;
    s.setFrequency(GetParam().hz);
    EXPECT_EQ(s.phaseIncrement, GetParam().expected);
    EXPECT_EQ(s.phase, 1.0) << "only the increment changes";
}

INSTANTIATE_TEST_SUITE_P(
    Values, SetFrequency,
    ::testing::Values(IncrementCase{333.0f, (333.0 / 48000.0) * twoPi},
                      IncrementCase{-83.25f, (-83.25 / 48000.0) * twoPi}, IncrementCase{0.0f, 0.0},
                      IncrementCase{-0.0f, 0.0}, IncrementCase{std::numeric_limits<float>::quiet_NaN(), 0.0},
                      IncrementCase{std::numeric_limits<float>::infinity(), 0.0},
                      IncrementCase{-std::numeric_limits<float>::infinity(), 0.0},
                      // A subnormal float in Hz still gives a normal double increment.
                      IncrementCase{1e-40f, (static_cast<double>(1e-40f) / 48000.0) * twoPi}));

// At 0 Hz the phase stays 0, so the output is u alone. A stage's first response to an impulse is
// x·c, so four stages give the product of the coefficients. Stages reach back only two samples, so
// the next sample is 0.
TEST(FrequencyShift, NewShifterAtZeroHzAnswersAnImpulseWithTheSecondChainGain)
{
    FrequencyShift s(48000.0f);
    s.setFrequency(0.0f);
    const float first = s.processSample(1.0f);
    EXPECT_LE(ulpDistance(first, 0.111039795f), 1);
    const auto& c = s.hilbert.secondChain;
    EXPECT_EQ(first, ((c[0].coefficient * c[1].coefficient) * c[2].coefficient) * c[3].coefficient);
    EXPECT_EQ(s.processSample(0.0f), 0.0f);
    EXPECT_EQ(s.phase, 0.0);
}

TEST(FrequencyShift, NewShifterAtZeroHzKeepsSineAmplitude)
{
    FrequencyShift s(48000.0f);
    s.setFrequency(0.0f);
    auto in = dsptest::sine(1000.0, 48000.0, 14400);
    std::vector<float> out(in.size());
    for (std::size_t n = 0; n < in.size(); ++n)
        out[n] = s.processSample(in[n]);
    EXPECT_NEAR(dsptest::toneAmplitude(out, 9600, 4800, 1000.0, 48000.0), 1.0, 1e-3);
}

// 777 steps at 250 Hz leave a nonzero phase; a zero increment must then hold it exactly for 100
// more samples.
TEST(FrequencyShift, ZeroHzAfterRunningFreezesThePhase)
{
    FrequencyShift s(48000.0f);
    s.setFrequency(250.0f);
    for (int i = 0; i < 777; ++i)
        s.processSample(0.1f);
    s.setFrequency(0.0f);
    const double stopped = s.phase;
    EXPECT_NE(stopped, 0.0);
    for (int i = 0; i < 100; ++i)
        s.processSample(0.5f);
    EXPECT_EQ(s.phase, stopped);
}

// 1e-310 is a subnormal double; with a zero increment it stays subnormal, so the isnormal check
// must reset it to 0.
TEST(FrequencyShift, SubnormalPhaseRestartsAtZero)
{
    FrequencyShift s(48000.0f);
    s.setFrequency(0.0f);
    s.phase = 1e-310;
    s.processSample(0.0f);
    EXPECT_EQ(s.phase, 0.0);
}

// The documented per-sample computation, written out without shortcuts.
struct ReferenceShifter
{
    HilbertTransformer hilbert;
    double phase = 0.0;
    double increment = 0.0;
    // Reads sin and cos of the phase before advancing it. A single subtraction or addition wraps
    // the phase back into [0, 2π) while |increment| is below 2π.
    float process(float x)
    {
        const auto [d, u] = hilbert.process(x);
        const double s = std::sin(phase);
        const double c = std::cos(phase);
        phase += increment;
        if (phase >= twoPi)
            phase -= twoPi;
        if (phase < 0.0)
            phase += twoPi;
        if (!std::isnormal(phase))
            phase = 0.0;
        // The mix is computed in double and rounded to float once.
        return static_cast<float>(static_cast<double>(u) * c - static_cast<double>(d) * s);
    }
};

// Each 1000-sample segment in turn stops at 0 Hz, sweeps down from 1332 Hz by 0.05 Hz per sample
// (i = 1500 gives 1307 Hz), stops again, then shifts by −400 Hz. Copying phaseIncrement means only
// the per-sample arithmetic is compared.
TEST(FrequencyShift, MatchesTheReferenceBitForBitThroughStopsAndSweeps)
{
    FrequencyShift s(48000.0f);
    ReferenceShifter r;
    for (int i = 0; i < 20000; ++i)
    {
        const int segment = (i / 1000) % 4;
        const float hz = segment == 0   ? 0.0f
                         : segment == 1 ? 1332.0f - 0.05f * static_cast<float>(i % 1000)
                         : segment == 2 ? 0.0f
                                        : -400.0f;
        s.setFrequency(hz);
        r.increment = s.phaseIncrement;
        const float x = std::sin(0.05f * static_cast<float>(i)) * 0.8f;
        const float a = s.processSample(x);
        const float b = r.process(x);
        ASSERT_EQ(ulpDistance(a, b), 0) << i;
        ASSERT_EQ(s.phase, r.phase) << i;
    }
}

struct ShiftCase
{
    float shiftHz;
    double wantedHz;
    double sidebandHz;
};

class FrequencyShiftSpectrum : public ::testing::TestWithParam<ShiftCase>
{
};

// A +100 Hz shift moves 1 kHz to 1100 Hz and leaves its mirror at 900 Hz. The wanted tone must
// keep unit amplitude, the mirror must be at least 45 dB down and the original 1 kHz at least 60
// dB down. setFrequency is called on every sample, and the phase must stay in [0, 2π) throughout.
TEST_P(FrequencyShiftSpectrum, OneKilohertzMovesWithUnitAmplitudeAndSuppressedSideband)
{
    const auto& c = GetParam();
    const double rate = 48000.0;
    const std::size_t settle = 9600;
    const std::size_t window = 4800; // 0.1 s: whole cycles of 900, 1000 and 1100 Hz
    FrequencyShift s(static_cast<float>(rate));
    auto in = dsptest::sine(1000.0, rate, settle + window);
    std::vector<float> out(in.size());
    for (std::size_t n = 0; n < in.size(); ++n)
    {
        s.setFrequency(c.shiftHz);
        out[n] = s.processSample(in[n]);
        ASSERT_GE(s.phase, 0.0);
        ASSERT_LT(s.phase, twoPi);
    }
    const double wanted = dsptest::toneAmplitude(out, settle, window, c.wantedHz, rate);
    const double sideband = dsptest::toneAmplitude(out, settle, window, c.sidebandHz, rate);
    const double carrier = dsptest::toneAmplitude(out, settle, window, 1000.0, rate);
    EXPECT_NEAR(wanted, 1.0, 0.01);
    EXPECT_GE(dsptest::toDecibels(wanted / sideband), 45.0);
    EXPECT_GE(dsptest::toDecibels(wanted / carrier), 60.0);
}

INSTANTIATE_TEST_SUITE_P(Directions, FrequencyShiftSpectrum,
                         ::testing::Values(ShiftCase{100.0f, 1100.0, 900.0},
                                           ShiftCase{-100.0f, 900.0, 1100.0}));
} // namespace
