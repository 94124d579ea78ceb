#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/OwnWindowManager.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// A key held over a control while the pointer crosses other controls (the keyboard follows the pointer onto
// each) is one gesture of the control it was pressed on: the host hears one beginEdit and one endEdit, the
// auto-repeat steps no control the pointer crosses, and the history keeps one step, after which a drag of
// another parameter is one step too. For a knob, a slider and a scratch pad, the keyboard with the editor,
// the host's window or PointerRoot, a click on the background or on the control first, and paths over the
// Undo button, over the controls beside, out of the editor, and back onto the control. One test per window
// manager, each a table of cases in one editor; the user acts on the screen (Xvfb with XTest); skipped
// without one. The host listens for keys on its window, as hosts bind keys of their own (the arrows to a
// strip's gain): the editor passes no event of a held key on to it, while a space after a click on the
// background, which the editor does not use, still goes on.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

CHeardGestures g_keyHeld;

// The factory skin's layout with Wet a slider and Delay a scratch pad (its y axis), each in its knob's place:
// from left to right the knobs Gain and Dry, the slider, | the pad, the knobs Depth, Rate and Phase, with
// Undo above Depth.
constexpr VstInt32 kWet = 3;
constexpr VstInt32 kDelay = 4;
constexpr int kDryKnobX = 132;
constexpr int kWetSliderX = 204;
constexpr int kDelayPadX = 304;
constexpr int kControlY = kGainKnobY;
// Between the two sections: the panel's background.
constexpr int kPanelX = 254;
// Below the editor, in the host window's pixels: off the editor and off the host's window.
constexpr int kBelowEditorY = kSkinHeight + 60;

// The host's toolkit: a connection of its own that selects the keys on the host's window and keeps what
// reaches it, sent on by the editor or given by the server itself.
class CHostKeyListener
{
public:
    CHostKeyListener(Display* display, Window window)
        : m_display(XOpenDisplay(DisplayString(display))), m_window(window)
    {
        if (m_display != nullptr)
        {
            XSelectInput(m_display, m_window, KeyPressMask | KeyReleaseMask);
            XSync(m_display, False);
        }
    }
    ~CHostKeyListener()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    CHostKeyListener(const CHostKeyListener&) = delete;
    CHostKeyListener& operator=(const CHostKeyListener&) = delete;

    bool Listening() const { return m_display != nullptr; }
    void Clear()
    {
        Read();
        m_heard.clear();
    }
    // How many events of the key reached the window, of the type (KeyPress, KeyRelease; 0 for both), sent on
    // by a client or given by the server.
    int Heard(KeyCode code, int type, bool sent)
    {
        Read();
        return static_cast<int>(std::count_if(m_heard.begin(), m_heard.end(),
                                              [&](const XKeyEvent& key) {
                                                  return key.keycode == code &&
                                                         (type == 0 || key.type == type) &&
                                                         (key.send_event != False) == sent;
                                              }));
    }

private:
    void Read()
    {
        XEvent event;
        while (XCheckWindowEvent(m_display, m_window, KeyPressMask | KeyReleaseMask, &event))
            m_heard.push_back(event.xkey);
    }

    Display* m_display;
    Window m_window;
    std::vector<XKeyEvent> m_heard;
};

std::string KeysSkin(const std::string& folder)
{
    const std::string path = CopyFactorySkin(folder, "keys", kSkinWidth);
    std::ifstream from(path);
    std::string skin((std::istreambuf_iterator<char>(from)), std::istreambuf_iterator<char>());
    const auto replace = [&](const std::string& what, const std::string& with)
    {
        const size_t at = skin.find(what);
        EXPECT_NE(at, std::string::npos) << what << " is not in the factory skin";
        if (at != std::string::npos)
            skin.replace(at, what.size(), with);
    };
    const auto column = [](const char* param, const std::string& control)
    {
        return std::string(R"(<COLUMN width="72" height="110" spacing="6"><PARAM_TEXT param_id=")") + param +
               R"(" content="{name}" width="72" height="16"/>)" + control + R"(<PARAM_TEXT param_id=")" +
               param + R"(" content="{text_value} {unit}" width="72" height="18"/></COLUMN>)";
    };
    replace(R"(<KNOB_COLUMN param="dsp.input3"/>)",
            column("dsp.input3",
                   R"(<IMAGE_PARAM_SLIDER param_id="dsp.input3" image="panel.png" )"
                   R"(thumb_image="bypass.png" width="64" height="64" positions_count="201"/>)"));
    replace(R"(<KNOB_COLUMN param="dsp.input4"/>)",
            column("dsp.input4", R"(<XYZ_PARAM_SCRATCH_PAD y_param_id="dsp.input4" y_pixel_range="200" )"
                                 R"(width="64" height="64"/>)"));
    std::ofstream(path) << skin;
    return path;
}

enum class EFirstClick
{
    kNone,
    kPanel,
    kControl
};

enum class EKeyboard
{
    kEditor,
    kHostWindow,
    kPointerRoot
};

// A place the pointer goes to with the key held: in the host window's pixels, or off every window.
struct SPlace
{
    int x = 0;
    int y = 0;
    bool root = false;
};
constexpr SPlace kOnTheRoot{0, 0, true};

struct SKeyHeldCase
{
    const char* name;
    VstInt32 param;
    int x; // of the control, at kControlY
    EFirstClick click;
    EKeyboard keyboard;
    std::vector<SPlace> path;
};

class KeyHeldAcrossControlsTest : public ::testing::TestWithParam<std::optional<EWindowManager>>,
                                  protected CScreenHost
{
protected:
    void SetUp() override
    {
        g_keyHeld.Clear();
        if (const char* skip = StartScreenHost("ChorusMono"))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        if (GetParam())
        {
            m_manager.emplace(*GetParam());
            ASSERT_TRUE(m_manager->Managing()) << "the window manager did not start";
        }
        m_effect = CreateEffect(&RecordingHostCallback<g_keyHeld>);
        ASSERT_NE(m_effect, nullptr);
        std::string chunk = WithPresetSkin(ProgramChunk(m_effect), KeysSkin(m_folder.Path()));
        ASSERT_EQ(
            m_host->Dispatch(m_effect, effSetChunk, chunk.data(), static_cast<VstIntPtr>(chunk.size()), 1),
            1);
        ASSERT_TRUE(OpenEditorWithHistoryShown(m_effect, m_window, m_undoDisabled, m_redoDisabled));
        m_hostKeys.emplace(m_display, m_window);
        ASSERT_TRUE(m_hostKeys->Listening()) << "the host's connection did not open";
    }
    void TearDown() override
    {
        m_hostKeys.reset();
        CloseEffect(m_effect);
        StopScreenHost();
        m_manager.reset();
    }

    float Parameter(VstInt32 index) const { return m_effect->getParameter(m_effect, index); }
    std::array<float, kPhase + 1> Parameters() const
    {
        std::array<float, kPhase + 1> values{};
        for (VstInt32 index = 0; index <= kPhase; ++index)
            values[index] = Parameter(index);
        return values;
    }
    void MoveTo(SPlace place) const
    {
        if (place.root)
            Orvik::Testing::MovePointerTo(m_display, DefaultRootWindow(m_display), 1200, 900);
        else
            Orvik::Testing::MovePointerTo(m_display, m_window, place.x, place.y);
    }
    // Gives the keyboard to its holder for the case, once the window manager is done with the click.
    bool GiveKeyboard(EKeyboard keyboard)
    {
        const Window editor = Orvik::Testing::FirstChildOf(m_display, m_window);
        m_user->ManagerCaughtUp();
        m_user->ManagerCaughtUp();
        if (keyboard == EKeyboard::kPointerRoot)
        {
            XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
            XSync(m_display, False);
            return WaitFor([&] { return m_user->Focused() == PointerRoot; });
        }
        const Window holder = keyboard == EKeyboard::kEditor ? editor : m_window;
        XSetInputFocus(m_display, holder, RevertToPointerRoot, CurrentTime);
        XSync(m_display, False);
        return m_user->KeyboardSettledOn(holder);
    }
    // The user clicks Undo or Redo once the editor shows it enabled; true when the parameters then show the
    // values.
    bool StepTo(int buttonX, const std::vector<unsigned long>& disabled,
                const std::array<float, kPhase + 1>& to)
    {
        const char* button = buttonX == kUndoButtonX ? "Undo" : "Redo";
        if (!WaitFor([&] { return UndoRowButton(m_window, buttonX) != disabled; }))
        {
            ADD_FAILURE() << button << " shows disabled";
            return false;
        }
        m_user->Click(m_window, buttonX, kUndoRedoY);
        if (WaitFor([&] { return Parameters() == to; }))
            return true;
        std::ostringstream values;
        for (VstInt32 index = 0; index <= kPhase; ++index)
            values << " " << Parameter(index) << " (" << to[index] << ")";
        ADD_FAILURE() << button << " left the parameters at (awaited in brackets)" << values.str();
        return false;
    }

    void HoldAKeyAcross(const SKeyHeldCase& c, KeySym key);
    void DragGain(int direction);

    std::optional<COwnWindowManager> m_manager;
    std::optional<CHostKeyListener> m_hostKeys;
    AEffect* m_effect = nullptr;
    Window m_window = 0;
    std::vector<unsigned long> m_undoDisabled;
    std::vector<unsigned long> m_redoDisabled;
};

// The case's key is pressed over its control and held while the pointer follows the path, and let go 400 ms
// after the last move: one gesture and one step of that control, nothing else moved.
void KeyHeldAcrossControlsTest::HoldAKeyAcross(const SKeyHeldCase& c, KeySym key)
{
    g_keyHeld.Clear();
    if (c.click != EFirstClick::kNone)
        m_user->Click(m_window, c.click == EFirstClick::kControl ? c.x : kPanelX, kControlY);
    // The click on the control is a gesture of its own, over before the key.
    if (c.click == EFirstClick::kControl)
    {
        ASSERT_TRUE(WaitFor([&] { return g_keyHeld.ends[c.param].load() >= 1; }))
            << "the click began nothing";
    }
    ASSERT_TRUE(GiveKeyboard(c.keyboard)) << "the keyboard went elsewhere; " << m_user->Screen();
    // The user comes back to the control with the keyboard where the case puts it.
    MoveTo({c.x, kBelowEditorY});
    MoveTo({c.x, kControlY});
    g_keyHeld.Clear();
    m_hostKeys->Clear();
    const std::array<float, kPhase + 1> before = Parameters();
    const KeyCode code = XKeysymToKeycode(m_display, key);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XSync(m_display, False);
    // Repeated a few times before the pointer moves.
    const bool repeated = WaitFor([&] { return g_keyHeld.automated[c.param].load() >= 3; });
    for (const SPlace& place : c.path)
    {
        MoveTo(place);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XSync(m_display, False);
    ASSERT_TRUE(repeated) << "the held key reached no control; " << m_user->Screen();
    ASSERT_TRUE(WaitFor([&] { return g_keyHeld.ends[c.param].load() >= 1; }))
        << "the hold never ended: " << g_keyHeld.begins[c.param].load() << " begun, " << m_user->Screen();
    // The host hears the editor's calls in order: any other gesture of the hold was heard before its end.
    const std::array<float, kPhase + 1> released = Parameters();
    EXPECT_NE(released[c.param], before[c.param]);
    for (VstInt32 index = 0; index <= kPhase; ++index)
    {
        SCOPED_TRACE("parameter " + std::to_string(index));
        EXPECT_EQ(g_keyHeld.begins[index].load(), index == c.param ? 1 : 0);
        EXPECT_EQ(g_keyHeld.ends[index].load(), index == c.param ? 1 : 0);
        if (index != c.param)
        {
            EXPECT_EQ(released[index], before[index]);
        }
    }
    ASSERT_TRUE(StepTo(kUndoButtonX, m_undoDisabled, before));
    ASSERT_TRUE(StepTo(kRedoButtonX, m_redoDisabled, released));
    // A space after a click on the background is no key of the editor's: the host hears it, after whatever
    // the editor passed on before.
    const KeyCode space = XKeysymToKeycode(m_display, XK_space);
    m_user->Click(m_window, kPanelX, kControlY);
    m_user->Key(XK_space);
    EXPECT_TRUE(WaitFor([&] { return m_hostKeys->Heard(space, KeyRelease, true) >= 1; }))
        << "the space did not reach the host's window";
    EXPECT_EQ(m_hostKeys->Heard(space, KeyPress, true), 1);
    EXPECT_EQ(m_hostKeys->Heard(code, KeyPress, true), 0) << "repeats of the held key passed on";
    EXPECT_EQ(m_hostKeys->Heard(code, KeyRelease, true), 0) << "the held key's release passed on";
    // The server itself gives the host's window the keys only where that window has the keyboard and the
    // pointer is off the editor; with the editor, the host hears nothing of the held key.
    if (c.keyboard == EKeyboard::kEditor)
    {
        EXPECT_EQ(m_hostKeys->Heard(code, 0, false), 0) << "the held key reached the host's window";
    }
}

// A drag of Gain, undone and redone exactly: one step of its own.
void KeyHeldAcrossControlsTest::DragGain(int direction)
{
    const std::array<float, kPhase + 1> before = Parameters();
    const int ends = g_keyHeld.ends[kGain].load();
    MoveTo({kGainKnobX, kControlY});
    Orvik::Testing::PressLeftButton(m_display, true);
    MoveTo({kGainKnobX, kControlY + 10 * direction});
    MoveTo({kGainKnobX, kControlY + 20 * direction});
    Orvik::Testing::PressLeftButton(m_display, false);
    ASSERT_TRUE(WaitFor([&] { return g_keyHeld.ends[kGain].load() > ends; }))
        << "the drag of Gain never ended";
    const std::array<float, kPhase + 1> dragged = Parameters();
    ASSERT_NE(dragged[kGain], before[kGain]);
    ASSERT_TRUE(StepTo(kUndoButtonX, m_undoDisabled, before));
    ASSERT_TRUE(StepTo(kRedoButtonX, m_redoDisabled, dragged));
    for (VstInt32 index = 0; index <= kPhase; ++index)
        EXPECT_EQ(g_keyHeld.begins[index].load(), g_keyHeld.ends[index].load()) << "parameter " << index;
}

TEST_P(KeyHeldAcrossControlsTest, EachHoldIsOneStepOfItsControl)
{
    // Where nobody clicked the editor, its keys come through the pointer: with PointerRoot, or (a window
    // manager gives the keyboard to a window, never to PointerRoot) with the host's window.
    const EKeyboard pointerRoot = GetParam() ? EKeyboard::kHostWindow : EKeyboard::kPointerRoot;
    const SPlace undo{kDepthKnobX, kUndoRedoY + 3};
    const std::vector<SKeyHeldCase> cases = {
        // Up over Undo and out of the editor in three 60 px steps.
        {"Depth, background, editor, over Undo and out",
         kDepth,
         kDepthKnobX,
         EFirstClick::kPanel,
         EKeyboard::kEditor,
         {{kDepthKnobX, kControlY - 60}, undo, {kDepthKnobX, undo.y - 60}}},
        {"Depth, knob, host window, over Undo and out",
         kDepth,
         kDepthKnobX,
         EFirstClick::kControl,
         EKeyboard::kHostWindow,
         {{kDepthKnobX, kControlY - 60}, undo, {kDepthKnobX, undo.y - 60}}},
        {"Depth, no click, PointerRoot, over Rate and Phase",
         kDepth,
         kDepthKnobX,
         EFirstClick::kNone,
         pointerRoot,
         {{kRateKnobX, kControlY}, {kPhaseKnobX, kControlY}}},
        {"Wet slider, slider, editor, over Dry and Gain and out",
         kWet,
         kWetSliderX,
         EFirstClick::kControl,
         EKeyboard::kEditor,
         {{kDryKnobX, kControlY}, {kGainKnobX, kControlY}, kOnTheRoot}},
        {"Wet slider, background, editor, over the pad and Depth",
         kWet,
         kWetSliderX,
         EFirstClick::kPanel,
         EKeyboard::kEditor,
         {{kDelayPadX, kControlY}, {kDepthKnobX, kControlY}}},
        {"Delay pad, pad, editor, over Depth and Rate",
         kDelay,
         kDelayPadX,
         EFirstClick::kControl,
         EKeyboard::kEditor,
         {{kDepthKnobX, kControlY}, {kRateKnobX, kControlY}}},
        {"Delay pad, no click, PointerRoot, over Depth and Undo and out",
         kDelay,
         kDelayPadX,
         EFirstClick::kNone,
         pointerRoot,
         {{kDepthKnobX, kControlY}, undo, kOnTheRoot}},
        // Back onto the control the key was pressed on: its repeats there are still no presses.
        {"Depth, knob, editor, over Undo, out and back onto Depth",
         kDepth,
         kDepthKnobX,
         EFirstClick::kControl,
         EKeyboard::kEditor,
         {undo, kOnTheRoot, {kDepthKnobX, kControlY}}},
        {"Depth, no click, PointerRoot, out and back onto Depth",
         kDepth,
         kDepthKnobX,
         EFirstClick::kNone,
         pointerRoot,
         {kOnTheRoot, {kDepthKnobX, kControlY}}},
    };
    // A step first, as a user's earlier drag, so that Undo takes the keyboard as the pointer crosses it.
    DragGain(-1);
    if (HasFatalFailure())
        return;
    int turn = 0;
    for (const SKeyHeldCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int direction = turn++ % 2 == 0 ? 1 : -1;
        HoldAKeyAcross(c, direction > 0 ? XK_Up : XK_Down);
        if (HasFatalFailure())
            return;
        DragGain(direction);
        if (HasFatalFailure())
            return;
    }
}

std::string ManagerName(const ::testing::TestParamInfo<std::optional<EWindowManager>>& info)
{
    if (!info.param)
        return "Unmanaged";
    switch (*info.param)
    {
    case EWindowManager::Openbox:
        return "Openbox";
    case EWindowManager::Fluxbox:
        return "Fluxbox";
    case EWindowManager::Xfwm4:
        return "Xfwm4";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Managers, KeyHeldAcrossControlsTest,
                         ::testing::Values(std::nullopt, std::optional(EWindowManager::Openbox),
                                           std::optional(EWindowManager::Fluxbox),
                                           std::optional(EWindowManager::Xfwm4)),
                         ManagerName);

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
