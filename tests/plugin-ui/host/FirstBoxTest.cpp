#include "platform/vst/AEffect.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/OwnWindowManager.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// The first box after an editor opens (its preset's skin is missing) beside a host the user works in: the box
// takes the keyboard back only from the host's own activations of its plug-in windows, never from a window
// the user turned to (a tap is enough) nor from a window the host opens itself; it stays above the window
// that holds its editor alone, comes back with the keyboard when the user turns to that window, and waits its
// turn behind another library's boxes. The library's masks on the host's windows and the root go once nothing
// of it needs them. The host's windows are a toolkit's: they carry the process's id, and a click in one gives
// it the keyboard (and raises it where a window manager would). A user acts on the screen (Xvfb with XTest);
// skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

constexpr const char* kFirstBoxChooserTitle = "Choose skin for current preset";

using Orvik::Testing::StackingPlace;

// The event mask that other clients than this one selected on the window: with no window manager and no other
// host on the test's own display, the plug-in library's.
long ForeignMask(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return 0;
    return attributes.all_event_masks & ~attributes.your_event_mask;
}

class FirstBoxTest : public ::testing::Test, protected CScreenHost
{
protected:
    void SetUp() override
    {
        if (const char* skip = StartScreenHost())
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_effect = NewEffectWithMissingSkin(m_library);
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override
    {
        if (m_host)
        {
            for (AEffect* effect : {m_effect, m_other})
            {
                if (effect == nullptr)
                    continue;
                m_host->Dispatch(effect, effEditClose);
                m_host->Dispatch(effect, effClose);
            }
        }
        m_host.reset();
        if (m_display != nullptr)
            XAutoRepeatOn(m_display);
        CloseHostedPlugin();
        if (m_monoLibrary != nullptr)
            dlclose(m_monoLibrary);
    }

    // An instance of the library whose preset names a skin that is not there: its editor's open shows boxes.
    AEffect* NewEffectWithMissingSkin(void* library)
    {
        using MainEntry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<MainEntry>(dlsym(library, "VSTPluginMain"));
        AEffect* effect = entry != nullptr ? entry(&HostCallback) : nullptr;
        if (effect != nullptr)
            MissTheSkin(effect);
        return effect;
    }
    // The preset names a skin that is not there (again: an editor closed during its boxes took the factory
    // skin).
    void MissTheSkin(AEffect* effect)
    {
        std::string chunk = WithPresetSkin(ProgramChunk(effect), m_folder.Path() + "/gone.xml");
        effect->dispatcher(effect, effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()), chunk.data(), 0.0f);
    }

    // Both libraries' editors with missing skins, every box answered with keys alone (see the tests below).
    void AnswerBothLibrarysBoxesWithKeys();
    // Two editors of this library with missing skins, every box answered with keys alone (see below);
    // `bothUp` runs once both boxes are up and the second (which it is given) has the keyboard.
    void AnswerTwoEditorsBoxesWithKeys(const std::function<void(Window)>& bothUp = {});
    // The same, with a window manager started once both boxes are up.
    void AnswerTwoEditorsBoxesWhenAManagerStarts(EWindowManager which);
    // Whose each window answered was (the library or editor it belongs to), in order, and how many of each
    // title were answered.
    struct SAnswered
    {
        std::vector<std::string> whose;
        std::map<std::string, int> titles;
    };
    // Answers two chains of four windows each with keys alone, as each window has the keyboard: Escape for
    // the skin chooser, Return for the others, each key held until its window goes, as a hand does. `whose`
    // names the library or editor a window with the keyboard belongs to ("" for a window of neither); once
    // one's first window is answered, the next answered is its own until its four are.
    void AnswerChainsWithKeys(const std::function<std::string(Window)>& whose, SAnswered& answered);
    // A toolkit's top-level window of the host: named for the process, at the place it asks for (which a
    // window manager keeps), listening for clicks and keys.
    Window NewToolkitWindow(int x, int y, unsigned width, unsigned height)
    {
        const Window window = Orvik::Testing::NewToolkitWindow(m_display, x, y, width, height);
        XMapRaised(m_display, window);
        m_windows.push_back(window);
        XSync(m_display, False);
        return window;
    }
    // The host's plug-in window: a strip of its own above a slot for the editor.
    void MakePluginWindow()
    {
        m_top = NewToolkitWindow(40, 40, kSkinWidth, kSkinHeight + kStrip);
        m_slot = XCreateSimpleWindow(m_display, m_top, 0, kStrip, kSkinWidth, kSkinHeight, 0, 0, 0);
        XMapWindow(m_display, m_slot);
        XSync(m_display, False);
    }
    // The host's toolkit answers the press on its window: the window takes the keyboard at the press's time,
    // and is raised when `raise` (a window manager's click to focus).
    bool FocusOnClick(Window window, bool raise)
    {
        XEvent press{};
        if (!WaitFor([&] { return XCheckWindowEvent(m_display, window, ButtonPressMask, &press) == True; }))
            return false;
        if (raise)
            XRaiseWindow(m_display, window);
        XSetInputFocus(m_display, window, RevertToParent, press.xbutton.time);
        XSync(m_display, False);
        return true;
    }
    // The host moves the editor's slot into another of its plug-in windows (below its strip); returns once
    // the box belongs to that window, which the library does only after handling every event before the move.
    void MoveSlotAndAwaitTheBox(Window into, Window box)
    {
        XReparentWindow(m_display, m_slot, into, 0, kStrip);
        XSync(m_display, False);
        ASSERT_TRUE(WaitFor([&] { return TransientOwnerOf(box) == into; })) << "the box did not follow";
    }
    // A tap, its press and release sent together, at a place of the window.
    void Tap(Window window, int x, int y) const
    {
        Orvik::Testing::MovePointerTo(m_display, window, x, y);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }
    // The other library's chain of windows under way, as it marks one on the root; the window that carries
    // the mark.
    Window StartTheOtherLibrarysChain()
    {
        const Window root = DefaultRootWindow(m_display);
        const Window chain =
            XCreateWindow(m_display, root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
        XChangeProperty(m_display, root, XInternAtom(m_display, "_ORVIK_PLUGIN_CHAINS", False), XA_WINDOW, 32,
                        PropModeAppend, reinterpret_cast<const unsigned char*>(&chain), 1);
        MarkWithThisProcess(chain, "_ORVIK_PLUGIN_CHAIN");
        XSync(m_display, False);
        return chain;
    }
    // The chain is over: the other library tells the root, as when its last box goes.
    void EndTheOtherLibrarysChain(Window chain)
    {
        XDeleteProperty(m_display, chain, XInternAtom(m_display, "_ORVIK_PLUGIN_CHAIN", False));
        XChangeProperty(m_display, DefaultRootWindow(m_display),
                        XInternAtom(m_display, "_ORVIK_PLUGIN_PRESSES", False), XA_CARDINAL, 32, PropModeAppend,
                        nullptr, 0);
        XSync(m_display, False);
    }
    // Whether the window heard a press of the key (the key events before it dropped).
    bool HeardKey(Window window, KeySym sym)
    {
        XEvent event{};
        while (XCheckWindowEvent(m_display, window, KeyPressMask, &event))
            if (XLookupKeysym(&event.xkey, 0) == sym)
                return true;
        return false;
    }
    // Stand-ins for another library of this process: a mark the libraries put on their windows (the process
    // id), and that library's plug-in window, which holds a window marked as its editor's.
    void MarkWithThisProcess(Window window, const char* property) const
    {
        const unsigned long pid = static_cast<unsigned long>(getpid());
        XChangeProperty(m_display, window, XInternAtom(m_display, property, False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    Window NewOtherPlugInWindow()
    {
        const Window window = NewToolkitWindow(760, 40, kSkinWidth, kSkinHeight);
        const Window editor = XCreateSimpleWindow(m_display, window, 0, 0, kSkinWidth, kSkinHeight, 0, 0, 0);
        MarkWithThisProcess(editor, "_ORVIK_PLUGIN_EDITOR");
        XMapWindow(m_display, editor);
        XSync(m_display, False);
        return window;
    }
    // The host's plug-in window and two more it may dock the editor's slot in; the editor opens in the first.
    struct SOpenedBesideDocks
    {
        Window box = 0; // the first box, 0 without one
        Window docks[2] = {};
    };
    SOpenedBesideDocks OpenBesideTwoDocks()
    {
        MakePluginWindow();
        SOpenedBesideDocks opened;
        opened.docks[0] = NewToolkitWindow(40, 400, kSkinWidth, kSkinHeight + kStrip);
        opened.docks[1] = NewToolkitWindow(40, 700, kSkinWidth, kSkinHeight + kStrip);
        opened.box = OpenInSlotWithFirstBox();
        return opened;
    }
    // Opens the editor in the slot: its first box once it has the keyboard (0 without one); the open answers
    // 1.
    Window OpenInSlotWithFirstBox()
    {
        std::future<VstIntPtr> opened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(m_slot));
        const Window box = AwaitFirstBox();
        EXPECT_EQ(opened.get(), 1);
        return box;
    }
    // The plug-in whose window it is, by the class it gives the window manager.
    std::string LibraryOf(Window window) const { return Orvik::Testing::WindowClassName(m_display, window); }
    // The host's toolkit names the window's group (WM_HINTS) and its client leader (WM_CLIENT_LEADER).
    void NameGroupAndLeader(Window window, Window group, Window leader) const
    {
        XWMHints hints{};
        hints.flags = WindowGroupHint;
        hints.window_group = group;
        XSetWMHints(m_display, window, &hints);
        XChangeProperty(m_display, window, XInternAtom(m_display, "WM_CLIENT_LEADER", False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&leader), 1);
    }
    Window TransientOwnerOf(Window window) const
    {
        Window owner = 0;
        return XGetTransientForHint(m_display, window, &owner) ? owner : 0;
    }
    // The box titled so once it shows and has the keyboard (framed or not); 0 when none came.
    Window AwaitFirstBox(const std::string& title = kPluginName)
    {
        Window box = 0;
        if (!WaitFor(
                [&]
                {
                    box = m_user->Focused();
                    return box > PointerRoot && m_user->Viewable(box) &&
                           m_user->TitleOf(box).rfind(title, 0) == 0;
                }))
            box = 0;
        EXPECT_NE(box, 0u) << "no box with the keyboard; " << m_user->Screen();
        return box;
    }

    static constexpr int kStrip = 30;
    AEffect* m_effect = nullptr;
    AEffect* m_other = nullptr;
    void* m_monoLibrary = nullptr;
    Window m_top = 0;
    Window m_slot = 0;
};

// The user taps the host's other window while the first box is up and types there: every key reaches the
// host's window, the box keeps its question (its Return never came), round after round. Before the typing,
// the host moves the editor's slot into its other plug-in window: once the box follows, the library has
// handled the tap's change of the keyboard, which came before.
TEST_F(FirstBoxTest, ATapIntoAnotherHostWindowKeepsEveryKeyThere)
{
    MakePluginWindow();
    const Window plugInWindows[] = {m_top, NewToolkitWindow(40, 400, kSkinWidth, kSkinHeight + kStrip)};
    const Window other = NewToolkitWindow(760, 400, 400, 200);
    const KeySym typed[] = {XK_a, XK_b, XK_c, XK_Return};
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        MissTheSkin(m_effect);
        std::future<VstIntPtr> opened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(m_slot));
        const Window box = AwaitFirstBox();
        ASSERT_NE(box, 0u);
        EXPECT_EQ(opened.get(), 1);

        Tap(other, 50, 50);
        ASSERT_TRUE(FocusOnClick(other, false));
        MoveSlotAndAwaitTheBox(plugInWindows[(round + 1) % 2], box);
        for (const KeySym key : typed)
        {
            m_user->Key(key);
            ASSERT_TRUE(WaitFor([&] { return HeardKey(other, key); }))
                << XKeysymToString(key) << " did not reach the host's window; " << m_user->Screen();
        }
        EXPECT_EQ(m_user->Focused(), other);
        EXPECT_TRUE(m_user->Viewable(box)) << "the box was answered";
        m_host->Dispatch(m_effect, effEditClose);
    }
}

// The host opens a prompt of its own (save before quitting) while the first box is untouched: the prompt
// keeps the keyboard and stays above the box. The host then docks the editor's slot in another window, which
// the library follows only after it has handled the prompt's taking the keyboard.
TEST_F(FirstBoxTest, AHostsOwnPromptKeepsTheKeyboardAndIsNotCovered)
{
    MakePluginWindow();
    const Window box = OpenInSlotWithFirstBox();
    ASSERT_NE(box, 0u);

    const Window prompt = NewToolkitWindow(60, 60, 300, 120);
    XSetInputFocus(m_display, prompt, RevertToParent, CurrentTime);
    const Window dock = NewToolkitWindow(700, 40, kSkinWidth, kSkinHeight + kStrip);
    MoveSlotAndAwaitTheBox(dock, box);

    EXPECT_EQ(m_user->Focused(), prompt) << m_user->Screen();
    EXPECT_GT(StackingPlace(m_display, prompt), StackingPlace(m_display, box)) << m_user->Screen();
}

// After the user clicked into the host's other window (which rises over the box) and typed there, a click on
// the plug-in window brings the box back above everything with the keyboard. While the click is held, the
// host docks the editor's slot in its plug-in window: once the box follows, the library has handled the
// click's change of the keyboard.
TEST_F(FirstBoxTest, AClickOnThePluginWindowBringsTheBoxBackWithTheKeyboard)
{
    MakePluginWindow();
    // Below the plug-in window's strip, over where the box shows.
    const Window other = NewToolkitWindow(500, 300, 900, 500);
    const Window dock = NewToolkitWindow(40, 560, kSkinWidth, kSkinHeight + kStrip);
    for (const Window window : {other, dock})
        XLowerWindow(m_display, window);
    const Window box = OpenInSlotWithFirstBox();
    ASSERT_NE(box, 0u);

    Orvik::Testing::MovePointerTo(m_display, other, 100, 100);
    Orvik::Testing::PressLeftButton(m_display, true);
    ASSERT_TRUE(FocusOnClick(other, true));
    MoveSlotAndAwaitTheBox(dock, box);
    Orvik::Testing::PressLeftButton(m_display, false);
    m_user->Key(XK_a);
    ASSERT_TRUE(WaitFor([&] { return HeardKey(other, XK_a); })) << m_user->Screen();
    ASSERT_GT(StackingPlace(m_display, other), StackingPlace(m_display, box));

    Tap(dock, 10, 10);
    ASSERT_TRUE(FocusOnClick(dock, true));
    EXPECT_TRUE(WaitFor([&] { return m_user->Focused() == box; })) << m_user->Screen();
    EXPECT_TRUE(WaitFor([&] { return StackingPlace(m_display, box) == StackingPlace(m_display, dock) + 1; }))
        << m_user->Screen();
    EXPECT_GT(StackingPlace(m_display, box), StackingPlace(m_display, other));
    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(box); })) << "Escape did not reach the box";
}

// The same under a window manager, which focuses and raises the window clicked: after a tap into the host's
// other window and typing there, a click on the editor in the plug-in window brings the box back above
// everything with the keyboard. Before the typing, the host docks the editor's slot in another plug-in
// window: once the box follows, the library has handled the tap's change of the keyboard.
TEST_F(FirstBoxTest, AClickOnTheEditorBringsTheBoxBackUnderAWindowManager)
{
    COwnWindowManager manager;
    ASSERT_TRUE(manager.Managing()) << "openbox did not start (Debian: apt-get install openbox)";
    MakePluginWindow();
    const Window dock = NewToolkitWindow(40, 560, kSkinWidth, kSkinHeight + kStrip);
    const Window other = NewToolkitWindow(500, 300, 900, 500);
    const Window box = OpenInSlotWithFirstBox();
    ASSERT_NE(box, 0u);

    Tap(other, 100, 100);
    // The manager focuses and raises the window clicked: the test goes on once it has done both.
    const auto clicked = [&]
    { return m_user->Focused() == other && StackingPlace(m_display, other) > StackingPlace(m_display, box); };
    ASSERT_TRUE(WaitFor([&] { return clicked() && m_user->ManagerCaughtUp(); }) && clicked())
        << "other " << StackingPlace(m_display, other) << ", box " << StackingPlace(m_display, box) << "; "
        << m_user->Screen();
    MoveSlotAndAwaitTheBox(dock, box);
    m_user->Key(XK_a);
    ASSERT_TRUE(WaitFor([&] { return HeardKey(other, XK_a); })) << m_user->Screen();
    ASSERT_GT(StackingPlace(m_display, other), StackingPlace(m_display, box));

    Tap(m_slot, 5, 5);
    EXPECT_TRUE(WaitFor([&] { return m_user->Focused() == box; })) << m_user->Screen();
    EXPECT_TRUE(WaitFor(
        [&]
        {
            return StackingPlace(m_display, box) > StackingPlace(m_display, dock) &&
                   StackingPlace(m_display, box) > StackingPlace(m_display, other);
        }))
        << "box " << StackingPlace(m_display, box) << ", plug-in window " << StackingPlace(m_display, dock)
        << ", other " << StackingPlace(m_display, other);
    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(box); })) << "Escape did not reach the box";
}

// Editors of both libraries open with their skins missing, and the host activates the mono editor's window:
// the user answers every box and skin chooser with keys alone, holding each key as a hand does until its box
// goes. When the mono library's boxes end, giving the keyboard back to its plug-in window, the stereo
// library's first box takes it. Before the activation, the host docks the stereo editor's slot in another
// window: once its box follows, the stereo library has handled the mono box's taking the keyboard.
// Under a window manager the keyboard goes back to a plug-in window between two boxes of one library, as it
// does in a host: the other library's first box still waits for that chain's last window.
void FirstBoxTest::AnswerBothLibrarysBoxesWithKeys()
{
    m_monoLibrary = dlopen((std::string(ORVIK_PLUGIN_DIR) + "/ChorusMono.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_monoLibrary, nullptr) << dlerror();
    m_other = NewEffectWithMissingSkin(m_monoLibrary);
    ASSERT_NE(m_other, nullptr);
    // A key held past the repeat delay would answer the next box too.
    XAutoRepeatOff(m_display);
    MakePluginWindow();
    const Window dock = NewToolkitWindow(40, 400, kSkinWidth, kSkinHeight + kStrip);
    const Window monoWindow = NewToolkitWindow(760, 40, kSkinWidth, kSkinHeight);
    std::future<VstIntPtr> stereoOpened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(m_slot));
    const Window stereoBox = AwaitFirstBox(kPluginName);
    ASSERT_NE(stereoBox, 0u);
    std::future<VstIntPtr> monoOpened = m_host->DispatchLater(m_other, effEditOpen, AsParent(monoWindow));
    const Window monoBox = AwaitFirstBox(kMonoPluginName);
    ASSERT_NE(monoBox, 0u);
    MoveSlotAndAwaitTheBox(dock, stereoBox);
    XSetInputFocus(m_display, monoWindow, RevertToParent, CurrentTime);
    XSync(m_display, False);
    ASSERT_TRUE(WaitFor([&] { return m_user->Focused() == monoBox; })) << m_user->Screen();

    // A library's boxes come one after another (two boxes, the skin chooser, a box): between two of them the
    // keyboard is briefly elsewhere, so the next one answered is the library's next window once it has the
    // keyboard, until its four are answered. A window manager may give the keyboard to a window of its own
    // for a moment (one named for it) while it looks for the window to give it to.
    SAnswered answered;
    AnswerChainsWithKeys(
        [&](Window shown)
        {
            const std::string library = LibraryOf(shown);
            return library == kPluginName || library == kMonoPluginName ? library : std::string();
        },
        answered);
    if (HasFatalFailure())
        return;
    const std::vector<std::string>& libraries = answered.whose;
    const std::map<std::string, int>& titles = answered.titles;
    EXPECT_EQ(libraries,
              (std::vector<std::string>{kMonoPluginName, kMonoPluginName, kMonoPluginName, kMonoPluginName,
                                        kPluginName, kPluginName, kPluginName, kPluginName}));
    EXPECT_EQ(titles, (std::map<std::string, int>{
                          {kPluginName, 3}, {kMonoPluginName, 3}, {kFirstBoxChooserTitle, 2}}));
    EXPECT_EQ(stereoOpened.get(), 1);
    EXPECT_EQ(monoOpened.get(), 1);
}

void FirstBoxTest::AnswerChainsWithKeys(const std::function<std::string(Window)>& whose, SAnswered& answered)
{
    std::string underWay;
    for (int i = 0; i < 8; ++i)
    {
        Window shown = 0;
        std::string owner;
        ASSERT_TRUE(WaitFor(
            [&]
            {
                shown = m_user->Focused();
                owner = shown > PointerRoot ? whose(shown) : "";
                return m_user->Viewable(shown) && !m_user->TitleOf(shown).empty() && !owner.empty() &&
                       (underWay.empty() || owner == underWay);
            }))
            << "no box has the keyboard after " << i << " answered; " << m_user->Screen();
        const std::string title = m_user->TitleOf(shown);
        answered.whose.push_back(owner);
        const KeyCode key =
            XKeysymToKeycode(m_display, title == kFirstBoxChooserTitle ? XK_Escape : XK_Return);
        XTestFakeKeyEvent(m_display, key, True, CurrentTime);
        XSync(m_display, False);
        ASSERT_TRUE(WaitFor([&] { return !m_user->Viewable(shown); })) << title << " was not answered";
        XTestFakeKeyEvent(m_display, key, False, CurrentTime);
        XSync(m_display, False);
        ++answered.titles[title];
        underWay = std::count(answered.whose.begin(), answered.whose.end(), owner) < 4 ? owner : "";
    }
}

TEST_F(FirstBoxTest, EachLibrarysFirstBoxGetsTheKeyboardInTurn)
{
    AnswerBothLibrarysBoxesWithKeys();
}

TEST_F(FirstBoxTest, EachLibrarysFirstBoxGetsTheKeyboardInTurnUnderAWindowManager)
{
    COwnWindowManager manager;
    ASSERT_TRUE(manager.Managing()) << "openbox did not start (Debian: apt-get install openbox)";
    AnswerBothLibrarysBoxesWithKeys();
}

// Two editors of one library open with their skins missing, each in a plug-in window of its own, and the host
// activates the second one's window: the user answers every box and skin chooser with keys alone, as above.
// When one editor's boxes end, giving the keyboard back to its plug-in window, the other editor's first box
// takes it: two editors of one library are two editors.
void FirstBoxTest::AnswerTwoEditorsBoxesWithKeys(const std::function<void(Window)>& bothUp)
{
    m_other = NewEffectWithMissingSkin(m_library);
    ASSERT_NE(m_other, nullptr);
    XAutoRepeatOff(m_display);
    const Window windows[] = {NewToolkitWindow(40, 40, kSkinWidth, kSkinHeight),
                              NewToolkitWindow(760, 40, kSkinWidth, kSkinHeight)};
    std::future<VstIntPtr> firstOpened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(windows[0]));
    const Window firstBox = AwaitFirstBox();
    ASSERT_NE(firstBox, 0u);
    std::future<VstIntPtr> secondOpened = m_host->DispatchLater(m_other, effEditOpen, AsParent(windows[1]));
    Window secondBox = 0;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            secondBox = m_user->Focused();
            return secondBox != firstBox && secondBox > PointerRoot && m_user->Viewable(secondBox) &&
                   TransientOwnerOf(secondBox) == windows[1];
        }))
        << "no box of the second editor has the keyboard; " << m_user->Screen();
    XSetInputFocus(m_display, windows[1], RevertToParent, CurrentTime);
    XSync(m_display, False);
    ASSERT_TRUE(WaitFor([&] { return m_user->Focused() == secondBox; })) << m_user->Screen();
    if (bothUp)
    {
        bothUp(secondBox);
        if (HasFatalFailure())
            return;
    }

    // Whose window is answered: the plug-in window its box belongs to. One editor's four windows come one
    // after another; the next window answered is that editor's once it has the keyboard.
    SAnswered answered;
    AnswerChainsWithKeys(
        [&](Window shown)
        {
            const Window owner = TransientOwnerOf(shown);
            return LibraryOf(shown) == kPluginName && (owner == windows[0] || owner == windows[1])
                       ? std::to_string(owner)
                       : std::string();
        },
        answered);
    if (HasFatalFailure())
        return;
    const std::vector<std::string>& owners = answered.whose;
    const std::map<std::string, int>& titles = answered.titles;
    EXPECT_EQ(std::count(owners.begin(), owners.begin() + 4, owners.front()), 4);
    EXPECT_EQ(std::count(owners.begin() + 4, owners.end(), owners.back()), 4);
    EXPECT_NE(owners.front(), owners.back());
    EXPECT_EQ(titles, (std::map<std::string, int>{{kPluginName, 6}, {kFirstBoxChooserTitle, 2}}));
    EXPECT_EQ(firstOpened.get(), 1);
    EXPECT_EQ(secondOpened.get(), 1);
}

TEST_F(FirstBoxTest, EachEditorsFirstBoxOfOneLibraryGetsTheKeyboardInTurnUnderAWindowManager)
{
    COwnWindowManager manager;
    ASSERT_TRUE(manager.Managing()) << "openbox did not start (Debian: apt-get install openbox)";
    AnswerTwoEditorsBoxesWithKeys();
}

TEST_F(FirstBoxTest, EachEditorsFirstBoxOfOneLibraryGetsTheKeyboardInTurnUnderFluxbox)
{
    COwnWindowManager manager(EWindowManager::Fluxbox);
    ASSERT_TRUE(manager.Managing()) << "fluxbox did not start (Debian: apt-get install fluxbox)";
    AnswerTwoEditorsBoxesWithKeys();
}

TEST_F(FirstBoxTest, EachEditorsFirstBoxOfOneLibraryGetsTheKeyboardInTurnUnderXfwm4)
{
    COwnWindowManager manager(EWindowManager::Xfwm4);
    ASSERT_TRUE(manager.Managing()) << "xfwm4 did not start (Debian: apt-get install xfwm4 dbus-daemon)";
    AnswerTwoEditorsBoxesWithKeys();
}

// A window manager started while both boxes are up (a desktop session starting its manager after the host, or
// one restarted) frames both and the host's windows: once it has, the box whose turn it is has the keyboard (a
// manager may focus a window of its choice as it starts), each box keeps its place in the turn, and every key
// answers the box that has the keyboard.
void FirstBoxTest::AnswerTwoEditorsBoxesWhenAManagerStarts(EWindowManager which)
{
    std::optional<COwnWindowManager> manager;
    AnswerTwoEditorsBoxesWithKeys(
        [&](Window secondBox)
        {
            manager.emplace(which);
            ASSERT_TRUE(manager->Managing()) << "the window manager did not start (Debian: apt-get install "
                                                "openbox fluxbox xfwm4 dbus-daemon)";
            ASSERT_TRUE(m_user->KeyboardSettledOn(secondBox)) << m_user->Screen();
        });
}

TEST_F(FirstBoxTest, EachEditorsFirstBoxGetsTheKeyboardInTurnWhenFluxboxStartsUnderThem)
{
    AnswerTwoEditorsBoxesWhenAManagerStarts(EWindowManager::Fluxbox);
}

TEST_F(FirstBoxTest, EachEditorsFirstBoxGetsTheKeyboardInTurnWhenOpenboxStartsUnderThem)
{
    AnswerTwoEditorsBoxesWhenAManagerStarts(EWindowManager::Openbox);
}

TEST_F(FirstBoxTest, EachEditorsFirstBoxGetsTheKeyboardInTurnWhenXfwm4StartsUnderThem)
{
    AnswerTwoEditorsBoxesWhenAManagerStarts(EWindowManager::Xfwm4);
}

// The window group and the client leader a window of ours names (WM_HINTS, WM_CLIENT_LEADER); 0 for none.
Window WindowGroupOf(Display* display, Window window)
{
    XWMHints* hints = XGetWMHints(display, window);
    const Window group = hints != nullptr && (hints->flags & WindowGroupHint) != 0 ? hints->window_group : 0;
    if (hints != nullptr)
        XFree(hints);
    return group;
}
Window ClientLeaderOf(Display* display, Window window)
{
    const std::vector<long> leader = Orvik::Testing::PropertyLongs(display, window, "WM_CLIENT_LEADER");
    return leader.size() == 1 ? static_cast<Window>(leader[0]) : 0;
}

// A session opening: the window manager is framing the host's plug-in window as the editor in it opens, and
// the host names its window group and client leader only after. The first box is transient for the host's
// window, never for the manager's frame, and takes the host's group and leader once the host sets them and
// the manager marks its window. The test stands in for the manager in the middle of framing: it owns the
// screen's manager selection, and its frame (a child of the root that redirects its children's requests)
// holds the host's window, not marked as managed (WM_STATE) yet.
TEST_F(FirstBoxTest, ABoxMadeWhileTheHostsWindowIsFramedBelongsToTheHost)
{
    const Window root = DefaultRootWindow(m_display);
    const Window check = XCreateSimpleWindow(m_display, root, -10, -10, 1, 1, 0, 0, 0);
    m_windows.push_back(check);
    XSetSelectionOwner(m_display, XInternAtom(m_display, "WM_S0", False), check, CurrentTime);
    const Window frame =
        XCreateSimpleWindow(m_display, root, 30, 20, kSkinWidth + 20, kSkinHeight + kStrip + 30, 0, 0, 0);
    m_windows.push_back(frame);
    XSelectInput(m_display, frame, SubstructureRedirectMask);
    MakePluginWindow();
    XReparentWindow(m_display, m_top, frame, 10, 20);
    XMapWindow(m_display, frame);
    XSync(m_display, False);
    const Window box = OpenInSlotWithFirstBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(TransientOwnerOf(box), m_top) << "frame 0x" << std::hex << frame;
    EXPECT_EQ(WindowGroupOf(m_display, box), m_top) << "a host without a group yet";

    const Window leader = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
    const Window clientLeader = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
    m_windows.push_back(leader);
    m_windows.push_back(clientLeader);
    NameGroupAndLeader(m_top, leader, clientLeader);
    const long managed[] = {NormalState, 0};
    const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
    XChangeProperty(m_display, m_top, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(managed), 2);
    XSync(m_display, False);
    EXPECT_TRUE(WaitFor(
        [&] {
            return WindowGroupOf(m_display, box) == leader && ClientLeaderOf(m_display, box) == clientLeader;
        }))
        << "group 0x" << std::hex << WindowGroupOf(m_display, box) << ", leader 0x"
        << ClientLeaderOf(m_display, box);
    EXPECT_EQ(TransientOwnerOf(box), m_top);
    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(box); })) << "Escape did not reach the box";
}

// The same with a window manager that frames the host's plug-in window only once the host shows it, after the
// editor in it opened and its first box showed, and the host names its group and leader just before: the box
// ends transient for the host's window, in its group, naming its leader.
TEST_F(FirstBoxTest, ABoxShownBeforeTheHostsWindowTakesTheHostsGroupUnderAWindowManager)
{
    COwnWindowManager manager;
    ASSERT_TRUE(manager.Managing()) << "openbox did not start (Debian: apt-get install openbox)";
    const Window root = DefaultRootWindow(m_display);
    m_top = XCreateSimpleWindow(m_display, root, 40, 40, kSkinWidth, kSkinHeight + kStrip, 0, 0, 0);
    m_windows.push_back(m_top);
    m_slot = XCreateSimpleWindow(m_display, m_top, 0, kStrip, kSkinWidth, kSkinHeight, 0, 0, 0);
    XMapWindow(m_display, m_slot);
    XSync(m_display, False);
    const Window box = OpenInSlotWithFirstBox();
    ASSERT_NE(box, 0u);

    const Window leader = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
    m_windows.push_back(leader);
    NameGroupAndLeader(m_top, leader, leader);
    MarkWithThisProcess(m_top, "_NET_WM_PID");
    XMapWindow(m_display, m_top);
    XSync(m_display, False);
    ASSERT_TRUE(WaitFor([&] { return !Orvik::Testing::PropertyLongs(m_display, m_top, "WM_STATE").empty(); }))
        << "the window manager did not manage the host's window";
    EXPECT_TRUE(WaitFor(
        [&]
        {
            return TransientOwnerOf(box) == m_top && WindowGroupOf(m_display, box) == leader &&
                   ClientLeaderOf(m_display, box) == leader;
        }))
        << "owner 0x" << std::hex << TransientOwnerOf(box) << ", group 0x" << WindowGroupOf(m_display, box)
        << ", leader 0x" << ClientLeaderOf(m_display, box) << "; host's window 0x" << m_top << ", leader 0x"
        << leader;
    // The window manager hears that the box is modal once its owner shows, though it mapped before.
    const long modal = static_cast<long>(XInternAtom(m_display, "_NET_WM_STATE_MODAL", False));
    EXPECT_TRUE(WaitFor(
        [&]
        {
            const std::vector<long> state = Orvik::Testing::PropertyLongs(m_display, box, "_NET_WM_STATE");
            return std::find(state.begin(), state.end(), modal) != state.end();
        }))
        << "the box is not marked modal";
}

// With no window manager, the host raises another of its windows over the first box, and the user clicks the
// editor where nothing covers it: the box comes above the host's window with the keyboard, so that the user
// never types into a box out of sight.
TEST_F(FirstBoxTest, ACoveredBoxComesAboveWhenItsEditorIsClickedWithoutAWindowManager)
{
    MakePluginWindow();
    const Window box = OpenInSlotWithFirstBox();
    ASSERT_NE(box, 0u);
    XWindowAttributes at{};
    ASSERT_TRUE(XGetWindowAttributes(m_display, box, &at));
    const Window cover = NewToolkitWindow(at.x - 10, at.y - 10, static_cast<unsigned>(at.width + 20),
                                          static_cast<unsigned>(at.height + 20));
    ASSERT_GT(StackingPlace(m_display, cover), StackingPlace(m_display, box));
    // A corner of the editor, outside the host's window over the box.
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, m_slot, DefaultRootWindow(m_display), 5, 5, &x, &y, &child);
    ASSERT_TRUE(x < at.x - 10 || y < at.y - 10) << "the host's window covers the editor's corner";

    Tap(m_slot, 5, 5);
    EXPECT_TRUE(WaitFor([&] { return m_user->Focused() == box; })) << m_user->Screen();
    EXPECT_TRUE(WaitFor([&] { return StackingPlace(m_display, box) > StackingPlace(m_display, cover); }))
        << "box " << StackingPlace(m_display, box) << ", host's window over it "
        << StackingPlace(m_display, cover);
    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(box); })) << "Escape did not reach the box";
}

// Another library's box answered with Return on a busy machine: the window manager gives the keyboard to that
// library's plug-in window and says so on the root before the library has handled the key and announced the
// press. The box waits for the announcement rather than give up, and then takes the keyboard from the plug-in
// window. The test stands in for the other library: its box is a window of this process marked as a
// library's, its plug-in window holds a window marked as an editor's, and it announces the press on the root
// once the host docked the editor's slot in another window (the library follows only after handling the
// activation). A first docking before the key makes sure the library listens for presses by then.
TEST_F(FirstBoxTest, APressTheOtherLibraryAnnouncesLateLeavesTheBoxItsTurn)
{
    const SOpenedBesideDocks opened = OpenBesideTwoDocks();
    const Window box = opened.box;
    const Window firstDock = opened.docks[0];
    const Window dock = opened.docks[1];
    ASSERT_NE(box, 0u);
    MoveSlotAndAwaitTheBox(firstDock, box);

    const Window otherPlugInWindow = NewOtherPlugInWindow();
    const Window otherBox = NewToolkitWindow(760, 400, 400, 160);
    MarkWithThisProcess(otherBox, "_ORVIK_LIBRARY_WINDOW");
    XSetInputFocus(m_display, otherBox, RevertToParent, CurrentTime);
    XSync(m_display, False);
    ASSERT_TRUE(WaitFor([&] { return m_user->Focused() == otherBox; }));

    m_user->Key(XK_Return);
    XEvent press{};
    ASSERT_TRUE(
        WaitFor([&] { return XCheckWindowEvent(m_display, otherBox, KeyPressMask, &press) == True; }));
    XSetInputFocus(m_display, otherPlugInWindow, RevertToParent, CurrentTime);
    XUnmapWindow(m_display, otherBox);
    const Window root = DefaultRootWindow(m_display);
    XChangeProperty(m_display, root, XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&otherPlugInWindow), 1);
    MoveSlotAndAwaitTheBox(dock, box);
    const unsigned long pressed = press.xkey.time;
    XChangeProperty(m_display, root, XInternAtom(m_display, "_ORVIK_PLUGIN_PRESSES", False), XA_CARDINAL, 32,
                    PropModeAppend, reinterpret_cast<const unsigned char*>(&pressed), 1);
    XSync(m_display, False);

    EXPECT_TRUE(WaitFor([&] { return m_user->Focused() == box; })) << m_user->Screen();
    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(box); })) << "Escape did not reach the box";
}

// Another library's chain of boxes is between two of them: none of its windows shows, and the keyboard went
// back to its plug-in window meanwhile, or to the box's own (a window manager's choice). The box leaves the
// keyboard there until that library marks its chain over, and takes it then. The test stands in for the other
// library: a window of its own carries the chain's mark (listed on the root), as a library's does, and its
// plug-in window holds a window marked as an editor's. Each time the host docks the editor's slot in another
// window, the library has handled the keyboard's move before.
TEST_F(FirstBoxTest, TheBoxWaitsWhileTheOtherLibrarysChainIsBetweenTwoWindows)
{
    const SOpenedBesideDocks opened = OpenBesideTwoDocks();
    const Window box = opened.box;
    const Window dock = opened.docks[0];
    const Window secondDock = opened.docks[1];
    ASSERT_NE(box, 0u);

    const Window otherPlugInWindow = NewOtherPlugInWindow();
    const Window chain = StartTheOtherLibrarysChain();
    XSetInputFocus(m_display, otherPlugInWindow, RevertToParent, CurrentTime);
    XSync(m_display, False);
    MoveSlotAndAwaitTheBox(dock, box);
    EXPECT_EQ(m_user->Focused(), otherPlugInWindow) << "the box took the keyboard from the other chain";
    XSetInputFocus(m_display, dock, RevertToParent, CurrentTime);
    XSync(m_display, False);
    MoveSlotAndAwaitTheBox(secondDock, box);
    EXPECT_EQ(m_user->Focused(), dock) << "the box came up with the keyboard during the other chain";
    XSetInputFocus(m_display, otherPlugInWindow, RevertToParent, CurrentTime);
    XSync(m_display, False);

    EndTheOtherLibrarysChain(chain);
    EXPECT_TRUE(WaitFor([&] { return m_user->Focused() == box; })) << m_user->Screen();
    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(box); })) << "Escape did not reach the box";
    XDestroyWindow(m_display, chain);
}

// The host moves the editor into a window and gives that window the keyboard at once, while the other
// library's chain is under way: the library reads the move with the keyboard there already, and the box
// still waits for the chain's end.
TEST_F(FirstBoxTest, TheBoxMovedIntoTheWindowWithTheKeyboardWaitsWhileTheOtherLibrarysChainIsUnderWay)
{
    const SOpenedBesideDocks opened = OpenBesideTwoDocks();
    const Window box = opened.box;
    const Window dock = opened.docks[0];
    ASSERT_NE(box, 0u);

    const Window chain = StartTheOtherLibrarysChain();
    XReparentWindow(m_display, m_slot, dock, 0, kStrip);
    XSetInputFocus(m_display, dock, RevertToParent, CurrentTime);
    XSync(m_display, False);
    ASSERT_TRUE(WaitFor([&] { return TransientOwnerOf(box) == dock; })) << "the box did not follow";
    EXPECT_EQ(m_user->Focused(), dock) << "the box took the keyboard during the other chain";

    EndTheOtherLibrarysChain(chain);
    EXPECT_TRUE(WaitFor([&] { return m_user->Focused() == box; })) << m_user->Screen();
    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(box); })) << "Escape did not reach the box";
    XDestroyWindow(m_display, chain);
}

// The library's masks are on the root and the host's windows while the first box awaits the keyboard, and are
// all gone once the boxes are answered, and after the editor closed while another editor keeps the library's
// connection.
TEST_F(FirstBoxTest, NoMaskOfTheLibraryStaysOnTheRootOrTheHostsWindows)
{
    m_other = CreateEffect(&HostCallback);
    ASSERT_NE(m_other, nullptr);
    const Window otherWindow = Orvik::Testing::NewHostWindow(m_display, 760, 400, kSkinWidth, kSkinHeight);
    m_windows.push_back(otherWindow);
    ASSERT_EQ(m_host->Dispatch(m_other, effEditOpen, AsParent(otherWindow)), 1);
    MakePluginWindow();
    const Window root = DefaultRootWindow(m_display);
    std::future<VstIntPtr> opened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(m_slot));
    ASSERT_NE(AwaitFirstBox(), 0u);
    // What the library selected shows here: the way of looking sees it.
    ASSERT_TRUE(WaitFor([&] { return (ForeignMask(m_display, root) & PropertyChangeMask) != 0; }));
    ASSERT_NE(ForeignMask(m_display, m_top) & FocusChangeMask, 0);

    const std::vector<std::string> seen = m_user->Answer(4, "Choose");
    EXPECT_EQ(seen.size(), 4u) << m_user->Screen();
    EXPECT_EQ(opened.get(), 1);
    const std::vector<Window> watched{root, m_top, m_slot, otherWindow};
    const auto none = [&]
    {
        return std::all_of(watched.begin(), watched.end(),
                           [&](Window window) { return ForeignMask(m_display, window) == 0; });
    };
    EXPECT_TRUE(WaitFor(none)) << "after the boxes: root 0x" << std::hex << ForeignMask(m_display, root)
                               << ", top-level 0x" << ForeignMask(m_display, m_top) << ", slot 0x"
                               << ForeignMask(m_display, m_slot);
    m_host->Dispatch(m_effect, effEditClose);
    EXPECT_TRUE(WaitFor(none)) << "after the close";
}

// The host docks the editor anew while its first box is up: it moves the window that holds the editor into a
// new top-level window and destroys the old one, the new one mapped and given the keyboard before the move,
// or mapped after it. The box follows the new top-level and comes above it with the keyboard, and Return
// answers it; without a window manager and under openbox, fluxbox and xfwm4. So does the settings dialog, the
// file panel or the About box opened from the editor's menu in place of the box (Escape cancels a dialog).
enum class EDockSetup
{
    NoManager,
    Openbox,
    Fluxbox,
    Xfwm4
};

struct SRedockCase
{
    EDockSetup setup;
    bool mappedBefore; // the new top-level shows and has the keyboard before the editor moves in
    // The window up when the host moves the editor: the first box of an editor whose preset's skin is
    // missing, or (named so) a window of the editor's menu.
    const SMenuWindow* open = nullptr;
    const char* openName = "";
};

std::ostream& operator<<(std::ostream& out, const SRedockCase& c)
{
    static const char* const setups[] = {"NoManager", "Openbox", "Fluxbox", "Xfwm4"};
    return out << setups[static_cast<int>(c.setup)] << (c.mappedBefore ? "_MappedBefore" : "_MappedAfter")
               << (c.open != nullptr ? "_" : "") << c.openName;
}

class FirstBoxRedockTest : public FirstBoxTest, public ::testing::WithParamInterface<SRedockCase>
{
};

TEST_P(FirstBoxRedockTest, TheBoxComesAboveTheNewTopLevelWithTheKeyboard)
{
    const auto [setup, mappedBefore, open, openName] = GetParam();
    std::optional<COwnWindowManager> manager;
    if (setup != EDockSetup::NoManager)
    {
        manager.emplace(setup == EDockSetup::Openbox   ? EWindowManager::Openbox
                        : setup == EDockSetup::Fluxbox ? EWindowManager::Fluxbox
                                                       : EWindowManager::Xfwm4);
        ASSERT_TRUE(manager->Managing())
            << "no window manager (Debian: apt-get install openbox fluxbox xfwm4)";
    }
    MakePluginWindow();
    Window box = 0;
    if (open == nullptr)
    {
        box = OpenInSlotWithFirstBox();
        ASSERT_NE(box, 0u);
    }
    else
    {
        // An editor whose skin loads, the window opened from its menu.
        m_host->Dispatch(m_effect, effClose);
        m_effect = CreateEffect(&HostCallback);
        ASSERT_NE(m_effect, nullptr);
        ASSERT_EQ(m_host->Dispatch(m_effect, effEditOpen, AsParent(m_slot)), 1);
        ASSERT_TRUE(WaitFor(
            [&]
            {
                return !Orvik::Testing::ShownPixels(m_display, Orvik::Testing::FirstChildOf(m_display, m_slot))
                            .empty();
            }))
            << "the editor did not show";
        // The host's window has the keyboard, as after the user's click on it: a manager's click to focus
        // holds the pointer during the click, which the menu then could not take.
        XSetInputFocus(m_display, m_top, RevertToParent, CurrentTime);
        XSync(m_display, False);
        ASSERT_TRUE(m_user->KeyboardSettledOn(m_top)) << m_user->Screen();
        ASSERT_TRUE(m_user->ChooseFromMenu(m_slot, kMenuButtonX, kMenuButtonY, open->arrow, open->presses))
            << m_user->Screen();
        box = m_user->AwaitFocusedTitled(open->title);
        ASSERT_NE(box, 0u) << "no " << open->what << " with the keyboard (it is with \""
                           << m_user->TitleOf(m_user->Focused()) << "\"); " << m_user->Screen();
    }

    const Window dock =
        Orvik::Testing::NewToolkitWindow(m_display, 400, 300, kSkinWidth, kSkinHeight + kStrip);
    m_windows.push_back(dock);
    if (mappedBefore)
    {
        XMapRaised(m_display, dock);
        XSync(m_display, False);
        ASSERT_TRUE(WaitFor([&] { return m_user->Viewable(dock); })) << "the new top-level did not show";
        XSetInputFocus(m_display, dock, RevertToParent, CurrentTime);
        XSync(m_display, False);
        // Fluxbox focuses a window it maps as it reads that window's map, which it may do after the test's own
        // focus and after the move: its focus would then come after the box's take and take the Return from
        // it. The move waits for it to name the new top-level as the active window, which it does once it has
        // read the map and the focus (xfwm4 never names a window focused by another client).
        if (setup == EDockSetup::Fluxbox)
        {
            ASSERT_TRUE(WaitFor(
                [&]
                {
                    const std::vector<long> active = Orvik::Testing::PropertyLongs(
                        m_display, DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW");
                    return active.size() == 1 && static_cast<Window>(active[0]) == dock;
                }))
                << "the window manager did not name the new top-level as the active window";
        }
    }
    XReparentWindow(m_display, m_slot, dock, 0, kStrip);
    XDestroyWindow(m_display, m_top);
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), m_top), m_windows.end());
    m_top = dock;
    XSync(m_display, False);
    if (!mappedBefore)
    {
        XMapRaised(m_display, dock);
        XSync(m_display, False);
    }
    const auto aboveTheNewTopLevel = [&]
    {
        return TransientOwnerOf(box) == dock && m_user->Viewable(box) &&
               StackingPlace(m_display, box) > StackingPlace(m_display, dock);
    };
    EXPECT_TRUE(m_user->KeyboardSettledOn(box, aboveTheNewTopLevel))
        << "owner 0x" << std::hex << TransientOwnerOf(box) << " (the new top-level 0x" << dock
        << "), focus 0x" << m_user->Focused() << std::dec << ", stacked at " << StackingPlace(m_display, box)
        << " over " << StackingPlace(m_display, dock) << "; " << m_user->Screen();
    // Escape cancels a dialog or a file panel; Return answers a box.
    const bool cancels = open != nullptr && open != &kAboutBox;
    m_user->Key(cancels ? XK_Escape : XK_Return);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(box); }))
        << (cancels ? "Escape" : "Return") << " did not answer the window; focus 0x" << std::hex
        << m_user->Focused() << std::dec << "; " << m_user->Screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstBoxRedockTest,
    ::testing::Values(SRedockCase{EDockSetup::NoManager, true}, SRedockCase{EDockSetup::NoManager, false},
                      SRedockCase{EDockSetup::Openbox, true}, SRedockCase{EDockSetup::Openbox, false},
                      SRedockCase{EDockSetup::Fluxbox, true}, SRedockCase{EDockSetup::Fluxbox, false},
                      SRedockCase{EDockSetup::Xfwm4, true}, SRedockCase{EDockSetup::Xfwm4, false},
                      SRedockCase{EDockSetup::NoManager, true, &kSettingsDialog, "SettingsDialog"},
                      SRedockCase{EDockSetup::NoManager, false, &kSettingsDialog, "SettingsDialog"},
                      SRedockCase{EDockSetup::Openbox, true, &kSettingsDialog, "SettingsDialog"},
                      SRedockCase{EDockSetup::Openbox, false, &kSettingsDialog, "SettingsDialog"},
                      SRedockCase{EDockSetup::Fluxbox, true, &kSettingsDialog, "SettingsDialog"},
                      SRedockCase{EDockSetup::Fluxbox, false, &kSettingsDialog, "SettingsDialog"},
                      SRedockCase{EDockSetup::Xfwm4, true, &kSettingsDialog, "SettingsDialog"},
                      SRedockCase{EDockSetup::Xfwm4, false, &kSettingsDialog, "SettingsDialog"},
                      SRedockCase{EDockSetup::Openbox, true, &kLoadPanel, "FilePanel"},
                      SRedockCase{EDockSetup::Xfwm4, true, &kLoadPanel, "FilePanel"},
                      SRedockCase{EDockSetup::Openbox, true, &kAboutBox, "AboutBox"},
                      SRedockCase{EDockSetup::Xfwm4, true, &kAboutBox, "AboutBox"}),
    [](const ::testing::TestParamInfo<SRedockCase>& info)
    {
        std::ostringstream name;
        name << info.param;
        return name.str();
    });

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
