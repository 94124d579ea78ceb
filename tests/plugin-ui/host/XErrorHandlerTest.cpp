#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include "tests/plugin-ui/HostedPlugin.h"
#include "tests/support/DisplayTurn.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestInChild.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The X error handler is one for the whole process: a host that loads the plug-in library keeps seeing the
// errors of its own display while the library is loaded, and after it unloads the library, and the library's
// own errors never reach the host's handlers, whichever the host puts in place around its calls.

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

// ---- A host that traps the errors of a call

// The errors that reached the host's own handler.
std::atomic<int> g_trapHostErrors{0};

int TrapHostHandler(Display*, XErrorEvent*)
{
    g_trapHostErrors.fetch_add(1);
    return 0;
}

// The trap a host sets around a call, to learn of its errors.
int TrapCallHandler(Display*, XErrorEvent*)
{
    return 0;
}

// The host's whole run, in a process of its own: with a handler of its own or none (Xlib's default, which
// ends the process), it traps the errors of effEditOpen as hosts do (saves the handler in place, sets its
// trap, puts the saved one back after), the user clicks in the editor, and the host destroys its window
// under the open editor before closing it. The editor then opens again in a new window, and a request of
// the host's own fails. Each failing step ends the process with its own status.
[[noreturn]] void TrapErrorsAroundEditorOpens(bool ownHandler)
{
    if (ownHandler)
        XSetErrorHandler(&TrapHostHandler);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        std::_Exit(2);
    AEffect* effect = OpenBuiltEffect("ChorusStereo", &HostCallback);
    if (effect == nullptr)
        std::_Exit(3);
    const auto idleUntil = [effect](const std::function<bool()>& done) { return IdleUntil(effect, done); };
    for (const bool destroyUnderEditor : {true, false})
    {
        const Window host = Orvik::Testing::NewHostWindow(display, 40, 40, kSkinWidth, kSkinHeight);
        const XErrorHandler saved = XSetErrorHandler(&TrapCallHandler);
        const VstIntPtr opened = effect->dispatcher(effect, effEditOpen, 0, 0, AsParent(host), 0.0f);
        XSync(display, False);
        XSetErrorHandler(saved);
        if (opened != 1)
            std::_Exit(4);
        Window editor = 0;
        const auto shown = [&]
        {
            XWindowAttributes attributes{};
            editor = Orvik::Testing::FirstChildOf(display, host);
            return editor != 0 && Orvik::Testing::Viewable(display, editor, attributes);
        };
        if (!idleUntil(shown))
            std::_Exit(5);
        if (destroyUnderEditor)
        {
            // The click gives the editor the keyboard, and the library watches the host's windows from then.
            Orvik::Testing::MovePointerTo(display, editor, kSkinWidth / 2, 8);
            Orvik::Testing::PressLeftButton(display, true);
            Orvik::Testing::PressLeftButton(display, false);
            const auto focused = [&]
            {
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(display, &focus, &revert);
                return focus == editor;
            };
            if (!idleUntil(focused))
                std::_Exit(6);
            XDestroyWindow(display, host);
            XSync(display, False);
        }
        // The library's requests about the windows gone fail on its own connection, at the latest as the
        // editor closes.
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        if (!destroyUnderEditor)
            XDestroyWindow(display, host);
    }
    if (g_trapHostErrors.load() != 0)
        std::_Exit(7);
    if (ownHandler)
    {
        // A request of the host's own that fails: mapping a window that is gone.
        const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(display, gone);
        XMapWindow(display, gone);
        XSync(display, False);
        if (g_trapHostErrors.load() != 1)
            std::_Exit(8);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    std::exit(0);
}

TEST(XErrorTrapTest, AHostThatTrapsTheErrorsOfTheEditorsOpenSeesNoneOfTheLibrarysAndLives)
{
    if (const char* handler = std::getenv("ORVIK_X_ERROR_TRAP_HANDLER"))
        TrapErrorsAroundEditorOpens(std::strcmp(handler, "own") == 0);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    const bool xtest = Orvik::Testing::HasXTest(display);
    XCloseDisplay(display);
    if (!xtest)
        GTEST_SKIP() << "no XTest on this display";
    // A process of its own, which Xlib's default handler would end; it has the display's turn meanwhile.
    const Orvik::Testing::CDisplayTurn turn;
    for (const char* handler : {"default", "own"})
    {
        SCOPED_TRACE(std::string("the host's handler: ") + handler);
        // 1: Xlib's default handler ended the host on an error of the library's; 2: no display; 3: the
        // library did not load; 4 and 5: an editor did not open or show; 6: the click gave the editor no
        // keyboard; 7: an error of the library's reached the host's handler; 8: the host's own error did not
        // reach its handler once.
        Orvik::Testing::ExpectTestInChildEndsWell(
            "XErrorTrapTest.AHostThatTrapsTheErrorsOfTheEditorsOpenSeesNoneOfTheLibrarysAndLives",
            {std::string("ORVIK_X_ERROR_TRAP_HANDLER=") + handler}, 4 * kHangGuard);
    }
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
