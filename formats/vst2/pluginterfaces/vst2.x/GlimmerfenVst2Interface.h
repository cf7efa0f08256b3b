#pragma once

// The VST2 interface, taken from Debian's clean-room headers (package fst-dev).
//
// Three records there are smaller than the framework's VST2 code expects:
// - the event list and the speaker arrangement end in an empty array, where the
//   framework sizes them for the classic fixed arrays (two event pointers, eight
//   speakers) and writes past the end of what it allocates;
// - the pin properties end at the short label, where the framework writes a label
//   of nine bytes into eight and counts on the classic reserved tail behind it.
// Declare those three with the classic layout and keep every other declaration as
// Debian ships it.
//
// The effect record keeps its layout but takes the tag name AEffect, so that code
// which declares "struct AEffect" ahead of these headers (the framework's VST2
// hosting) sees one and the same type.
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

typedef struct
{
    int numEvents;
    t_fstPtrInt reserved;
    VstEvent* events[2];
} VstEvents;

typedef struct
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

typedef struct
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char reserved[48];
} VstPinProperties;
