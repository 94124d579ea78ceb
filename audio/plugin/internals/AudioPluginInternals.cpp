/*
 * Implements the core of an effect instance. It owns the filter, editor, model and presets, links
 * the shared default-settings events to its MIDI controller, and reads and writes the program
 * state laid out below. Host parameter changes land without a lock in per-parameter atomic slots.
 * Later, under the state lock, they are folded into every kept undo state, so undo does not bring
 * back a value the host set. User edits and loads are bracketed by a change depth, so the host is
 * refreshed once per gesture or load.
 */
#include "audio/plugin/internals/AudioPluginInternals.h"

#include "audio/plugin/model/AudioPluginModel.h"
#include "audio/plugin/settings/SettingsSerialization.h"
#include "core/system/FilePath.h"
#include "datamodel/converters/EnumToText.h"
#include "serialization/memory/MemDataObject.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

// The program state, in the order written:
//   "version" (int 2), "progName" (string),
//   "bypass" (float, plain value of parameter 0) and "inputParams" (object: "paramCount" = n - 1, then
//       "param0".."param<n-2>", the plain values of the filter's parameters) once the parameters are
//       connected,
//   "MIDIInputDefault" (bool), "MIDIInputSettings" (object of "setting" items) when that flag is false,
//   "MIDIOutputDefault" (bool), "MIDIOutputSettings" when that flag is false,
//   "GUI" (object) with an editor, "model" (object, empty without a model),
//   "AutomationOutputDefault" (bool), "AutomationOutputSettings" when that flag is false.
// A state of the undo history holds the same items, and "program" (int, the current program of the host's
// list) when the host binding keeps one; its "progName" alone is no change.

namespace Orvik::Audio::Plugin
{

using namespace DataModel::Objects;

namespace
{

constexpr const char* kSettingPrefix = "setting";
// The history's note item: a kept state that differs from the current one only in this item counts
// as no change.
constexpr const char* kProgramNameItem = "progName";

// The state of an object that has none: an empty object item.
class CEmptyState : public virtual Serialization::ISerialize
{
public:
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
};

// The description of the "Bypass" parameter that every instance puts in front of its filter's parameters.
const CParamInfo* BypassInfo()
{
    // A function-local static, built on the first call and shared by every instance: a bool
    // parameter named Bypass with the texts Off and On.
    static const CParamInfo info(kParamTypeBool, "Bypass", "", "", new CEnumToText("Off;On", 0), 0.0f, 1.0f,
                                 0.0f, 1);
    return &info;
}

} // namespace

// The "inputParams" object around the connected parameter objects: the filter's parameters, after "Bypass".
class CAudioPluginInternalsBase::CInputParamsSerializer : public virtual Serialization::ISerializable
{
public:
    explicit CInputParamsSerializer(IInputParams& params) : m_params(params) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        // Host index 0 is Bypass, which is written separately as "bypass". With n parameter
        // objects the object holds n - 1 values; for example, 5 objects give paramCount 4 and
        // param0..param3 from objects 1..4. With Bypass alone, the object stays empty.
        const int count = m_params.GetCount() - 1;
        if (count < 1)
            return true;
        Serialization::CContainerItemNames names("param");
        bool written = stream.WriteInt("paramCount", count);
        for (int i = 0; i < count; ++i)
        {
            const float value = m_params.GetItem(i + 1).GetValue();
            // Writing goes on after a failure, so every value is tried; the result is false if any
            // write failed.
            written = stream.WriteFloat(names.Element(i), value) && written;
        }
        return written;
    }

    // Every filter parameter takes its stored value when there is one and its default otherwise, whatever
    // "paramCount" says; the answer tells whether "paramCount" was there.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        m_read = true;
        const int count = m_params.GetCount() - 1;
        if (count < 1)
            return true;
        int storedCount = 0;
        const bool read = stream.ReadInt("paramCount", storedCount);
        Serialization::CContainerItemNames names("param");
        for (int i = 0; i < count; ++i)
        {
            // A missing or unreadable param<i> leaves the default in place. A state with fewer
            // values therefore resets the extra parameters instead of keeping their current
            // values.
            float value = m_params.GetItem(i + 1).GetInfo().GetDefault();
            stream.ReadFloat(names.Element(i), value);
            // Clamped into the parameter's range; NaN becomes the minimum.
            SetStoredParamValue(m_params, i + 1, value);
        }
        return read;
    }

    // Whether DeSerialize ran: an "inputParams" object was there, whatever it held.
    bool WasRead() const { return m_read; }

private:
    IInputParams& m_params;
    bool m_read = false;
};

// The "inputParams" object of a kept state with the values of some parameters replaced: read from the
// state, then written back over it, every other item as it was.
class CAudioPluginInternalsBase::CInputParamsAmendment : public virtual Serialization::ISerializable
{
public:
    // Plain values by filter parameter index (host index - 1).
    explicit CInputParamsAmendment(const std::vector<std::pair<int, float>>& values) : m_values(values) {}

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        m_stored.clear();
        int count = 0;
        // Without a positive count, false tells the caller not to write the object back, so the
        // state keeps it unchanged.
        if (!stream.ReadInt("paramCount", count) || count < 1)
            return false;
        Serialization::CContainerItemNames names("param");
        // Slots the stored object lacks stay empty and are not written back, unless a changed
        // value fills them.
        m_stored.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            float value = 0.0f;
            if (stream.ReadFloat(names.Element(i), value))
                m_stored[static_cast<size_t>(i)] = value;
        }
        for (const auto& [index, value] : m_values)
            if (index >= 0 && index < count)
                m_stored[static_cast<size_t>(index)] = value;
        return true;
    }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const int count = static_cast<int>(m_stored.size());
        Serialization::CContainerItemNames names("param");
        bool written = stream.WriteInt("paramCount", count);
        for (int i = 0; i < count; ++i)
            if (const std::optional<float>& value = m_stored[static_cast<size_t>(i)])
                written = stream.WriteFloat(names.Element(i), *value) && written;
        return written;
    }

private:
    // Borrowed: the caller's vector must outlive the amendment, which lives only for one state's
    // amendment.
    const std::vector<std::pair<int, float>>& m_values;
    std::vector<std::optional<float>> m_stored;
};

// The filter is dereferenced in the initializers, so it must not be null. The input descriptions
// are Bypass followed by the filter's inputs, so there is one host-change slot per filter input
// plus one.
CAudioPluginInternalsBase::CAudioPluginInternalsBase(DSP::IFilter* filter,
                                                     DSP::IConstParamsValues* initValues, IPluginGUI* gui,
                                                     const IConstProductInfo* productInfo,
                                                     double defaultOutputRefreshRate,
                                                     IStaticSettings* staticSettings)
    : m_filter(filter), m_gui(gui), m_bypassInfo(1, BypassInfo()),
      m_inputInfos(&m_bypassInfo, &filter->GetInputParamsInfo()),
      m_outputInfos(&filter->GetOutputParamsInfo()),
      m_midiController(m_inputInfos.GetCount(), m_outputInfos->GetCount()), m_presetsData("Presets", 0),
      m_programName("User"), m_history(&m_historyState),
      m_lockedHistory(std::make_unique<CLockedHistory>(*this, m_history, m_stateLock)),
      m_staticSettings(staticSettings), m_initValues(initValues), m_hostChangeCount(m_inputInfos.GetCount()),
      m_hostChanged(std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(m_hostChangeCount))),
      m_hostValues(std::make_unique<std::atomic<float>[]>(static_cast<size_t>(m_hostChangeCount)))
{
    // Each listener runs the matching On...DefaultsChanged method on the thread that fires the
    // shared defaults' event.
    CAudioPluginDefaultSettings& defaults = m_staticSettings->GetDefaultSettings();
    m_inputListener = new Core::TCommand<CAudioPluginInternalsBase>(
        this, &CAudioPluginInternalsBase::OnInputDefaultsChanged);
    m_outputListener = new Core::TCommand<CAudioPluginInternalsBase>(
        this, &CAudioPluginInternalsBase::OnOutputDefaultsChanged);
    m_automationListener = new Core::TCommand<CAudioPluginInternalsBase>(
        this, &CAudioPluginInternalsBase::OnAutomationDefaultsChanged);
    defaults.GetInputCCSettingsChangedEvent()->AddListener(m_inputListener);
    defaults.GetOutputCCSettingsChangedEvent()->AddListener(m_outputListener);
    defaults.GetAutomationSettingsChangedEvent()->AddListener(m_automationListener);

    if (productInfo)
        m_productInfo = std::make_unique<CProductInfo>(*productInfo);
    m_history.SetMaxDepth(kHistoryDepth);
    m_history.SetNoteItem(kProgramNameItem);

    // The default rate is stored before Init, and the controller's settings are copied after it,
    // so they follow what Init makes of these descriptions.
    defaults.SetDefaultOutputRefreshRate(defaultOutputRefreshRate);
    m_staticSettings->Init(m_inputInfos, *m_outputInfos);
    defaults.GetInputCCSettings(m_midiController.GetInputCCSettings());
    defaults.GetOutputCCSettings(m_midiController.GetOutputCCSettings());
    defaults.GetAutomationSettings(m_midiController.GetAutomationSettings());

    // The internal sync serves when the filter has none of its own. The filter's own sync gets the
    // same rate.
    m_outputDataSync.SetRefreshRate(defaults.GetOutputRefreshRate());
    if (DSP::IOutputDataSync* own = m_filter->GetOutputDataSync())
        own->SetRefreshRate(defaults.GetOutputRefreshRate());

    ChooseFactoryPresets();
}

// The editor and model drop their connections first, because those point at the filter, presets
// and members that are deleted below.
CAudioPluginInternalsBase::~CAudioPluginInternalsBase()
{
    if (m_gui)
        m_gui->SetConnections(nullptr);
    if (m_model)
        m_model->ConnectGUIConnections(nullptr);
    delete m_gui;
    delete m_filter;
    m_productInfo.reset();
    delete m_initValues;
    m_presets.reset();
    CAudioPluginDefaultSettings& defaults = m_staticSettings->GetDefaultSettings();
    defaults.GetInputCCSettingsChangedEvent()->RemoveListenerRef(m_inputListener, true);
    defaults.GetOutputCCSettingsChangedEvent()->RemoveListenerRef(m_outputListener, true);
    defaults.GetAutomationSettingsChangedEvent()->RemoveListenerRef(m_automationListener, true);
}

void CAudioPluginInternalsBase::ChooseFactoryPresets()
{
    const char* path = m_staticSettings->GetDataPath().GetFactoryPresetsFilePath();
    // A readable factory presets file selects the XML presets; otherwise the built-in ones apply.
    if (m_presetsData.LoadFile(path))
    {
        m_presets = std::make_unique<CAudioPluginXMLPresets>(this);
        return;
    }
    // No file is the usual case; a file that is there but unreadable is worth telling.
    if (path && path[0] && System::CFilePath::Exists(path))
    {
        Core::CCharString message;
        message.Format(
            "The factory presets file \"%s\" is not a readable XML document; the built-in presets apply.",
            path);
        m_staticSettings->ReportProblem(1, message.GetText());
    }
    m_presets = std::make_unique<CAudioPluginLegacyPresets>(this);
}

// Takes ownership. The previous model is disconnected before reset destroys it. Only the record's
// field changes here; nothing is sent to the editor.
void CAudioPluginInternalsBase::SetPluginModel(IPluginModelConnection* model)
{
    if (m_model)
        m_model->ConnectGUIConnections(nullptr);
    m_model.reset(model);
    m_connections.pluginModel = m_model ? m_model->GetAudioPluginModel() : nullptr;
}

void CAudioPluginInternalsBase::OnInputDefaultsChanged()
{
    // The instance follows the shared defaults only while its flag is set; with its own settings,
    // the change is ignored.
    if (m_midiInputDefault.GetValue())
        m_staticSettings->GetDefaultSettings().GetInputCCSettings(m_midiController.GetInputCCSettings());
}

void CAudioPluginInternalsBase::OnOutputDefaultsChanged()
{
    if (m_midiOutputDefault.GetValue())
        m_staticSettings->GetDefaultSettings().GetOutputCCSettings(m_midiController.GetOutputCCSettings());
}

void CAudioPluginInternalsBase::OnAutomationDefaultsChanged()
{
    if (m_automationOutputDefault.GetValue())
        m_staticSettings->GetDefaultSettings().GetAutomationSettings(
            m_midiController.GetAutomationSettings());
}

void CAudioPluginInternalsBase::Prepare(bool first, double sampleRate)
{
    m_outputDataSync.SetSampleRate(sampleRate);
    m_bypassManager.SetSampleRate(sampleRate);
    m_bypassManager.SetFadeTime(10.0f);
    if (m_filter)
        m_filter->Init(m_initValues, first, sampleRate);
}

// Fills every connection before handing the record on. The model gets it before the editor, so the
// model has loaded its files by the time the editor sees the connections.
void CAudioPluginInternalsBase::ConnectGUI(IInputParams* inputParams, IOutputParams* outputParams,
                                           IOutputCurves* outputCurves)
{
    m_connections.productInfo = &GetProductInfo();
    m_connections.processInfo = &m_filter->GetProcessInfo();
    m_connections.inputParams = inputParams;
    m_connections.outputParams = outputParams;
    m_connections.outputCurves = outputCurves;
    m_connections.pluginModel = m_model ? m_model->GetAudioPluginModel() : nullptr;
    m_connections.pluginState = this;
    m_connections.historyManager = m_lockedHistory.get();
    m_connections.midiController = &m_midiController;
    m_connections.defaultSettings = &m_staticSettings->GetDefaultSettings();
    m_connections.midiInputDefault = &m_midiInputDefault;
    m_connections.midiOutputDefault = &m_midiOutputDefault;
    m_connections.automationOutputDefault = &m_automationOutputDefault;
    m_connections.presets = m_presets.get();
    m_connections.dataPath = &m_staticSettings->GetDataPath();
    if (m_model)
        m_model->ConnectGUIConnections(&m_connections);
    if (m_gui)
        m_gui->SetConnections(&m_connections);
}

void CAudioPluginInternalsBase::DisconnectGUI()
{
    if (m_gui)
        m_gui->SetConnections(nullptr);
    if (m_model)
        m_model->ConnectGUIConnections(nullptr);
}

void CAudioPluginInternalsBase::OnBlockProcessed(int sampleCount)
{
    // Advances the internal sync only when it is the one in use, matching the choice in
    // GetOutputDataSync.
    if (!m_filter->GetOutputDataSync())
        m_outputDataSync.Advance(sampleCount);
}

DSP::IOutputDataSync* CAudioPluginInternalsBase::GetOutputDataSync()
{
    DSP::IOutputDataSync* own = m_filter->GetOutputDataSync();
    return own ? own : &m_outputDataSync;
}

void CAudioPluginInternalsBase::GetIOChannelCount(int& inputs, int& outputs) const
{
    const DSP::IProcessInfo& info = m_filter->GetProcessInfo();
    inputs = info.GetInputsInfo().GetCount();
    outputs = info.GetOutputsInfo().GetCount();
    // A side with no channels mirrors the other, and with none at all both become 2. For example,
    // 0 inputs and 1 output give 1 and 1.
    if (inputs == 0)
        inputs = outputs;
    if (outputs == 0)
        outputs = inputs;
    if (inputs == 0 && outputs == 0)
        inputs = outputs = 2;
}

const IConstProductInfo& CAudioPluginInternalsBase::GetProductInfo() const
{
    // Falls back from the copy made at construction to the filter's description, then to a shared
    // empty one.
    if (m_productInfo)
        return *m_productInfo;
    if (m_filter)
        return m_filter->GetProductInfo();
    static const CProductInfo empty("", "", "", "");
    return empty;
}

void CAudioPluginInternalsBase::OnUserChangedParameter()
{
    // Inside a Begin/EndUserChanges bracket, only a note is taken; the host is refreshed once at
    // the outermost EndUserChanges.
    if (m_userChangeDepth.load() > 0)
    {
        m_userChangePending.store(true);
        return;
    }
    // A direct setting of the user interface's, outside any gesture and any load (the XY pad following the
    // pointer): the user's edit, and part of the current state at once, so that the next step's Undo and Redo
    // leave it.
    OnUserEdit();
    m_lockedHistory->UpdateCurrentState();
    if (Core::ICommand* refresh = m_hostRefresh.load())
        refresh->Execute();
}

void CAudioPluginInternalsBase::BeginUserChanges()
{
    m_userChangeDepth.fetch_add(1);
}

void CAudioPluginInternalsBase::EndUserChanges()
{
    // Only the call that brings the depth from 1 to 0 refreshes, and only when a change was noted.
    // For example, two nested begins and one change: the first end does nothing, and the second
    // refreshes once.
    if (m_userChangeDepth.fetch_sub(1) != 1 || !m_userChangePending.exchange(false))
        return;
    if (Core::ICommand* refresh = m_hostRefresh.load())
        refresh->Execute();
}

void CAudioPluginInternalsBase::OnHostChangedParameter(int index, float value)
{
    // Called on the host's thread: no lock, only atomics. Index 0 is Bypass.
    if (index < 0 || index >= m_hostChangeCount)
        return;
    // The value is stored before its flag is released, so FoldHostChanges, which acquires the
    // flag, sees the value. A second change of the same index before a fold overwrites the first.
    m_hostValues[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
    m_hostChanged[static_cast<size_t>(index)].store(true, std::memory_order_release);
    m_hostChangePending.store(true, std::memory_order_release);
}

void CAudioPluginInternalsBase::OnHostRenamedProgram(const char* name)
{
    const std::lock_guard<std::recursive_mutex> guard(m_stateLock);
    SetProgramName(name);
    // Records the rename with the current program (-1 without a program list), to be written into
    // that program's kept states at the next fold.
    m_hostRenames.emplace_back(m_programs != nullptr ? m_programs->GetCurrentProgram() : -1, m_programName);
    m_hostChangePending.store(true, std::memory_order_release);
}

void CAudioPluginInternalsBase::FoldHostChanges()
{
    const std::lock_guard<std::recursive_mutex> guard(m_stateLock);
    IInputParams* params = m_connections.inputParams;
    // Without connected parameters nothing is folded, and because of the short-circuit the pending
    // flag stays set for later.
    if (params == nullptr || !m_hostChangePending.exchange(false, std::memory_order_acq_rel))
        return;
    // The host's names of its programs, each into the states of its program.
    for (const auto& [program, name] : std::exchange(m_hostRenames, {}))
    {
        // Each rename applies only to states of its own program. A state without "program" reads
        // -1 and so matches only renames made without a program list.
        m_history.AmendAllStates(
            [&, program = program, &name = name](Serialization::IReadWriteDataStream& state)
            {
                int stateProgram = -1;
                state.ReadInt("program", stateProgram);
                if (stateProgram == program)
                    state.WriteString(kProgramNameItem, name.GetText());
            });
    }
    bool bypassChanged = false;
    float bypass = 0.0f;
    std::vector<std::pair<int, float>> changed;
    // Limited by both the slot count and the connected parameters.
    const int count = std::min(m_hostChangeCount, params->GetCount());
    for (int i = 0; i < count; ++i)
    {
        // Each flag is cleared as its value is taken, so a change arriving after this exchange
        // waits for the next fold.
        if (!m_hostChanged[static_cast<size_t>(i)].exchange(false, std::memory_order_acq_rel))
            continue;
        const float value = m_hostValues[static_cast<size_t>(i)].load(std::memory_order_relaxed);
        if (i == 0)
        {
            bypassChanged = true;
            bypass = value;
        }
        else
            changed.emplace_back(i - 1, value);
    }
    if (!bypassChanged && changed.empty())
        return;
    // Only items a state already holds are rewritten. A state without "bypass" or "inputParams",
    // such as one kept before the parameters were connected, stays as it was.
    m_history.AmendAllStates(
        [&](Serialization::IReadWriteDataStream& state)
        {
            float stored = 0.0f;
            if (bypassChanged && state.ReadFloat("bypass", stored))
                state.WriteFloat("bypass", bypass);
            if (changed.empty())
                return;
            CInputParamsAmendment amendment(changed);
            if (state.ReadObject("inputParams", amendment))
                state.WriteObject("inputParams", amendment);
        });
}

void CAudioPluginInternalsBase::FoldHostChangesIfFree()
{
    if (!m_hostChangePending.load(std::memory_order_acquire))
        return;
    // Skips the fold rather than wait when another thread holds the state lock; the pending flag
    // stays set for a later call.
    const std::unique_lock<std::recursive_mutex> guard(m_stateLock, std::try_to_lock);
    if (guard.owns_lock())
        FoldHostChanges();
}

void CAudioPluginInternalsBase::SetStoredParamValue(IInputParams& params, int index, float value)
{
    if (index < 0 || index >= params.GetCount())
        return;
    DataModel::TICaptureObject<float, IConstParamInfo>& param = params.GetItem(index);
    const IConstParamInfo& info = param.GetInfo();
    // The range is taken in whichever order min and max come. For example, min 1, max 0 and value
    // 2 give 1, and NaN gives the minimum.
    const float low = std::min(info.GetMin(), info.GetMax());
    const float high = std::max(info.GetMin(), info.GetMax());
    param.SetValue(std::isnan(value) ? info.GetMin() : std::clamp(value, low, high));
}

bool CAudioPluginInternalsBase::Serialize(Serialization::IWriteDataStream& stream) const
{
    return WriteState(stream, true);
}

bool CAudioPluginInternalsBase::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return ReadState(stream, true);
}

bool CAudioPluginInternalsBase::CHistoryState::Serialize(Serialization::IWriteDataStream& stream) const
{
    // The lock is recursive, because WriteState takes it again. The current program is added so
    // that undo can return to it.
    const std::lock_guard<std::recursive_mutex> guard(m_owner.m_stateLock);
    bool written = m_owner.WriteState(stream, true);
    if (const IProgramList* programs = m_owner.m_programs)
        written = stream.WriteInt("program", programs->GetCurrentProgram()) && written;
    return written;
}

bool CAudioPluginInternalsBase::CHistoryState::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const std::lock_guard<std::recursive_mutex> guard(m_owner.m_stateLock);
    // What the host set so far belongs to the states kept, the program left among them.
    m_owner.FoldHostChanges();
    // One host refresh covers the whole restore.
    const CUserChangesScope oneChange(m_owner);
    int program = 0;
    IProgramList* programs = m_owner.m_programs;
    if (programs != nullptr && stream.ReadInt("program", program) && program != programs->GetCurrentProgram())
    {
        // Back on another program: it comes with its own name, and no program takes another's.
        programs->SelectProgram(program);
        // The host reads the current program again, also where no value differs.
        m_owner.OnUserChangedParameter();
        return m_owner.ReadState(stream, false);
    }
    // On the same program, the name comes back with the values: an editor's preset undone takes its name
    // back with it.
    return m_owner.ReadState(stream, true);
}

bool CAudioPluginInternalsBase::WriteState(Serialization::IWriteDataStream& stream, bool withName) const
{
    const std::lock_guard<std::recursive_mutex> guard(m_stateLock);
    const int version = kStateVersion;
    bool written = stream.WriteInt("version", version);
    if (withName)
        written = stream.WriteString(kProgramNameItem, m_programName.GetText()) && written;
    if (IInputParams* params = m_connections.inputParams)
    {
        // Bypass is parameter object 0 and is written on its own; the other parameters go through
        // CInputParamsSerializer.
        const float bypass = params->GetCount() > 0 ? params->GetItem(0).GetValue() : 0.0f;
        written = stream.WriteFloat("bypass", bypass) && written;
        written = stream.WriteObject("inputParams", CInputParamsSerializer(*params)) && written;
    }

    const bool midiInputDefault = m_midiInputDefault.GetValue();
    written = stream.WriteBool("MIDIInputDefault", midiInputDefault) && written;
    // The instance's own settings are written only when it does not follow the defaults.
    if (!midiInputDefault)
        written = WriteSettingsList(stream, "MIDIInputSettings", m_midiController.GetInputCollection(),
                                    kSettingPrefix) &&
                  written;
    const bool midiOutputDefault = m_midiOutputDefault.GetValue();
    written = stream.WriteBool("MIDIOutputDefault", midiOutputDefault) && written;
    if (!midiOutputDefault)
        written = WriteSettingsList(stream, "MIDIOutputSettings", m_midiController.GetOutputCollection(),
                                    kSettingPrefix) &&
                  written;

    if (m_gui)
        written = stream.WriteObject("GUI", *m_gui) && written;
    // The "model" item is always written, empty without a model, so every state holds it.
    if (m_model)
        written = stream.WriteObject("model", *m_model) && written;
    else
        written = stream.WriteObject("model", CEmptyState()) && written;

    const bool automationDefault = m_automationOutputDefault.GetValue();
    written = stream.WriteBool("AutomationOutputDefault", automationDefault) && written;
    if (!automationDefault)
        written = WriteSettingsList(stream, "AutomationOutputSettings",
                                    m_midiController.GetAutomationCollection(), kSettingPrefix) &&
                  written;
    return written;
}

bool CAudioPluginInternalsBase::ReadState(const Serialization::IReadDataStream& stream, bool withName)
{
    const std::lock_guard<std::recursive_mutex> guard(m_stateLock);
    // What the host set so far belongs to the states kept before this one replaces the values.
    FoldHostChanges();
    // A preset, an undo step or a program: the host hears of it once, after every parameter took its value.
    const CUserChangesScope oneChange(*this);
    // A missing version stays 0, and the state is read as an old one without automation items.
    int version = 0;
    stream.ReadInt("version", version);

    if (withName)
    {
        char* name = nullptr;
        // The stream allocates the name, and it is freed with delete[] whether or not the read
        // succeeded. A missing name gives "Default".
        if (stream.ReadString(kProgramNameItem, name) && name)
            m_programName.Assign(name);
        else
            m_programName.Assign("Default");
        delete[] name;
    }

    if (IInputParams* params = m_connections.inputParams)
    {
        float bypass = 0.0f;
        // A missing "bypass" leaves 0, so bypass turns off.
        stream.ReadFloat("bypass", bypass);
        SetStoredParamValue(*params, 0, bypass);
        CInputParamsSerializer inputParams(*params);
        // Its answer only tells whether "paramCount" was there: stored values without it still apply.
        stream.ReadObject("inputParams", inputParams);
        if (!inputParams.WasRead())
        {
            // Missing or not an object: every parameter takes its default.
            const Serialization::CMemDataObject empty;
            inputParams.DeSerialize(empty);
        }
    }

    CAudioPluginDefaultSettings& defaults = m_staticSettings->GetDefaultSettings();
    struct Side
    {
        CMIDICCSettings& settings;
        CBool& flag;
        const char* flagName;
        const char* settingsName;
        bool input;
    };
    // Each side starts from the current defaults before the state's own list is read over them. A
    // missing flag means the side follows the defaults.
    for (const Side& side : {Side{m_midiController.GetInputCollection(), m_midiInputDefault,
                                  "MIDIInputDefault", "MIDIInputSettings", true},
                             Side{m_midiController.GetOutputCollection(), m_midiOutputDefault,
                                  "MIDIOutputDefault", "MIDIOutputSettings", false}})
    {
        if (side.input)
            defaults.GetInputCCSettings(side.settings);
        else
            defaults.GetOutputCCSettings(side.settings);
        bool useDefault = true;
        stream.ReadBool(side.flagName, useDefault);
        side.flag.SetValue(useDefault);
        if (!useDefault)
            ReadSettingsList(stream, side.settingsName, side.settings, kSettingPrefix);
    }

    if (m_gui)
    {
        // An editor or model without an item in the state is reset from an empty object, so it
        // does not keep the previous program's state.
        if (!stream.ReadObject("GUI", *m_gui))
        {
            const Serialization::CMemDataObject empty;
            m_gui->DeSerialize(empty);
        }
    }
    if (m_model)
    {
        if (!stream.ReadObject("model", *m_model))
        {
            const Serialization::CMemDataObject empty;
            m_model->DeSerialize(empty);
        }
    }

    // Automation starts at the defaults, following them. A state of version 1 or below has no
    // automation items and keeps that; version 2 with AutomationOutputDefault false reads its own
    // list.
    defaults.GetAutomationSettings(m_midiController.GetAutomationSettings());
    m_automationOutputDefault.SetValue(true);
    if (version <= 1)
        return true;
    bool automationDefault = true;
    stream.ReadBool("AutomationOutputDefault", automationDefault);
    m_automationOutputDefault.SetValue(automationDefault);
    if (!automationDefault)
        ReadSettingsList(stream, "AutomationOutputSettings", m_midiController.GetAutomationCollection(),
                         kSettingPrefix);
    return true;
}

CAudioPluginInternals::CAudioPluginInternals(DSP::IFilter* filter, DSP::IConstParamsValues* initValues,
                                             IPluginGUI* gui, const IConstProductInfo* productInfo,
                                             double defaultOutputRefreshRate)
    : CAudioPluginInternalsBase(filter, initValues, gui, productInfo, defaultOutputRefreshRate,
                                GetStaticSettings())
{
    // The data folder's model files are loaded when the effect connects its parameter objects.
    SetPluginModel(new CAudioPluginModel());
}

CAudioPluginInternalsBase::IStaticSettings* CAudioPluginInternals::GetStaticSettings()
{
    // One settings object per process, built on first use and shared by every instance.
    static TAudioPluginConfig<CAudioPluginDllFilePaths> settings;
    return &settings;
}

} // namespace Orvik::Audio::Plugin
