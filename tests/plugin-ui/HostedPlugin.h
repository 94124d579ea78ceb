#pragma once

#include "platform/vst/AEffect.h"
// It includes gtest before Xlib, whose macros (None, Bool) gtest must not see.
#include "tests/support/DisplayTurn.h"
#include "tests/support/TemporaryFolder.h"

#include <dlfcn.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace Orvik::Audio::Plugin::Testing
{

// What a test that hosts the plug-in library on the display sets up first: a configuration folder of its own
// (the plug-in's settings and presets go there), the display, the turn on it among the suites that drive its
// pointer, and the library, loaded as a host loads it. A fixture derives from it beside its GoogleTest base.
class CHostedPlugin
{
protected:
    // Null when all is ready; otherwise why the test is skipped. A library that does not load leaves
    // m_library null, with the loader's message in m_loadError.
    const char* OpenHostedPlugin(const char* plugin, bool needsXTest)
    {
        setenv("XDG_CONFIG_HOME", m_folder.Path().c_str(), 1);
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr)
            return "no display";
        if (needsXTest && !Orvik::Testing::HasXTest(m_display))
            return "no XTest on this display";
        m_turn.emplace();
        const std::string path = std::string(ORVIK_PLUGIN_DIR) + "/" + plugin + ".so";
        m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_library == nullptr)
            m_loadError = dlerror();
        return nullptr;
    }

    // Unloads the library, then lets go of the display and the turn.
    void CloseHostedPlugin()
    {
        if (m_library != nullptr)
            dlclose(m_library);
        m_library = nullptr;
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        m_display = nullptr;
        m_turn.reset();
    }

    // A new instance of the plug-in, as a host makes one; null when the entry point is missing or refuses.
    AEffect* CreateEffect(audioMasterCallback callback) const
    {
        using MainEntry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<MainEntry>(dlsym(m_library, "VSTPluginMain"));
        return entry != nullptr ? entry(callback) : nullptr;
    }

    Orvik::Testing::CTemporaryFolder m_folder;
    Display* m_display = nullptr;
    void* m_library = nullptr;
    std::string m_loadError;
    std::optional<Orvik::Testing::CDisplayTurn> m_turn;
};

} // namespace Orvik::Audio::Plugin::Testing
