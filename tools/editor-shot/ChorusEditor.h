#pragma once

#include "audio/plugin/config/AudioPluginDataPath.h"
#include "audio/plugin/config/AudioPluginDefaultSettings.h"
#include "audio/plugin/gui/PluginGUI.h"
#include "core/events/EventProvider.h"
#include "datamodel/capture/CaptureParam.h"

#include <array>

namespace Orvik::Audio::Plugin
{

// What a chorus plug-in hands its editor as input parameters: "Bypass", then the chorus's eight, each with
// its real description and at its default value. For running the editor outside a host (the picture of the
// factory skin, tests, benchmarks).
class CChorusInputParams : public IInputParams
{
public:
    CChorusInputParams();
    CChorusInputParams(const CChorusInputParams&) = delete;
    CChorusInputParams& operator=(const CChorusInputParams&) = delete;

    int GetCount() const override { return static_cast<int>(m_params.size()); }
    const DataModel::TICaptureObject<float, DataModel::Objects::IConstParamInfo>&
    GetConstItem(int index) const override
    {
        return m_params[static_cast<size_t>(index)];
    }
    DataModel::TICaptureObject<float, DataModel::Objects::IConstParamInfo>& GetItem(int index) override
    {
        return m_params[static_cast<size_t>(index)];
    }

private:
    std::array<DataModel::Objects::CCaptureParam, 9> m_params;
};

// File paths below a given data folder, with the global preferences in a given folder.
class CFolderFilePaths : public CAudioPluginFilePathsBase
{
public:
    CFolderFilePaths(const char* dataFolder, const char* preferencesFolder)
    {
        SetPaths(dataFolder, preferencesFolder);
    }
};

// A history manager with nothing to undo that counts the checkpoints and refreshes asked of it: enough for the
// editor to offer the "Undo" and "Redo" actions that a skin binds.
class CCountingHistory : public Serialization::IHistoryManager
{
public:
    bool CanRedo() const override { return false; }
    bool CanUndo() const override { return false; }
    void Redo() override {}
    void Undo() override {}
    void SaveState() override { ++checkpoints; }
    void UpdateCurrentState() override { ++updates; }
    void Clear() override {}
    Core::IEventProvider* GetRedoChangedEvent() override { return &m_redo; }
    Core::IEventProvider* GetUndoChangedEvent() override { return &m_undo; }

    int checkpoints = 0;
    int updates = 0;

private:
    Core::CEventProvider m_redo;
    Core::CEventProvider m_undo;
};

// What an editor outside a host connects to: the files below a data folder with the global preferences in
// another folder, the global settings over them, the chorus's parameters and a counting history.
struct CChorusEditorConnections
{
    CChorusEditorConnections(const char* dataFolder, const char* preferencesFolder);
    CChorusEditorConnections(const CChorusEditorConnections&) = delete;
    CChorusEditorConnections& operator=(const CChorusEditorConnections&) = delete;

    CFolderFilePaths paths;
    CAudioPluginDefaultSettings settings;
    CChorusInputParams params;
    CCountingHistory history;
    CGUIConnections connections;
};

} // namespace Orvik::Audio::Plugin
