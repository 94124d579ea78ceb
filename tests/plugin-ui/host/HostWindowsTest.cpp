#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the window manager and the host read of the built plug-in's windows, from the X server: every
// top-level window of the library names the plug-in (WM_CLASS), an alert's title is the plug-in's name, and
// the value entry is a small dialog of the host's top-level window that holds the editor, and none asks to
// stay above all others. And what the host hears of the reset key between an Undo and a Redo, and of the keys
// the editor does not use. A user acts on the screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// The side of the Undo and Redo buttons, and the default of Depth (70 %), normalised.
constexpr int kUndoRedoSide = 30;
constexpr float kDepthDefault = 0.7f;

// The host's side: what the effect asked of it, in order, from any thread.
struct SHeard
{
    VstInt32 opcode;
    VstInt32 index;
    float value;
};

class CHeardLog
{
public:
    static CHeardLog& Active()
    {
        static CHeardLog log;
        return log;
    }
    static VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
    {
        if (opcode == audioMasterVersion)
            return 2400;
        if (opcode == audioMasterAutomate || opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit)
        {
            CHeardLog& log = Active();
            const std::lock_guard<std::mutex> guard(log.m_lock);
            log.m_heard.push_back({opcode, index, opt});
        }
        return 0;
    }
    std::vector<SHeard> Heard()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_heard;
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_heard.clear();
    }

private:
    std::mutex m_lock;
    std::vector<SHeard> m_heard;
};

// ---- What the X server holds of a window ----

struct SWindowClass
{
    std::string instance;
    std::string name;
};

SWindowClass ClassHintOf(Display* display, Window window)
{
    XClassHint hint{};
    SWindowClass found;
    if (XGetClassHint(display, window, &hint))
    {
        found.instance = hint.res_name != nullptr ? hint.res_name : "";
        found.name = hint.res_class != nullptr ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return found;
}

Window TransientOwnerOf(Display* display, Window window)
{
    Window owner = 0;
    return XGetTransientForHint(display, window, &owner) ? owner : 0;
}

// The top-level window of the host that holds the editor's slot, with the slot inside it.
struct SHostWindows
{
    Window top = 0;
    Window slot = 0;
};

class HostWindowsTest : public ::testing::Test, protected CScreenHost
{
protected:
    virtual const char* Library() const { return "ChorusStereo"; }

    void SetUp() override
    {
        CHeardLog::Active().Clear();
        if (const char* skip = StartScreenHost(Library()))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_effect = CreateEffect(&CHeardLog::Callback);
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override
    {
        if (m_effect != nullptr && m_host)
        {
            m_host->Dispatch(m_effect, effEditClose);
            m_host->Dispatch(m_effect, effClose);
        }
        m_host.reset();
        if (m_windows.top != 0)
            XDestroyWindow(m_display, m_windows.top);
        CloseHostedPlugin();
    }

    // A host's top-level window with a slot for the editor below a strip of its own, as hosts frame an
    // editor; the editor opened in the slot and drawn.
    void OpenInSlot()
    {
        MakeHostWindows();
        ASSERT_EQ(m_host->Dispatch(m_effect, effEditOpen, AsParent(m_windows.slot)), 1);
        ASSERT_TRUE(WaitFor([&] { return EditorDrawn(); }));
    }
    void MakeHostWindows()
    {
        constexpr int kStrip = 30;
        if (m_windows.top != 0)
            return;
        m_windows.top = Orvik::Testing::NewHostWindow(m_display, 40, 40, kSkinWidth, kSkinHeight + kStrip);
        m_windows.slot =
            XCreateSimpleWindow(m_display, m_windows.top, 0, kStrip, kSkinWidth, kSkinHeight, 0, 0, 0);
        XMapWindow(m_display, m_windows.slot);
        XSync(m_display, False);
    }
    Window Editor() const { return Orvik::Testing::FirstChildOf(m_display, m_windows.slot); }
    bool EditorDrawn() const { return !Orvik::Testing::ShownPixels(m_display, Editor()).empty(); }
    float Parameter(VstInt32 index) const { return m_effect->getParameter(m_effect, index); }

    // A press at one place of the editor, the pointer moved by dy in steps, and the release.
    void Drag(int x, int y, int dy) const
    {
        Orvik::Testing::MovePointerTo(m_display, m_windows.slot, x, y);
        Orvik::Testing::PressLeftButton(m_display, true);
        for (int step = 1; step <= 4; ++step)
            Orvik::Testing::MovePointerTo(m_display, m_windows.slot, x, y + dy * step / 4);
        Orvik::Testing::PressLeftButton(m_display, false);
    }
    // What the editor shows of a square of its pixels; none before its first picture.
    std::vector<unsigned long> SquareAt(int centreX, int centreY, int side) const
    {
        return Orvik::Testing::DrawnSquare(m_display, Editor(), centreX, centreY, side);
    }
    // How many gestures on the parameter the host heard end.
    static int EndsHeard(VstInt32 index)
    {
        int ends = 0;
        for (const SHeard& heard : CHeardLog::Active().Heard())
            ends += heard.opcode == audioMasterEndEdit && heard.index == index ? 1 : 0;
        return ends;
    }
    void ExpectNamedForThePlugin(Window window, const std::string& what) const
    {
        const SWindowClass hint = ClassHintOf(m_display, window);
        EXPECT_EQ(hint.instance, PluginName()) << what;
        EXPECT_EQ(hint.name, PluginName()) << what;
    }
    virtual std::string PluginName() const { return kPluginName; }

    // Opens the editor afresh in the slot and, from its menu, the entry `presses` steps of the arrow away;
    // the window that entry shows (titled as given) once it has the keyboard, 0 when none came.
    Window OpenFromTheMenu(KeySym arrow, int presses, const char* title)
    {
        OpenInSlot();
        m_user->Click(m_windows.slot, kMenuButtonX, kMenuButtonY);
        const Window menu = m_user->AwaitMenu();
        if (menu == 0)
            return 0;
        ExpectNamedForThePlugin(menu, "the menu");
        EXPECT_TRUE(WaitFor([&] { return Orvik::Testing::ColoursIn(m_display, menu) > 1; }));
        for (int i = 0; i < presses; ++i)
            m_user->Key(arrow);
        m_user->Key(XK_Return);
        const Window shown = m_user->AwaitFocused(title);
        EXPECT_NE(shown, 0u) << "nothing titled " << title;
        return shown;
    }
    // Whether the window asks the window manager to keep it above all others.
    bool AsksToStayAbove(Window window) const
    {
        const long above = static_cast<long>(XInternAtom(m_display, "_NET_WM_STATE_ABOVE", False));
        const std::vector<long> states = Orvik::Testing::PropertyLongs(m_display, window, "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), above) != states.end();
    }
    // The key events the host's slot heard so far, with those heard before.
    // The key events the host heard on the window it listens to for keys.
    const std::vector<XKeyEvent>& KeysHeard()
    {
        XEvent event;
        while (XCheckWindowEvent(m_display, m_keyListener, KeyPressMask | KeyReleaseMask, &event))
            m_keysHeard.push_back(event.xkey);
        return m_keysHeard;
    }
    void FakeKey(KeySym sym, bool press) const
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, sym), press ? True : False, CurrentTime);
        XSync(m_display, False);
    }

    AEffect* m_effect = nullptr;
    SHostWindows m_windows;
    Window m_keyListener = 0;
    std::vector<XKeyEvent> m_keysHeard;

    // Once a drag gave the editor the keyboard, the keys it does not use (space, Ctrl+S) reach the host's
    // window `listener`, presses and releases alike, as the host's shortcuts need; the reset key over the
    // knob stays the editor's.
    void ExpectUnusedKeysHeardAt(Window listener);
};

class HostWindowsMonoTest : public HostWindowsTest
{
protected:
    const char* Library() const override { return "ChorusMono"; }
    std::string PluginName() const override { return kMonoPluginName; }
};

// A double click on a knob opens the value entry: a dialog that the window manager keeps with the host's
// top-level window holding the editor (not the slot the editor sits in), without minimise or maximise,
// named for the plug-in, naming the host's client leader.
TEST_F(HostWindowsTest, TheValueEntryIsADialogOfTheHostsTopLevelWindow)
{
    OpenInSlot();
    const Window clientLeader =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(m_display, m_windows.top, XInternAtom(m_display, "WM_CLIENT_LEADER", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&clientLeader), 1);
    Orvik::Testing::MovePointerTo(m_display, m_windows.slot, kGainKnobX, kGainKnobY);
    for (int click = 0; click < 2; ++click)
    {
        Orvik::Testing::PressLeftButton(m_display, true);
        Orvik::Testing::PressLeftButton(m_display, false);
    }
    const Window entry = m_user->AwaitFocused("Gain");
    ASSERT_NE(entry, 0u) << "no value entry";

    EXPECT_EQ(TransientOwnerOf(m_display, entry), m_windows.top);
    EXPECT_EQ(Orvik::Testing::PropertyLongs(m_display, entry, "WM_CLIENT_LEADER"),
              std::vector<long>{static_cast<long>(clientLeader)});
    EXPECT_EQ(
        Orvik::Testing::PropertyLongs(m_display, entry, "_NET_WM_WINDOW_TYPE"),
        (std::vector<long>{static_cast<long>(XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DIALOG", False))}));
    // Motif's hints: the functions are given (flag 1) and hold neither minimise (8) nor maximise (16).
    const std::vector<long> motif = Orvik::Testing::PropertyLongs(m_display, entry, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u) << "no window manager hints";
    EXPECT_NE(motif[0] & 1, 0);
    EXPECT_EQ(motif[1] & (8 | 16), 0) << "minimise or maximise offered";
    ExpectNamedForThePlugin(entry, "the value entry");
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_display, entry, &attributes));
    EXPECT_LT(attributes.width, 300);
    EXPECT_LT(attributes.height, 100);

    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(entry); }));
    XDestroyWindow(m_display, clientLeader);
}

// The editor's menu, a file panel, the settings dialog and an alert (the About box) each name the plug-in for
// the window manager, and belong to the host's top-level window; the alert's title is the plug-in's name.
TEST_F(HostWindowsTest, EveryKindOfWindowNamesThePlugin)
{
    for (const SMenuWindow& c : {kAboutBox, kLoadPanel, kSettingsDialog})
    {
        SCOPED_TRACE(c.what);
        // Each from a fresh editor: closing the one before ended whatever it ran.
        const Window shown = OpenFromTheMenu(c.arrow, c.presses, c.title);
        ASSERT_NE(shown, 0u);
        EXPECT_EQ(m_user->TitleOf(shown), c.title);
        ExpectNamedForThePlugin(shown, c.what);
        EXPECT_EQ(TransientOwnerOf(m_display, shown), m_windows.top);
        m_user->Key(XK_Escape);
        EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(shown); }));
        m_host->Dispatch(m_effect, effEditClose);
    }
}

// Every top-level window of the library carries what a window of the host's process carries, so that a window
// manager keeps it with the host's windows: it takes the keyboard when given it and belongs to the window
// group of the host's window that holds the editor (WM_HINTS), and it names the process and its machine
// (_NET_WM_PID, WM_CLIENT_MACHINE). The group is the one the host's toolkit put its windows in (a leader of
// its own), or, for a host that groups none, the host's window itself. It names the host's client leader
// (WM_CLIENT_LEADER) as the host's windows do: the one the host's window names, else its group's leader, else
// the host's window.
TEST_F(HostWindowsTest, EveryWindowCarriesTheHostsGroupAndProcess)
{
    MakeHostWindows();
    const Window leader = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    const Window clientLeader =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clientLeaderAtom = XInternAtom(m_display, "WM_CLIENT_LEADER", False);
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const struct
    {
        const char* what;
        SMenuWindow window;
        bool grouped;
        bool led; // the host's window names a client leader
    } cases[] = {
        {"alert", kAboutBox, true, true},
        {"file panel", kLoadPanel, true, true},
        {"settings dialog", kSettingsDialog, true, true},
        {"alert of a host without a client leader", kAboutBox, true, false},
        {"alert of a host without a group", kAboutBox, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        XWMHints grouping{};
        grouping.flags = c.grouped ? WindowGroupHint : 0;
        grouping.window_group = leader;
        XSetWMHints(m_display, m_windows.top, &grouping);
        if (c.led)
            XChangeProperty(m_display, m_windows.top, clientLeaderAtom, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&clientLeader), 1);
        else
            XDeleteProperty(m_display, m_windows.top, clientLeaderAtom);
        const Window shown = OpenFromTheMenu(c.window.arrow, c.window.presses, c.window.title);
        ASSERT_NE(shown, 0u);

        XWMHints* hints = XGetWMHints(m_display, shown);
        ASSERT_NE(hints, nullptr) << "no WM_HINTS";
        EXPECT_TRUE((hints->flags & InputHint) != 0 && hints->input) << "no input hint";
        EXPECT_NE(hints->flags & WindowGroupHint, 0) << "no window group";
        EXPECT_EQ(hints->window_group, c.grouped ? leader : m_windows.top);
        XFree(hints);
        EXPECT_EQ(Orvik::Testing::PropertyLongs(m_display, shown, "WM_CLIENT_LEADER"),
                  std::vector<long>{static_cast<long>(c.led       ? clientLeader
                                                      : c.grouped ? leader
                                                                  : m_windows.top)})
            << "WM_CLIENT_LEADER";
        EXPECT_EQ(Orvik::Testing::PropertyLongs(m_display, shown, "_NET_WM_PID"),
                  std::vector<long>{static_cast<long>(getpid())});
        XTextProperty machine{};
        std::string named;
        if (XGetWMClientMachine(m_display, shown, &machine) && machine.value != nullptr)
            named.assign(reinterpret_cast<const char*>(machine.value), machine.nitems);
        if (machine.value != nullptr)
            XFree(machine.value);
        EXPECT_EQ(named, host) << "WM_CLIENT_MACHINE";

        m_user->Key(XK_Escape);
        EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(shown); }));
        m_host->Dispatch(m_effect, effEditClose);
    }
    XDestroyWindow(m_display, leader);
    XDestroyWindow(m_display, clientLeader);
}

// No window of the library asks to stay above all others (only above the host's window it belongs to), so a
// host's own prompt, such as its question whether to save before quitting, never comes up beneath one: the
// boxes and the skin chooser of a preset whose skin is missing, the About box and a file panel.
TEST_F(HostWindowsTest, NoWindowOfTheLibraryStaysAboveOthers)
{
    std::string chunk = WithPresetSkin(ProgramChunk(m_effect), m_folder.Path() + "/gone.xml");
    m_host->Dispatch(m_effect, effSetChunk, chunk.data(), static_cast<VstIntPtr>(chunk.size()), 1);
    m_windows.top = Orvik::Testing::NewHostWindow(m_display, 40, 40, kSkinWidth, kSkinHeight);
    m_windows.slot = m_windows.top;
    std::future<VstIntPtr> opened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(m_windows.top));
    // The boxes come one after another, the skin chooser (cancelled) among them; the factory skin follows.
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i)
    {
        const Window shown = m_user->AwaitFocused("");
        ASSERT_NE(shown, 0u) << "after " << seen.size() << " windows; " << m_user->Screen();
        seen.push_back(m_user->TitleOf(shown));
        EXPECT_FALSE(AsksToStayAbove(shown)) << seen.back();
        m_user->Key(seen.back().rfind("Choose", 0) == 0 ? XK_Escape : XK_Return);
        ASSERT_TRUE(WaitFor([&] { return !m_user->Viewable(shown); }));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{kPluginName, kPluginName, "Choose skin for current preset",
                                              kPluginName}));
    EXPECT_EQ(opened.get(), 1);
    m_host->Dispatch(m_effect, effEditClose);

    for (const SMenuWindow& c : {kAboutBox, kLoadPanel})
    {
        SCOPED_TRACE(c.what);
        const Window shown = OpenFromTheMenu(c.arrow, c.presses, c.title);
        ASSERT_NE(shown, 0u);
        EXPECT_FALSE(AsksToStayAbove(shown));
        m_user->Key(XK_Escape);
        EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(shown); }));
        m_host->Dispatch(m_effect, effEditClose);
    }
}

void HostWindowsTest::ExpectUnusedKeysHeardAt(Window listener)
{
    m_keyListener = listener;
    XSelectInput(m_display, listener, KeyPressMask | KeyReleaseMask);
    Drag(kDepthKnobX, kGainKnobY, 40);
    ASSERT_TRUE(WaitFor([&] { return EndsHeard(kDepth) == 1 && m_user->Focused() == Editor(); }))
        << m_user->Screen();
    ASSERT_LT(Parameter(kDepth), kDepthDefault - 0.1f);

    m_user->Key(XK_space);
    FakeKey(XK_Control_L, true);
    FakeKey(XK_s, true);
    FakeKey(XK_s, false);
    FakeKey(XK_Control_L, false);
    struct SHeardKey
    {
        int type;
        KeySym sym;
        bool control;
        bool operator==(const SHeardKey&) const = default;
    };
    const std::vector<SHeardKey> expected{{KeyPress, XK_space, false},     {KeyRelease, XK_space, false},
                                          {KeyPress, XK_Control_L, false}, {KeyPress, XK_s, true},
                                          {KeyRelease, XK_s, true},        {KeyRelease, XK_Control_L, true},
                                          {KeyPress, XK_space, false},     {KeyRelease, XK_space, false}};
    const auto heard = [&]
    {
        std::vector<SHeardKey> keys;
        for (const XKeyEvent& key : KeysHeard())
        {
            EXPECT_EQ(key.window, listener);
            keys.push_back({key.type, XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(key.keycode), 0, 0),
                            (key.state & ControlMask) != 0});
        }
        return keys;
    };
    ASSERT_TRUE(WaitFor([&] { return KeysHeard().size() >= 6; }))
        << KeysHeard().size() << " key events reached the host's window";

    // The reset is the editor's; the space after it tells that nothing of it went to the host.
    m_user->Key(XK_d);
    EXPECT_TRUE(WaitFor([&] { return Parameter(kDepth) == kDepthDefault; })) << "'d' did not reset Depth";
    m_user->Key(XK_space);
    EXPECT_TRUE(WaitFor([&] { return KeysHeard().size() >= expected.size(); }));
    EXPECT_TRUE(heard() == expected) << KeysHeard().size() << " key events, not as sent";
}

// The host listens for keys on the window that holds the editor.
TEST_F(HostWindowsTest, KeysTheEditorDoesNotUseGoOnToTheHostsWindow)
{
    OpenInSlot();
    ExpectUnusedKeysHeardAt(m_windows.slot);
}

// A host whose toolkit listens for keys on its top-level window alone, as GTK does, the window that holds the
// editor being another connection's that selects none: the keys reach the top-level window.
TEST_F(HostWindowsTest, KeysTheEditorDoesNotUseReachTheHostWindowAboveThatListens)
{
    OpenInSlot();
    ExpectUnusedKeysHeardAt(m_windows.top);
}

// A host that sends every key heard on its top-level window on to the window with the keyboard (as some hosts
// do with the keys they do not use) hears a key the editor does not use once: the editor passes on only the
// keys the server gave it, never one the host sent. The host counts what it hears up to a space typed after
// the key, which comes behind every key the editor sent back before it.
TEST_F(HostWindowsTest, AKeyTheHostSendsOnToTheEditorIsNotSentBack)
{
    OpenInSlot();
    m_keyListener = m_windows.top;
    XSelectInput(m_display, m_windows.top, KeyPressMask | KeyReleaseMask);
    m_user->Click(m_windows.slot, kDepthKnobX, kGainKnobY);
    ASSERT_TRUE(WaitFor([&] { return m_user->Focused() == Editor(); })) << m_user->Screen();

    size_t forwarded = 0;
    const auto heardForwarding = [&]
    {
        const std::vector<XKeyEvent>& heard = KeysHeard();
        for (; forwarded < heard.size(); ++forwarded)
        {
            XEvent sent{};
            sent.xkey = heard[forwarded];
            sent.xkey.window = m_user->Focused();
            XSendEvent(m_display, sent.xkey.window, False,
                       sent.type == KeyPress ? KeyPressMask : KeyReleaseMask, &sent);
        }
        XSync(m_display, False);
        return heard;
    };
    const auto count = [&](KeySym sym, int type)
    {
        return std::count_if(m_keysHeard.begin(), m_keysHeard.end(),
                             [&](const XKeyEvent& key)
                             {
                                 return key.type == type &&
                                        XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(key.keycode), 0,
                                                           0) == sym;
                             });
    };
    m_user->Key(XK_F5);
    ASSERT_TRUE(WaitFor([&] { return heardForwarding().size() >= 2; }))
        << KeysHeard().size() << " key events reached the host's window";
    m_user->Key(XK_space);
    ASSERT_TRUE(WaitFor(
        [&]
        {
            heardForwarding();
            return count(XK_space, KeyRelease) > 0;
        }))
        << "the space did not reach the host's window";
    EXPECT_EQ(count(XK_F5, KeyPress), 1);
    EXPECT_EQ(count(XK_F5, KeyRelease), 1);
    EXPECT_EQ(count(XK_space, KeyPress), 1);
}

// A key pressed in the editor's menu is the editor's: Escape dismisses the menu as it goes down, and a Down
// pressed in the menu is held on long enough to repeat; their releases and those repeats, which come to the
// editor once the menu is gone, do not go on to the host. An F5 typed after them, which the editor does not
// use, does.
TEST_F(HostWindowsTest, KeysPressedInTheMenuDoNotGoOnToTheHost)
{
    OpenInSlot();
    m_keyListener = m_windows.slot;
    XSelectInput(m_display, m_windows.slot, KeyPressMask | KeyReleaseMask);
    const auto heard = [&](KeySym sym)
    {
        const KeyCode code = XKeysymToKeycode(m_display, sym);
        return std::count_if(KeysHeard().begin(), KeysHeard().end(),
                             [&](const XKeyEvent& key) { return key.keycode == code; });
    };
    m_user->Click(m_windows.slot, kMenuButtonX, kMenuButtonY);
    ASSERT_NE(m_user->AwaitMenu(), 0u);
    FakeKey(XK_Down, true);
    FakeKey(XK_Escape, true);
    ASSERT_TRUE(WaitFor([&] { return m_user->Menu() == 0 && m_user->Focused() == Editor(); }))
        << "Escape did not dismiss the menu; " << m_user->Screen();
    // Past the server's delay before a key repeats (660 ms by default), its repeats reach the editor.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    FakeKey(XK_Escape, false);
    FakeKey(XK_Down, false);
    m_user->Key(XK_F5);
    ASSERT_TRUE(WaitFor([&] { return heard(XK_F5) >= 2; })) << "F5 did not reach the host's window";
    EXPECT_EQ(heard(XK_Escape), 0);
    EXPECT_EQ(heard(XK_Down), 0);
}

// A skin's tooltip, a window of its own, names the plug-in too.
TEST_F(HostWindowsTest, ATooltipNamesThePlugin)
{
    const std::string skin = m_folder.Path() + "/tip.xml";
    std::filesystem::copy_file(std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo data/Skins/knob.png",
                               m_folder.Path() + "/knob.png");
    std::ofstream(skin) << R"(<?xml version="1.0" encoding="utf-8"?>
<SKIN name="Tip" width="300" height="120" background_color="#203040">
  <ROW width="300" height="120">
    <IMAGE_PARAM_KNOB param_id="dsp.input1" image="knob.png" images_count="65"><TOOLTIP text="Tip of the knob"/></IMAGE_PARAM_KNOB>
  </ROW>
</SKIN>
)";
    std::string chunk = WithPresetSkin(ProgramChunk(m_effect), skin);
    m_host->Dispatch(m_effect, effSetChunk, chunk.data(), static_cast<VstIntPtr>(chunk.size()), 1);
    OpenInSlot();
    Orvik::Testing::MovePointerTo(m_display, m_windows.slot, 140, 55);
    Orvik::Testing::MovePointerTo(m_display, m_windows.slot, 150, 60);
    Window tip = 0;
    ASSERT_TRUE(WaitFor([&] { return (tip = m_user->Titled("Tip of the knob")) != 0; })) << "no tooltip";
    ExpectNamedForThePlugin(tip, "the tooltip");
    Orvik::Testing::MovePointerTo(m_display, DefaultRootWindow(m_display), 5, 5);
}

// The mono library's windows carry its own name, its alerts' titles too.
TEST_F(HostWindowsMonoTest, TheMonoLibrarysWindowsNameIt)
{
    OpenInSlot();
    ASSERT_TRUE(m_user->ChooseFromMenu(m_windows.slot, kMenuButtonX, kMenuButtonY, XK_Up, 1));
    const Window about = m_user->AwaitFocused(kMonoPluginName);
    ASSERT_NE(about, 0u) << "no About box titled " << kMonoPluginName;
    ExpectNamedForThePlugin(about, "the About box");
    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(about); }));
}

// Depth dragged, Gain dragged, Undo (Redo is offered), then 'd' on Depth: the reset is a step of its own, so
// Redo is no longer offered and Undo takes back the reset only; the host hears it as one gesture.
TEST_F(HostWindowsTest, TheResetKeyBetweenUndoAndRedoIsAnUndoStepAndAGesture)
{
    OpenInSlot();
    // The editor's first picture comes a little after the open.
    std::vector<unsigned long> nothingToRedo;
    ASSERT_TRUE(
        WaitFor([&] { return !(nothingToRedo = SquareAt(kRedoButtonX, kUndoRedoY, kUndoRedoSide)).empty(); }))
        << "the editor drew no Redo button";

    // Each drag is over once the host heard its gesture end.
    const float gain = Parameter(kGain);
    Drag(kDepthKnobX, kGainKnobY, 40);
    ASSERT_TRUE(WaitFor([&] { return EndsHeard(kDepth) == 1; }));
    const float dragged = Parameter(kDepth);
    ASSERT_LT(dragged, kDepthDefault - 0.1f);
    Drag(kGainKnobX, kGainKnobY, -40);
    ASSERT_TRUE(WaitFor([&] { return EndsHeard(kGain) == 1; }));
    ASSERT_GT(Parameter(kGain), gain + 0.1f);
    m_user->Click(m_windows.slot, kUndoButtonX, kUndoRedoY);
    ASSERT_TRUE(WaitFor([&] { return Parameter(kGain) == gain; })) << "Undo did not take the drag back";
    ASSERT_TRUE(WaitFor([&] { return SquareAt(kRedoButtonX, kUndoRedoY, kUndoRedoSide) != nothingToRedo; }))
        << "Redo is not offered after Undo";

    // A click gives the knob the keyboard (a gesture without a move, heard as such); what the host hears from
    // then on is the reset's.
    m_user->Click(m_windows.slot, kDepthKnobX, kGainKnobY);
    ASSERT_TRUE(WaitFor([&] { return m_user->Focused() == Editor() && EndsHeard(kDepth) == 2; }));
    const size_t before = CHeardLog::Active().Heard().size();
    m_user->Key(XK_d);
    ASSERT_TRUE(WaitFor([&] { return Parameter(kDepth) == kDepthDefault; }));
    EXPECT_TRUE(WaitFor([&] { return SquareAt(kRedoButtonX, kUndoRedoY, kUndoRedoSide) == nothingToRedo; }))
        << "Redo is still offered after the reset";
    ASSERT_TRUE(WaitFor([&] { return CHeardLog::Active().Heard().size() >= before + 4; }));

    std::vector<SHeard> heard = CHeardLog::Active().Heard();
    heard.erase(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(before));
    std::vector<std::string> seen;
    for (const SHeard& h : heard)
    {
        const char* kind = h.opcode == audioMasterBeginEdit ? "begin"
                           : h.opcode == audioMasterEndEdit ? "end"
                                                            : "value";
        seen.push_back(std::string(kind) + " " + std::to_string(h.index) +
                       (h.opcode == audioMasterAutomate ? " " + std::to_string(h.value) : ""));
    }
    // The gesture's value, and once more as it ends.
    const std::string depth = std::to_string(kDepth);
    const std::string value = "value " + depth + " " + std::to_string(kDepthDefault);
    const std::vector<std::string> reset{"begin " + depth, value, value, "end " + depth};
    EXPECT_EQ(seen, reset);

    m_user->Click(m_windows.slot, kUndoButtonX, kUndoRedoY);
    EXPECT_TRUE(WaitFor([&] { return Parameter(kDepth) == dragged; }))
        << "Undo did not take the reset back: Depth " << Parameter(kDepth) << ", dragged to " << dragged;
    EXPECT_EQ(Parameter(kGain), gain) << "Undo went past the reset";
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
