#pragma once

// The VST2 interface, taken from Debian's clean-room headers (package fst-dev), with the
// few declarations that differ from what VST2 hosts use: four records the header lays
// out differently, and the numbers it does not know. For those it puts a placeholder of
// its own (100000 plus its line for an opcode or constant, 0 for a flag), which no host
// understands; the ones the framework speaks take their published values here. The
// header's own declarations of these names are renamed out of the way before it is
// read. Every other declaration stays as Debian ships it.
//
// The effect record keeps its layout but takes the tag name AEffect, so that code which
// declares "struct AEffect" ahead of these headers (the framework's VST2 hosting) sees
// one and the same type.
#define _fstEffect AEffect
#define fstEvents_ glimmerfenShortEvents_
#define t_fstEvents glimmerfenShortEvents
#define VstEvents glimmerfenShortVstEvents
#define fstSpeakerArrangement_ glimmerfenShortSpeakerArrangement_
#define t_fstSpeakerArrangement glimmerfenShortSpeakerArrangement
#define VstSpeakerArrangement glimmerfenShortVstSpeakerArrangement
#define fstPinProperties_ glimmerfenShortPinProperties_
#define t_fstPinProperties glimmerfenShortPinProperties
#define VstPinProperties glimmerfenShortVstPinProperties
#define fstTimeInfo_ glimmerfenMisplacedTimeInfo_
#define t_fstTimeInfo glimmerfenMisplacedTimeInfo
#define VstTimeInfo glimmerfenMisplacedVstTimeInfo

#define effSetBypass glimmerfenPlaceholder_effSetBypass
#define effGetTailSize glimmerfenPlaceholder_effGetTailSize
#define effKeysRequired glimmerfenPlaceholder_effKeysRequired
#define effGetNumMidiInputChannels glimmerfenPlaceholder_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels glimmerfenPlaceholder_effGetNumMidiOutputChannels
#define audioMasterIOChanged glimmerfenPlaceholder_audioMasterIOChanged
#define audioMasterVendorSpecific glimmerfenPlaceholder_audioMasterVendorSpecific
#define audioMasterUpdateDisplay glimmerfenPlaceholder_audioMasterUpdateDisplay
#define kVstPinIsActive glimmerfenPlaceholder_kVstPinIsActive
#define kVstPinIsStereo glimmerfenPlaceholder_kVstPinIsStereo
#define kVstPinUseSpeaker glimmerfenPlaceholder_kVstPinUseSpeaker
#define kVstSmpte24fps glimmerfenPlaceholder_kVstSmpte24fps
#define kVstSmpte25fps glimmerfenPlaceholder_kVstSmpte25fps
#define kVstSmpte2997fps glimmerfenPlaceholder_kVstSmpte2997fps
#define kVstSmpte30fps glimmerfenPlaceholder_kVstSmpte30fps
#define kVstSmpte2997dfps glimmerfenPlaceholder_kVstSmpte2997dfps
#define kVstSmpte30dfps glimmerfenPlaceholder_kVstSmpte30dfps
#define kVstSmpteFilm16mm glimmerfenPlaceholder_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm glimmerfenPlaceholder_kVstSmpteFilm35mm
#define kVstSmpte239fps glimmerfenPlaceholder_kVstSmpte239fps
#define kVstSmpte249fps glimmerfenPlaceholder_kVstSmpte249fps
#define kVstSmpte599fps glimmerfenPlaceholder_kVstSmpte599fps
#define kVstSmpte60fps glimmerfenPlaceholder_kVstSmpte60fps
#define kSpeakerC glimmerfenPlaceholder_kSpeakerC

#include <pluginterfaces/fst/fst.h>

#undef _fstEffect
#undef fstEvents_
#undef t_fstEvents
#undef VstEvents
#undef fstSpeakerArrangement_
#undef t_fstSpeakerArrangement
#undef VstSpeakerArrangement
#undef fstPinProperties_
#undef t_fstPinProperties
#undef VstPinProperties
#undef fstTimeInfo_
#undef t_fstTimeInfo
#undef VstTimeInfo

#undef effSetBypass
#undef effGetTailSize
#undef effKeysRequired
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef audioMasterIOChanged
#undef audioMasterVendorSpecific
#undef audioMasterUpdateDisplay
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef kSpeakerC

// The framework sizes the event list for two events; the header's ends in an empty array.
typedef struct
{
    int numEvents;
    t_fstPtrInt reserved;
    VstEvent* events[2];
} VstEvents;

// The framework sizes an arrangement for eight speakers; the header's ends in an empty array.
typedef struct
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

// The framework's nine-byte short label runs into the reserved tail the header leaves out.
typedef struct
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char reserved[48];
} VstPinProperties;

// The header puts the SMPTE fields behind the flags, past the end of the host's record.
typedef struct
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int timeSigNumerator;
    int timeSigDenominator;
    int smpteOffset;
    int smpteFrameRate;
    int samplesToNextClock;
    int flags;
} VstTimeInfo;

// Calls the host makes and the framework answers: bypass, tail, keyboard, MIDI channels.
constexpr auto effSetBypass = static_cast<t_fstPluginOpcode>(44);
constexpr auto effGetTailSize = static_cast<t_fstPluginOpcode>(52);
constexpr auto effKeysRequired = static_cast<t_fstPluginOpcode>(57);
constexpr auto effGetNumMidiInputChannels = static_cast<t_fstPluginOpcode>(78);
constexpr auto effGetNumMidiOutputChannels = static_cast<t_fstPluginOpcode>(79);

// Calls the framework makes to the host: a latency change, vendor messages, a refresh.
constexpr auto audioMasterIOChanged = static_cast<t_fstHostOpcode>(13);
constexpr auto audioMasterVendorSpecific = static_cast<t_fstHostOpcode>(35);
constexpr auto audioMasterUpdateDisplay = static_cast<t_fstHostOpcode>(42);

// What each input and output pin is, as the host reads it.
constexpr int kVstPinIsActive = 1 << 0;
constexpr int kVstPinIsStereo = 1 << 1;
constexpr int kVstPinUseSpeaker = 1 << 2;

// The host's frame rate in its time info.
constexpr auto kVstSmpte24fps = static_cast<t_fstSmpteFrameRates>(0);
constexpr auto kVstSmpte25fps = static_cast<t_fstSmpteFrameRates>(1);
constexpr auto kVstSmpte2997fps = static_cast<t_fstSmpteFrameRates>(2);
constexpr auto kVstSmpte30fps = static_cast<t_fstSmpteFrameRates>(3);
constexpr auto kVstSmpte2997dfps = static_cast<t_fstSmpteFrameRates>(4);
constexpr auto kVstSmpte30dfps = static_cast<t_fstSmpteFrameRates>(5);
constexpr auto kVstSmpteFilm16mm = static_cast<t_fstSmpteFrameRates>(6);
constexpr auto kVstSmpteFilm35mm = static_cast<t_fstSmpteFrameRates>(7);
constexpr auto kVstSmpte239fps = static_cast<t_fstSmpteFrameRates>(10);
constexpr auto kVstSmpte249fps = static_cast<t_fstSmpteFrameRates>(11);
constexpr auto kVstSmpte599fps = static_cast<t_fstSmpteFrameRates>(12);
constexpr auto kVstSmpte60fps = static_cast<t_fstSmpteFrameRates>(13);

// The one speaker of a mono bus, which the framework names centre.
constexpr auto kSpeakerC = static_cast<t_fstSpeakerArrangementType>(3);
