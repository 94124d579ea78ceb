#include <gtest/gtest.h>

#include "tests/plugin-ui/host/EndedEditorHost.h"

#include <sstream>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// A host shaped as Ardour: a main window, and one plug-in window per editor, transient for the main window,
// all in one window group led by a window that never shows. Both editors' first boxes are up; the host closes
// one plug-in window (withdraws it, as Ardour does when a pager closes it) and opens it again (maps it): at
// once, or once the other box has the keyboard. Back, that editor's box is above every window of either
// editor with the keyboard, and so is each next window of its chain; both boxes are marked modal for the
// window manager from their first showing. One test per window manager (each starts a display of its own),
// its cases in a table inside.
struct SReopenedCase
{
    bool front;         // the window closed is the front editor's (its box has the keyboard)
    bool afterTheOther; // opened again once the other box has the keyboard, not at once
    bool sessionOpen;   // the plug-in windows show as the editors open in them, as a session opens
    // The plug-in windows are utility windows of no owner, as a session opens them, and the one opened again
    // comes back transient for the main window: a manager takes the other one for a transient of the whole
    // group, and its box for one of every window of the group, the box back's window too.
    bool ownerless = false;
};

class ReopenedInWindowGroupTest : public ::testing::TestWithParam<EEndSetup>, protected CEndedEditorHost
{
protected:
    void SetUp() override
    {
        if (const char* skip = StartEndedEditorHost(GetParam()))
            GTEST_SKIP() << skip;
        ASSERT_FALSE(ManagerMissing())
            << "no window manager (Debian: apt-get install openbox fluxbox xfwm4 dbus-daemon)";
        ASSERT_NE(m_library, nullptr) << m_loadError;
        // The group's leader, as a toolkit makes it: never shown.
        m_leader = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_windows.push_back(m_leader);
        m_main = GroupedHostWindow(400, 560, 0);
        XMapWindow(m_display, m_main);
        XSync(m_display, False);
    }
    void TearDown() override
    {
        CloseEditors();
        StopEndedEditorHost();
    }
    void CloseEditors()
    {
        for (SHostedEditor* editor : {&m_waiting, &m_front})
        {
            if (m_host && editor->effect != nullptr)
            {
                m_host->Dispatch(editor->effect, effEditClose);
                m_host->Dispatch(editor->effect, effClose);
            }
            if (editor->window != 0)
                DestroyHostWindow(editor->window);
            *editor = SHostedEditor{};
        }
    }

    // A window of the host's group, transient for `owner` unless 0; not shown yet.
    Window GroupedHostWindow(int x, int y, Window owner)
    {
        const Window window = HostWindowAt(x, y);
        XWMHints hints{};
        hints.flags = WindowGroupHint | InputHint;
        hints.window_group = m_leader;
        hints.input = True;
        XSetWMHints(m_display, window, &hints);
        XChangeProperty(m_display, window, XInternAtom(m_display, "WM_CLIENT_LEADER", False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&m_leader), 1);
        if (owner != 0)
            XSetTransientForHint(m_display, window, owner);
        return window;
    }
    Window PluginWindow(int x, bool shown, bool ownerless)
    {
        const Window window = GroupedHostWindow(x, 40, ownerless ? 0 : m_main);
        if (ownerless)
        {
            const Atom utility = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_UTILITY", False);
            XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                            32, PropModeReplace, reinterpret_cast<const unsigned char*>(&utility), 1);
        }
        if (shown)
            XMapWindow(m_display, window);
        XSync(m_display, False);
        return window;
    }

    // As a session opens there: the editor opens in a window of the host's own, not shown yet, whose box
    // shows at once; the plug-in window shows, and only then does the host put the editor's window into it.
    void OpenEmbeddedLate(SHostedEditor& editor, Window window)
    {
        editor.window = window;
        const Window holder = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, kSkinWidth,
                                                  kSkinHeight, 0, 0, 0);
        XSync(m_display, False);
        ASSERT_EQ(m_host->Dispatch(editor.effect, effEditOpen, AsParent(holder)), 1);
        ASSERT_TRUE(WaitFor(
            [&]
            {
                const std::vector<Window> shown = OursShown();
                return std::any_of(shown.begin(), shown.end(),
                                   [&](Window w) { return OwnerOf(w) == holder; });
            }))
            << "no box over the editor's own window; " << m_user->Screen();
        XMapWindow(m_display, window);
        XSync(m_display, False);
        XReparentWindow(m_display, holder, window, 0, 0);
        XMapWindow(m_display, holder);
        XSync(m_display, False);
        editor.box = AwaitFocusedOf(editor);
        ASSERT_NE(editor.box, 0u) << "no first box with the keyboard; " << m_user->Screen();
    }

    bool MarkedModal(Window window) const
    {
        const Atom modal = XInternAtom(m_display, "_NET_WM_STATE_MODAL", False);
        const std::vector<long> state = Orvik::Testing::PropertyLongs(m_display, window, "_NET_WM_STATE");
        return std::find(state.begin(), state.end(), static_cast<long>(modal)) != state.end();
    }
    // Whether the window is above every other window of either editor that shows, and has the keyboard.
    bool OnTopWithTheKeyboard(Window window) const
    {
        if (!m_user->Viewable(window) || m_user->Focused() != window)
            return false;
        const int place = StackingPlace(m_display, window);
        for (const Window other : OursShown())
            if (Orvik::Testing::RootChildHolding(m_display, other) !=
                    Orvik::Testing::RootChildHolding(m_display, window) &&
                StackingPlace(m_display, other) >= place)
                return false;
        return true;
    }
    std::string Places(Window window) const
    {
        std::ostringstream places;
        places << m_user->TitleOf(window) << " at " << StackingPlace(m_display, window) << ", the others at";
        for (const Window other : OursShown())
            if (other != window)
                places << " " << std::hex << other << std::dec << ":" << StackingPlace(m_display, other);
        return places.str();
    }

    // The user answers the editor's windows by keys, each once it is on top with the keyboard.
    std::vector<std::string> AnswerOnTop(const SHostedEditor& editor, int windows)
    {
        std::vector<std::string> titles;
        for (int i = 0; i < windows; ++i)
        {
            const Window shown = AwaitFocusedOf(editor);
            if (shown == 0 || !m_user->KeyboardSettledOn(shown, [&] { return OnTopWithTheKeyboard(shown); }))
            {
                ADD_FAILURE() << "after " << titles.size() << " windows no window of the editor is on top "
                              << "with the keyboard: " << (shown != 0 ? Places(shown) : "none") << "; "
                              << m_user->Screen();
                break;
            }
            titles.push_back(m_user->TitleOf(shown));
            m_user->Key(titles.back() == kEndedChooserTitle ? XK_Escape : XK_Return);
            EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(shown); })) << titles.back() << " stayed up";
        }
        return titles;
    }

    void Run(const SReopenedCase& c)
    {
        SCOPED_TRACE(std::string(c.front ? "front" : "waiting") +
                     (c.afterTheOther ? ", after" : ", at once") +
                     (c.sessionOpen ? ", shown as the session opens" : "") +
                     (c.ownerless ? ", utility windows of no owner" : ""));
        m_waiting.effect = NewEffectMissingItsSkin(m_library);
        m_front.effect = NewEffectMissingItsSkin(m_library);
        ASSERT_NE(m_waiting.effect, nullptr);
        ASSERT_NE(m_front.effect, nullptr);
        for (auto [editor, x] : {std::pair{&m_waiting, 40}, std::pair{&m_front, 760}})
        {
            const Window window = PluginWindow(x, !c.sessionOpen, c.ownerless);
            if (c.ownerless && c.sessionOpen)
                OpenEmbeddedLate(*editor, window);
            else
                OpenWithFirstBoxIn(*editor, window);
            if (HasFatalFailure())
                return;
        }
        for (const SHostedEditor* editor : {&m_waiting, &m_front})
            EXPECT_TRUE(WaitFor([&] { return MarkedModal(editor->box); }))
                << (editor == &m_front ? "the front" : "the waiting") << " box is not marked modal";

        SHostedEditor& hidden = c.front ? m_front : m_waiting;
        SHostedEditor& other = c.front ? m_waiting : m_front;
        XWithdrawWindow(m_display, hidden.window, DefaultScreen(m_display));
        XSync(m_display, False);
        if (c.afterTheOther)
        {
            ASSERT_TRUE(WaitFor([&] { return !m_user->Viewable(hidden.box); })) << m_user->Screen();
            ASSERT_TRUE(m_user->KeyboardSettledOn(other.box)) << m_user->Screen();
        }
        if (c.ownerless)
            XSetTransientForHint(m_display, hidden.window, m_main);
        XMapWindow(m_display, hidden.window);
        XSync(m_display, False);
        ASSERT_TRUE(m_user->KeyboardSettledOn(hidden.box, [&] { return OnTopWithTheKeyboard(hidden.box); }))
            << "the box back is not on top with the keyboard: " << Places(hidden.box) << "; "
            << m_user->Screen();
        // The manager keeps the state of a window it holds, and writes it back as it takes the box in again.
        EXPECT_TRUE(WaitFor([&] { return MarkedModal(hidden.box); })) << "the box back is not marked modal";

        // Each next window of its chain comes on top with the keyboard too. The inner run's chain goes on
        // first: the waiting editor's once the front one's has ended.
        EXPECT_EQ(AnswerOnTop(hidden, 1), std::vector<std::string>{kPluginName});
        const std::vector<std::string> chain{kPluginName, kPluginName, kEndedChooserTitle, kPluginName};
        const std::vector<std::string> rest(chain.begin() + 1, chain.end());
        if (c.front)
        {
            EXPECT_EQ(AnswerOnTop(hidden, 3), rest);
            EXPECT_EQ(AnswerOnTop(other, 4), chain);
        }
        else
        {
            EXPECT_EQ(AnswerOnTop(other, 4), chain);
            EXPECT_EQ(AnswerOnTop(hidden, 3), rest);
        }
        XSync(m_display, False);
        EXPECT_TRUE(WaitFor([&] { return OursShown().empty(); })) << m_user->Screen();
        CloseEditors();
    }

    Window m_leader = 0;
    Window m_main = 0;
    SHostedEditor m_waiting;
    SHostedEditor m_front;
};

TEST_P(ReopenedInWindowGroupTest, TheBoxBackIsOnTopWithTheKeyboardAndMarkedModal)
{
    for (const SReopenedCase c :
         {SReopenedCase{false, false, true}, SReopenedCase{true, false, false},
          SReopenedCase{false, true, false}, SReopenedCase{true, true, true},
          SReopenedCase{true, false, true, true}, SReopenedCase{false, true, true, true}})
    {
        Run(c);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, ReopenedInWindowGroupTest,
                         ::testing::Values(EEndSetup::Openbox, EEndSetup::Fluxbox, EEndSetup::Xfwm4),
                         [](const ::testing::TestParamInfo<EEndSetup>& info)
                         { return std::string(kEndSetupNames[static_cast<int>(info.param)]); });

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
