#pragma once

#include "audio/dsp/filter/Filter.h"
#include "audio/dsp/filter/FilterBypassManager.h"
#include "audio/dsp/filter/OutputDataSync.h"
#include "audio/plugin/config/AudioPluginConfig.h"
#include "audio/plugin/gui/PluginGUI.h"
#include "audio/plugin/presets/Preset.h"
#include "audio/plugin/settings/MIDIController.h"
#include "core/containers/Collection.h"
#include "core/containers/VectorMux.h"
#include "core/events/Command.h"
#include "core/strings/CharString.h"
#include "core/threads/CriticalSection.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/descriptions/ProductInfo.h"
#include "datamodel/values/Bool.h"
#include "serialization/history/IncrementalHistoryManager.h"
#include "serialization/xml/XmlDataObject.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Orvik::Audio::Plugin
{

// The host's list of programs, kept by the instance's host binding. The undo history holds which program is
// current, so that an undo or redo across a program change makes that program current again.
class IProgramList
{
public:
    virtual int GetCurrentProgram() const = 0;
    // Makes the program current as the host's program change does (the program left keeps the values it has
    // now) and gives the instance that program's own name; the values are the caller's to set. Called under
    // the state lock.
    virtual void SelectProgram(int index) = 0;

protected:
    ~IProgramList() = default;
};

// Everything an effect instance owns apart from its host binding: the filter (owned) and the editor (owned,
// may be null), the "Bypass" parameter in front of the filter's inputs, the bypass manager, the MIDI and
// automation settings with the three flags that say whether the global defaults are in force, the factory
// presets, the program name, the undo history (128 states) and the output pacing. Its program state (what a
// chunk, a preset file, an undo step and a factory preset hold) is its ISerializable side.
//
// Threads: construction, the GUI connection and destruction run on the host thread that creates the effect;
// OnBlockProcessed on the audio thread; Prepare on the thread of the host's resume. The global defaults'
// listeners run on whichever thread changes the defaults. The program state and its undo history are touched
// by one thread at a time: Serialize, DeSerialize, a factory preset's Load and every call of GetHistory()
// hold the state lock (recursive), which the audio thread never takes. Whoever holds it must not wait for the
// editor's thread, which takes it for the user's undo, presets and preset files.
class CAudioPluginInternalsBase : public virtual Serialization::ISerializable
{
public:
    using IStaticSettings = IAudioPluginStaticSettings;

    static constexpr int kStateVersion = 2;
    static constexpr int kHistoryDepth = 128;

    // Takes the filter (not null) and the editor (may be null); copies the product information when given.
    // Sizes the global defaults and loads them (first instance of the process only), copies them into this
    // instance's settings and chooses the factory preset bank.
    CAudioPluginInternalsBase(DSP::IFilter* filter, DSP::IConstParamsValues* initValues, IPluginGUI* gui,
                              const DataModel::Objects::IConstProductInfo* productInfo,
                              double defaultOutputRefreshRate, IStaticSettings* staticSettings);
    CAudioPluginInternalsBase(const CAudioPluginInternalsBase&) = delete;
    CAudioPluginInternalsBase& operator=(const CAudioPluginInternalsBase&) = delete;
    ~CAudioPluginInternalsBase() override;

    // The program state: see the class comment of the source file for the items.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Always true: missing or invalid items take their defaults.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // With first true once at the end of the effect's construction, then at every resume.
    void Prepare(bool first, double sampleRate);
    // The effect's parameter objects (index 0 "Bypass") and curve factories, all borrowed until
    // DisconnectGUI.
    void ConnectGUI(IInputParams* inputParams, IOutputParams* outputParams, IOutputCurves* outputCurves);
    void DisconnectGUI();
    void OnBlockProcessed(int sampleCount);
    DSP::IOutputDataSync* GetOutputDataSync();
    // The channel counts for the host: a missing side takes the other's count, and nothing at all gives 2
    // and 2.
    void GetIOChannelCount(int& inputs, int& outputs) const;
    const DataModel::Objects::IConstProductInfo& GetProductInfo() const;

    // The host's list of programs (borrowed, may be null), for the history to follow; set before the history
    // is first used.
    void SetProgramList(IProgramList* programs) { m_programs = programs; }

    // The user edited the instance (a gesture began, a step of the editor's was kept, a direct setting of the
    // editor's, a mapped control change came). Until then, what the host loads is the instance's starting state rather than a step
    // (TakeHostLoad). Any thread, the audio thread too.
    void OnUserEdit() { m_userEdited.store(true, std::memory_order_relaxed); }

    // Installs the plug-in model (owned; replaces and destroys a previous one). Without one the program
    // state carries an empty "model" object.
    void SetPluginModel(IPluginModelConnection* model);

    DSP::IFilter* GetFilter() { return m_filter; }
    IPluginGUI* GetGUI() { return m_gui; }
    DSP::CFilterBypassManager& GetBypassManager() { return m_bypassManager; }
    // "Bypass" first, then the filter's inputs.
    const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& GetInputParamsInfo() const
    {
        return m_inputInfos;
    }
    Containers::TIVector<DataModel::Objects::IConstParamInfo>& GetInputParamsInfo() { return m_inputInfos; }
    const DSP::IConstParamInfos& GetOutputParamsInfo() const { return *m_outputInfos; }
    CMIDIController& GetMIDIController() { return m_midiController; }
    DataModel::Objects::CBool& GetMIDIInputDefaultFlag() { return m_midiInputDefault; }
    DataModel::Objects::CBool& GetMIDIOutputDefaultFlag() { return m_midiOutputDefault; }
    DataModel::Objects::CBool& GetAutomationOutputDefaultFlag() { return m_automationOutputDefault; }
    const Serialization::CXmlDataObject& GetPresetsData() const { return m_presetsData; }
    const char* GetProgramName() const { return m_programName.GetText(); }
    void SetProgramName(const char* name) { m_programName.Assign(name ? name : ""); }
    // The undo history, each call under the state lock; the editor receives this one.
    class CLockedHistory;
    CLockedHistory& GetHistory() { return *m_lockedHistory; }
    std::recursive_mutex& GetStateLock() { return m_stateLock; }
    IStaticSettings& GetProcessSettings() { return *m_staticSettings; }
    System::CCriticalSection& GetLock() { return m_lock; }
    IPresets& GetPresets() { return *m_presets; }
    // The connected parameter objects, null before ConnectGUI.
    IInputParams* GetInputParams() { return m_connections.inputParams; }
    const CGUIConnections& GetGUIConnections() const { return m_connections; }

    // The host's own view of the parameters goes stale when the user interface changes them outside an edit
    // gesture (a preset, undo or redo, a reset to the default): the host never hears of such a change. The
    // command (borrowed, may be null) asks the host to read the parameters again; it runs once per such
    // change, on the thread that made it. A change made between BeginUserChanges and the matching
    // EndUserChanges counts as one with the others of that span, announced at its end. A change outside such
    // a span (and outside a gesture) is a direct setting of the user interface's, such as the XY pad's: it
    // becomes part of the history's current state at once.
    void SetHostRefreshCommand(Core::ICommand* command) { m_hostRefresh.store(command); }
    void OnUserChangedParameter();
    void BeginUserChanges();
    void EndUserChanges();

    // The host set input parameter `index` ("Bypass" is 0) to the plain value itself: its automation or
    // controls, or a control change through the MIDI mapping. Any thread, the audio thread too: three atomic
    // stores, no lock, no allocation. Such a change is no undo step; FoldHostChanges makes it part of the
    // history. A change the host makes to a parameter while the user edits it is the user's: the caller does
    // not report it.
    void OnHostChangedParameter(int index, float value);
    // The host renamed the current program. The name is the host's in every kept state of that program, so
    // that no undo or redo gives the old one back; FoldHostChanges writes it there. Takes the state lock.
    void OnHostRenamedProgram(const char* name);
    // Writes the value the host last set to every parameter it set since the last fold into each kept state
    // of the history, on both sides of the current one, so that no undo or redo takes back what the host
    // set, and the host's new name of a program into each kept state of that program; a value the user gave
    // the parameter since is never folded. Takes the state lock; runs before the
    // history is used and before any state is read, on the thread of that work (the editor's, when one runs).
    void FoldHostChanges();
    // FoldHostChanges at the start of a user's edit, so that the edit's step begins from what the host set.
    // Never waits: while another thread holds the state lock the changes stay for the history's next use.
    void FoldHostChangesIfFree();

    // Sets an input parameter to a plain value read from stored data: clamped to its description's range, NaN
    // giving the minimum. An index outside the parameters does nothing.
    static void SetStoredParamValue(IInputParams& params, int index, float value);

private:
    class CInputParamsSerializer;
    class CInputParamsAmendment;
    // What a history state holds: the program state, and which program of the host's list is current. Its
    // program name comes back only where the state is on the program current now (the name an editor's preset
    // gave it, undone and redone); a program made current again comes with its own name, and a name alone is
    // no change.
    class CHistoryState : public virtual Serialization::ISerializable
    {
    public:
        explicit CHistoryState(CAudioPluginInternalsBase& owner) : m_owner(owner) {}
        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    private:
        CAudioPluginInternalsBase& m_owner;
    };

    // The program state, with or without "progName": without it the instance keeps its program's name.
    bool WriteState(Serialization::IWriteDataStream& stream, bool withName) const;
    bool ReadState(const Serialization::IReadDataStream& stream, bool withName);

    void OnInputDefaultsChanged();
    void OnOutputDefaultsChanged();
    void OnAutomationDefaultsChanged();
    void ChooseFactoryPresets();

    DSP::IFilter* m_filter;
    IPluginGUI* m_gui;
    DSP::CFilterBypassManager m_bypassManager;
    CoreUtilities::TCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>
        m_bypassInfo;
    Containers::TVectorMux<DataModel::Objects::IConstParamInfo> m_inputInfos;
    const DSP::IConstParamInfos* m_outputInfos;
    CGUIConnections m_connections;
    std::unique_ptr<IPluginModelConnection> m_model;
    std::unique_ptr<DataModel::Objects::CProductInfo> m_productInfo;
    CMIDIController m_midiController;
    DataModel::Objects::CBool m_midiInputDefault{true};
    DataModel::Objects::CBool m_midiOutputDefault{true};
    DataModel::Objects::CBool m_automationOutputDefault{true};
    Serialization::CXmlDataObject m_presetsData;
    Core::CCharString m_programName;
    mutable std::recursive_mutex m_stateLock;
    IProgramList* m_programs = nullptr;
    std::atomic<bool> m_userEdited{false};
    CHistoryState m_historyState{*this};
    Serialization::CIncrementalHistoryManager m_history;
    std::unique_ptr<CLockedHistory> m_lockedHistory;
    IStaticSettings* m_staticSettings;
    System::CCriticalSection m_lock;
    DSP::IConstParamsValues* m_initValues;
    Core::ICommand* m_inputListener = nullptr;
    Core::ICommand* m_outputListener = nullptr;
    Core::ICommand* m_automationListener = nullptr;
    DSP::COutputDataSync m_outputDataSync;
    std::unique_ptr<IPresets> m_presets;
    std::atomic<Core::ICommand*> m_hostRefresh{nullptr};
    std::atomic<int> m_userChangeDepth{0};
    std::atomic<bool> m_userChangePending{false};
    // One flag per input parameter that the host set since the last fold, the plain value it set (written
    // before the flag), and whether any flag is set.
    int m_hostChangeCount;
    std::unique_ptr<std::atomic<bool>[]> m_hostChanged;
    std::unique_ptr<std::atomic<float>[]> m_hostValues;
    std::atomic<bool> m_hostChangePending{false};
    // The host's renames since the last fold: the program (-1 without a list) and its new name. Under the
    // state lock.
    std::vector<std::pair<int, Core::CCharString>> m_hostRenames;
};

// The instance's undo history seen through its state lock.
class CAudioPluginInternalsBase::CLockedHistory : public virtual Serialization::IHistoryManager
{
public:
    CLockedHistory(CAudioPluginInternalsBase& owner, Serialization::CIncrementalHistoryManager& history,
                   std::recursive_mutex& lock)
        : m_owner(owner), m_history(history), m_lock(lock)
    {
    }

    // The editor asks these while it holds its own lock, and a host thread may hold the state lock while it
    // waits for the editor's: they never wait. While another thread holds the state lock they answer what
    // they last saw; that thread's change notifies, and the editor asks again.
    bool CanRedo() const override
    {
        return Ask(&Serialization::CIncrementalHistoryManager::CanRedo, m_canRedo);
    }
    bool CanUndo() const override
    {
        return Ask(&Serialization::CIncrementalHistoryManager::CanUndo, m_canUndo);
    }
    void Redo() override
    {
        const auto guard = Guard();
        m_history.Redo();
    }
    void Undo() override
    {
        const auto guard = Guard();
        m_history.Undo();
    }
    // A step of the user's (a gesture, a menu choice of the editor's).
    void SaveState() override
    {
        const auto guard = Guard();
        m_owner.OnUserEdit();
        m_history.SaveState();
    }
    // What the host loaded (a program, a chunk): a step of its own once the user edited the instance; before
    // that the instance's starting state, with nothing to undo or redo, whatever the host restores and in
    // whatever order (a session reopened).
    void TakeHostLoad()
    {
        const auto guard = Guard();
        if (!m_owner.m_userEdited.load(std::memory_order_relaxed))
            m_history.Clear();
        m_history.SaveState();
    }
    // The editor calls this at open, holding its own lock: it never waits either. While another thread holds
    // the state lock, the update is made by the next call that takes it.
    void UpdateCurrentState() override
    {
        m_updatePending.store(true);
        const std::unique_lock guard(m_lock, std::try_to_lock);
        if (guard.owns_lock())
            ApplyPendingUpdate();
    }
    void Clear() override
    {
        const auto guard = Guard();
        m_history.Clear();
    }
    Core::IEventProvider* GetRedoChangedEvent() override { return m_history.GetRedoChangedEvent(); }
    Core::IEventProvider* GetUndoChangedEvent() override { return m_history.GetUndoChangedEvent(); }
    int GetStateCount() const
    {
        const auto guard = Guard();
        return m_history.GetStateCount();
    }

private:
    std::unique_lock<std::recursive_mutex> Guard() const
    {
        std::unique_lock guard(m_lock);
        ApplyPendingUpdate();
        return guard;
    }
    // Under the state lock: the host's changes first, so that every state the call may restore holds them.
    void ApplyPendingUpdate() const
    {
        m_owner.FoldHostChanges();
        if (m_updatePending.exchange(false))
            m_history.UpdateCurrentState();
    }
    bool Ask(bool (Serialization::CIncrementalHistoryManager::*query)() const, std::atomic<bool>& seen) const
    {
        const std::unique_lock guard(m_lock, std::try_to_lock);
        if (guard.owns_lock())
        {
            ApplyPendingUpdate();
            seen.store((m_history.*query)(), std::memory_order_relaxed);
        }
        return seen.load(std::memory_order_relaxed);
    }

    CAudioPluginInternalsBase& m_owner;
    Serialization::CIncrementalHistoryManager& m_history;
    std::recursive_mutex& m_lock;
    mutable std::atomic<bool> m_canRedo{false};
    mutable std::atomic<bool> m_canUndo{false};
    mutable std::atomic<bool> m_updatePending{false};
};

// Makes the changes of its lifetime one change for the host.
class CUserChangesScope
{
public:
    explicit CUserChangesScope(CAudioPluginInternalsBase& internals) : m_internals(internals)
    {
        m_internals.BeginUserChanges();
    }
    ~CUserChangesScope() { m_internals.EndUserChanges(); }
    CUserChangesScope(const CUserChangesScope&) = delete;
    CUserChangesScope& operator=(const CUserChangesScope&) = delete;

private:
    CAudioPluginInternalsBase& m_internals;
};

// The internals bound to the process-wide static settings of the library that holds this code, with the
// plug-in model that loads the model files of the library's data folder.
class CAudioPluginInternals : public CAudioPluginInternalsBase
{
public:
    CAudioPluginInternals(DSP::IFilter* filter, DSP::IConstParamsValues* initValues, IPluginGUI* gui,
                          const DataModel::Objects::IConstProductInfo* productInfo,
                          double defaultOutputRefreshRate);

    // The one set of static settings of the process, created on first use and destroyed at unload.
    static IStaticSettings* GetStaticSettings();
};

} // namespace Orvik::Audio::Plugin
