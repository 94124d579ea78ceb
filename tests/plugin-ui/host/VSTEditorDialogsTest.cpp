#include "platform/vst/AEffect.h"
#include "platform/vst/ERect.h"
#include "platform/vst/VstEvents.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/HostedPlugin.h"
#include "tests/support/DisplayTurn.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The built plug-in's editor in a host window of the test's own, used as a person uses it: XTest clicks and
// keys, the windows it opens (menus, alerts, file panels, the value dialog) found on the screen and answered
// there, while the host's thread idles the editor (and waits in its modal runs). Needs a display.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// A wheel notch or an arrow key on a knob of the factory skin.
constexpr float kKnobStep = 1.0f / 200.0f;

void Key(Display* display, KeySym sym)
{
    KeyCode code = XKeysymToKeycode(display, sym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
}

void Type(Display* display, const std::string& text)
{
    for (char c : text)
    {
        KeySym sym = static_cast<KeySym>(c);
        if (c == '.')
            sym = XK_period;
        else if (c == '-')
            sym = XK_minus;
        Key(display, sym);
    }
}

std::string NameOf(Display* display, Window window)
{
    char* name = nullptr;
    std::string text;
    if (XFetchName(display, window, &name) && name)
    {
        text = name;
        XFree(name);
    }
    return text;
}

// The mapped top-level windows (children of the root) that pass the test.
Window FindTop(Display* display, const std::function<bool(Window, const XWindowAttributes&)>& wanted)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = count; i > 0 && !found; --i)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i - 1], &attributes) &&
            attributes.map_state == IsViewable && wanted(children[i - 1], attributes))
            found = children[i - 1];
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

Window Focused(Display* display)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

// Waits for a window whose title starts with the text to show and take the keyboard (at most the hang guard,
// unless the caller only looks whether one more comes).
Window AwaitWindow(Display* display, const std::string& title, std::chrono::milliseconds limit = kHangGuard)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        Window window = FindTop(display,
                                [&](Window w, const XWindowAttributes& a)
                                {
                                    const std::string name = NameOf(display, w);
                                    return !a.override_redirect && !name.empty() && name.rfind(title, 0) == 0;
                                });
        if (window != 0 && Focused(display) == window)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// Waits for a menu (a window the window manager does not manage) to show.
Window AwaitMenu(Display* display)
{
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < end)
    {
        if (Window menu =
                FindTop(display, [](Window, const XWindowAttributes& a) { return a.override_redirect; }))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            return menu;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

class VSTEditorDialogsTest : public ::testing::Test, protected CHostedPlugin
{
protected:
    void SetUp() override
    {
        if (const char* home = std::getenv("HOME"))
            m_home = home;
        setenv("HOME", m_folder.Path().c_str(), 1);
        if (const char* skip = OpenHostedPlugin("ChorusStereo", true))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_effect = CreateEffect(&HostCallback);
        ASSERT_NE(m_effect, nullptr);
        m_host = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 200, 600, kSkinWidth,
                                     kSkinHeight, 0, 0, 0);
        XMapRaised(m_display, m_host);
        XSync(m_display, False);
    }

    void TearDown() override
    {
        if (m_effect != nullptr)
        {
            if (m_open)
                Dispatch(effEditClose);
            Dispatch(effEditIdle);
            Dispatch(effClose);
        }
        if (m_host != 0)
            XDestroyWindow(m_display, m_host);
        CloseHostedPlugin();
        if (!m_home.empty())
            setenv("HOME", m_home.c_str(), 1);
    }

    VstIntPtr Dispatch(VstInt32 opcode, void* ptr = nullptr, VstInt32 index = 0, VstIntPtr value = 0)
    {
        return m_effect->dispatcher(m_effect, opcode, index, value, ptr, 0.0f);
    }

    // Opens the editor (while the user answers what it shows, when given) and idles it until it is shown.
    void Open()
    {
        ERect* rect = nullptr;
        Dispatch(effEditGetRect, &rect);
        ASSERT_EQ(Dispatch(effEditOpen, AsParent(m_host)), 1);
        m_open = true;
        ASSERT_TRUE(IdleUntil([&] { return HasChild(m_host); }));
        Idle(300);
    }

    // Idles the editor as a host does until the condition holds (or the limit passed, the hang guard unless
    // given).
    bool IdleUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kHangGuard)
    {
        return CHostedPlugin::IdleUntil(m_effect, done, limit);
    }
    void Idle(int milliseconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        IdleUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }

    // Gives the preset a skin of its own (an absolute path) through the program chunk, as a host restoring a
    // session does.
    void UsePresetSkin(const std::string& path)
    {
        void* data = nullptr;
        const VstIntPtr size = Dispatch(effGetChunk, &data, 1);
        ASSERT_GT(size, 0);
        std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));
        const std::string usesGlobal = "<useDefault>1</useDefault>";
        const size_t at = chunk.find(usesGlobal);
        ASSERT_NE(at, std::string::npos) << chunk;
        chunk.replace(at, usesGlobal.size(), "<useDefault>0</useDefault><skinFile>" + path + "</skinFile>");
        Dispatch(effSetChunk, chunk.data(), 1, static_cast<VstIntPtr>(chunk.size()));
    }

    // The size of the editor's window in the host's, 0 x 0 while it shows none.
    std::pair<int, int> EditorSize()
    {
        XWindowAttributes attributes{};
        const Window editor = Orvik::Testing::FirstChildOf(m_display, m_host);
        return editor != 0 && XGetWindowAttributes(m_display, editor, &attributes)
                   ? std::make_pair(attributes.width, attributes.height)
                   : std::make_pair(0, 0);
    }

    // A user acting on the screen while the host's thread is inside a call that waits for the user (the
    // editor opening with a box to answer).
    void AsUserDuring(const std::function<void(Display*)>& act, const std::function<void()>& call)
    {
        std::thread user(
            [&]
            {
                Display* display = XOpenDisplay(nullptr);
                if (display != nullptr)
                {
                    act(display);
                    XCloseDisplay(display);
                }
            });
        call();
        user.join();
    }

    // A user acting on the screen over a connection of its own while the host's thread idles the editor
    // (or waits in one of its modal runs); returns when the user is done.
    void AsUser(const std::function<void(Display*)>& act)
    {
        std::atomic<bool> done{false};
        std::thread user(
            [&]
            {
                Display* display = XOpenDisplay(nullptr);
                if (display != nullptr)
                {
                    act(display);
                    XCloseDisplay(display);
                }
                done = true;
            });
        // The user's steps each wait up to the hang guard.
        IdleUntil([&] { return done.load(); }, 4 * kHangGuard);
        user.join();
        Idle(200);
    }

    // The user turns the wheel up over the Gain knob; the parameter's change once the notches arrived.
    float WheelOverGain(int notches)
    {
        const float before = m_effect->getParameter(m_effect, kGain);
        AsUser(
            [&](Display* display)
            {
                Orvik::Testing::MovePointerTo(display, m_host, kGainKnobX, kGainKnobY);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                for (int notch = 0; notch < notches; ++notch)
                {
                    XTestFakeButtonEvent(display, 4, True, CurrentTime);
                    XTestFakeButtonEvent(display, 4, False, CurrentTime);
                    XSync(display, False);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            });
        const auto change = [&] { return m_effect->getParameter(m_effect, kGain) - before; };
        IdleUntil([&] { return change() >= (notches - 0.5f) * kKnobStep; });
        return change();
    }

    void ClickAt(Display* display, int x, int y, int clicks = 1)
    {
        Orvik::Testing::MovePointerTo(display, m_host, x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int i = 0; i < clicks; ++i)
        {
            Orvik::Testing::PressLeftButton(display, true);
            Orvik::Testing::PressLeftButton(display, false);
        }
    }

    // Opens the menu with its button, presses the arrow key the given number of times, then Return.
    void ChooseFromMenu(Display* display, KeySym arrow, int presses)
    {
        ClickAt(display, kMenuButtonX, kMenuButtonY);
        if (AwaitMenu(display) == 0)
            return;
        for (int i = 0; i < presses; ++i)
            Key(display, arrow);
        Key(display, XK_Return);
    }

    std::string m_home;
    AEffect* m_effect = nullptr;
    Window m_host = 0;
    bool m_open = false;
};

// Up in the freshly opened menu selects its last entry, About; its box shows the product's text and Return
// closes it.
TEST_F(VSTEditorDialogsTest, MenuKeysOpenTheAboutBoxWhichShowsItsTextAndClosesOnReturn)
{
    Open();
    bool shown = false;
    size_t colours = 0;
    bool gone = false;
    AsUser(
        [&](Display* display)
        {
            ChooseFromMenu(display, XK_Up, 1);
            Window about = AwaitWindow(display, kPluginName);
            shown = about != 0;
            if (about == 0)
                return;
            colours = Orvik::Testing::ColoursIn(display, about);
            Key(display, XK_Return);
            const auto end = std::chrono::steady_clock::now() + kHangGuard;
            while (!gone && std::chrono::steady_clock::now() < end)
            {
                gone = FindTop(display, [&](Window w, const XWindowAttributes&)
                               { return NameOf(display, w) == kPluginName; }) == 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    EXPECT_TRUE(shown);
    EXPECT_GT(colours, 3u) << "the About box drew no text";
    EXPECT_TRUE(gone);
}

// Save Preset writes the file named in the save panel, its extension added; Load Preset reads it back and the
// parameters follow.
TEST_F(VSTEditorDialogsTest, SavePresetWritesTheTypedFileAndLoadPresetBringsItsValuesBack)
{
    m_effect->setParameter(m_effect, kGain, 0.25f);
    Open();
    const float saved = m_effect->getParameter(m_effect, kGain);
    // The menu from its top: the factory presets, the preset's skin, then (with nothing to undo and the
    // global skin in use) Load Preset and Save Preset.
    bool saving = false;
    AsUser(
        [&](Display* display)
        {
            ChooseFromMenu(display, XK_Down, 4);
            saving = AwaitWindow(display, "Save Preset As") != 0;
            if (!saving)
                return;
            Type(display, "mine");
            Key(display, XK_Return);
        });
    ASSERT_TRUE(saving);
    const std::string file = m_folder.Path() + "/mine.preset";
    struct stat info
    {
    };
    ASSERT_EQ(stat(file.c_str(), &info), 0) << "no preset file written";

    m_effect->setParameter(m_effect, kGain, 0.9f);
    Idle(200);
    ASSERT_NE(m_effect->getParameter(m_effect, kGain), saved);
    bool loading = false;
    AsUser(
        [&](Display* display)
        {
            ChooseFromMenu(display, XK_Down, 3);
            loading = AwaitWindow(display, "Load Preset") != 0;
            if (!loading)
                return;
            Type(display, "mine");
            Key(display, XK_Return);
        });
    ASSERT_TRUE(loading);
    EXPECT_TRUE(IdleUntil([&] { return m_effect->getParameter(m_effect, kGain) == saved; }))
        << m_effect->getParameter(m_effect, kGain) << " instead of " << saved;
}

// A double click on a knob opens the value dialog at the click, the keyboard in it: a typed value and Return
// set the knob.
TEST_F(VSTEditorDialogsTest, TheValueDialogOpensAtTheClickAndSetsTheKnobToATypedValue)
{
    Open();
    const float before = m_effect->getParameter(m_effect, kGain);
    bool shown = false;
    int dialogX = -1000;
    int dialogY = -1000;
    int clickX = 0;
    int clickY = 0;
    AsUser(
        [&](Display* display)
        {
            ClickAt(display, kGainKnobX, kGainKnobY, 2);
            Window child = 0;
            XTranslateCoordinates(display, m_host, DefaultRootWindow(display), kGainKnobX, kGainKnobY,
                                  &clickX, &clickY, &child);
            Window dialog = AwaitWindow(display, "Gain");
            shown = dialog != 0;
            if (!shown)
                return;
            XWindowAttributes attributes{};
            XGetWindowAttributes(display, dialog, &attributes);
            Window child2 = 0;
            XTranslateCoordinates(display, dialog, DefaultRootWindow(display), 0, 0, &dialogX, &dialogY,
                                  &child2);
            Type(display, "-6");
            Key(display, XK_Return);
        });
    ASSERT_TRUE(shown);
    EXPECT_NEAR(dialogX, clickX, 40);
    EXPECT_NEAR(dialogY, clickY, 40);
    EXPECT_TRUE(IdleUntil([&] { return m_effect->getParameter(m_effect, kGain) != before; }));
    // -6 dB lies below the default 0 dB.
    EXPECT_LT(m_effect->getParameter(m_effect, kGain), before);
}

// After a click on a knob the keys reach it, not the host: Up moves it a step.
TEST_F(VSTEditorDialogsTest, AfterAClickTheUpKeyMovesTheKnob)
{
    Open();
    const float before = m_effect->getParameter(m_effect, kGain);
    AsUser(
        [&](Display* display)
        {
            ClickAt(display, kGainKnobX, kGainKnobY);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            Key(display, XK_Up);
        });
    EXPECT_TRUE(IdleUntil([&] { return m_effect->getParameter(m_effect, kGain) > before; }))
        << m_effect->getParameter(m_effect, kGain) << " after Up from " << before;
    // A step the user can hear and see: one pixel of the knob's 200-pixel drag.
    EXPECT_NEAR(m_effect->getParameter(m_effect, kGain) - before, kKnobStep, 1e-4f);
}

// The wheel acts on the knob under the pointer, without a click first.
TEST_F(VSTEditorDialogsTest, TheWheelMovesTheKnobUnderThePointer)
{
    Open();
    EXPECT_NEAR(WheelOverGain(3), 3 * kKnobStep, 1e-4f);
}

// An editor that opens under the pointer (a double click on the host's slot), whose host then moves the
// keyboard focus between its own windows (a window manager focusing the new window, the host a widget of
// it): the editor hears of focus it never had, and the wheel still reaches the knob under the pointer.
TEST_F(VSTEditorDialogsTest, TheWheelMovesTheKnobOfAnEditorThatOpenedUnderThePointer)
{
    Orvik::Testing::MovePointerTo(m_display, m_host, kGainKnobX - 3, kGainKnobY - 3);
    XSync(m_display, False);
    Open();
    const Window other = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 50, 50, 0, 0, 0);
    XMapRaised(m_display, other);
    for (const Window focus : {m_host, other})
    {
        XSync(m_display, False);
        Idle(100);
        XSetInputFocus(m_display, focus, RevertToParent, CurrentTime);
    }
    XSync(m_display, False);
    Idle(100);
    EXPECT_NEAR(WheelOverGain(2), 2 * kKnobStep, 1e-4f);
    XDestroyWindow(m_display, other);
}

// A preset whose own skin is missing: the error box, then the skin dialog; cancelling it tells that the
// global skin loads, and the editor shows the factory skin.
TEST_F(VSTEditorDialogsTest, AMissingPresetSkinShowsItsErrorBoxAndFallsBackToTheGlobalSkin)
{
    UsePresetSkin(m_folder.Path() + "/gone.xml");
    std::vector<std::string> seen;
    AsUserDuring(
        [&](Display* display)
        {
            // Each box or dialog in turn, until none shows: boxes answered with Return, the skin dialog
            // cancelled with Escape.
            for (Window window = AwaitWindow(display, ""); window != 0;
                 window = AwaitWindow(display, "", std::chrono::seconds(3)))
            {
                seen.push_back(NameOf(display, window));
                Key(display, seen.back().rfind("Choose", 0) == 0 ? XK_Escape : XK_Return);
                const auto end = std::chrono::steady_clock::now() + kHangGuard;
                while (Focused(display) == window && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        },
        [&]
        {
            ERect* rect = nullptr;
            Dispatch(effEditGetRect, &rect);
            ASSERT_EQ(Dispatch(effEditOpen, AsParent(m_host)), 1);
            m_open = true;
        });
    // The parser's report comes first, then the editor's boxes as the fallback goes; the boxes' titles name
    // the plug-in.
    EXPECT_EQ(seen, (std::vector<std::string>{kPluginName, kPluginName, "Choose skin for current preset",
                                              kPluginName}));
    EXPECT_TRUE(IdleUntil([&] { return EditorSize() == std::make_pair(kSkinWidth, kSkinHeight); }));
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, &data, 1);
    const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));
    EXPECT_NE(chunk.find("<useDefault>1</useDefault>"), std::string::npos) << chunk;
}

// A tooltip of the skin shows beside the resting pointer and goes when the pointer leaves.
TEST_F(VSTEditorDialogsTest, ASkinsTooltipAppearsAndGoes)
{
    const std::string skin = m_folder.Path() + "/tip.xml";
    // A knob of the factory skin's image, whose opaque middle answers the tooltip's hit test.
    {
        std::ifstream image(std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo data/Skins/knob.png",
                            std::ios::binary);
        std::ofstream(m_folder.Path() + "/knob.png", std::ios::binary) << image.rdbuf();
    }
    std::ofstream(skin) << R"(<?xml version="1.0" encoding="utf-8"?>
<SKIN name="Tip" width="300" height="120" background_color="#203040">
  <ROW width="300" height="120">
    <IMAGE_PARAM_KNOB param_id="dsp.input1" image="knob.png" images_count="65"><TOOLTIP text="The tip's text"/></IMAGE_PARAM_KNOB>
  </ROW>
</SKIN>
)";
    UsePresetSkin(skin);
    Open();
    ASSERT_EQ(EditorSize(), std::make_pair(300, 120));
    bool appeared = false;
    bool gone = false;
    const auto tip = [](Display* display)
    {
        return FindTop(display, [&](Window w, const XWindowAttributes& a)
                       { return a.override_redirect && NameOf(display, w) == "The tip's text"; });
    };
    AsUser(
        [&](Display* display)
        {
            Orvik::Testing::MovePointerTo(display, m_host, 140, 55);
            Orvik::Testing::MovePointerTo(display, m_host, 150, 60);
            auto end = std::chrono::steady_clock::now() + kHangGuard;
            while (!appeared && std::chrono::steady_clock::now() < end)
            {
                appeared = tip(display) != 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            Orvik::Testing::MovePointerTo(display, DefaultRootWindow(display), 5, 5);
            end = std::chrono::steady_clock::now() + kHangGuard;
            while (!gone && std::chrono::steady_clock::now() < end)
            {
                gone = tip(display) == 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    EXPECT_TRUE(appeared);
    EXPECT_TRUE(gone);
}

// "Browse..." on the skin page of the global settings fills the path with the file chosen in the open panel
// (typed into its path field); "Ok" makes it the global skin, which the editor then shows.
TEST_F(VSTEditorDialogsTest, BrowseOnTheSkinPageFillsThePathFromTheOpenPanel)
{
    // A copy of the factory skin where XTest can type its path (lower case only).
    const std::string folder = "/tmp/orvikbrowse" + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    const std::string skins = std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo data/Skins/";
    for (const char* name :
         {"default.xml", "panel.png", "knob.png", "bypass.png", "shape.png", "menu.png", "menu_hover.png",
          "menu_pushed.png", "undo.png", "undo_disabled.png", "redo.png", "redo_disabled.png"})
    {
        std::ifstream from(skins + name, std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(from)), std::istreambuf_iterator<char>());
        if (std::string(name) == "default.xml")
        {
            // Narrower than the factory skin, so that the editor shows which one it loaded.
            const size_t width = content.find("width=\"652\"");
            ASSERT_NE(width, std::string::npos);
            content.replace(width, 11, "width=\"600\"");
        }
        const std::string to = folder + "/" + (std::string(name) == "default.xml" ? "other.xml" : name);
        std::ofstream(to, std::ios::binary) << content;
    }
    const std::string chosen = folder + "/other.xml";
    Open();
    bool browsed = false;
    AsUser(
        [&](Display* display)
        {
            ChooseFromMenu(display, XK_Down, 6);
            Window settings = AwaitWindow(display, "Global Settings");
            if (settings == 0)
                return;
            // The skin page's "Browse..." button, once the page has been laid out (a slow machine may need
            // another click).
            Window panel = 0;
            for (int attempt = 0; attempt < 3 && panel == 0; ++attempt)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                Orvik::Testing::MovePointerTo(display, settings, 518, 70);
                Orvik::Testing::PressLeftButton(display, true);
                Orvik::Testing::PressLeftButton(display, false);
                panel = AwaitWindow(display, "Open");
            }
            browsed = panel != 0;
            if (panel == 0)
                return;
            // The panel's path field: everything selected, then the file's path typed over it.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            Orvik::Testing::MovePointerTo(display, panel, 100, 22);
            Orvik::Testing::PressLeftButton(display, true);
            Orvik::Testing::PressLeftButton(display, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const KeyCode command = XKeysymToKeycode(display, XK_Super_L);
            XTestFakeKeyEvent(display, command, True, CurrentTime);
            Key(display, XK_a);
            XTestFakeKeyEvent(display, command, False, CurrentTime);
            Type(display, chosen);
            Key(display, XK_Return);
            if (AwaitWindow(display, "Global Settings") == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // "Ok".
            Orvik::Testing::MovePointerTo(display, settings, 556, 562);
            Orvik::Testing::PressLeftButton(display, true);
            Orvik::Testing::PressLeftButton(display, false);
            const auto end = std::chrono::steady_clock::now() + kHangGuard;
            while (FindTop(display, [&](Window w, const XWindowAttributes&) { return w == settings; }) != 0 &&
                   std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
    ASSERT_TRUE(browsed);
    // The chosen skin is the global one now, and the preset, which uses the global skin, shows it.
    EXPECT_TRUE(IdleUntil([&] { return EditorSize() == std::make_pair(600, kSkinHeight); }))
        << EditorSize().first << " x " << EditorSize().second;
    // The process keeps the global settings it read, so later editors in it load the chosen skin again: it
    // becomes the factory skin once more for the tests that follow in this process.
    std::ifstream factory(skins + "default.xml", std::ios::binary);
    std::ofstream(chosen, std::ios::binary | std::ios::trunc) << factory.rdbuf();
}

// The settings dialog's MIDI Input page as the user sees it: where its controls show, in the window's pixels.
struct SArea
{
    int x, y, width, height;
};
constexpr int kRowHeight = 30;
constexpr int kFirstRowY = 141; // Bypass, then Gain, Dry, Wet...
constexpr int kDryRow = 2;
constexpr int kWetRow = 3;
constexpr SArea kMIDIInputTab{100, 6, 76, 18};
constexpr SArea kUseGlobalBox{20, 36, 12, 12};
constexpr SArea LearnButton(int row)
{
    return {300, kFirstRowY + kRowHeight * row + 2, 52, 18};
}
constexpr SArea ControllerBox(int row)
{
    return {203, kFirstRowY + kRowHeight * row + 2, 26, 16};
}
constexpr SArea kOkButton{520, 552, 72, 20};

std::vector<unsigned long> PixelsOf(Display* display, Window window, const SArea& area)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int row = 0; row < area.height; ++row)
        for (int column = 0; column < area.width; ++column)
            pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

void ClickIn(Display* display, Window window, const SArea& area)
{
    Orvik::Testing::MovePointerTo(display, window, area.x + area.width / 2, area.y + area.height / 2);
    Orvik::Testing::PressLeftButton(display, true);
    Orvik::Testing::PressLeftButton(display, false);
}

// Drawing the MIDI page's table takes tens of seconds under the sanitizers on a busy machine: its redraws get
// a longer guard against a hang. Each wait still ends as soon as the page has changed.
constexpr auto kPageRedrawGuard = std::chrono::seconds(180);

// Waits until the area shows something else than it did; false when it never did.
bool AwaitChange(Display* display, Window window, const SArea& area, const std::vector<unsigned long>& before)
{
    const auto end = std::chrono::steady_clock::now() + kPageRedrawGuard;
    while (PixelsOf(display, window, area) == before)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Clicks the area and waits until it shows the click's effect.
bool ClickAndAwaitChange(Display* display, Window window, const SArea& area)
{
    const std::vector<unsigned long> before = PixelsOf(display, window, area);
    ClickIn(display, window, area);
    return AwaitChange(display, window, area, before);
}

// The channel and controller number that the program chunk keeps for an input parameter's MIDI row; -1, -1
// when it keeps none (the preset follows the global settings).
std::pair<int, int> InputMapping(const std::string& chunk, int row)
{
    const size_t list = chunk.find("<MIDIInputSettings>");
    const std::string name = "setting" + std::to_string(row) + ">";
    const size_t from = list == std::string::npos ? list : chunk.find("<" + name, list);
    const size_t to = from == std::string::npos ? from : chunk.find("</" + name, from);
    if (to == std::string::npos)
        return {-1, -1};
    const std::string setting = chunk.substr(from, to - from);
    const auto value = [&](const std::string& field)
    {
        const size_t at = setting.find("<" + field + ">");
        return at == std::string::npos ? -1 : std::atoi(setting.c_str() + at + field.size() + 2);
    };
    return {value("channel"), value("number")};
}

// Learn on the MIDI Input page of the preset's settings, while the dialog runs modally on the library's
// thread and the host's thread idles the editor. While the preset follows the global settings the table is
// drawn disabled and Learn takes no click; ticked before any control change, Learn changes nothing; the row
// then takes the next control change the host delivers (from a thread of its own, as its audio thread does),
// shows it, and Ok keeps it in the preset.
TEST_F(VSTEditorDialogsTest, LearnInTheModalSettingsDialogTakesTheNextControlChange)
{
#if defined(__SANITIZE_THREAD__)
    // Under ThreadSanitizer the MIDI page takes about a minute to draw, longer than the hang guard; the modal
    // run's Learn path with a control change from another thread is checked there by the editor's settings
    // tests, which draw nothing on the screen.
    GTEST_SKIP() << "the MIDI page draws too slowly under ThreadSanitizer";
#endif
    // From the menu's end: About, Get More Skins, the website, the manual, Global Settings, Preset Settings
    // (Undo, near its top, comes with the first change).
    const auto openPage = [this](Display* display)
    {
        ChooseFromMenu(display, XK_Up, 6);
        const Window settings = AwaitWindow(display, "Current Preset Settings");
        if (settings == 0)
            return settings;
        // The page shows once the Wet row's Learn button does.
        const std::vector<unsigned long> skinPage = PixelsOf(display, settings, LearnButton(kWetRow));
        ClickIn(display, settings, kMIDIInputTab);
        return AwaitChange(display, settings, LearnButton(kWetRow), skinPage) ? settings : 0;
    };
    const auto ok = [](Display* display, Window settings)
    {
        ClickIn(display, settings, kOkButton);
        WaitFor(
            [&] {
                return FindTop(display, [&](Window w, const XWindowAttributes&) { return w == settings; }) ==
                       0;
            });
    };
    Open();

    bool disabledWhileGlobal = false;
    bool learning = false;
    std::vector<unsigned long> wetLearn;
    std::vector<unsigned long> dryLearn;
    AsUser(
        [&](Display* display)
        {
            const Window settings = openPage(display);
            if (settings == 0)
                return;
            const std::vector<unsigned long> disabled = PixelsOf(display, settings, LearnButton(kWetRow));
            ClickIn(display, settings, LearnButton(kWetRow));
            if (!ClickAndAwaitChange(display, settings, kUseGlobalBox))
                return;
            disabledWhileGlobal = AwaitChange(display, settings, LearnButton(kWetRow), disabled);
            wetLearn = PixelsOf(display, settings, LearnButton(kWetRow));
            dryLearn = PixelsOf(display, settings, LearnButton(kDryRow));
            learning = ClickAndAwaitChange(display, settings, LearnButton(kWetRow));
            ok(display, settings);
        });
    EXPECT_TRUE(disabledWhileGlobal) << "the Learn button looked the same with the table enabled";
    EXPECT_TRUE(wetLearn == dryLearn) << "a click on a disabled Learn button switched it on";
    ASSERT_TRUE(learning);
    EXPECT_EQ(InputMapping(ProgramChunk(m_effect), kWetRow), std::make_pair(0, 3))
        << "no control change yet: nothing to take";

    bool shown = false;
    AsUser(
        [&](Display* display)
        {
            const Window settings = openPage(display);
            if (settings == 0 || !ClickAndAwaitChange(display, settings, LearnButton(kWetRow)))
                return;
            const std::vector<unsigned long> before = PixelsOf(display, settings, ControllerBox(kWetRow));
            std::thread audio(
                [&]
                {
                    VstMidiEvent event{};
                    event.type = kVstMidiType;
                    event.byteSize = sizeof event;
                    event.midiData[0] = static_cast<char>(0xB2); // control change, channel 3
                    event.midiData[1] = 7;
                    event.midiData[2] = 100;
                    VstEvents events{};
                    events.numEvents = 1;
                    events.events[0] = reinterpret_cast<VstEvent*>(&event);
                    Dispatch(effProcessEvents, &events);
                });
            audio.join();
            shown = AwaitChange(display, settings, ControllerBox(kWetRow), before);
            ok(display, settings);
        });
    EXPECT_TRUE(shown) << "the row's controller box never changed";
    EXPECT_EQ(InputMapping(ProgramChunk(m_effect), kWetRow), std::make_pair(3, 7));
}

// The preset's own skin lacks the knobs' image; the user copies it beside the skin, then confirms the same
// skin with "Ok" in the preset's settings: the skin loads afresh and the Gain knob shows.
TEST_F(VSTEditorDialogsTest, TheSameSkinConfirmedInThePresetSettingsShowsImagesCopiedInSince)
{
    const std::string folder = m_folder.Path() + "/lacking";
    const std::string skin = CopyFactorySkin(folder, "lacking", kSkinWidth);
    const std::string knobs = folder + "/knob.png";
    const std::string kept = m_folder.Path() + "/knob.png";
    ASSERT_EQ(std::rename(knobs.c_str(), kept.c_str()), 0);
    UsePresetSkin(skin);
    Open();
    const SArea knob{kGainKnobX - 15, kGainKnobY - 15, 30, 30};
    const auto editor = [&] { return Orvik::Testing::FirstChildOf(m_display, m_host); };
    // The skin drawn: many colours, not the plain fill that comes first.
    ASSERT_TRUE(IdleUntil([&] { return Orvik::Testing::ColoursIn(m_display, editor()) > 16; }));
    const std::vector<unsigned long> without = PixelsOf(m_display, editor(), knob);
    ASSERT_FALSE(without.empty());
    ASSERT_EQ(std::rename(kept.c_str(), knobs.c_str()), 0);

    bool confirmed = false;
    AsUser(
        [&](Display* display)
        {
            // From the menu's end: About, Get More Skins, the website, the manual, Global Settings, Preset
            // Settings.
            ChooseFromMenu(display, XK_Up, 6);
            const Window settings = AwaitWindow(display, "Current Preset Settings");
            if (settings == 0)
                return;
            ClickIn(display, settings, kOkButton);
            confirmed = WaitFor(
                [&] {
                    return FindTop(display,
                                   [&](Window w, const XWindowAttributes&) { return w == settings; }) == 0;
                });
        });
    ASSERT_TRUE(confirmed);
    EXPECT_TRUE(IdleUntil([&] { return PixelsOf(m_display, editor(), knob) != without; }))
        << "the knob's image did not appear";
    const std::string chunk = ProgramChunk(m_effect);
    EXPECT_NE(chunk.find("lacking.xml"), std::string::npos) << chunk;
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
