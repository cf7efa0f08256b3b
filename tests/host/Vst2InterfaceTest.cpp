// Kept apart from the framework's headers, which declare some of the same names.
#include <gtest/gtest.h>

#include <cstddef>

#include "formats/vst2/pluginterfaces/vst2.x/GlimmerfenVst2Interface.h"

// The framework allocates and fills these records with the classic layout: trailing
// arrays of two events and eight speakers, and a reserved tail after the pin's short
// label that its nine-byte label copy runs into. Anything smaller means writes past
// the end. It reads the host's time info up to the classic end and no further.
TEST(Vst2Interface, RecordsHaveTheClassicLayout)
{
    EXPECT_EQ(sizeof(VstEvents), offsetof(VstEvents, events) + 2 * sizeof(VstEvent*));
    EXPECT_EQ(sizeof(VstSpeakerArrangement),
              offsetof(VstSpeakerArrangement, speakers) + 8 * sizeof(VstSpeakerProperties));
    EXPECT_EQ(offsetof(VstSpeakerArrangement, speakers), 8u);
    EXPECT_EQ(offsetof(VstPinProperties, shortLabel), 72u);
    EXPECT_EQ(sizeof(VstPinProperties), 128u);
    EXPECT_EQ(offsetof(VstTimeInfo, smpteOffset), 72u);
    EXPECT_EQ(offsetof(VstTimeInfo, smpteFrameRate), 76u);
    EXPECT_EQ(offsetof(VstTimeInfo, flags), 84u);
    EXPECT_EQ(sizeof(VstTimeInfo), 88u);
}

// The numbers the framework's VST2 client and hosting speak where the clean-room header
// has none of its own: the interface's published values, which every host uses.
TEST(Vst2Interface, NumbersAreThoseHostsUse)
{
    const struct
    {
        const char* name;
        long value;
        long published;
    } numbers[] = {
        {"effSetBypass", effSetBypass, 44},
        {"effVendorSpecific", effVendorSpecific, 50},
        {"effGetTailSize", effGetTailSize, 52},
        {"effKeysRequired", effKeysRequired, 57},
        {"effGetNumMidiInputChannels", effGetNumMidiInputChannels, 78},
        {"effGetNumMidiOutputChannels", effGetNumMidiOutputChannels, 79},
        {"audioMasterIOChanged", audioMasterIOChanged, 13},
        {"audioMasterVendorSpecific", audioMasterVendorSpecific, 35},
        {"audioMasterUpdateDisplay", audioMasterUpdateDisplay, 42},
        {"kVstPinIsActive", kVstPinIsActive, 1 << 0},
        {"kVstPinIsStereo", kVstPinIsStereo, 1 << 1},
        {"kVstPinUseSpeaker", kVstPinUseSpeaker, 1 << 2},
        {"kVstNanosValid", kVstNanosValid, 1 << 8},
        {"kVstSmpte24fps", kVstSmpte24fps, 0},
        {"kVstSmpte25fps", kVstSmpte25fps, 1},
        {"kVstSmpte2997fps", kVstSmpte2997fps, 2},
        {"kVstSmpte30fps", kVstSmpte30fps, 3},
        {"kVstSmpte2997dfps", kVstSmpte2997dfps, 4},
        {"kVstSmpte30dfps", kVstSmpte30dfps, 5},
        {"kVstSmpteFilm16mm", kVstSmpteFilm16mm, 6},
        {"kVstSmpteFilm35mm", kVstSmpteFilm35mm, 7},
        {"kVstSmpte239fps", kVstSmpte239fps, 10},
        {"kVstSmpte249fps", kVstSmpte249fps, 11},
        {"kVstSmpte599fps", kVstSmpte599fps, 12},
        {"kVstSmpte60fps", kVstSmpte60fps, 13},
        {"kSpeakerArrMono", kSpeakerArrMono, 0},
        {"kSpeakerArrStereo", kSpeakerArrStereo, 1},
        {"kSpeakerM", kSpeakerM, 0},
        {"kSpeakerL", kSpeakerL, 1},
        {"kSpeakerR", kSpeakerR, 2},
        {"kSpeakerC", kSpeakerC, 3},
    };
    for (const auto& number : numbers)
        EXPECT_EQ(number.value, number.published) << number.name;
}
