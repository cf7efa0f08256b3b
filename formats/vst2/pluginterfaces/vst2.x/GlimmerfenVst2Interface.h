#pragma once

// The VST2 interface, taken from Debian's clean-room headers (package fst-dev).
//
// Those headers declare the two variable-length records, the event list and the
// speaker arrangement, with an empty trailing array. The framework's VST2 code sizes
// both for the classic fixed arrays (two event pointers, eight speakers) and would
// write past the end of what it allocates. Declare the two records with the classic
// arrays and keep every other declaration as Debian ships it.
//
// The effect record keeps its layout but takes the tag name AEffect, so that code
// which declares "struct AEffect" ahead of these headers (the framework's VST2
// hosting) sees one and the same type.
#define _fstEffect AEffect
#define fstEvents_ glimmerfenFlexibleEvents_
#define t_fstEvents glimmerfenFlexibleEvents
#define VstEvents glimmerfenFlexibleVstEvents
#define fstSpeakerArrangement_ glimmerfenFlexibleSpeakerArrangement_
#define t_fstSpeakerArrangement glimmerfenFlexibleSpeakerArrangement
#define VstSpeakerArrangement glimmerfenFlexibleVstSpeakerArrangement

#include <pluginterfaces/fst/fst.h>

#undef _fstEffect
#undef fstEvents_
#undef t_fstEvents
#undef VstEvents
#undef fstSpeakerArrangement_
#undef t_fstSpeakerArrangement
#undef VstSpeakerArrangement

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
