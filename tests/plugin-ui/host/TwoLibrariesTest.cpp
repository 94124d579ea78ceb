#include "platform/vst/AEffect.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include "tests/plugin-ui/HostedPlugin.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestInChild.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// Both plug-in libraries loaded at once, as for a user with a mono and a stereo track: each installs its X
// error handler over the one it found, so the second one's passes foreign errors to the first one's. A host
// that unloads the first library (its last instance gone, its editor opened and closed on a worker that has
// ended) must still be able to take an X error on any display of its own.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

std::atomic<int> g_twoLibrariesHostErrors{0};

int TwoLibrariesHostHandler(Display*, XErrorEvent*)
{
    g_twoLibrariesHostErrors.fetch_add(1);
    return 0;
}

// On a worker thread that then ends: an instance of the library opens its editor in the host's window, the
// host waits until it shows, then closes the editor and the instance. False when the editor never showed.
bool OpenAndCloseAnEditor(void* library, Display* display, Window host)
{
    bool shown = false;
    std::thread worker(
        [&]
        {
            using MainEntry = AEffect* (*)(audioMasterCallback);
            auto entry = reinterpret_cast<MainEntry>(dlsym(library, "VSTPluginMain"));
            AEffect* effect = entry != nullptr ? entry(&HostCallback) : nullptr;
            if (effect == nullptr)
                return;
            effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
            effect->dispatcher(effect, effEditOpen, 0, 0, AsParent(host), 0.0f);
            const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
            while (!(shown = Orvik::Testing::FirstChildOf(display, host) != 0) &&
                   std::chrono::steady_clock::now() < deadline)
            {
                effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        });
    worker.join();
    return shown;
}

// The child's whole run; its exit status tells the parent what went wrong.
[[noreturn]] void UnloadTheFirstOfTwoLibraries()
{
    XSetErrorHandler(&TwoLibrariesHostHandler);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        std::_Exit(2);
    void* libraries[2] = {};
    const char* names[2] = {"ChorusMono", "ChorusStereo"};
    for (int i = 0; i < 2; ++i)
    {
        libraries[i] =
            dlopen((std::string(ORVIK_PLUGIN_DIR) + "/" + names[i] + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (libraries[i] == nullptr)
            std::_Exit(3);
    }
    for (int i = 0; i < 2; ++i)
    {
        const Window host = Orvik::Testing::NewHostWindow(display, 40 + 20 * i, 40, kSkinWidth, kSkinHeight);
        if (!OpenAndCloseAnEditor(libraries[i], display, host))
            std::_Exit(4);
        XDestroyWindow(display, host);
    }
    dlclose(libraries[0]);

    // A request of the host's own that fails: mapping a window that is gone.
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XMapWindow(display, gone);
    XSync(display, False);
    std::_Exit(g_twoLibrariesHostErrors.load() == 1 ? 0 : 5);
}

TEST(TwoLibrariesTest, AHostThatUnloadsOneOfTwoLoadedPluginLibrariesStillTakesItsXErrors)
{
    if (std::getenv("ORVIK_TWO_LIBRARIES_CHILD") != nullptr)
        UnloadTheFirstOfTwoLibraries();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    XCloseDisplay(display);

    // A process of its own: the crash this guards against would end the test program. Its windows are on the
    // display while it runs: it has the display's turn, held here for it.
    const Orvik::Testing::CDisplayTurn turn;
    Orvik::Testing::CTemporaryFolder folder;
    const Orvik::Testing::CChildEnd child = Orvik::Testing::RunTestInChild(
        "TwoLibrariesTest.AHostThatUnloadsOneOfTwoLoadedPluginLibrariesStillTakesItsXErrors",
        {"ORVIK_TWO_LIBRARIES_CHILD=1", "XDG_CONFIG_HOME=" + folder.Path()}, 2 * kHangGuard);
    ASSERT_TRUE(child.spawned);
    const int status = child.status;
    ASSERT_TRUE(child.ended) << "the host did not end";
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    // 2: no display; 3: a library did not load; 4: an editor did not show; 5: the host's error was not its
    // own.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
