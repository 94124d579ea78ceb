#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/OwnWindowManager.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <optional>
#include <string>
#include <vector>

// The editor's own windows beside a host that hides, iconifies and shows again the window that holds the
// editor without closing the editor, as hosts do when the user closes their plug-in window: a box, a dialog
// or a panel hides with that window, unanswered, and comes back above it with the keyboard when it shows
// again; the value entry and a menu end as cancelled at the hiding, the entry's gesture ended at once. A box
// shown while the host's window is iconified or not mapped yet never keeps that window from coming back. And
// a click on a box gives it the keyboard, with or without a window manager. Each under no window manager,
// openbox, fluxbox and xfwm4. A user acts on the screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// What the host heard, by parameter: gestures begun and ended.
std::array<std::atomic<int>, kPhase + 1> g_hiddenBegins{};
std::array<std::atomic<int>, kPhase + 1> g_hiddenEnds{};

VstIntPtr HiddenHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (index >= 0 && index <= kPhase && opcode == audioMasterBeginEdit)
        g_hiddenBegins[index].fetch_add(1);
    if (index >= 0 && index <= kPhase && opcode == audioMasterEndEdit)
        g_hiddenEnds[index].fetch_add(1);
    return 0;
}

enum class EManagerSetup
{
    Unmanaged,
    Openbox,
    Fluxbox,
    Xfwm4
};

class HiddenHostWindowTest : public ::testing::TestWithParam<EManagerSetup>, protected CScreenHost
{
protected:
    void SetUp() override
    {
        for (auto* counts : {&g_hiddenBegins, &g_hiddenEnds})
            for (std::atomic<int>& count : *counts)
                count.store(0);
        if (const char* skip = StartScreenHost())
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        if (GetParam() != EManagerSetup::Unmanaged)
        {
            m_manager.emplace(GetParam() == EManagerSetup::Openbox   ? EWindowManager::Openbox
                              : GetParam() == EManagerSetup::Fluxbox ? EWindowManager::Fluxbox
                                                                     : EWindowManager::Xfwm4);
            ASSERT_TRUE(m_manager->Managing()) << "the window manager did not start (Debian: apt-get install "
                                                  "openbox fluxbox xfwm4 dbus-daemon)";
        }
        m_effect = CreateEffect(&HiddenHostCallback);
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override
    {
        CloseEffect(m_effect);
        StopScreenHost();
        m_manager.reset();
    }

    bool Managed() const { return GetParam() != EManagerSetup::Unmanaged; }
    float Parameter(VstInt32 index) const { return m_effect->getParameter(m_effect, index); }

    // The preset names a skin that is not there: the editor's open shows a chain of boxes.
    void MissTheSkin()
    {
        std::string chunk = WithPresetSkin(ProgramChunk(m_effect), m_folder.Path() + "/gone.xml");
        m_host->Dispatch(m_effect, effSetChunk, chunk.data(), static_cast<VstIntPtr>(chunk.size()), 1);
    }
    // A toolkit's top-level window of the host: named for the process, at the place it asks for (which a
    // window manager keeps), listening for clicks and keys; shown unless told otherwise.
    Window NewToolkitWindow(int x, int y, unsigned width, unsigned height, bool shown = true)
    {
        const Window window = Orvik::Testing::NewToolkitWindow(m_display, x, y, width, height);
        if (shown)
            XMapRaised(m_display, window);
        m_windows.push_back(window);
        XSync(m_display, False);
        if (shown)
        {
            EXPECT_TRUE(WaitFor([&] { return m_user->Viewable(window); }))
                << "the host's window did not show";
        }
        return window;
    }
    // The host's plug-in window: a strip of its own above a slot for the editor.
    void MakePluginWindow(bool shown = true)
    {
        m_top = NewToolkitWindow(40, 40, kSkinWidth, kSkinHeight + kStrip, shown);
        m_slot = XCreateSimpleWindow(m_display, m_top, 0, kStrip, kSkinWidth, kSkinHeight, 0, 0, 0);
        XMapWindow(m_display, m_slot);
        XSync(m_display, False);
    }
    // The editor opened in the slot of a shown plug-in window, once it drew.
    void OpenShown()
    {
        MakePluginWindow();
        ASSERT_EQ(m_host->Dispatch(m_effect, effEditOpen, AsParent(m_slot)), 1);
        ASSERT_TRUE(WaitFor(
            [&] {
                return !Orvik::Testing::ShownPixels(m_display,
                                                    Orvik::Testing::FirstChildOf(m_display, m_slot))
                            .empty();
            }))
            << "the editor did not draw";
    }
    // The editor opened, its skin missing, in the slot of a shown plug-in window: its first box, once it has
    // the keyboard; 0 when none came.
    Window OpenOnItsFirstBox()
    {
        MissTheSkin();
        MakePluginWindow();
        std::future<VstIntPtr> opened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(m_slot));
        const Window box = AwaitFocusedWindow(kPluginName);
        EXPECT_EQ(opened.get(), 1);
        return box;
    }
    // The window with the keyboard once it shows with a title beginning so; 0 when none came.
    Window AwaitFocusedWindow(const std::string& title) const
    {
        const Window shown = m_user->AwaitFocusedTitled(title);
        EXPECT_NE(shown, 0u) << "no \"" << title << "\" with the keyboard; " << m_user->Screen();
        return shown;
    }
    // A shown window whose title begins so, framed by a window manager or not; 0 without one.
    Window ShownTitled(const std::string& prefix) const
    {
        std::vector<Window> pending = Orvik::Testing::TopLevelWindows(m_display);
        // A frame holds its client a level or two down.
        for (int depth = 0; depth < 3 && !pending.empty(); ++depth)
        {
            std::vector<Window> children;
            for (const Window window : pending)
            {
                if (m_user->Viewable(window) && m_user->TitleOf(window).rfind(prefix, 0) == 0)
                    return window;
                const std::vector<Window> inside = ChildrenOf(window);
                children.insert(children.end(), inside.begin(), inside.end());
            }
            pending = std::move(children);
        }
        return 0;
    }
    std::vector<Window> ChildrenOf(Window window) const
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> found;
        if (XQueryTree(m_display, window, &root, &parent, &children, &count) && children != nullptr)
            found.assign(children, children + count);
        if (children != nullptr)
            XFree(children);
        return found;
    }
    // The editor's menu once it shows, 0 when none came.
    Window OpenTheMenu()
    {
        m_user->Click(m_slot, kMenuButtonX, kMenuButtonY);
        Window menu = 0;
        EXPECT_TRUE(WaitFor([&] { return (menu = m_user->Menu()) != 0; })) << "no menu; " << m_user->Screen();
        return menu;
    }
    // Chooses the entry `presses` steps of the arrow away in the editor's menu, as the keyboard does.
    bool ChooseFromTheMenu(KeySym arrow, int presses)
    {
        if (OpenTheMenu() == 0)
            return false;
        for (int i = 0; i < presses; ++i)
            m_user->Key(arrow);
        m_user->Key(XK_Return);
        return true;
    }
    // The host hides its plug-in window as a toolkit does (withdrawn: unmapped, and told to the window
    // manager); returns once it no longer shows.
    void HideThePluginWindow()
    {
        XWithdrawWindow(m_display, m_top, DefaultScreen(m_display));
        XSync(m_display, False);
        ASSERT_TRUE(WaitFor([&] { return !m_user->Viewable(m_top); })) << "the host's window still shows";
    }
    // The host shows its plug-in window again and, under a window manager, asks for it to be activated, as a
    // toolkit's present does; returns once it shows.
    void ShowThePluginWindow()
    {
        XMapRaised(m_display, m_top);
        if (Managed())
        {
            XEvent activate{};
            activate.xclient.type = ClientMessage;
            activate.xclient.window = m_top;
            activate.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
            activate.xclient.format = 32;
            activate.xclient.data.l[0] = 1;
            activate.xclient.data.l[1] = CurrentTime;
            XSendEvent(m_display, DefaultRootWindow(m_display), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &activate);
        }
        XSync(m_display, False);
        ASSERT_TRUE(WaitFor([&] { return m_user->Viewable(m_top); })) << "the host's window did not show";
    }
    // The place of a window (its frame, under a window manager) in the stacking order of the screen's
    // top-level windows (higher is above); -1 when it shows in none.
    int StackedAt(Window window) const
    {
        window = Orvik::Testing::RootChildHolding(m_display, window);
        const std::vector<Window> order = Orvik::Testing::TopLevelWindows(m_display);
        const auto at = std::find(order.begin(), order.end(), window);
        return at == order.end() ? -1 : static_cast<int>(at - order.begin());
    }
    // The window shows above the host's plug-in window with the keyboard.
    ::testing::AssertionResult BackOnTopWithTheKeyboard(Window window) const
    {
        if (WaitFor(
                [&] {
                    return m_user->Viewable(window) && m_user->Focused() == window &&
                           StackedAt(window) > StackedAt(m_top);
                }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "shown " << m_user->Viewable(window) << ", stacked at " << StackedAt(window)
               << " over the host's window at " << StackedAt(m_top) << "; " << m_user->Screen();
    }
    // Return answers the box that came back with the host's window. A window manager may still move the
    // keyboard about just after the host's activation (to the host's window, which the library gives back to
    // the box): a Return that met such a move is typed again once the box has the keyboard.
    ::testing::AssertionResult AnswerWithReturn(Window box)
    {
        for (int tries = 0; tries < 3; ++tries)
        {
            if (!m_user->KeyboardSettledOn(box))
                break;
            m_user->Key(XK_Return);
            if (WaitFor([&] { return !m_user->Viewable(box); }, std::chrono::seconds(2)))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "Return did not answer the box; " << m_user->Screen();
    }
    // The window's state as the window manager keeps it (WM_STATE: 1 normal, 3 iconic); 0 without one.
    long WindowManagerState(Window window) const
    {
        const std::vector<long> state = Orvik::Testing::PropertyLongs(m_display, window, "WM_STATE");
        return state.empty() ? 0 : state[0];
    }

    static constexpr int kStrip = 30;
    std::optional<COwnWindowManager> m_manager;
    AEffect* m_effect = nullptr;
    Window m_top = 0;
    Window m_slot = 0;
};

// The host hides its plug-in window and shows it again, several times, while the editor's first box waits:
// the box hides with the window, unanswered, and comes back above it with the keyboard; Return then answers
// it and the rest of its chain follows. The same for the About box, a file panel and the settings dialog,
// each opened from the editor's menu.
TEST_P(HiddenHostWindowTest, AModalWindowHidesAndComesBackWithTheHostsWindow)
{
    const Window box = OpenOnItsFirstBox();
    ASSERT_NE(box, 0u);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        HideThePluginWindow();
        EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(box); })) << "the box stays alone on the screen";
        ShowThePluginWindow();
        ASSERT_TRUE(BackOnTopWithTheKeyboard(box));
    }
    ASSERT_TRUE(AnswerWithReturn(box));
    // The rest of the chain: a box, the skin chooser (cancelled) and a box, each with the keyboard in turn.
    for (const char* title : {kPluginName, "Choose", kPluginName})
    {
        const Window next = AwaitFocusedWindow(title);
        ASSERT_NE(next, 0u) << "the chain did not go on";
        m_user->Key(std::string(title) == "Choose" ? XK_Escape : XK_Return);
        ASSERT_TRUE(WaitFor([&] { return !m_user->Viewable(next); })) << title << " was not answered";
    }
    m_host->Dispatch(m_effect, effEditClose);

    for (const SMenuWindow& c : {kAboutBox, kLoadPanel, kSettingsDialog})
    {
        SCOPED_TRACE(c.what);
        OpenShown();
        ASSERT_TRUE(ChooseFromTheMenu(c.arrow, c.presses));
        const Window shown = AwaitFocusedWindow(c.title);
        ASSERT_NE(shown, 0u);
        HideThePluginWindow();
        EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(shown); })) << "it stays alone on the screen";
        ShowThePluginWindow();
        ASSERT_TRUE(BackOnTopWithTheKeyboard(shown));
        m_user->Key(XK_Escape);
        EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(shown); })) << "Escape did not reach it";
        m_host->Dispatch(m_effect, effEditClose);
    }
}

// The value entry ('e' over Depth, "42" typed, no Return) when the host hides its plug-in window: the entry
// goes, the host hears its gesture end at once, and Depth keeps its value; none comes back with the window,
// and the editor's next drag of Depth is one Undo step. A menu open when the host hides the window goes too,
// nothing chosen, and gives the keyboard and the pointer back.
TEST_P(HiddenHostWindowTest, TheValueEntryAndAMenuEndAsCancelledWhenTheHostHidesItsWindow)
{
    OpenShown();
    const float depth = Parameter(kDepth);
    m_user->Click(m_slot, kDepthKnobX, kGainKnobY);
    ASSERT_TRUE(WaitFor([] { return g_hiddenEnds[kDepth].load() == 1; })) << "the click began no gesture";
    m_user->Key(XK_e);
    const Window entry = AwaitFocusedWindow("Depth");
    ASSERT_NE(entry, 0u);
    ASSERT_TRUE(WaitFor([] { return g_hiddenBegins[kDepth].load() == 2; })) << "the entry began no gesture";
    m_user->Key(XK_4);
    m_user->Key(XK_2);
    HideThePluginWindow();
    EXPECT_TRUE(WaitFor([] { return g_hiddenEnds[kDepth].load() == 2; }))
        << "the host heard no end of the entry's gesture";
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(entry); })) << "the entry stays on the screen";
    ShowThePluginWindow();
    // The editor shows again: whatever it does with the window's showing is done once it drew.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            return !Orvik::Testing::ShownPixels(m_display, Orvik::Testing::FirstChildOf(m_display, m_slot))
                        .empty();
        }));
    EXPECT_EQ(ShownTitled("Depth"), 0u) << "the entry came back; " << m_user->Screen();
    EXPECT_EQ(Parameter(kDepth), depth) << "the unanswered entry set Depth";
    EXPECT_EQ(g_hiddenBegins[kDepth].load(), g_hiddenEnds[kDepth].load());

    // The next drag of Depth is one step: one Undo returns to the value before it. It starts a little away
    // from the click before, which it could otherwise follow closely enough to make a double click.
    Orvik::Testing::MovePointerTo(m_display, m_slot, kDepthKnobX + 8, kGainKnobY);
    Orvik::Testing::PressLeftButton(m_display, true);
    for (int step = 1; step <= 4; ++step)
        Orvik::Testing::MovePointerTo(m_display, m_slot, kDepthKnobX + 8, kGainKnobY + 10 * step);
    Orvik::Testing::PressLeftButton(m_display, false);
    ASSERT_TRUE(WaitFor([] { return g_hiddenEnds[kDepth].load() == 3; }))
        << "the drag never ended: begun " << g_hiddenBegins[kDepth].load() << ", ended "
        << g_hiddenEnds[kDepth].load() << "; " << m_user->Screen();
    const float dragged = Parameter(kDepth);
    ASSERT_NE(dragged, depth);
    m_user->Click(m_slot, kUndoButtonX, kUndoRedoY);
    EXPECT_TRUE(WaitFor([&] { return Parameter(kDepth) == depth; }))
        << "one Undo did not take the drag back: Depth " << Parameter(kDepth) << ", before " << depth;
    EXPECT_EQ(g_hiddenBegins[kDepth].load(), g_hiddenEnds[kDepth].load());

    ASSERT_NE(OpenTheMenu(), 0u);
    ASSERT_TRUE(WaitFor([&] { return m_user->InputHeldElsewhere(); })) << "the menu holds no input";
    HideThePluginWindow();
    EXPECT_TRUE(WaitFor([&] { return m_user->Menu() == 0; })) << "the menu stays on the screen";
    EXPECT_TRUE(WaitFor([&] { return !m_user->InputHeldElsewhere(); })) << "the menu keeps the input";
    ShowThePluginWindow();
    EXPECT_EQ(m_user->Menu(), 0u) << "the menu came back";
}

// The host opens the editor while its plug-in window is iconified, or before it showed it: the editor's first
// box shows, and when the host shows and activates its window, the window comes back (no longer iconified)
// with the box above it with the keyboard. Without a window manager nothing iconifies.
TEST_P(HiddenHostWindowTest, ABoxShownWhileTheHostsWindowIsAwayComesBackWithIt)
{
    for (const bool iconified : {true, false})
    {
        if (iconified && !Managed())
            continue;
        SCOPED_TRACE(iconified ? "iconified" : "not shown yet");
        MissTheSkin();
        MakePluginWindow(iconified);
        if (iconified)
        {
            XIconifyWindow(m_display, m_top, DefaultScreen(m_display));
            XSync(m_display, False);
            ASSERT_TRUE(WaitFor([&] { return WindowManagerState(m_top) == IconicState; }))
                << "the window manager did not iconify the host's window";
        }
        ASSERT_EQ(m_host->Dispatch(m_effect, effEditOpen, AsParent(m_slot)), 1);
        Window box = 0;
        ASSERT_TRUE(WaitFor([&] { return (box = ShownTitled(kPluginName)) != 0; })) << m_user->Screen();

        ShowThePluginWindow();
        if (Managed())
        {
            EXPECT_TRUE(WaitFor([&] { return WindowManagerState(m_top) == NormalState; }))
                << "the host's window stays away: WM_STATE " << WindowManagerState(m_top);
        }
        EXPECT_TRUE(BackOnTopWithTheKeyboard(box));
        EXPECT_TRUE(AnswerWithReturn(box));
        m_host->Dispatch(m_effect, effEditClose);
        XDestroyWindow(m_display, m_top);
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), m_top), m_windows.end());
        XSync(m_display, False);
    }
}

// The host iconifies its plug-in window while the editor's first box waits and shows it again at once, before
// the window manager is done iconifying the box with it: the window and the box come back, the box above it
// with the keyboard. Several rounds, the showing meeting the iconifying at whatever moment it does.
TEST_P(HiddenHostWindowTest, ABoxComesBackWhenTheHostsWindowIsIconifiedAndShownAtOnce)
{
    if (!Managed())
        GTEST_SKIP() << "nothing iconifies without a window manager";
    const Window box = OpenOnItsFirstBox();
    ASSERT_NE(box, 0u);
    for (int round = 0; round < 8; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        XIconifyWindow(m_display, m_top, DefaultScreen(m_display));
        ShowThePluginWindow();
        EXPECT_TRUE(WaitFor([&] { return WindowManagerState(m_top) == NormalState; }))
            << "the host's window stays away: WM_STATE " << WindowManagerState(m_top);
        ASSERT_TRUE(BackOnTopWithTheKeyboard(box));
    }
    ASSERT_TRUE(AnswerWithReturn(box));
    const Window next = AwaitFocusedWindow(kPluginName);
    EXPECT_NE(next, 0u) << "the chain did not go on";
}

// The user clicks another window of the host, which takes the keyboard, and types there; then clicks a box of
// the editor (away from its buttons) and presses Return: the box has the keyboard and answers, and the host's
// window hears no Return. A click whose press and release come together, and one held a moment.
TEST_P(HiddenHostWindowTest, AClickOnABoxGivesItTheKeyboard)
{
    MissTheSkin();
    MakePluginWindow();
    // Away from where the boxes show.
    const Window other = NewToolkitWindow(40, 700, 400, 200);
    std::future<VstIntPtr> opened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(m_slot));
    for (const bool held : {false, true})
    {
        SCOPED_TRACE(held ? "a held click" : "an instant click");
        const Window box = AwaitFocusedWindow(kPluginName);
        ASSERT_NE(box, 0u);
        // The user clicks once the box shows with the keyboard as the window manager sees it: a manager that
        // reads the box's showing late (on a busy machine) gives it the keyboard then, after the click.
        ASSERT_TRUE(m_user->KeyboardSettledOn(box)) << m_user->Screen();
        // The host's toolkit gives its window the keyboard on the press. The server drops the toolkit's take
        // if the manager gave the keyboard away after the press; the manager gives the window the keyboard
        // once it reads the click. The user types once the window they clicked has it, the manager caught up.
        m_user->Click(other, 50, 50);
        XEvent press{};
        ASSERT_TRUE(
            WaitFor([&] { return XCheckWindowEvent(m_display, other, ButtonPressMask, &press) == True; }));
        XSetInputFocus(m_display, other, RevertToParent, press.xbutton.time);
        XSync(m_display, False);
        ASSERT_TRUE(WaitFor([&] { return m_user->Focused() == other && m_user->ManagerCaughtUp(); }) &&
                    m_user->Focused() == other)
            << "the click did not give the host's window the keyboard; " << m_user->Screen();
        m_user->Key(XK_a);
        XEvent key{};
        ASSERT_TRUE(WaitFor([&] { return XCheckWindowEvent(m_display, other, KeyPressMask, &key) == True; }))
            << "the typing did not reach the host's window; " << m_user->Screen();

        Orvik::Testing::MovePointerTo(m_display, box, 6, 6);
        if (held)
        {
            Orvik::Testing::PressLeftButton(m_display, true);
            WaitFor([&] { return m_user->Focused() == box; }, std::chrono::seconds(2));
            Orvik::Testing::PressLeftButton(m_display, false);
        }
        else
        {
            XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
            XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        }
        XSync(m_display, False);
        EXPECT_TRUE(WaitFor([&] { return m_user->Focused() == box; })) << m_user->Screen();
        m_user->Key(XK_Return);
        EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(box); })) << "Return did not reach the box";
        EXPECT_FALSE(XCheckWindowEvent(m_display, other, KeyPressMask, &key))
            << "the host's window heard Return";
    }
    m_host->Dispatch(m_effect, effEditClose);
    EXPECT_EQ(opened.get(), 1);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, HiddenHostWindowTest,
                         ::testing::Values(EManagerSetup::Unmanaged, EManagerSetup::Openbox,
                                           EManagerSetup::Fluxbox, EManagerSetup::Xfwm4),
                         [](const ::testing::TestParamInfo<EManagerSetup>& info)
                         {
                             return info.param == EManagerSetup::Unmanaged ? "NoManager"
                                    : info.param == EManagerSetup::Openbox ? "Openbox"
                                    : info.param == EManagerSetup::Fluxbox ? "Fluxbox"
                                                                           : "Xfwm4";
                         });

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
