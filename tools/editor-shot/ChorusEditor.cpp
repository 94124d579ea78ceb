/*
 * Builds a Bypass switch followed by the chorus filter's own input parameters, all at their
 * defaults, and gathers the folder paths, settings, parameters and history into one
 * CGUIConnections.
 */
#include "tools/editor-shot/ChorusEditor.h"

#include "audio/chorus/Chorus.h"
#include "datamodel/converters/EnumToText.h"

namespace Orvik::Audio::Plugin
{

CChorusInputParams::CChorusInputParams()
{
    using namespace DataModel::Objects;
    m_params[0].CopyFrom(CParamInfo(kParamTypeBool, "Bypass", "", "", new CEnumToText("Off;On", 0), 0.0f, 1.0f,
                                    0.0f, 1));
    const PluginsFilters::CChorus chorus;
    const auto& infos = chorus.GetInputParamsInfo();
    // i + 1 < GetCount() keeps slot 0 for Bypass and copies at most eight infos.
    for (int i = 0; i < infos.GetCount() && i + 1 < GetCount(); ++i)
        m_params[static_cast<size_t>(i) + 1].CopyFrom(infos.GetConstItem(i));
    // Values are set only after every info is copied.
    for (CCaptureParam& param : m_params)
        param.SetValue(param.GetDefault());
}

CChorusEditorConnections::CChorusEditorConnections(const char* dataFolder, const char* preferencesFolder)
    : paths(dataFolder, preferencesFolder), settings(&paths)
{
    connections.defaultSettings = &settings;
    connections.dataPath = &paths;
    connections.inputParams = &params;
    connections.historyManager = &history;
}

} // namespace Orvik::Audio::Plugin
