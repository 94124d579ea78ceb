#include "platform/vst/AEffect.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/OwnXServer.h"
#include "tests/support/DisplayTurn.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The built stereo plug-in driven as a host drives it: one thread of the host opens, idles and closes the
// editors, another asks for the state, while the editor shows its menu or a modal dialog. The host is never
// held up by them, other editors go on, and closing the editor ends them. Needs a display with XTest (Xvfb in
// the test runs); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// The About box's title (the plug-in's name, as every alert's); Up in the freshly opened menu selects its
// last entry, About.
constexpr const char* kAboutTitlePrefix = kPluginName;

// What the plug-in asked of the host on behalf of an editor, and on which thread.
struct HostCall
{
    AEffect* effect;
    VstInt32 opcode;
    float value;
    std::thread::id thread;
};
std::mutex s_callsLock;
std::vector<HostCall> s_calls;

VstIntPtr RecordingHostCallback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void*, float opt)
{
    switch (opcode)
    {
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterSizeWindow:
    case audioMasterUpdateDisplay:
    {
        std::lock_guard<std::mutex> guard(s_callsLock);
        s_calls.push_back({effect, opcode, opt, std::this_thread::get_id()});
        return 1;
    }
    case audioMasterVersion:
        return 2400;
    default:
        return 0;
    }
}

std::vector<HostCall> HostCalls()
{
    std::lock_guard<std::mutex> guard(s_callsLock);
    return s_calls;
}

using MainEntry = AEffect* (*)(audioMasterCallback);

enum class Nested
{
    Menu,
    Dialog,
    Alert,
};

const char* NameOf(Nested nested)
{
    return nested == Nested::Menu ? "menu" : nested == Nested::Dialog ? "dialog" : "alert";
}

class HostThreadTest : public ::testing::Test, protected CHostedPlugin
{
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> guard(s_callsLock);
            s_calls.clear();
        }
        if (const char* skip = OpenHostedPlugin("ChorusStereo", true))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_host.emplace();
    }
    void TearDown() override
    {
        m_host.reset();
        CloseHostedPlugin();
    }

    AEffect* NewEffect() { return CreateEffect(&RecordingHostCallback); }

    void PointerTo(Window window, int x, int y) { Orvik::Testing::MovePointerTo(m_display, window, x, y); }
    void Click(Window window, int x, int y)
    {
        PointerTo(window, x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Orvik::Testing::PressLeftButton(m_display, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Orvik::Testing::PressLeftButton(m_display, false);
    }

    // The window the editor put in the host's window.
    Window ChildOf(Window host) { return Orvik::Testing::FirstChildOf(m_display, host); }
    // The editor's picture in the host's window: the pixels of the window it put there.
    std::vector<unsigned long> Shown(Window host)
    {
        return Orvik::Testing::ShownPixels(m_display, ChildOf(host));
    }

    // The menu on the screen, made by no one here.
    Window MenuWindow() { return Orvik::Testing::ShownMenuWindow(m_display, m_windows); }
    // The shown top-level window with the title (or, with `prefix`, a title that begins with it).
    Window TitledWindow(const char* title, bool prefix = false)
    {
        return Orvik::Testing::ShownTitledWindow(m_display, title, prefix);
    }

    void Key(KeySym sym)
    {
        const KeyCode code = XKeysymToKeycode(m_display, sym);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
    }

    // Opens the editor's menu, and from it the preset settings dialog or the About box when asked.
    void OpenNested(Window host, Nested nested)
    {
        Click(host, kMenuButtonX, kMenuButtonY);
        Window menu = 0;
        ASSERT_TRUE(WaitFor([&] { return (menu = MenuWindow()) != 0; })) << "no menu showed";
        if (nested == Nested::Menu)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (nested == Nested::Alert)
        {
            Key(XK_Up);
            Key(XK_Return);
            ASSERT_TRUE(WaitFor([&] { return TitledWindow(kAboutTitlePrefix, true) != 0; }))
                << "no alert showed";
            return;
        }
        Click(menu, kPresetSettingsX, kPresetSettingsY);
        ASSERT_TRUE(WaitFor([&] { return TitledWindow(kPresetSettingsTitle) != 0; })) << "no dialog showed";
    }
    bool NestedShown(Nested nested)
    {
        switch (nested)
        {
        case Nested::Menu:
            return MenuWindow() != 0;
        case Nested::Dialog:
            return TitledWindow(kPresetSettingsTitle) != 0;
        case Nested::Alert:
            return TitledWindow(kAboutTitlePrefix, true) != 0;
        }
        return false;
    }

    void ExpectEditorRequestsOnTheHostsEditorThread()
    {
        for (const HostCall& call : HostCalls())
            EXPECT_EQ(call.thread, m_host->Id()) << "opcode " << call.opcode << " came on another thread";
    }

    std::optional<CHostThread> m_host;
};

// With the menu, the settings dialog or an alert up: the host's idle calls come back and its other thread
// gets the state while it is still up, another editor goes on drawing (and, beside a dialog, takes a drag),
// and closing the editor returns and ends the menu or dialog as cancelled, no one having answered it. What
// the editors asked of the host arrived on the host's editor thread.
TEST_F(HostThreadTest, NoMenuDialogOrAlertHoldsTheHostUp)
{
    for (Nested nested : {Nested::Menu, Nested::Dialog, Nested::Alert})
    {
        SCOPED_TRACE(NameOf(nested));
        AEffect* first = NewEffect();
        AEffect* second = NewEffect();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // Read before the editors run: from now on the editors' thread writes the values.
        const float secondGain = second->getParameter(second, kGain);
        const Window firstHost = NewHostWindow(20, 20);
        const Window secondHost = NewHostWindow(20, 20 + kSkinHeight + 300);
        m_host->Dispatch(first, effEditOpen, AsParent(firstHost));
        m_host->Dispatch(second, effEditOpen, AsParent(secondHost));
        ASSERT_TRUE(WaitFor([&] { return !Shown(firstHost).empty() && !Shown(secondHost).empty(); }));
        const std::string before = ProgramChunk(first);
        ASSERT_NE(before.find("<useDefault>"), std::string::npos) << before;

        OpenNested(firstHost, nested);
        if (HasFatalFailure())
            return;
        const int idled = m_host->IdleCalls();
        EXPECT_TRUE(WaitFor([&] { return m_host->IdleCalls() >= idled + 20; })) << "the idle calls stopped";
        EXPECT_TRUE(NestedShown(nested)) << "it went while the host idled the editor";

        std::future<std::string> state =
            std::async(std::launch::async, [first] { return ProgramChunk(first); });
        const bool answered = state.wait_for(kHangGuard) == std::future_status::ready;
        EXPECT_TRUE(answered) << "the state waited for it";
        EXPECT_TRUE(NestedShown(nested)) << "it went while the host asked for the state";
        if (answered)
        {
            EXPECT_EQ(state.get(), before);
        }

        // The other editor draws again what the screen lost; beside a dialog it also takes a drag (a menu
        // has the pointer to itself).
        const std::vector<unsigned long> picture = Shown(secondHost);
        XClearArea(m_display, ChildOf(secondHost), 0, 0, 0, 0, True);
        XSync(m_display, False);
        EXPECT_TRUE(WaitFor([&] { return Shown(secondHost) == picture; }))
            << "the other editor did not redraw";
        if (nested == Nested::Dialog)
        {
            const std::vector<unsigned long> dragged = Shown(secondHost);
            PointerTo(secondHost, kGainKnobX, kGainKnobY);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            Orvik::Testing::PressLeftButton(m_display, true);
            for (int step = 1; step <= 8; ++step)
            {
                PointerTo(secondHost, kGainKnobX, kGainKnobY + 5 * step);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            Orvik::Testing::PressLeftButton(m_display, false);
            // The gesture reaches the host, the value lower than before.
            float automated = secondGain;
            EXPECT_TRUE(WaitFor(
                [&]
                {
                    bool ended = false;
                    for (const HostCall& call : HostCalls())
                    {
                        if (call.effect == second && call.opcode == audioMasterAutomate)
                            automated = call.value;
                        ended = ended || (call.effect == second && call.opcode == audioMasterEndEdit);
                    }
                    return ended;
                }));
            EXPECT_LT(automated, secondGain - 0.05f);
            EXPECT_TRUE(WaitFor([&] { return Shown(secondHost) != dragged; }));
        }
        if (nested == Nested::Dialog)
        {
            // The dialog holds back its own editor's input: its menu does not open over it.
            Click(firstHost, kMenuButtonX, kMenuButtonY);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(MenuWindow(), 0u) << "the editor's menu opened over its own dialog";
        }
        EXPECT_TRUE(NestedShown(nested)) << "it went before the editor closed";

        std::future<void> closed =
            std::async(std::launch::async, [&] { m_host->Dispatch(first, effEditClose); });
        EXPECT_EQ(closed.wait_for(kHangGuard), std::future_status::ready) << "closing waited for it";
        closed.get();
        if (state.valid())
            state.get();
        EXPECT_TRUE(WaitFor([&] { return !NestedShown(nested); })) << "left on the screen";
        // A cancelled dialog changed nothing.
        EXPECT_EQ(ProgramChunk(first), before);

        m_host->Dispatch(second, effEditClose);
        first->dispatcher(first, effClose, 0, 0, nullptr, 0.0f);
        second->dispatcher(second, effClose, 0, 0, nullptr, 0.0f);
    }
    std::vector<HostCall> calls = HostCalls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const HostCall& call) { return call.opcode == audioMasterEndEdit; }))
        << "the drag made no gesture";
    ExpectEditorRequestsOnTheHostsEditorThread();
}

// Closing the editor (or the whole effect) while its menu, dialog or alert is up, again and again: each ends
// as cancelled and the editor goes cleanly, leaving nothing on the screen.
TEST_F(HostThreadTest, ClosingWhileAMenuDialogOrAlertIsUpEndsItEveryTime)
{
    const char* asked = std::getenv("ORVIK_HOST_CLOSE_CYCLES");
    const int cycles = asked != nullptr ? std::max(1, std::atoi(asked)) : 6;
    const Window host = NewHostWindow(20, 20);
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        SCOPED_TRACE(cycle);
        const Nested nested = cycle % 3 == 0 ? Nested::Menu : cycle % 3 == 1 ? Nested::Dialog : Nested::Alert;
        // Every other pair of cycles the host ends the effect with its editor still open.
        const VstInt32 closing = cycle % 4 < 2 ? effEditClose : effClose;
        AEffect* effect = NewEffect();
        ASSERT_NE(effect, nullptr);
        m_host->Dispatch(effect, effEditOpen, AsParent(host));
        ASSERT_TRUE(WaitFor([&] { return !Shown(host).empty(); }));
        OpenNested(host, nested);
        if (HasFatalFailure())
            return;
        m_host->Dispatch(effect, closing);
        EXPECT_TRUE(WaitFor([&] { return !NestedShown(nested); })) << "left on the screen";
        if (closing == effEditClose)
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    ExpectEditorRequestsOnTheHostsEditorThread();
}

// Opening and closing the editor again and again from the host's editor thread: each open returns with the
// editor drawn, and the library's thread starts and ends with it every time (run it long under a leak
// checker with ORVIK_HOST_OPEN_CYCLES).
TEST_F(HostThreadTest, EveryOpenReturnsWithTheEditorDrawn)
{
    const char* asked = std::getenv("ORVIK_HOST_OPEN_CYCLES");
    const int cycles = asked != nullptr ? std::max(1, std::atoi(asked)) : 20;
    const Window host = NewHostWindow(20, 20);
    AEffect* effect = NewEffect();
    ASSERT_NE(effect, nullptr);
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        m_host->Dispatch(effect, effEditOpen, AsParent(host));
        XSync(m_display, False);
        ASSERT_FALSE(Shown(host).empty()) << "cycle " << cycle << ": not drawn when the open returned";
        m_host->Dispatch(effect, effEditClose);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    ExpectEditorRequestsOnTheHostsEditorThread();
}

// The settings dialog opens fully visible on a screen smaller than the usual one: the editor runs in a
// process of its own on a virtual display of 1280 x 800.
TEST(HostSmallScreenTest, TheSettingsDialogIsFullyOnA1280By800Screen)
{
    if (std::getenv("ORVIK_SMALL_SCREEN_CHILD") == nullptr)
    {
        COwnXServer server(24, -1, "1280x800");
        ASSERT_FALSE(server.Name().empty()) << "no virtual X server of 1280 x 800";
        EXPECT_EQ(RunTestOnDisplay(server.Name(), {"ORVIK_SMALL_SCREEN_CHILD=1"}), 0)
            << "the run on the small screen failed";
        return;
    }

    // The child, on the small display.
    Orvik::Testing::CTemporaryFolder folder;
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    XSetErrorHandler(&Orvik::Testing::IgnoreXError);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(DisplayWidth(display, DefaultScreen(display)), 1280);
    ASSERT_EQ(DisplayHeight(display, DefaultScreen(display)), 800);
    if (!Orvik::Testing::HasXTest(display))
        GTEST_SKIP() << "no XTest on the small display";
    void* library =
        dlopen((std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<MainEntry>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry(&RecordingHostCallback);
    ASSERT_NE(effect, nullptr);
    // The host's window low on the screen, where a dialog opened below it would not fit.
    const Window host = Orvik::Testing::NewHostWindow(display, 600, 540, kSkinWidth, kSkinHeight);
    {
        CHostThread hostThread;
        hostThread.Dispatch(effect, effEditOpen, AsParent(host));
        ASSERT_TRUE(WaitFor(
            [&] {
                return !Orvik::Testing::ShownPixels(display, Orvik::Testing::FirstChildOf(display, host))
                            .empty();
            }));
        Orvik::Testing::MovePointerTo(display, host, kMenuButtonX, kMenuButtonY);
        Orvik::Testing::PressLeftButton(display, true);
        Orvik::Testing::PressLeftButton(display, false);
        Window menu = 0;
        ASSERT_TRUE(WaitFor([&] { return (menu = Orvik::Testing::ShownMenuWindow(display, {host})) != 0; }));
        // The menu itself is kept on the screen too.
        XWindowAttributes menuPlace{};
        ASSERT_TRUE(Orvik::Testing::Viewable(display, menu, menuPlace));
        EXPECT_LE(menuPlace.y + menuPlace.height, 800);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Orvik::Testing::MovePointerTo(display, menu, kPresetSettingsX, kPresetSettingsY);
        Orvik::Testing::PressLeftButton(display, true);
        Orvik::Testing::PressLeftButton(display, false);
        Window dialog = 0;
        XWindowAttributes place{};
        ASSERT_TRUE(WaitFor(
            [&]
            {
                for (Window window : Orvik::Testing::TopLevelWindows(display))
                {
                    char* name = nullptr;
                    if (XFetchName(display, window, &name) && name != nullptr &&
                        std::string(name) == kPresetSettingsTitle &&
                        Orvik::Testing::Viewable(display, window, place))
                        dialog = window;
                    if (name != nullptr)
                        XFree(name);
                }
                return dialog != 0;
            }))
            << "no dialog showed";
        EXPECT_GE(place.x, 0);
        EXPECT_GE(place.y, 0);
        EXPECT_LE(place.x + place.width, 1280);
        EXPECT_LE(place.y + place.height, 800);
        // It stays above the host's window: transient for it.
        Window owner = 0;
        EXPECT_TRUE(XGetTransientForHint(display, dialog, &owner));
        EXPECT_EQ(owner, host);
        hostThread.Dispatch(effect, effEditClose);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    XDestroyWindow(display, host);
    XCloseDisplay(display);
    dlclose(library);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
