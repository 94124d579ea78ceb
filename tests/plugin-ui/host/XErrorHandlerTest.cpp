#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include "tests/plugin-ui/HostedPlugin.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// The X error handler is one for the whole process: a host that loads the plug-in library keeps seeing the
// errors of its own display while the library is loaded, and after it unloads the library.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

int g_hostErrors = 0;
unsigned char g_lastErrorCode = 0;

int HostErrorHandler(Display*, XErrorEvent* error)
{
    ++g_hostErrors;
    g_lastErrorCode = error->error_code;
    return 0;
}

class XErrorHandlerTest : public ::testing::Test, protected CHostedPlugin
{
protected:
    void SetUp() override
    {
        if (const char* skip = OpenHostedPlugin("ChorusStereo", false))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        g_hostErrors = 0;
        g_lastErrorCode = 0;
    }

    void TearDown() override
    {
        if (m_previous != nullptr)
            XSetErrorHandler(m_previous);
        CloseHostedPlugin();
    }

    // A request of the host's own that fails: mapping a window that is gone.
    void FailARequest()
    {
        const Window gone =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(m_display, gone);
        XMapWindow(m_display, gone);
        XSync(m_display, False);
    }

    static std::string LibraryPath() { return std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo.so"; }

    XErrorHandler m_previous = nullptr;
};

TEST_F(XErrorHandlerTest, TheHostsErrorsReachItsHandlerWhileTheLibraryIsLoadedAndAfterTheHostUnloadsIt)
{
    m_previous = XSetErrorHandler(&HostErrorHandler);
    const Window host =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 40, 40, 300, 200, 0, 0, 0);
    XMapWindow(m_display, host);
    XSync(m_display, False);

    // The host's plug-in thread: it makes the effect and opens its editor on the library's own display,
    // which installs the library's handler; it closes them when told. A thread that used the library holds
    // it loaded until it ends, so it ends before the unload.
    std::mutex lock;
    std::condition_variable changed;
    bool opened = false;
    bool checked = false;
    std::thread plugins(
        [&]
        {
            AEffect* effect = CreateEffect(&HostCallback);
            if (effect != nullptr)
            {
                effect->dispatcher(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(host), 0.0f);
                IdleUntil(
                    effect, [&] { return HasChild(host); }, std::chrono::seconds(30));
            }
            {
                std::lock_guard guard(lock);
                opened = true;
            }
            changed.notify_all();
            std::unique_lock wait(lock);
            changed.wait(wait, [&] { return checked; });
            if (effect != nullptr)
            {
                effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
                effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
            }
        });
    {
        std::unique_lock wait(lock);
        changed.wait(wait, [&] { return opened; });
    }
    const bool editorShown = HasChild(host);
    FailARequest();
    const int whileLoaded = g_hostErrors;
    const unsigned char code = g_lastErrorCode;
    {
        std::lock_guard guard(lock);
        checked = true;
    }
    changed.notify_all();
    plugins.join();
    ASSERT_TRUE(editorShown);
    EXPECT_EQ(whileLoaded, 1) << "the library's handler passed the host's error on";
    EXPECT_EQ(code, BadWindow);

    XDestroyWindow(m_display, host);
    XSync(m_display, False);
    // The library stays loaded once its handler is in: another library's handler, or the host's, may
    // still pass errors on to it.
    dlclose(m_library);
    m_library = nullptr;
    void* kept = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(kept, nullptr) << "the library was unloaded with its error handler in place";
    if (kept != nullptr)
        dlclose(kept);
    FailARequest();
    EXPECT_EQ(g_hostErrors, 2);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
