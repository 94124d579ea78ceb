#pragma once

#include "platform/vst/AudioEffect.h"
#include "platform/vst/VstEvents.h"
#include "platform/vst/VstTimeInfo.h"

// The VST 2.x extension of AudioEffect: events, names and capabilities, the bypass switch, the tail, MIDI
// channel counts, and the host requests for events, window size, host capabilities and time.
class AudioEffectX : public AudioEffect
{
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

    // Serves the extended opcodes and hands the others to AudioEffect::dispatcher.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Asks the host for MIDI input (audioMasterWantMidi) when the effect's canDo answers 1 to
    // "receiveVstMidiEvent".
    void resume() override;

    // Events the host sends before the next block; the list is valid only during the call.
    virtual VstInt32 processEvents(VstEvents* /*events*/) { return 0; }
    virtual bool canParameterBeAutomated(VstInt32 /*index*/) { return true; }
    // The name of any program without switching to it.
    virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/)
    {
        return false;
    }
    // The host's soft bypass; answers whether the effect took it.
    virtual bool setBypass(bool /*onOff*/) { return false; }
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    // 1 yes, -1 no, 0 unknown, for the interface's capability texts.
    virtual VstInt32 canDo(char* /*text*/) { return 0; }
    // Samples of sound after the input falls silent; 0 unknown, 1 none.
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual VstInt32 getNumMidiInputChannels() { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() { return 0; }
    // A VstPlugCategory; unknown unless the effect says.
    virtual VstInt32 getPlugCategory() { return kPlugCategUnknown; }

    // Hands events to the host (audioMasterProcessEvents); the caller keeps ownership. Answers whether the
    // host took them.
    bool sendVstEventsToHost(VstEvents* events);
    // Asks the host to resize the editor's window (audioMasterSizeWindow with width as index and height as
    // value); answers whether it did.
    bool sizeWindow(VstInt32 width, VstInt32 height);
    // Asks the host to read the parameters and programs again (audioMasterUpdateDisplay): they changed
    // without its doing. Answers whether it said it did.
    bool updateDisplay();
    // Asks the host about one of its capability texts; true only for a clear yes.
    bool canHostDo(char* text);
    // The host's time record for the wanted VstTimeInfoFlags, or null; owned by the host.
    VstTimeInfo* getTimeInfo(VstInt32 filter);
};
