#pragma once

#include "platform/vst/AEffect.h"
// It includes gtest before Xlib, whose macros (None, Bool) gtest must not see.
#include "tests/support/DisplayTurn.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/X11Windows.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{

// How long a wait for what the editor shows may take before the test calls it a hang: every wait ends as soon
// as its condition holds, so only a real hang meets it, however busy the machine.
inline constexpr std::chrono::seconds kHangGuard{30};
// The factory skin's size: the editor's, and the host windows made for it.
inline constexpr int kSkinWidth = 652;
inline constexpr int kSkinHeight = 240;
// Places in the factory skin, in the editor's pixels: the Gain knob and the menu button.
inline constexpr int kGainKnobX = 60;
inline constexpr int kGainKnobY = 147;
inline constexpr int kMenuButtonX = 621;
inline constexpr int kMenuButtonY = 24;
// The Depth, Rate and Phase knobs, on the Gain knob's row; the Undo and Redo buttons (30 x 30), on the menu
// button's.
inline constexpr int kDepthKnobX = 376;
inline constexpr int kRateKnobX = 448;
inline constexpr int kPhaseKnobX = 520;
inline constexpr int kUndoButtonX = 383;
inline constexpr int kRedoButtonX = 423;
inline constexpr int kUndoRedoY = kMenuButtonY;
// The middle of "Preset Settings..." in the editor's menu, from the menu's top-left corner, and the title of
// the dialog it opens.
inline constexpr int kPresetSettingsX = 30;
inline constexpr int kPresetSettingsY = 157;
inline constexpr const char* kPresetSettingsTitle = "Current Preset Settings";
// Host indices of "Gain" (after "Bypass"), "Depth", "Rate" and "Phase".
inline constexpr VstInt32 kGain = 1;
inline constexpr VstInt32 kDepth = 5;
inline constexpr VstInt32 kRate = 6;
inline constexpr VstInt32 kPhase = 7;
// The stereo and mono plug-ins' display names: the titles of their alerts, the classes of their windows.
inline constexpr const char* kPluginName = "Dovrel's Chorus (Stereo)";
inline constexpr const char* kMonoPluginName = "Dovrel's Chorus (Mono)";
// A window the editor's menu opens, chosen by keys from the menu's top with the global skin in use and
// nothing to undo (the factory presets, the preset's skin, Load Preset, Save Preset, Preset Settings; Up
// selects the last entry, About): the arrow pressed so many times, then Return. Its title begins so.
struct SMenuWindow
{
    const char* what;
    const char* title;
    KeySym arrow;
    int presses;
};
inline constexpr SMenuWindow kAboutBox{"About box", kPluginName, XK_Up, 1};
inline constexpr SMenuWindow kLoadPanel{"file panel", "Load Preset", XK_Down, 3};
inline constexpr SMenuWindow kSettingsDialog{"settings dialog", kPresetSettingsTitle, XK_Down, 5};

// A host that answers only the question of its version.
inline VstIntPtr HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// A host's X window as the parent view effEditOpen takes.
inline void* AsParent(Window window)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

// The built plug-in library `plugin` (as ChorusStereo) loaded and its effect made with the callback and
// opened, as the host of a child process does; null where the library or its effect did not come. The library
// stays loaded for the rest of the process.
inline AEffect* OpenBuiltEffect(const std::string& plugin, audioMasterCallback callback)
{
    void* library =
        dlopen((std::string(ORVIK_PLUGIN_DIR) + "/" + plugin + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = library != nullptr
                     ? reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"))
                     : nullptr;
    AEffect* effect = entry != nullptr ? entry(callback) : nullptr;
    if (effect != nullptr)
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    return effect;
}

// A host that idles the open editor from the calling thread (its GUI thread) until the condition holds (true)
// or the hang guard is met (false).
inline bool IdleUntil(AEffect* effect, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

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
        // The library passes errors of the host's display on to the host's handler. The handler stays for the
        // process's life, as a real host's does: the library stays loaded after dlclose once a host thread
        // called it, and takes its windows down only as the process ends, when errors about windows that went
        // with the host's may still come; Xlib's default handler would end the process with a failure then.
        XSetErrorHandler(&Orvik::Testing::IgnoreXError);
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr)
            return "no display";
        if (needsXTest && !Orvik::Testing::HasXTest(m_display))
            return "no XTest on this display";
        m_turn.emplace();
        const std::string path = std::string(ORVIK_PLUGIN_DIR) + "/" + plugin + ".so";
        if (void* held = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD))
        {
            m_loadedBefore = true;
            dlclose(held);
        }
        m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_library == nullptr)
            m_loadError = dlerror();
        return nullptr;
    }

    // Destroys the host windows made, unloads the library, then lets go of the display and the turn.
    void CloseHostedPlugin()
    {
        for (Window window : m_windows)
            XDestroyWindow(m_display, window);
        m_windows.clear();
        if (m_library != nullptr)
            dlclose(m_library);
        m_library = nullptr;
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        m_display = nullptr;
        m_turn.reset();
    }

    // Runs the current test again, alone, in a new process of this program, where the library is loaded
    // afresh; the display's turn is the new process's meanwhile, and its output joins this one's. Its exit
    // status: 0 when the test passed there.
    int RunInNewProcess()
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        char* arguments[] = {self.data(), filter.data(), nullptr};
        // A report file named for this process would be written over by the new one.
        std::vector<char*> environment;
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp(*variable, "GTEST_OUTPUT=", 13) != 0)
                environment.push_back(*variable);
        environment.push_back(nullptr);
        std::fflush(stdout);
        std::fflush(stderr);
        m_turn.reset();
        pid_t child = 0;
        int status = -1;
        if (posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environment.data()) == 0)
            while (waitpid(child, &status, 0) < 0 && errno == EINTR)
            {
            }
        m_turn.emplace();
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A new instance of the plug-in, as a host makes one; null when the entry point is missing or refuses.
    AEffect* CreateEffect(audioMasterCallback callback) const
    {
        using MainEntry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<MainEntry>(dlsym(m_library, "VSTPluginMain"));
        return entry != nullptr ? entry(callback) : nullptr;
    }

    // Idles the editor as a host does, a pass every `step`, until the condition holds (true) or the time is
    // up (false).
    static bool IdleUntil(AEffect* effect, const std::function<bool()>& done,
                          std::chrono::milliseconds limit = kHangGuard,
                          std::chrono::milliseconds step = std::chrono::milliseconds(5))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
            std::this_thread::sleep_for(step);
        }
        return true;
    }

    // A host's window for an editor of the factory skin at that place, shown; CloseHostedPlugin destroys it.
    Window NewHostWindow(int x, int y)
    {
        // What the editor shows is read from the screen: off its edge there is nothing to read. (xvfb-run's
        // own screen is 640x480; the test scripts give theirs 1920x1080.)
        const int screenWidth = DisplayWidth(m_display, DefaultScreen(m_display));
        const int screenHeight = DisplayHeight(m_display, DefaultScreen(m_display));
        EXPECT_TRUE(x + kSkinWidth <= screenWidth && y + kSkinHeight <= screenHeight)
            << "a host's window at " << x << "," << y << " does not fit on the " << screenWidth << "x"
            << screenHeight << " screen";
        const Window window = Orvik::Testing::NewHostWindow(m_display, x, y, kSkinWidth, kSkinHeight);
        m_windows.push_back(window);
        return window;
    }

    // True once the editor has put its window into the host's.
    bool HasChild(Window host) const { return Orvik::Testing::FirstChildOf(m_display, host) != 0; }

    Orvik::Testing::CTemporaryFolder m_folder;
    // Whether an earlier test of this process had loaded the library already. It then stays loaded (the
    // threads that called into it keep thread-local data of its own), with the global settings it read at
    // its first use, from that test's configuration folder: a test that needs to set them up runs in a
    // process of its own (RunInNewProcess).
    bool m_loadedBefore = false;
    Display* m_display = nullptr;
    std::vector<Window> m_windows; // the host's windows made so far
    void* m_library = nullptr;
    std::string m_loadError;
    std::optional<Orvik::Testing::CDisplayTurn> m_turn;
};

} // namespace Orvik::Audio::Plugin::Testing
