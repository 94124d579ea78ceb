#pragma once

#include "audio/plugin/gui/PluginGUI.h"
#include "audio/plugin/model/PluginObjectsExposure.h"
#include "core/events/Command.h"
#include "core/events/MTEventProvider.h"
#include "core/memory/SingletonInstance.h"
#include "core/strings/CharString.h"
#include "core/threads/CriticalSection.h"
#include "core/threads/MessageLoopThread.h"
#include "skin/language/model/SkinModel.h"

#include <memory>

namespace Orvik::Audio::Plugin
{

// An effect instance's model-language models as the editor sees them: the instance's own model and the model
// shared by all instances that load the same shared model file. Both live on the process-wide model thread.
class IAudioPluginModel
{
public:
    // Null while not loaded.
    virtual const SkinEngine::ISkinModel* GetModel() const = 0;
    virtual SkinEngine::ISkinModel* GetModel() = 0;
    virtual const SkinEngine::ISkinModel* GetSharedModel() const = 0;
    virtual SkinEngine::ISkinModel* GetSharedModel() = 0;
    // Fired on the model thread when a persistent object of either model changes.
    virtual Core::IEventProvider* GetModelChangedEvent() = 0;
    // Fired on the model thread when a persistent object registered with tracking changes.
    virtual Core::IEventProvider* GetModelStateChangedEvent() = 0;
    virtual ~IAudioPluginModel() = default;
};

// The model of one effect instance: "model.model" of the data folder loaded into a skin model in which the
// plug-in's parameters, outputs and MIDI settings are exposed, plus "shared.model" loaded once per process
// and path and shared with every instance that names the same path. Its state (the own model's persistent
// objects) is the "model" item of the program state.
//
// Threads: every load, unload, save and restore runs on one message-loop thread of the process, created with
// the first model that needs it and destroyed with the last, while the caller waits; the models' timers tick
// there too. The caller must therefore not be that thread's own tick work. A file that is missing or loads
// with an error leaves its model absent, silently. The connected objects must outlive the connection.
class CAudioPluginModel : public virtual IAudioPluginModel, public virtual IPluginModelConnection
{
public:
    CAudioPluginModel() = default;
    ~CAudioPluginModel() override;

    CAudioPluginModel(const CAudioPluginModel&) = delete;
    CAudioPluginModel& operator=(const CAudioPluginModel&) = delete;

    const SkinEngine::ISkinModel* GetModel() const override { return m_model.get(); }
    SkinEngine::ISkinModel* GetModel() override { return m_model.get(); }
    const SkinEngine::ISkinModel* GetSharedModel() const override { return m_sharedModel; }
    SkinEngine::ISkinModel* GetSharedModel() override { return m_sharedModel; }
    Core::IEventProvider* GetModelChangedEvent() override { return &m_modelChanged; }
    Core::IEventProvider* GetModelStateChangedEvent() override { return &m_modelStateChanged; }

    // Copies the connections, loads the shared model when none is loaded yet, then reloads the own model.
    // Null forgets the connections and unloads both.
    void ConnectGUIConnections(const IPluginGUIConnections* connections) override;
    IAudioPluginModel* GetAudioPluginModel() override { return this; }

    // Writes the own model's state as an object named after the model ("model" when it has no name);
    // nothing without a model. Always true.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads that object into the own model; a missing or unreadable one applies an empty state. Always true.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // New copies (array new, freed by the caller) of the data folder's model file paths; empty without a
    // data path.
    void GetModelFilePath(char*& path) const;
    void GetSharedModelFilePath(char*& path) const;

private:
    using ModelThread = Core::TSingletonInstance<System::CMessageLoopThread, System::CCriticalSection>;

    // Runs the call on the model thread and waits for it.
    template <class Call> void RunOnThread(Call call) const;
    const char* ModelFilePath() const;
    const char* SharedModelFilePath() const;
    std::unique_ptr<SkinEngine::CSkinModel> NewModel() const;

    void LoadSharedModel(const char* path);
    void LoadModel(const char* path);
    void UnloadModel();
    void UnloadSharedModel();
    const char* StateName() const;

    void NotifyModelChanged() { m_modelChanged.Notify(); }
    void NotifyModelStateChanged() { m_modelStateChanged.Notify(); }

    // Declared first: the thread reference goes last, after the models are gone.
    mutable ModelThread m_thread;
    std::unique_ptr<SkinEngine::CSkinModel> m_model;
    SkinEngine::CSkinModel* m_sharedModel = nullptr;
    CGUIConnections m_connections;
    Core::CCharString m_modelPath;
    Core::CCharString m_sharedModelPath;
    System::CMTEventProvider m_modelChanged;
    System::CMTEventProvider m_modelStateChanged;
    Core::TCommand<CAudioPluginModel> m_changedRelay{this, &CAudioPluginModel::NotifyModelChanged};
    Core::TCommand<CAudioPluginModel> m_stateChangedRelay{this, &CAudioPluginModel::NotifyModelStateChanged};
};

} // namespace Orvik::Audio::Plugin
