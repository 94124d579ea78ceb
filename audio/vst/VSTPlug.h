#pragma once

#include "audio/dsp/filter/Filter.h"
#include "audio/dsp/params/ParamsValues.h"
#include "audio/dsp/params/ParamsVariations.h"
#include "audio/dsp/streams/AudioStream.h"
#include "audio/dsp/streams/AudioStreams.h"
#include "audio/plugin/curves/MTCaptureCurveFactory.h"
#include "audio/plugin/internals/AudioPluginInternals.h"
#include "audio/vst/AutomationEchoes.h"
#include "audio/vst/VSTParamAdapter.h"
#include "core/containers/DynamicCollection.h"
#include "core/strings/CharString.h"
#include "core/threads/LockableBool.h"
#include "platform/vst/AudioEffectX.h"
#include "serialization/xml/XmlDataObject.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace OrvikExt::VSTPlugin
{

// The effect the host talks to: every VST 2.4 host call becomes work on the plug-in internals (which own
// the filter and the editor object), the parameter adapters and the program bank.
//
// Host parameters: 0 "Bypass", 1..nIn the filter's inputs, nIn + 1..nIn + nOut its outputs (read-only for
// the user). Programs are kept as one XML document, one "Preset<n>" element per program, and handed to the
// host as chunks of XML text.
//
// Host refresh: every change of parameter values the host did not make itself through setParameter (the
// editor's presets, undo and redo, a reset, a preset file, MIDI, and the host's own program change) is
// announced as audioMasterAutomate for each settable parameter whose value the host has not heard yet, in
// index order and outside any edit gesture, then one audioMasterUpdateDisplay. Made on the editor's thread,
// these requests are queued for the host's editor thread. State the host restores with a chunk is not told
// back to it (a host may take every automated value as a user's edit): only audioMasterUpdateDisplay follows,
// and the restored values count as heard.
//
// Echoes: a host may play every value it heard through audioMasterAutomate back through setParameter, late
// (in blocks or in time) and in order, rounded as it keeps it. A value the effect sent the host (during the
// user's gesture, with a host refresh, or from a mapped control change), coming back so, was the effect's
// already and is older than the value of the moment: setParameter ignores it (it never becomes the host's
// change in the undo history, nor replaces a newer value). Any other value, once the host heard the user's
// gesture end, is the host's, and the values sent before it are awaited as echoes no more (CAutomationEchoes).
//
// The user's gesture: from the editor's beginEdit until the host heard the matching endEdit (which waits for
// the host's next editor call), the host's setParameter on that parameter is ignored: a host in Touch or
// Write reads its automation until it hears the gesture begin and end, and its values then are neither the
// user's nor a change of the host's own for the undo history. The host hears the user's values as the user
// set them, and the last one again as the gesture ends.
//
// Threads: processReplacing / process run on the host's audio thread and never allocate or lock in the
// steady state (the processing flag's lock is only tried: by the first block after resume, and by a
// parameter or control change on the audio thread before it; the curve lock only when output curves are
// published). Everything else comes from the host's other threads. Plain input values are single floats,
// written by parameter calls and read by the audio thread without a lock. The program calls and chunks run
// on the editor's thread when one runs (where the editor's part of the state lives), else on the caller,
// under the internals' state lock.
// Lock order: state lock, then processing flag, then the internals' curve lock.
class CVSTPlug : public AudioEffectX,
                 public virtual Orvik::Serialization::ISerializable,
                 private Orvik::Audio::Plugin::IProgramList
{
public:
    using IFilter = Orvik::Audio::DSP::IFilter;
    using IConstParamsValues = Orvik::Audio::DSP::IConstParamsValues;

    // Takes ownership of the filter (not null), the initial values and the GUI (both may be null); copies
    // the product information.
    CVSTPlug(audioMasterCallback audioMaster, IFilter* filter, IConstParamsValues* initValues,
             Orvik::Audio::Plugin::IPluginGUI* gui,
             const Orvik::DataModel::Objects::IConstProductInfo* productInfo,
             double defaultOutputRefreshRate);
    ~CVSTPlug() override;

    // Parameters.
    float getParameter(VstInt32 index) override;
    void setParameter(VstInt32 index, float value) override;
    // What setParameter does for a change the host did not make: the next host refresh announces it. True
    // when the value was new to the parameter's adapter: one the user interface did not set itself.
    bool ApplyParameter(VstInt32 index, float value);
    void setParameterAutomated(VstInt32 index, float value) override;
    bool canParameterBeAutomated(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    bool setBypass(bool onOff) override;

    // Identity and capabilities.
    VstInt32 canDo(char* text) override;
    bool getEffectName(char* name) override;
    bool getProductString(char* text) override;
    bool getVendorString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstInt32 getNumMidiInputChannels() override { return 16; }
    VstInt32 getNumMidiOutputChannels() override { return 16; }
    // An effect, whatever its MIDI input: a host that is not told may list it as an instrument.
    VstInt32 getPlugCategory() override { return kPlugCategEffect; }
    VstInt32 getGetTailSize() override;

    void suspend() override;
    void resume() override;
    VstInt32 processEvents(VstEvents* events) override;

    // Audio.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    virtual void ProcessAccumulating(float** inputs, float** outputs, VstInt32 sampleFrames);
    virtual void CopyInputsToOutputs(float** inputs, float** outputs, VstInt32 sampleFrames);

    // Programs and chunks.
    void setProgram(VstInt32 program) override;
    // Read without the state lock, from any thread: the current program as the last program change left it.
    VstInt32 getProgram() override { return m_program.load(std::memory_order_relaxed); }
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    // The program state of this instance (what a program chunk holds).
    virtual bool SerializeState(Orvik::Serialization::IWriteDataStream& stream) const;
    virtual bool DeserializeState(const Orvik::Serialization::IReadDataStream& stream);
    bool Serialize(Orvik::Serialization::IWriteDataStream& stream) const override
    {
        return SerializeState(stream);
    }
    bool DeSerialize(const Orvik::Serialization::IReadDataStream& stream) override
    {
        return DeserializeState(stream);
    }

    // A parameter object took a value from the user interface outside an edit gesture: the host is asked to
    // read the parameters again, once per change (a preset or an undo step is one change).
    void OnUserChangedParameter() { m_internals->OnUserChangedParameter(); }
    // An edit gesture on the host parameter began. On a settable one it is the user's (the user's edit of the
    // instance): what the host set before it goes into the history now, so that the edit is a step of its own
    // from the host's values. The outputs' gestures, which the audio thread begins, do nothing here.
    void OnEditBegins(VstInt32 index);
    // The edit gesture on the host parameter ends: the host hears the gesture's last value once more (a host
    // that keeps at most one point in a short time may have dropped it, and its lane would end short of where
    // the user left the control), then endEdit. lastValue: normalised, negative when the gesture sent none.
    // The outputs' gestures only end.
    void OnEditEnds(VstInt32 index, float lastValue);

    Orvik::Audio::Plugin::CAudioPluginInternalsBase& GetInternals() { return *m_internals; }
    CVSTParamsAdapter& GetInputAdapters() { return *m_inputAdapters; }
    CConstVSTParamsAdapter& GetOutputAdapters() { return *m_outputAdapters; }
    int GetInputParamsCount() const { return m_nIn; }
    int GetOutputParamsCount() const { return m_nOut; }
    // The program count as the host sees it.
    int GetProgramCount() const { return cEffect.numPrograms; }

    // Chunks longer than this are refused: a bank of the most programs there can be stays far below it.
    static constexpr VstInt32 kMaxChunkBytes = 32 * 1024 * 1024;
    // Bounds of the counts a factory presets file may give.
    static constexpr int kMaxPrograms = 1024;

protected:
    // Used by the construction and by tests that build the effect over their own static settings.
    CVSTPlug(audioMasterCallback audioMaster, IFilter* filter, IConstParamsValues* initValues,
             Orvik::Audio::Plugin::IPluginGUI* gui,
             const Orvik::DataModel::Objects::IConstProductInfo* productInfo, double defaultOutputRefreshRate,
             Orvik::Audio::Plugin::IAudioPluginStaticSettings* staticSettings);

private:
    void Construct();
    void InputNormalisedToPlain(int index);
    void InputPlainToNormalised(int index);
    // Brings input i's editor value to the normalised value just stored, and the plain value and the
    // editor's value to any other that another thread stored meanwhile; true when the editor's value changed.
    bool SettleInput(int index, float normalised);
    void OutputNormalisedToPlain(int index);
    void OutputPlainToNormalised(int index);

    // The block the filter does not run: its outputs silent (a filter without outputs passes its input on).
    void WriteSilence(float** inputs, float** outputs, VstInt32 sampleFrames);
    void PushOutputParams(bool automate);
    // Applies the plain input values to the filter while no block runs (its outputs follow); on the audio
    // thread only when the processing lock is free at once, else the next block applies them.
    void ApplyParamsWhileIdle();
    // The audio thread is the one that last called processReplacing, process or processEvents (events come
    // on the audio thread, before its block): its setParameter and control changes never wait.
    void MarkAudioThread() { m_audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }
    // The clock of the echo records: now, and the blocks processed so far.
    CEchoClock EchoNow() const
    {
        return {CAutomationEchoes::NowMs(), m_blocksProcessed.load(std::memory_order_relaxed)};
    }
    // What setParameter does with a value that is no echo: the host's own, or a control change's.
    void TakeValue(VstInt32 index, float value);
    // What the host hears may come back late through setParameter: the echoes are awaited from the moment it
    // hears the value, which may be well after the change when the request waited for the host's editor
    // thread.
    void hostHearsAutomation(VstInt32 index, float value) override
    {
        m_sentToHost.Sent(index, value, EchoNow());
    }
    bool OnAudioThread() const
    {
        return m_audioThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }
    void PublishOutputCurves();
    void ReadOutputValues();
    void PrepareVariations(int frames);
    void FillMIDIEvent(VstMidiEvent& event, const Orvik::Audio::Plugin::IMIDICCSetting& setting, float plain);

    // Announces to the host the values it has not heard of, then asks it to read the parameters again.
    void RefreshHost();
    // After the host restored state from a chunk of its own: takes the restored values as heard and only asks
    // the host to read the parameters again.
    void RefreshHostAfterRestore();
    // Runs state work where the editor's part of the state lives, and waits for it.
    static void RunStateWork(const std::function<void()>& work);
    // Runs the host's load (a program, a chunk) as state work under the state lock; a load that answers true
    // took place and is taken into the history: a step of its own once the user edited the instance, else its
    // starting state. Answers the load's answer.
    bool LoadAsStep(const std::function<bool()>& load);

    // The host's calls, in whatever process: in a forked child of the host no editor opens, and an instance
    // made in the parent (whose editor, and the threads that hold its locks, stay there) answers at once:
    // reads of its state run on the calling thread when nothing held them at the fork, other calls answer 0.
    // Its other entry points do likewise: setParameter changes nothing, processReplacing writes silence
    // (and process adds it), getParameter reads the value as it was, without a lock in any process.
    static VstIntPtr DispatchInAnyProcess(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt);
    VstIntPtr DispatchInherited(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // Whether the calling process is not the one this instance was made in (a forked child of the host's).
    // Cheap enough for the audio thread: a counter compared with the one the instance was made under.
    bool InheritedByFork() const;

    void InitPrograms();
    // The history's view of the program list: the current program, and a move to another one that keeps the
    // values of the one left in its slot and takes the new one's name (an undo or redo across a program
    // change sets the values itself).
    int GetCurrentProgram() const override { return curProgram; }
    void SelectProgram(int index) override;
    void SetCurrentProgram(int index);
    // The name the bank holds for the program ("User" where it holds none).
    Orvik::Core::CCharString StoredProgramName(int index) const;
    bool LoadProgram(int index);
    // Stores the current state as the program's; false when a part of it could not be read.
    bool SaveProgram(int index);
    void SetDefaultProgram();
    // Makes plain input value i the given value, updates its normalised value and its adapter.
    void SetInputFromProgram(int index, float plain);
    void FillUserSlots(int first, int end);

    std::unique_ptr<Orvik::Audio::Plugin::CAudioPluginInternalsBase> m_internals;
    unsigned long m_forks = 0;                      // the forks before the process it was made in
    AEffectDispatcherProc m_dispatchHere = nullptr; // the effect's dispatcher in that process
    IFilter* m_filter;
    int m_nIn;
    int m_nOut;
    std::unique_ptr<Orvik::Serialization::CXmlDataObject> m_bank;
    // curProgram as other threads read it.
    std::atomic<VstInt32> m_program{0};
    Orvik::Audio::DSP::CParamsValues m_inputNormalised;
    Orvik::Audio::DSP::CParamsValues m_inputPlain;
    Orvik::Audio::DSP::CParamsValues m_outputNormalised;
    Orvik::Audio::DSP::CParamsValues m_outputPlain;
    Orvik::Audio::DSP::CParamsValues m_inputApplied;
    // The audio thread's own reading of the plain input values for one block.
    Orvik::Audio::DSP::CParamsValues m_inputTarget;
    // The slopes of a ramp, made here once so that a block never allocates.
    Orvik::Audio::DSP::CParamsValues m_slopes;
    std::atomic<bool> m_bypass{false};
    // Each settable parameter's normalised value as the host last heard it (its own setParameter, an
    // automated change, or a refresh); 1 + nIn entries.
    std::unique_ptr<std::atomic<float>[]> m_hostKnown;
    // The values sent to the host that it may still play back; 1 + nIn records.
    CAutomationEchoes m_sentToHost;
    // The blocks processReplacing began: hosts play their echoes back a few blocks late.
    std::atomic<std::uint64_t> m_blocksProcessed{0};
    Orvik::Audio::DSP::CParamsVariations m_variations;
    bool m_rampRunning = false;
    int m_filterInputs = 0;
    int m_filterOutputs = 0;
    std::unique_ptr<Orvik::Audio::DSP::CAudioStream[]> m_inputStreams;
    std::unique_ptr<Orvik::Audio::DSP::CAudioStream[]> m_outputStreams;
    std::unique_ptr<Orvik::Audio::DSP::CAudioStreams> m_inputList;
    std::unique_ptr<Orvik::Audio::DSP::CAudioStreams> m_outputList;
    Orvik::CoreUtilities::TDynamicCollection<Orvik::Audio::DSP::CDynamicAudioStream,
                                             Orvik::Audio::DSP::IAudioStream>
        m_temporaryStreams;
    std::unique_ptr<float*[]> m_outputPointers;
    std::unique_ptr<CVSTParamsAdapter> m_inputAdapters;
    std::unique_ptr<CConstVSTParamsAdapter> m_outputAdapters;
    std::unique_ptr<Orvik::Audio::Plugin::CConstMTCaptureCurveFactories> m_curveFactories;
    int m_hostInputs = 0;
    int m_hostOutputs = 0;
    Orvik::System::CLockableBool m_processing;
    std::atomic<std::thread::id> m_audioThread{};
    // The MIDI output list: count, reserved, then room for max(1024, nOut) pointers; one event per output.
    std::unique_ptr<unsigned char[]> m_midiListMemory;
    VstEvents* m_midiList = nullptr;
    std::unique_ptr<VstMidiEvent[]> m_midiEvents;
    Orvik::Core::CCharString m_chunk;
    std::unique_ptr<Orvik::Core::ICommand> m_hostRefresh;
};

} // namespace OrvikExt::VSTPlugin
