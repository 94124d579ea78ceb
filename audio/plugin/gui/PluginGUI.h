#pragma once

#include "audio/dsp/filter/ProcessInfo.h"
#include "core/containers/Vector.h"
#include "core/events/EventProvider.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/descriptions/ProductInfo.h"
#include "datamodel/proxies/CurveFactory.h"
#include "datamodel/values/Bool.h"
#include "serialization/history/HistoryManager.h"
#include "serialization/streams/Serializable.h"

#include <cstdint>

namespace Orvik::Audio::Plugin
{

class IAudioPluginDataPath;
class IAudioPluginDefaultSettings;
class IAudioPluginModel;
class IMIDIController;
class IPreset;

using IInputParams =
    Containers::TIVector<DataModel::TICaptureObject<float, DataModel::Objects::IConstParamInfo>>;
using IOutputParams =
    Containers::TIVector<DataModel::TIConstCaptureObject<float, DataModel::Objects::IConstParamInfo>>;
using IOutputCurves = Containers::TIVector<DataModel::Objects::IConstCaptureCurveFactory>;
using IPresets = Containers::TIVector<IPreset>;

// What an effect instance hands its editor: pointers to the objects the editor shows and changes. The editor
// never owns what they point to; every pointer may be null.
class IPluginGUIConnections
{
public:
    virtual const DataModel::Objects::IConstProductInfo* GetProductInfo() const = 0;
    virtual const DSP::IProcessInfo* GetProcessInfo() const = 0;
    // Index 0 is "Bypass".
    virtual IInputParams* GetInputParams() const = 0;
    virtual IOutputParams* GetOutputParams() const = 0;
    virtual IOutputCurves* GetOutputCurves() const = 0;
    virtual IAudioPluginModel* GetPluginModel() const = 0;
    virtual Serialization::ISerializable* GetPluginState() const = 0;
    virtual Serialization::IHistoryManager* GetHistoryManager() const = 0;
    virtual IMIDIController* GetMIDIController() const = 0;
    virtual IAudioPluginDefaultSettings* GetDefaultSettings() const = 0;
    virtual DataModel::Objects::IBool* GetMIDIInputDefaultFlag() const = 0;
    virtual DataModel::Objects::IBool* GetMIDIOutputDefaultFlag() const = 0;
    virtual DataModel::Objects::IBool* GetAutomationOutputDefaultFlag() const = 0;
    virtual IPresets* GetPresets() const = 0;
    virtual const IAudioPluginDataPath* GetDataPath() const = 0;
    virtual ~IPluginGUIConnections() = default;
};

// The record of the fifteen connections, all null when constructed; its owner fills the fields.
struct CGUIConnections : public IPluginGUIConnections
{
    const DataModel::Objects::IConstProductInfo* GetProductInfo() const override { return productInfo; }
    const DSP::IProcessInfo* GetProcessInfo() const override { return processInfo; }
    IInputParams* GetInputParams() const override { return inputParams; }
    IOutputParams* GetOutputParams() const override { return outputParams; }
    IOutputCurves* GetOutputCurves() const override { return outputCurves; }
    IAudioPluginModel* GetPluginModel() const override { return pluginModel; }
    Serialization::ISerializable* GetPluginState() const override { return pluginState; }
    Serialization::IHistoryManager* GetHistoryManager() const override { return historyManager; }
    IMIDIController* GetMIDIController() const override { return midiController; }
    IAudioPluginDefaultSettings* GetDefaultSettings() const override { return defaultSettings; }
    DataModel::Objects::IBool* GetMIDIInputDefaultFlag() const override { return midiInputDefault; }
    DataModel::Objects::IBool* GetMIDIOutputDefaultFlag() const override { return midiOutputDefault; }
    DataModel::Objects::IBool* GetAutomationOutputDefaultFlag() const override
    {
        return automationOutputDefault;
    }
    IPresets* GetPresets() const override { return presets; }
    const IAudioPluginDataPath* GetDataPath() const override { return dataPath; }

    const DataModel::Objects::IConstProductInfo* productInfo = nullptr;
    const DSP::IProcessInfo* processInfo = nullptr;
    IInputParams* inputParams = nullptr;
    IOutputParams* outputParams = nullptr;
    IOutputCurves* outputCurves = nullptr;
    IAudioPluginModel* pluginModel = nullptr;
    Serialization::ISerializable* pluginState = nullptr;
    Serialization::IHistoryManager* historyManager = nullptr;
    IMIDIController* midiController = nullptr;
    IAudioPluginDefaultSettings* defaultSettings = nullptr;
    DataModel::Objects::IBool* midiInputDefault = nullptr;
    DataModel::Objects::IBool* midiOutputDefault = nullptr;
    DataModel::Objects::IBool* automationOutputDefault = nullptr;
    IPresets* presets = nullptr;
    const IAudioPluginDataPath* dataPath = nullptr;
};

// The plug-in's editor as the audio side sees it. Its state (the chosen skin and the window's own state) is
// part of the program state under "GUI".
class IPluginGUI : public virtual Serialization::ISerializable
{
public:
    virtual void OnIdle() = 0;
    // Null detaches: open windows close and the editor forgets every connection.
    virtual void SetConnections(const IPluginGUIConnections* connections) = 0;
    // The host's native view (an X11 window id on Linux, wrapped by the caller).
    virtual bool Open(void* parentView) = 0;
    virtual void Close() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void GetSize(int32_t& width, int32_t& height) = 0;
    // Fired on the user-interface thread after the editor's size changed.
    virtual Core::IEventProvider* GetSizeChangedEvent() = 0;
};

// The plug-in's model-language model as the internals drive it: connected to the editor's connections (which
// loads its model files) and saved and restored as the "model" item of the program state.
class IPluginModelConnection : public virtual Serialization::ISerializable
{
public:
    // Null disconnects and unloads.
    virtual void ConnectGUIConnections(const IPluginGUIConnections* connections) = 0;
    // The model as the editor sees it.
    virtual IAudioPluginModel* GetAudioPluginModel() = 0;
};

} // namespace Orvik::Audio::Plugin
