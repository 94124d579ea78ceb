/*
 * Builds a VST effect around a filter, releasing the passed objects when the effect cannot be
 * made, and gives it an editor when a GUI came with it.
 */
#include "audio/vst/PluginEntry.h"
#include "audio/vst/VSTPlug.h"
#include "audio/vst/VSTPlugEditor.h"

namespace OrvikExt::VSTPlugin
{

CVSTPlug* CreateVSTPlugin(audioMasterCallback audioMaster, VstInt32 uniqueID,
                          Orvik::Audio::DSP::IFilter* filter, Orvik::Audio::Plugin::IPluginGUI* gui,
                          Orvik::Audio::DSP::IConstParamsValues* initValues,
                          const Orvik::DataModel::Objects::IConstProductInfo* productInfo,
                          double defaultOutputRefreshRate)
{
    if (!filter)
    {
        delete gui;
        delete initValues;
        return nullptr;
    }
    // A missing callback or a host answering version 0 refuses the effect; the filter is released
    // too.
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
    {
        delete filter;
        delete gui;
        delete initValues;
        return nullptr;
    }
    filter->Init(initValues, true, 44100.0);
    auto* effect = new CVSTPlug(audioMaster, filter, initValues, gui, productInfo, defaultOutputRefreshRate);
    effect->setUniqueID(uniqueID);
    if (!gui)
        return effect;
    // The editor is set before the GUI takes the effect's connections.
    effect->setEditor(new VSTPlugEditor(effect, gui));
    gui->SetConnections(&effect->GetInternals().GetGUIConnections());
    return effect;
}

} // namespace OrvikExt::VSTPlugin
