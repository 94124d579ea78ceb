// The library's entry: the host's way in to the plug-in definition. Linked into each plug-in library, which
// exports nothing else.
#include "audio/vst/PluginEntry.h"
#include "audio/vst/VSTPlug.h"
#include "platform/vst/PluginEntry.h"

namespace OrvikExt::VSTPlugin
{

CVSTPlug* CreatePluginInstance(audioMasterCallback audioMaster)
{
    if (!IsPluginAvailable())
        return nullptr;
    const VstInt32 uniqueID = GetPluginUniqueID();
    Orvik::Audio::DSP::IFilter* filter = CreatePluginFilter();
    Orvik::Audio::Plugin::IPluginGUI* gui = CreatePluginGUI();
    const Orvik::DataModel::Objects::IConstProductInfo* productInfo = GetPluginProductInfo();
    return CreateVSTPlugin(audioMaster, uniqueID, filter, gui, nullptr, productInfo,
                           GetPluginDefaultOutputRefreshRate());
}

} // namespace OrvikExt::VSTPlugin

AEffect* VSTPluginMain(audioMasterCallback audioMaster)
{
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    OrvikExt::VSTPlugin::CVSTPlug* effect = OrvikExt::VSTPlugin::CreatePluginInstance(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
}
