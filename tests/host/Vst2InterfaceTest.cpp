// Kept apart from the framework's headers, which declare some of the same names.
#include <gtest/gtest.h>

#include <cstddef>

#include "formats/vst2/pluginterfaces/vst2.x/GlimmerfenVst2Interface.h"

// The framework allocates and fills these records with the classic layout: trailing
// arrays of two events and eight speakers, and a reserved tail after the pin's short
// label that its nine-byte label copy runs into. Anything smaller means writes past
// the end.
TEST(Vst2Interface, RecordsHaveTheClassicLayout)
{
    EXPECT_EQ(sizeof(VstEvents), offsetof(VstEvents, events) + 2 * sizeof(VstEvent*));
    EXPECT_EQ(sizeof(VstSpeakerArrangement),
              offsetof(VstSpeakerArrangement, speakers) + 8 * sizeof(VstSpeakerProperties));
    EXPECT_EQ(offsetof(VstSpeakerArrangement, speakers), 8u);
    EXPECT_EQ(offsetof(VstPinProperties, shortLabel), 72u);
    EXPECT_EQ(sizeof(VstPinProperties), 128u);
}
