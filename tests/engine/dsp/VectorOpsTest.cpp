/*
 * Tests copyFloats and zeroFloats, which take a count and raw float pointers. A sentinel fills
 * each destination slot, so any write past count, or any write at all in a no-op case, shows up.
 */
#include "engine/dsp/VectorOps.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{
constexpr float sentinel = -7.0f;

TEST(VectorOps, CopyAndZeroTouchExactlyCountElements)
{
    // Negative zero, infinity and a denormal check that the copy moves values exactly. signbit is
    // compared separately because EXPECT_EQ treats -0.0 and 0.0 as equal.
    const std::array<float, 5> source{1.0f, -0.0f, std::numeric_limits<float>::infinity(), 1e-42f, -3.5f};
    std::array<float, 6> destination;
    destination.fill(sentinel);
    copyFloats(5, source.data(), destination.data());
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(std::signbit(destination[i]), std::signbit(source[i])) << i;
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(destination[i], source[i]) << i;
    EXPECT_EQ(destination[5], sentinel);

    zeroFloats(5, destination.data());
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(destination[i], 0.0f);
        // Zeroing must write positive zero, even over the -0.0 copied into slot 1.
        EXPECT_FALSE(std::signbit(destination[i]));
    }
    EXPECT_EQ(destination[5], sentinel);
}

struct NoOpCase
{
    int count;
    bool nullSource;
    bool nullDestination;
};

class VectorOpsNoOp : public ::testing::TestWithParam<NoOpCase>
{
};

TEST_P(VectorOpsNoOp, ChangesNothing)
{
    const auto& c = GetParam();
    const std::array<float, 4> source{1.0f, 2.0f, 3.0f, 4.0f};
    std::array<float, 4> destination;
    destination.fill(sentinel);
    float* out = c.nullDestination ? nullptr : destination.data();
    copyFloats(c.count, c.nullSource ? nullptr : source.data(), out);
    // With only the source null, zeroFloats would rightly clear the array, so it is called only
    // when its count or destination makes it do nothing.
    if (c.count <= 0 || c.nullDestination)
        zeroFloats(c.count, out);
    for (float v : destination)
        EXPECT_EQ(v, sentinel);
}

// Counts of 0 or less and null pointers do nothing (zeroFloats is tried where its
// own arguments make it a no-op too).
INSTANTIATE_TEST_SUITE_P(Cases, VectorOpsNoOp,
                         ::testing::Values(NoOpCase{0, false, false}, NoOpCase{-1, false, false},
                                           NoOpCase{-100, false, false}, NoOpCase{4, true, false},
                                           NoOpCase{4, false, true}, NoOpCase{4, true, true}));
} // namespace
