// A plug-in library whose entry answers no effect, as a plug-in does that cannot run in the host.

#include "platform/vst/PluginEntry.h"

AEffect* VSTPluginMain(audioMasterCallback /*audioMaster*/)
{
    return nullptr;
}
