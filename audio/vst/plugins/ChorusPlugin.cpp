// The plug-in definition of the chorus: ChorusStereo runs two choruses side by side, ChorusMono one.
#include "audio/chorus/Chorus.h"
#include "audio/dsp/filter/StereoFromMonoFilter.h"
#include "audio/vst/PluginEntry.h"
#include "datamodel/descriptions/ProductInfo.h"
#include "plugin-ui/editor/AudioPluginSkinGUI.h"

namespace OrvikExt::VSTPlugin
{

namespace
{

#if ORVIK_CHORUS_STEREO
constexpr const char* kProductName = "Dovrel's Chorus (Stereo)";
// '1', 's', '6', '3', first character in the highest byte.
constexpr VstInt32 kUniqueID = 829634099;
#else
constexpr const char* kProductName = "Dovrel's Chorus (Mono)";
// '1', '1', '4', '8'.
constexpr VstInt32 kUniqueID = 825308216;
#endif

// Static so that GetPluginProductInfo can hand out its address for as long as the library is
// loaded; the build flag picks the product name and the unique ID together.
const Orvik::DataModel::Objects::CProductInfo
    s_productInfo(kProductName, "3.63", "Copyright (c) Dovrel Audio. All rights reserved.",
                  "https://www.dovrel-audio.example/");

} // namespace

bool IsPluginAvailable()
{
    // Always available: neither the build flag nor any runtime state is consulted.
    return true;
}

VstInt32 GetPluginUniqueID()
{
    return kUniqueID;
}

Orvik::Audio::DSP::IFilter* CreatePluginFilter()
{
#if ORVIK_CHORUS_STEREO
    // Each call returns a fresh heap object; the build flag chooses between the stereo wrapper
    // around CChorus and CChorus alone.
    return new Orvik::Audio::DSP::TStereoFromMonoFilter<PluginsFilters::CChorus>();
#else
    return new PluginsFilters::CChorus();
#endif
}

Orvik::Audio::Plugin::IPluginGUI* CreatePluginGUI()
{
    // A new skin GUI on each call, allocated the same way as the filter.
    return new Orvik::Audio::Plugin::CAudioPluginSkinGUI();
}

const Orvik::DataModel::Objects::IConstProductInfo* GetPluginProductInfo()
{
    return &s_productInfo;
}

double GetPluginDefaultOutputRefreshRate()
{
    return 20.0;
}

} // namespace OrvikExt::VSTPlugin
