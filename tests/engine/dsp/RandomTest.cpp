/*
 * Tests TMV::Random, which draws one std::mt19937 output per value and maps it to lo + (hi −
 * lo)·(output·2⁻³²) in float. A given seed always reproduces its sequence, while seed 0 draws the
 * seed from a random device.
 */
#include "engine/dsp/Random.h"

#include "tests/engine/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using dsptest::ulpDistance;

TEST(Random, ProcessorSeedGivesTheKnownFirstValues)
{
    TMV::Random random(-12.0f, 12.0f, 4569);
    const float expected[] = {-9.2218494f, -2.9917364f, -4.8660722f, -0.38203335f, 0.3749733f};
    const std::uint32_t outputs[] = {497169336u, 1612091476u, 1276666062u, 2079116216u, 2214587684u};
    for (int i = 0; i < 5; ++i)
    {
        const float v = random.next();
        EXPECT_LE(ulpDistance(v, expected[i]), 1) << i;
        // Example: 497169336·2⁻³² ≈ 0.1158, and 24 × 0.1158 − 12 ≈ −9.222.
        EXPECT_EQ(v, 24.0f * (static_cast<float>(outputs[i]) * 0x1p-32f) - 12.0f) << i;
    }
}

TEST(Random, EachValueTakesExactlyOneEngineOutput)
{
    TMV::Random random(-12.0f, 12.0f, 4569);
    std::mt19937 engine(4569);
    for (int i = 0; i < 1000; ++i)
        random.next();
    engine.discard(1000);
    // After 1000 draws the engine must equal a fresh engine that has discarded exactly 1000
    // outputs.
    EXPECT_EQ(random.engine, engine);
}

TEST(Random, SameSeedSameSequence)
{
    TMV::Random a(-12.0f, 12.0f, 4569);
    TMV::Random b(-12.0f, 12.0f, 4569);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.next(), b.next()) << i;
}

TEST(Random, UnitRangeWithDefaultSeedGivesFirstOutputOfTheEngine)
{
    // 5489 is std::mt19937's default seed, whose first output is 3499211612.
    TMV::Random random(0.0f, 1.0f, 5489);
    const float v = random.next();
    EXPECT_EQ(v, static_cast<float>(3499211612u) * 0x1p-32f);
    EXPECT_LE(ulpDistance(v, 0.8147237f), 1);
}

TEST(Random, ValuesStayInRange)
{
    TMV::Random random(-12.0f, 12.0f, 4569);
    for (int i = 0; i < 100000; ++i)
    {
        const float v = random.next();
        // The bounds are inclusive: the largest output converts to 2³² in float, so the scaled
        // value can reach exactly 12.
        ASSERT_GE(v, -12.0f);
        ASSERT_LE(v, 12.0f);
    }
}

TEST(Random, SeedZeroDrawsFromTheRandomDevice)
{
    // Two random-device seeds are expected to diverge within 8 draws, and neither engine should
    // equal one seeded with 0.
    TMV::Random a(0.0f, 1.0f, 0);
    TMV::Random b(0.0f, 1.0f, 0);
    bool differs = false;
    for (int i = 0; i < 8 && !differs; ++i)
        differs = a.next() != b.next();
    EXPECT_TRUE(differs);
    EXPECT_NE(TMV::Random(0.0f, 1.0f, 0).engine, std::mt19937(0u));
}
} // namespace
