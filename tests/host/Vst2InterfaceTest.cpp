// Kept apart from the framework's headers, which declare some of the same names.
#include <gtest/gtest.h>

#include <cstddef>

#include "formats/vst2/pluginterfaces/vst2.x/GlimmerfenVst2Interface.h"

// The framework allocates these records as if their trailing arrays held two events
// and eight speakers; anything smaller makes it write past its allocations.
TEST(Vst2Interface, VariableLengthRecordsHaveTheClassicArrays)
{
    EXPECT_EQ(sizeof(VstEvents), offsetof(VstEvents, events) + 2 * sizeof(VstEvent*));
    EXPECT_EQ(sizeof(VstSpeakerArrangement),
              offsetof(VstSpeakerArrangement, speakers) + 8 * sizeof(VstSpeakerProperties));
    EXPECT_EQ(offsetof(VstSpeakerArrangement, speakers), 8u);
}
