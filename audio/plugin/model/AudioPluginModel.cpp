/*
 * Keeps one effect instance's own skin model and a per-process shared model, and sends every load,
 * unload, save and restore through RunOnThread to the singleton model thread.
 * ConnectGUIConnections drives the lifecycle. It copies the connection pointers, loads the shared
 * model when this instance holds none, then replaces the own model, whose loading can expose the
 * shared model's objects. Shared models live in a static map of reference-counted entries keyed by
 * path, so instances that name the same path share one model. Both models feed their change events
 * into two relays, which re-fire this object's own thread-safe events.
 */
#include "audio/plugin/model/AudioPluginModel.h"

#include "audio/plugin/config/AudioPluginDataPath.h"
#include "core/log/MemMessageLog.h"
#include "core/system/FilePath.h"
#include "serialization/memory/MemDataObject.h"

#include <string>
#include <unordered_map>
#include <utility>

namespace Orvik::Audio::Plugin
{

using SkinEngine::CSkinModel;

namespace
{

// The message type counted as an error after a load; any message of this type makes the loaded
// model be discarded.
constexpr int kErrorMessage = 0;

// One shared model of the process and the instances using it. Touched only on the model thread.
struct CSharedModelEntry
{
    Core::CEventProvider referencesChanged;
    std::unique_ptr<CSkinModel> model;
    // Starts at 1 for the instance that creates the entry.
    int count = 1;
};

// The shared models by file path (exact text). An entry lives while an instance uses it.
std::unordered_map<std::string, CSharedModelEntry*>& SharedModels()
{
    // A function-local static built on first use; only the model thread reads or changes it, so it
    // has no lock.
    static std::unordered_map<std::string, CSharedModelEntry*> models;
    return models;
}

void AddReference(CSharedModelEntry& entry)
{
    ++entry.count;
    entry.referencesChanged.Notify();
}

// The entry goes with its last reference.
void DropReference(CSharedModelEntry* entry)
{
    --entry->count;
    entry->referencesChanged.Notify();
    if (entry->count == 0)
        delete entry;
}

// Adapts a callable to the command interface without copying it; it holds a reference, so it must
// not outlive the call it wraps.
template <class Call> class TCallCommand : public Core::ICommand
{
public:
    explicit TCallCommand(Call& call) : m_call(call) {}
    void Execute() override { m_call(); }

private:
    Call& m_call;
};

char* CopyText(const char* text)
{
    return Core::CCharString(text ? text : "").Duplicate();
}

bool IsLoadable(const char* path)
{
    return path && *path != '\0' && System::CFilePath::Exists(path);
}

} // namespace

CAudioPluginModel::~CAudioPluginModel()
{
    // The own model goes first because it may borrow objects from the shared model, which must
    // outlive it.
    if (m_model)
        RunOnThread([this] { UnloadModel(); });
    if (m_sharedModel)
        RunOnThread([this] { UnloadSharedModel(); });
}

template <class Call> void CAudioPluginModel::RunOnThread(Call call) const
{
    // The command and the call it refers to live on this stack frame, so Invoke has to be done
    // with them before it returns.
    TCallCommand<Call> command(call);
    m_thread.GetInstance()->Invoke(&command, false);
}

void CAudioPluginModel::ConnectGUIConnections(const IPluginGUIConnections* connections)
{
    if (connections == nullptr)
    {
        // Resetting the connections first leaves ModelFilePath and SharedModelFilePath empty until
        // the next connection.
        m_connections = CGUIConnections();
        if (m_model)
            RunOnThread([this] { UnloadModel(); });
        if (m_sharedModel)
            RunOnThread([this] { UnloadSharedModel(); });
        return;
    }
    m_connections.productInfo = connections->GetProductInfo();
    m_connections.processInfo = connections->GetProcessInfo();
    m_connections.inputParams = connections->GetInputParams();
    m_connections.outputParams = connections->GetOutputParams();
    m_connections.outputCurves = connections->GetOutputCurves();
    m_connections.pluginModel = connections->GetPluginModel();
    m_connections.pluginState = connections->GetPluginState();
    m_connections.historyManager = connections->GetHistoryManager();
    m_connections.midiController = connections->GetMIDIController();
    m_connections.defaultSettings = connections->GetDefaultSettings();
    m_connections.midiInputDefault = connections->GetMIDIInputDefaultFlag();
    m_connections.midiOutputDefault = connections->GetMIDIOutputDefaultFlag();
    m_connections.automationOutputDefault = connections->GetAutomationOutputDefaultFlag();
    m_connections.presets = connections->GetPresets();
    m_connections.dataPath = connections->GetDataPath();

    // The shared model comes first: the own model may show its objects.
    const char* sharedPath = SharedModelFilePath();
    // A shared model already held is kept even when the new data path names another shared file;
    // only the own model is reloaded on each connection.
    if (m_sharedModel == nullptr && IsLoadable(sharedPath))
        RunOnThread([this, sharedPath] { LoadSharedModel(sharedPath); });
    if (m_model)
        RunOnThread([this] { UnloadModel(); });
    const char* path = ModelFilePath();
    if (IsLoadable(path))
        RunOnThread([this, path] { LoadModel(path); });
}

const char* CAudioPluginModel::ModelFilePath() const
{
    return m_connections.dataPath ? m_connections.dataPath->GetModelFilePath() : "";
}

const char* CAudioPluginModel::SharedModelFilePath() const
{
    return m_connections.dataPath ? m_connections.dataPath->GetSharedModelFilePath() : "";
}

void CAudioPluginModel::GetModelFilePath(char*& path) const
{
    path = CopyText(ModelFilePath());
}

void CAudioPluginModel::GetSharedModelFilePath(char*& path) const
{
    path = CopyText(SharedModelFilePath());
}

std::unique_ptr<CSkinModel> CAudioPluginModel::NewModel() const
{
    System::CMessageLoopThread* loop = m_thread.GetInstance();
    return std::make_unique<CSkinModel>(loop->GetTimerSerializer(), loop, nullptr);
}

void CAudioPluginModel::LoadSharedModel(const char* path)
{
    m_sharedModelPath.Assign(path);
    auto& models = SharedModels();
    const auto found = models.find(path);
    if (found != models.end())
    {
        // The existing model is reused and its count raised; for example, a second instance on the
        // same path takes the count from 1 to 2.
        AddReference(*found->second);
        m_sharedModel = found->second->model.get();
    }
    else
    {
        auto* entry = new CSharedModelEntry();
        entry->model = NewModel();
        CoreUtilities::CMemMessageLog log;
        entry->model->SetMessageLog(&log);
        LoadModelFile(path, *entry->model, log);
        m_thread.GetInstance()->GetTimerSerializer()->ResetElapsed();
        entry->model->SetMessageLog(nullptr);
        // A failed load drops the only reference, which deletes the entry before it ever enters
        // the map, and m_sharedModel stays null.
        if (log.GetCountOfType(kErrorMessage) > 0)
        {
            DropReference(entry);
            m_sharedModelPath.Empty(true);
            return;
        }
        models.emplace(path, entry);
        m_sharedModel = entry->model.get();
    }
    m_sharedModel->GetStateChangedEvent().AddListener(&m_changedRelay);
    m_sharedModel->GetTrackedStateChangedEvent().AddListener(&m_stateChangedRelay);
}

void CAudioPluginModel::LoadModel(const char* path)
{
    m_model = NewModel();
    m_modelPath.Assign(path);
    CoreUtilities::CMemMessageLog log;
    m_model->SetMessageLog(&log);
    // The two relays serve as the commands that exposed plugin values notify, and the shared
    // model, when loaded, has its objects exposed in the own model.
    LoadPluginModel(path, *m_model, m_connections, log, &m_changedRelay, &m_stateChangedRelay, m_sharedModel);
    m_thread.GetInstance()->GetTimerSerializer()->ResetElapsed();
    if (log.GetCountOfType(kErrorMessage) > 0)
    {
        m_model.reset();
        m_modelPath.Empty(true);
        return;
    }
    m_model->GetTrackedStateChangedEvent().AddListener(&m_stateChangedRelay);
    m_model->GetStateChangedEvent().AddListener(&m_changedRelay);
    m_model->SetMessageLog(nullptr);
}

void CAudioPluginModel::UnloadModel()
{
    if (m_model)
    {
        m_model->GetStateChangedEvent().RemoveListener(&m_changedRelay);
        m_model->GetTrackedStateChangedEvent().RemoveListener(&m_stateChangedRelay);
        m_model.reset();
    }
    m_modelPath.Empty(true);
}

void CAudioPluginModel::UnloadSharedModel()
{
    if (m_sharedModel == nullptr)
        return;
    m_sharedModel->GetStateChangedEvent().RemoveListener(&m_changedRelay);
    m_sharedModel->GetTrackedStateChangedEvent().RemoveListener(&m_stateChangedRelay);
    m_sharedModel = nullptr;
    auto& models = SharedModels();
    const auto found = models.find(m_sharedModelPath.GetText());
    if (found != models.end())
    {
        CSharedModelEntry* entry = found->second;
        // The map entry is erased while this instance is the last user, before DropReference
        // deletes the entry, so the map never keeps a freed pointer; with a count of 3 the entry
        // stays and falls to 2.
        if (entry->count == 1)
            models.erase(found);
        DropReference(entry);
    }
    m_sharedModelPath.Empty(true);
}

const char* CAudioPluginModel::StateName() const
{
    const char* name = m_model->GetName();
    return name && *name != '\0' ? name : "model";
}

bool CAudioPluginModel::Serialize(Serialization::IWriteDataStream& stream) const
{
    // The stream is captured by reference, which holds because RunOnThread waits for the call.
    if (m_model)
        RunOnThread([this, &stream] { stream.WriteObject(StateName(), *m_model); });
    return true;
}

bool CAudioPluginModel::DeSerialize(const Serialization::IReadDataStream& stream)
{
    if (m_model)
        RunOnThread(
            [this, &stream]
            {
                // A missing or unreadable object is replaced by an empty data object, so the model
                // always receives a restore.
                if (!stream.ReadObject(StateName(), *m_model))
                {
                    const Serialization::CMemDataObject empty;
                    m_model->DeSerialize(empty);
                }
            });
    return true;
}

} // namespace Orvik::Audio::Plugin
