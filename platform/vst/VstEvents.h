#pragma once

// Timed events that travel between host and effect in both directions (effProcessEvents,
// audioMasterProcessEvents): a counted list of pointers to events, each event starting with its type and
// size.

#include "platform/vst/AEffect.h"

enum VstEventTypes : VstInt32
{
    kVstMidiType = 1,
};

// The common head of every event; the data part depends on the type.
struct VstEvent
{
    VstInt32 type;
    VstInt32 byteSize;    // size of the event after type and byteSize
    VstInt32 deltaFrames; // offset of the event in the current block, in samples
    VstInt32 flags;
    char data[16];
};

static_assert(offsetof(VstEvent, type) == 0);
static_assert(offsetof(VstEvent, byteSize) == 4);
static_assert(offsetof(VstEvent, deltaFrames) == 8);
static_assert(offsetof(VstEvent, flags) == 12);
static_assert(offsetof(VstEvent, data) == 16);
static_assert(sizeof(VstEvent) == 32);

// A list of events. The sender owns the list and the events; they stay valid only during the call. The
// declared room for two pointers is nominal: a sender allocates the record with room for numEvents pointers.
struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved; // 0
    VstEvent* events[2];
};

static_assert(offsetof(VstEvents, numEvents) == 0);
static_assert(offsetof(VstEvents, reserved) == 8);
static_assert(offsetof(VstEvents, events) == 16);
static_assert(sizeof(VstEvents) == 32);

enum VstMidiEventFlags : VstInt32
{
    kVstMidiEventIsRealtime = 1 << 0,
};

// One short MIDI message (type kVstMidiType, byteSize 24).
struct VstMidiEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength; // in samples, 0 when unknown
    VstInt32 noteOffset; // in samples into the note
    char midiData[4];    // status and up to two data bytes; the fourth is 0
    char detune;         // -64..63 cents
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

static_assert(offsetof(VstMidiEvent, type) == 0);
static_assert(offsetof(VstMidiEvent, byteSize) == 4);
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8);
static_assert(offsetof(VstMidiEvent, flags) == 12);
static_assert(offsetof(VstMidiEvent, noteLength) == 16);
static_assert(offsetof(VstMidiEvent, noteOffset) == 20);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(offsetof(VstMidiEvent, reserved1) == 30);
static_assert(offsetof(VstMidiEvent, reserved2) == 31);
static_assert(sizeof(VstMidiEvent) == 32);

// The value of byteSize in an event: its size without the type and byteSize fields.
constexpr VstInt32 kVstMidiEventByteSize = static_cast<VstInt32>(sizeof(VstMidiEvent) - 2 * sizeof(VstInt32));
