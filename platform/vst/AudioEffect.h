#pragma once

#include "platform/vst/AEffect.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class AEffEditor;
struct VstEditorThread;

// The base of a VST 2.4 effect: it fills the host-facing AEffect record, routes the host's calls on the
// record to virtual methods, and offers the host requests an effect makes. A derived class overrides what it
// supports; every default does nothing and answers 0, false or an empty text.
//
// Lifetime: the host ends an instance with effClose, which calls close() and then deletes the object. The
// effect owns the editor installed with setEditor and deletes it on destruction. Nothing reaches the host
// from inside effClose: host requests made during it, or still queued when it begins, are dropped.
//
// Editor thread (EditorThread.h): when the library runs its editors on a thread of its own, the editor
// opcodes (effEditGetRect, effEditOpen, effEditClose) and the effect's end run there, effEditIdle only
// delivers the host requests queued there, and the host requests made there (audioMasterAutomate,
// audioMasterBeginEdit, audioMasterEndEdit, audioMasterSizeWindow, audioMasterUpdateDisplay) are queued
// for the host's editor thread. Requests made on any other thread (the audio thread's) go to the host at
// once. A queued automated value reaches the host as it was queued while a gesture on that parameter is open
// for the host (the user's own value, whatever the host set meanwhile), else as the parameter's value at
// delivery (a value the host set since the effect's change is the newer one). An editor whose runs are held on
// that thread's stack under another editor's run closes (and an effect ended meanwhile goes) once they have
// returned: effEditClose and effClose do not wait for that, and an effEditOpen meanwhile opens no editor.
class AudioEffect
{
public:
    // numPrograms and numParams go into the record as the host sees them. Defaults: 44100 Hz, blocks of
    // 1024 samples, 2 inputs and 2 outputs, program 0, no flags, no editor.
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // Serves the opcodes of the basic interface; answers 0 to the others. Opcodes that write into ptr do
    // nothing and answer 0 when ptr is null.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    // effMainsChanged: the host stops (suspend) or is about to start (resume) its audio calls.
    virtual void suspend() {}
    virtual void resume() {}
    // Store the value only; an effect reads it back with getSampleRate / getBlockSize.
    virtual void setSampleRate(float newSampleRate) { sampleRate = newSampleRate; }
    virtual void setBlockSize(VstInt32 newBlockSize) { blockSize = newBlockSize; }

    // The host's audio calls, on its audio thread. processReplacing overwrites the outputs; process adds to
    // what they hold (the accumulating call older hosts make); its default adds nothing.
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void process(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) {}

    // Parameters, as normalised values 0..1.
    virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
    virtual float getParameter(VstInt32 /*index*/) { return 0.0f; }
    // setParameter, then tells the host (audioMasterAutomate) so that it can record the change.
    virtual void setParameterAutomated(VstInt32 index, float value);
    virtual void getParameterLabel(VstInt32 /*index*/, char* label) { *label = 0; }
    virtual void getParameterDisplay(VstInt32 /*index*/, char* text) { *text = 0; }
    virtual void getParameterName(VstInt32 /*index*/, char* text) { *text = 0; }

    // Programs. The dispatcher passes effSetProgram's value on unchecked (saturated to 32 bits): an effect
    // decides itself what an index out of range selects.
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgramName(char* /*name*/) {}
    virtual void getProgramName(char* name) { *name = 0; }

    // Program (isPreset) or bank state as one block of bytes, when programsAreChunks is declared. getChunk
    // sets *data to memory the effect keeps and answers its size; setChunk answers non-zero when it took the
    // data.
    virtual VstInt32 getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
    virtual VstInt32 setChunk(void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/) { return 0; }

    // Gesture framing around automation: audioMasterBeginEdit / audioMasterEndEdit with the parameter index.
    bool beginEdit(VstInt32 index);
    bool endEdit(VstInt32 index);
    // Whether a gesture on the parameter is open as the host sees it: from the effect's beginEdit until the
    // host has heard the matching endEdit (a queued one waits for the host's next editor call). What the host
    // sets meanwhile (its automation read during the gesture, an echo) belongs to the gesture. Any thread.
    bool isGestureOpenForHost(VstInt32 index) const;

    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
    void canProcessReplacing(bool state = true);
    void programsAreChunks(bool state = true);
    // Installs the editor (the effect takes ownership; null removes it without deleting) and sets or clears
    // effFlagsHasEditor accordingly.
    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }

    AEffect* getAeffect() { return &cEffect; }
    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }

protected:
    // Calls the host callback for this effect; answers 0 when there is no callback. A request queued for the
    // host's editor thread answers 1.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // Hands the host the requests queued on the editor thread, in order (the host's editor thread).
    void deliverQueuedHostCalls();
    // The host is about to hear an automated value (audioMasterAutomate): at once, or when its editor thread
    // takes the queued request; the value is the one it hears. Any thread, the audio thread too: an override
    // must neither lock nor allocate.
    virtual void hostHearsAutomation(VstInt32 /*index*/, float /*value*/) {}

    float sampleRate;
    AEffEditor* editor;
    audioMasterCallback audioMaster;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram;
    VstInt32 blockSize;
    AEffect cEffect;

private:
    struct QueuedHostCall
    {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        float opt;
    };

    VstIntPtr dispatchEditor(VstInt32 opcode, void* ptr);
    // On the editor thread: ends the runs over the window the editor is open in; false while one of them (or
    // the editor's own work) is still on that thread's stack.
    bool endEditorRuns(const VstEditorThread& thread);
    // On the editor thread, when the runs over the editor are held under another editor's run: the close
    // finishes (finishHeldClose) once they have returned; false when they are not held so.
    bool closeAfterHeldRuns(const VstEditorThread& thread);
    void finishHeldClose(const VstEditorThread& thread, void* window);

    // Counts an edit gesture the host is to hear of, until it heard its end.
    void gestureBegins(VstInt32 index);
    void gestureEndHeard(VstInt32 index);

    std::mutex queuedHostCallsLock;
    std::vector<QueuedHostCall> queuedHostCalls;
    // Per parameter: the gestures begun whose endEdit the host has not heard yet (one more when the next
    // gesture begins before the last one's end reached the host).
    std::unique_ptr<std::atomic<int>[]> gesturesOpenForHost;
    // Set once effClose begins: requests made or still queued from then on are dropped.
    std::atomic<bool> closing{false};
    // Whether this effect's open editor holds the editor thread, and the host's window it was opened in.
    bool holdsEditorThread = false;
    void* editorWindow = nullptr;
    // The window of a close that waits for the editor's runs held under another editor's (the host was not
    // kept waiting), and an effect ended meanwhile, deleted once that close is done. Editor thread only.
    void* heldCloseWindow = nullptr;
    bool deleteWhenClosed = false;

    static VstIntPtr dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                         void* ptr, float opt);
    static void processClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames);
    static void processReplacingClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames);
    static void setParameterClass(AEffect* e, VstInt32 index, float value);
    static float getParameterClass(AEffect* e, VstInt32 index);
};
