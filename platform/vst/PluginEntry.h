#pragma once

// The entry a VST 2.4 plug-in library exports: the host loads the library, looks this symbol up by its plain
// name and calls it with its callback; it answers the new effect's record, or null when no effect could be
// made. A plug-in defines it once; everything else in the library stays hidden (see VstPlugin.cmake).

#include "platform/vst/AEffect.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster);
