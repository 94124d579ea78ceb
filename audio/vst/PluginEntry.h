#pragma once

#include "audio/dsp/filter/Filter.h"
#include "audio/plugin/gui/PluginGUI.h"
#include "platform/vst/AEffect.h"

namespace OrvikExt::VSTPlugin
{

class CVSTPlug;

// The plug-in definition: six functions that the plug-in's main source file supplies and that the entry
// calls when the host asks for an effect.
bool IsPluginAvailable();
VstInt32 GetPluginUniqueID();
// A new filter and a new editor object (may be null), both owned by the caller.
Orvik::Audio::DSP::IFilter* CreatePluginFilter();
Orvik::Audio::Plugin::IPluginGUI* CreatePluginGUI();
// A static object that outlives every effect.
const Orvik::DataModel::Objects::IConstProductInfo* GetPluginProductInfo();
double GetPluginDefaultOutputRefreshRate();

// A new effect from the plug-in definition, or null.
CVSTPlug* CreatePluginInstance(audioMasterCallback audioMaster);

// A new effect over the filter, or null (without a filter, or when the host answers version 0; the filter and
// the GUI are then released). Takes ownership of the filter, the GUI and the initial values.
CVSTPlug* CreateVSTPlugin(audioMasterCallback audioMaster, VstInt32 uniqueID,
                          Orvik::Audio::DSP::IFilter* filter, Orvik::Audio::Plugin::IPluginGUI* gui,
                          Orvik::Audio::DSP::IConstParamsValues* initValues,
                          const Orvik::DataModel::Objects::IConstProductInfo* productInfo,
                          double defaultOutputRefreshRate);

} // namespace OrvikExt::VSTPlugin
