#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/OwnWindowManager.h"

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// A knob's gesture belongs to the input that began it, whatever else the user does meanwhile: a key that
// reaches the editor only through the pointer and is let go after the pointer left, a second button pressed
// and let go off the knob during a drag, a middle click or wheel notches during it, a drag at once after a
// double click. Each sequence is one gesture for the host (as many ends as beginnings) and one step: Undo
// returns to the value before it, Redo to the value at its end, and a later drag of another knob is undone
// and redone exactly. Under no window manager and under openbox; the user acts on the screen (Xvfb with
// XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// What the host heard, by parameter: gestures begun and ended, and automated values.
std::array<std::atomic<int>, kPhase + 1> g_inputBegins{};
std::array<std::atomic<int>, kPhase + 1> g_inputEnds{};
std::array<std::atomic<int>, kPhase + 1> g_inputAutomated{};

VstIntPtr InputsHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (index < 0 || index > kPhase)
        return 0;
    if (opcode == audioMasterBeginEdit)
        g_inputBegins[index].fetch_add(1);
    if (opcode == audioMasterEndEdit)
        g_inputEnds[index].fetch_add(1);
    if (opcode == audioMasterAutomate)
        g_inputAutomated[index].fetch_add(1);
    return 0;
}

// Below the editor, in the host window's pixels: off the editor and off the host's window.
constexpr int kOffEditorY = kSkinHeight + 60;

// XTest presses or releases a button where the pointer is (4 to 7: the wheel's notches).
void FakeButton(Display* display, unsigned button, bool down)
{
    XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
}

class GestureInputsTest : public ::testing::TestWithParam<std::tuple<const char*, bool>>,
                          protected CScreenHost
{
protected:
    void SetUp() override
    {
        for (auto* counts : {&g_inputBegins, &g_inputEnds, &g_inputAutomated})
            for (std::atomic<int>& count : *counts)
                count.store(0);
        if (const char* skip = StartScreenHost(std::get<0>(GetParam())))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        if (Managed())
        {
            m_manager.emplace(EWindowManager::Openbox);
            ASSERT_TRUE(m_manager->Managing()) << "openbox did not start (Debian: apt-get install openbox)";
        }
        m_effect = CreateEffect(&InputsHostCallback);
        ASSERT_NE(m_effect, nullptr);
        ASSERT_TRUE(OpenEditorWithHistoryShown(m_effect, m_window, m_undoDisabled, m_redoDisabled));
    }
    void TearDown() override
    {
        CloseEffect(m_effect);
        StopScreenHost();
        m_manager.reset();
    }

    bool Managed() const { return std::get<1>(GetParam()); }
    float Parameter(VstInt32 index) const { return m_effect->getParameter(m_effect, index); }
    std::vector<unsigned long> Button(int x) const { return UndoRowButton(m_window, x); }
    void MoveTo(int x, int y) const { Orvik::Testing::MovePointerTo(m_display, m_window, x, y); }
    // The pointer moves (in the host window's pixels); over once the host heard a new value of the knob.
    void MoveHeard(VstInt32 index, int x, int y)
    {
        const int heard = g_inputAutomated[index].load();
        MoveTo(x, y);
        ASSERT_TRUE(WaitFor([&] { return g_inputAutomated[index].load() > heard; }))
            << "the host heard no value of the move to " << x << "," << y;
    }
    // The user presses the left button on the knob and drags it in two moves, down (or up for -1), keeping
    // the button held.
    void PressAndDrag(VstInt32 index, int knobX, int direction = 1)
    {
        MoveTo(knobX, kGainKnobY);
        Orvik::Testing::PressLeftButton(m_display, true);
        for (int move = 1; move <= 2; ++move)
        {
            MoveHeard(index, knobX, kGainKnobY + 10 * move * direction);
            if (HasFatalFailure())
                return;
        }
    }
    // Waits until the host heard as many ends of the knob's gestures as beginnings, at least one.
    bool GestureOver(VstInt32 index) const
    {
        return WaitFor(
            [&] { return g_inputEnds[index].load() >= 1 && g_inputEnds[index] == g_inputBegins[index]; });
    }
    // The user clicks Undo or Redo once the editor shows it enabled; true when the parameter then shows the
    // value.
    bool StepTo(int buttonX, const std::vector<unsigned long>& disabled, VstInt32 index, float value)
    {
        if (!WaitFor([&] { return Button(buttonX) != disabled; }))
        {
            ADD_FAILURE() << (buttonX == kUndoButtonX ? "Undo" : "Redo") << " shows disabled";
            return false;
        }
        m_user->Click(m_window, buttonX, kUndoRedoY);
        if (!WaitFor([&] { return Parameter(index) == value; }))
        {
            ADD_FAILURE() << (buttonX == kUndoButtonX ? "Undo" : "Redo") << " left parameter " << index
                          << " at " << Parameter(index) << ", not " << value;
            return false;
        }
        return true;
    }
    // The sequence on Depth was `gestures` gestures for the host and one step from `before` to `released`,
    // and a drag of Rate after it is one step too.
    void ExpectOneStepAndAfter(float before, float released, int gestures = 1)
    {
        ASSERT_NE(released, before) << "the sequence moved nothing";
        EXPECT_EQ(g_inputBegins[kDepth].load(), gestures);
        EXPECT_EQ(g_inputEnds[kDepth].load(), gestures);
        EXPECT_TRUE(StepTo(kUndoButtonX, m_undoDisabled, kDepth, before));
        EXPECT_TRUE(StepTo(kRedoButtonX, m_redoDisabled, kDepth, released));
        EXPECT_TRUE(StepTo(kUndoButtonX, m_undoDisabled, kDepth, before));
        EXPECT_TRUE(StepTo(kRedoButtonX, m_redoDisabled, kDepth, released));
        ExpectALaterDragOneStep(released);
    }
    // A drag of Rate is undone and redone exactly, Depth staying where it is.
    void ExpectALaterDragOneStep(float depth)
    {
        const float rate = Parameter(kRate);
        const int rateEnds = g_inputEnds[kRate].load();
        PressAndDrag(kRate, kRateKnobX, -1);
        Orvik::Testing::PressLeftButton(m_display, false);
        ASSERT_TRUE(WaitFor([&] { return g_inputEnds[kRate].load() > rateEnds; }))
            << "the drag of Rate never ended";
        const float dragged = Parameter(kRate);
        ASSERT_NE(dragged, rate);
        EXPECT_TRUE(StepTo(kUndoButtonX, m_undoDisabled, kRate, rate));
        EXPECT_EQ(Parameter(kDepth), depth);
        EXPECT_TRUE(StepTo(kRedoButtonX, m_redoDisabled, kRate, dragged));
        EXPECT_EQ(Parameter(kDepth), depth);
        EXPECT_EQ(g_inputBegins[kDepth].load(), g_inputEnds[kDepth].load());
        EXPECT_EQ(g_inputBegins[kRate].load(), g_inputEnds[kRate].load());
    }

    void DragWith(const std::function<void()>& act);

    std::optional<COwnWindowManager> m_manager;
    AEffect* m_effect = nullptr;
    Window m_window = 0;
    std::vector<unsigned long> m_undoDisabled;
    std::vector<unsigned long> m_redoDisabled;
};

// Keys reach the editor through the pointer (the host's window has the keyboard, or the pointer's window has
// it with PointerRoot): nobody clicked the editor. Up is held over Depth and repeated, the pointer leaves the
// editor, and Up is let go outside it: the hold ends as the pointer leaves.
TEST_P(GestureInputsTest, AKeyHeldThroughThePointerEndsWhenThePointerLeaves)
{
    for (const bool pointerRoot : {false, true})
    {
        // A window manager gives the keyboard to a window, never to PointerRoot.
        if (pointerRoot && Managed())
            continue;
        SCOPED_TRACE(pointerRoot ? "PointerRoot" : "the host's window has the keyboard");
        for (auto* counts : {&g_inputBegins, &g_inputEnds})
            (*counts)[kDepth].store(0);
        // The pointer comes into the editor once the keyboard is where the host put it.
        MoveTo(kDepthKnobX, kOffEditorY);
        XSetInputFocus(m_display, pointerRoot ? PointerRoot : m_window, RevertToPointerRoot, CurrentTime);
        MoveTo(kDepthKnobX, kGainKnobY);
        const float before = Parameter(kDepth);
        const int heard = g_inputAutomated[kDepth].load();
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Up), True, CurrentTime);
        XSync(m_display, False);
        ASSERT_TRUE(WaitFor([&] { return g_inputAutomated[kDepth].load() >= heard + 3; }))
            << "the held key reached no knob; " << m_user->Screen();
        MoveTo(kDepthKnobX, kOffEditorY);
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Up), False, CurrentTime);
        XSync(m_display, False);
        ASSERT_TRUE(GestureOver(kDepth)) << "the hold never ended: " << g_inputBegins[kDepth].load()
                                         << " begun, " << g_inputEnds[kDepth].load() << " ended";
        const float released = Parameter(kDepth);
        ExpectOneStepAndAfter(before, released);
        if (HasFailure())
            return;
        // The next run starts with the keyboard where nobody clicked.
        for (auto* counts : {&g_inputBegins, &g_inputEnds})
            for (std::atomic<int>& count : *counts)
                count.store(0);
    }
}

// The user drags Depth with the left button, does `act` meanwhile (which lets go of the left button off the
// editor): the drag was one gesture and one step.
void GestureInputsTest::DragWith(const std::function<void()>& act)
{
    const float before = Parameter(kDepth);
    PressAndDrag(kDepth, kDepthKnobX);
    if (HasFatalFailure())
        return;
    act();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(GestureOver(kDepth)) << "the drag never ended: " << g_inputBegins[kDepth].load() << " begun, "
                                     << g_inputEnds[kDepth].load() << " ended";
    const float released = Parameter(kDepth);
    ExpectOneStepAndAfter(before, released);
}

// The right button pressed during the drag and let go after the left, both off the editor.
TEST_P(GestureInputsTest, ARightPressDuringADragLeavesItOneStep)
{
    DragWith(
        [&]
        {
            FakeButton(m_display, 3, true);
            XSync(m_display, False);
            MoveHeard(kDepth, kDepthKnobX, kOffEditorY);
            Orvik::Testing::PressLeftButton(m_display, false);
            FakeButton(m_display, 3, false);
            XSync(m_display, False);
        });
}

// A middle click during the drag, let go off the editor.
TEST_P(GestureInputsTest, AMiddleClickDuringADragLeavesItOneStep)
{
    DragWith(
        [&]
        {
            FakeButton(m_display, 2, true);
            FakeButton(m_display, 2, false);
            XSync(m_display, False);
            MoveHeard(kDepth, kDepthKnobX, kOffEditorY);
            Orvik::Testing::PressLeftButton(m_display, false);
        });
}

// Wheel notches up, down and sideways during the drag, which goes on after them.
TEST_P(GestureInputsTest, WheelNotchesDuringADragLeaveItOneStep)
{
    DragWith(
        [&]
        {
            for (unsigned button : {4u, 5u, 6u, 7u, 4u})
            {
                FakeButton(m_display, button, true);
                FakeButton(m_display, button, false);
            }
            XSync(m_display, False);
            MoveHeard(kDepth, kDepthKnobX, kGainKnobY + 40);
            MoveHeard(kDepth, kDepthKnobX, kOffEditorY);
            Orvik::Testing::PressLeftButton(m_display, false);
        });
}

// The right button's reset of Depth (a gesture held until its release), a left click on the knob during it,
// and the right button let go off the editor.
TEST_P(GestureInputsTest, ALeftClickDuringTheRightButtonsResetLeavesItOneStep)
{
    // Away from the default first, so that the reset moves.
    PressAndDrag(kDepth, kDepthKnobX);
    if (HasFatalFailure())
        return;
    Orvik::Testing::PressLeftButton(m_display, false);
    ASSERT_TRUE(GestureOver(kDepth));
    for (auto* counts : {&g_inputBegins, &g_inputEnds})
        (*counts)[kDepth].store(0);
    const float before = Parameter(kDepth);
    const int heard = g_inputAutomated[kDepth].load();
    FakeButton(m_display, 3, true);
    XSync(m_display, False);
    ASSERT_TRUE(WaitFor([&] { return g_inputAutomated[kDepth].load() > heard; }))
        << "the right button reset nothing";
    FakeButton(m_display, 1, true);
    FakeButton(m_display, 1, false);
    XSync(m_display, False);
    MoveTo(kDepthKnobX, kOffEditorY);
    FakeButton(m_display, 3, false);
    XSync(m_display, False);
    ASSERT_TRUE(GestureOver(kDepth)) << "the reset never ended: " << g_inputBegins[kDepth].load()
                                     << " begun, " << g_inputEnds[kDepth].load() << " ended";
    ExpectOneStepAndAfter(before, Parameter(kDepth));
}

// Wheel notches over Depth, a double click among them (which opens the value entry over the knob), more
// notches (over the entry), and the entry cancelled: every gesture of Depth ended, Undo walks back to the
// value before the notches and Redo forward to the value after them, one notch a step.
TEST_P(GestureInputsTest, TheValueEntryOpenedDuringAWheelTurnLeavesEveryNotchAStep)
{
    const float before = Parameter(kDepth);
    MoveTo(kDepthKnobX, kGainKnobY);
    const int heard = g_inputAutomated[kDepth].load();
    for (unsigned button : {4u, 4u})
    {
        FakeButton(m_display, button, true);
        FakeButton(m_display, button, false);
    }
    for (int click = 0; click < 2; ++click)
    {
        FakeButton(m_display, 1, true);
        FakeButton(m_display, 1, false);
    }
    for (unsigned button : {4u, 5u, 4u})
    {
        FakeButton(m_display, button, true);
        FakeButton(m_display, button, false);
    }
    XSync(m_display, False);
    ASSERT_TRUE(WaitFor([&] { return g_inputAutomated[kDepth].load() >= heard + 2; }))
        << "the wheel moved nothing";
    const Window entry = m_user->AwaitFocusedTitled("Depth");
    ASSERT_NE(entry, 0u) << "no value entry; " << m_user->Screen();
    m_user->Key(XK_Escape);
    ASSERT_TRUE(WaitFor([&] { return !m_user->Viewable(entry); })) << "the entry stayed";
    ASSERT_TRUE(GestureOver(kDepth)) << g_inputBegins[kDepth].load() << " begun, "
                                     << g_inputEnds[kDepth].load() << " ended";
    const float turned = Parameter(kDepth);
    ASSERT_NE(turned, before);
    // One Undo per notch that moved Depth, each a value of its own, back to the value before.
    std::vector<float> walked{turned};
    while (walked.size() < 8 && Parameter(kDepth) != before)
    {
        const float now = Parameter(kDepth);
        ASSERT_TRUE(WaitFor([&] { return Button(kUndoButtonX) != m_undoDisabled; })) << "Undo shows disabled";
        m_user->Click(m_window, kUndoButtonX, kUndoRedoY);
        ASSERT_TRUE(WaitFor([&] { return Parameter(kDepth) != now; })) << "Undo did nothing";
        walked.push_back(Parameter(kDepth));
    }
    EXPECT_EQ(Parameter(kDepth), before);
    // And forward again to the value after the notches.
    for (size_t step = walked.size() - 1; step-- > 0;)
        ASSERT_TRUE(StepTo(kRedoButtonX, m_redoDisabled, kDepth, walked[step]));
    EXPECT_EQ(g_inputBegins[kDepth].load(), g_inputEnds[kDepth].load());
    ExpectALaterDragOneStep(turned);
}

// Two clicks on Depth sent together (a double click, which opens the value entry), then at once a press and a
// drag: the press ends the entry as cancelled, and the drag is a step of its own. The host heard three
// gestures of Depth, each ended: the first click's, the entry's and the drag's.
TEST_P(GestureInputsTest, ADragAtOnceAfterADoubleClickIsOneStep)
{
    const float before = Parameter(kDepth);
    MoveTo(kDepthKnobX, kGainKnobY);
    for (int click = 0; click < 2; ++click)
    {
        FakeButton(m_display, 1, true);
        FakeButton(m_display, 1, false);
    }
    XSync(m_display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PressAndDrag(kDepth, kDepthKnobX);
    if (HasFatalFailure())
        return;
    Orvik::Testing::PressLeftButton(m_display, false);
    ASSERT_TRUE(GestureOver(kDepth)) << "the drag never ended: " << g_inputBegins[kDepth].load() << " begun, "
                                     << g_inputEnds[kDepth].load() << " ended; " << m_user->Screen();
    const float released = Parameter(kDepth);
    ExpectOneStepAndAfter(before, released, 3);
}

using InputsSetup = std::tuple<const char*, bool>;

std::string InputsSetupName(const ::testing::TestParamInfo<InputsSetup>& info)
{
    return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Openbox" : "Unmanaged");
}

INSTANTIATE_TEST_SUITE_P(LibrariesAndManagers, GestureInputsTest,
                         ::testing::Combine(::testing::Values("ChorusStereo", "ChorusMono"),
                                            ::testing::Values(false, true)),
                         InputsSetupName);

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
