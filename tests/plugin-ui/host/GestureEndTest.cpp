#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Where the user's gesture on a knob ends when the host's timing cuts into it: a key held down and repeated
// by the server is one gesture and one step, also when the host closes the editor or hides its window during
// the hold (the host hears the end at once); a drag ends when the editor's window goes away under the held
// button (the host hides it, unmaps it, destroys it or moves it elsewhere) with the host told at once, and
// stays one step; the value entry open with text typed when the host closes the editor ends its gesture, as
// cancelled; a host that records at most one point in 67 ms keeps a quick drag's last value, which the host
// hears again as the drag ends. The user acts on the screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// What the host heard.
CHeardGestures g_endHeard;

// A host that records the automated values of Depth as points of its lane, never two closer than 67 ms of its
// own clock; the test sets the clock (milliseconds).
class CThinningRecorder
{
public:
    static constexpr long kLeastApartMs = 67;

    void SetTime(long ms)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_nowMs = ms;
    }
    void Heard(float value)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_points.empty() && m_nowMs - m_lastMs < kLeastApartMs)
            return;
        m_points.push_back(value);
        m_lastMs = m_nowMs;
    }
    std::vector<float> Points()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_points;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_points.clear();
        m_nowMs = 0;
        m_lastMs = 0;
    }

private:
    std::mutex m_lock;
    long m_nowMs = 0;
    long m_lastMs = 0;
    std::vector<float> m_points;
};

CThinningRecorder g_thinning;

VstIntPtr GestureEndHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterAutomate && index == kDepth)
        g_thinning.Heard(opt);
    g_endHeard.Record(opcode, index);
    return 0;
}

void ForgetGestureEndHeard()
{
    g_endHeard.Clear();
    g_thinning.Clear();
}

class GestureEndTest : public ::testing::TestWithParam<const char*>, protected CScreenHost
{
protected:
    void SetUp() override
    {
        g_endHeard.Clear();
        if (const char* skip = StartScreenHost(GetParam()))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_effect = CreateEffect(&GestureEndHostCallback);
        ASSERT_NE(m_effect, nullptr);
        m_window = NewHostWindow(20, 20);
        ASSERT_TRUE(OpenEditorShown(m_effect, m_window));
        ASSERT_TRUE(WaitFor([&] { return !(m_undoDisabled = UndoButton(m_window)).empty(); }))
            << "the editor drew no Undo";
    }
    void TearDown() override
    {
        if (m_effect != nullptr && m_host)
        {
            m_host->Dispatch(m_effect, effEditClose);
            m_host->Dispatch(m_effect, effClose);
        }
        StopScreenHost();
    }

    float Parameter(VstInt32 index) const { return m_effect->getParameter(m_effect, index); }
    // What the editor shows of a knob in the host's first window.
    std::vector<unsigned long> Knob(int centreX) const
    {
        return Orvik::Testing::DrawnSquare(m_display, Orvik::Testing::FirstChildOf(m_display, m_window),
                                           centreX, kGainKnobY, 40);
    }
    std::vector<unsigned long> UndoButton(Window host) const
    {
        return Orvik::Testing::DrawnSquare(m_display, Orvik::Testing::FirstChildOf(m_display, host),
                                           kUndoButtonX, kUndoRedoY, 20);
    }
    // The user clicks the knob, which takes the keyboard; over once the host heard the click's gesture end.
    void ClickKnob(VstInt32 index, int knobX)
    {
        const int ends = g_endHeard.ends[index].load();
        m_user->Click(m_window, knobX, kGainKnobY);
        ASSERT_TRUE(WaitFor([&] { return g_endHeard.ends[index].load() > ends; })) << "the click began no gesture";
    }
    // The user presses on the knob and drags it in four moves (down, or up for -1), keeping the button held;
    // over once the host heard a value of each move.
    void PressAndDrag(VstInt32 index, int knobX, int direction = 1)
    {
        Orvik::Testing::MovePointerTo(m_display, m_window, knobX, kGainKnobY);
        Orvik::Testing::PressLeftButton(m_display, true);
        for (int move = 1; move <= 4; ++move)
        {
            const int heard = g_endHeard.automated[index].load();
            Orvik::Testing::MovePointerTo(m_display, m_window, knobX, kGainKnobY + 10 * move * direction);
            ASSERT_TRUE(WaitFor([&] { return g_endHeard.automated[index].load() > heard; }))
                << "the host heard no value of move " << move << " (gestures begun "
                << g_endHeard.begins[index].load() << ", ended " << g_endHeard.ends[index].load() << ", value "
                << Parameter(index) << ")";
        }
    }
    // Holds the key down until the host heard `values` automated values of the parameter: the first press's
    // and the server's repeats'.
    void HoldKeyFor(KeySym key, VstInt32 index, int values)
    {
        const int heard = g_endHeard.automated[index].load();
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), True, CurrentTime);
        XSync(m_display, False);
        ASSERT_TRUE(WaitFor([&] { return g_endHeard.automated[index].load() >= heard + values; }))
            << "the held key was not repeated: " << g_endHeard.automated[index].load() - heard << " values";
    }
    void ReleaseKey(KeySym key)
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), False, CurrentTime);
        XSync(m_display, False);
    }
    // With the editor in the host's window: the user clicks Undo once it shows enabled. True when that one
    // click returned the parameter from `now` to `before`.
    bool OneUndoReturns(Window host, VstInt32 index, float now, float before)
    {
        if (!WaitFor(
                [&]
                {
                    const std::vector<unsigned long> shown = UndoButton(host);
                    return !shown.empty() && shown != m_undoDisabled;
                }))
        {
            ADD_FAILURE() << "Undo shows disabled";
            return false;
        }
        m_user->Click(host, kUndoButtonX, kUndoRedoY);
        if (!WaitFor([&] { return Parameter(index) != now; }))
        {
            ADD_FAILURE() << "Undo did nothing";
            return false;
        }
        EXPECT_EQ(Parameter(index), before) << "Undo did not return to the value before the step";
        return Parameter(index) == before;
    }

    AEffect* m_effect = nullptr;
    Window m_window = 0;
    std::vector<unsigned long> m_undoDisabled;
};

// The user holds Up over Depth long enough for the server to repeat it, and lets go: one gesture, one step.
TEST_P(GestureEndTest, AHeldKeyIsOneGestureAndOneStep)
{
    ClickKnob(kDepth, kDepthKnobX);
    g_endHeard.Clear();
    const float before = Parameter(kDepth);
    HoldKeyFor(XK_Up, kDepth, 6);
    ReleaseKey(XK_Up);
    ASSERT_TRUE(WaitFor([] { return g_endHeard.ends[kDepth].load() >= 1; })) << "the host never heard the hold end";
    const float held = Parameter(kDepth);
    ASSERT_NE(held, before);
    EXPECT_EQ(g_endHeard.begins[kDepth].load(), 1);
    EXPECT_EQ(g_endHeard.ends[kDepth].load(), 1);
    EXPECT_TRUE(OneUndoReturns(m_window, kDepth, held, before));
    EXPECT_EQ(g_endHeard.begins[kDepth].load(), g_endHeard.ends[kDepth].load());
}

// The host closes the editor while the key is held and repeated; the user lets go, and the host opens the
// editor again: one gesture, ended by the close, and one step.
TEST_P(GestureEndTest, AHeldKeyTheHostsCloseCutShortIsOneStep)
{
    ClickKnob(kDepth, kDepthKnobX);
    g_endHeard.Clear();
    const float before = Parameter(kDepth);
    HoldKeyFor(XK_Up, kDepth, 4);
    m_host->Dispatch(m_effect, effEditClose);
    ReleaseKey(XK_Up);
    const float held = Parameter(kDepth);
    ASSERT_NE(held, before);
    EXPECT_EQ(g_endHeard.begins[kDepth].load(), 1);
    EXPECT_EQ(g_endHeard.ends[kDepth].load(), 1);
    ASSERT_TRUE(OpenEditorShown(m_effect, m_window));
    EXPECT_TRUE(OneUndoReturns(m_window, kDepth, held, before));
    EXPECT_EQ(g_endHeard.begins[kDepth].load(), g_endHeard.ends[kDepth].load());
}

// The host hides its window while Up is held and repeated: the host hears the hold end at once, with the key
// still down; the key's release, which no longer reaches the editor, changes nothing, and once the window
// shows again one Undo takes the whole hold back.
TEST_P(GestureEndTest, AHeldKeyEndsWhenTheHostHidesItsWindow)
{
    ClickKnob(kDepth, kDepthKnobX);
    g_endHeard.Clear();
    const float before = Parameter(kDepth);
    HoldKeyFor(XK_Up, kDepth, 2);
    XUnmapWindow(m_display, m_window);
    XSync(m_display, False);
    EXPECT_TRUE(WaitFor([] { return g_endHeard.ends[kDepth].load() == 1; }))
        << "the host heard no end while the key is held";
    ReleaseKey(XK_Up);
    const float held = Parameter(kDepth);
    ASSERT_NE(held, before);
    XMapWindow(m_display, m_window);
    XSync(m_display, False);
    EXPECT_TRUE(OneUndoReturns(m_window, kDepth, held, before));
    EXPECT_EQ(g_endHeard.begins[kDepth].load(), 1);
    EXPECT_EQ(g_endHeard.ends[kDepth].load(), 1);
}

// The editor's window goes away under the held button in each way a host takes it: the host hears the drag
// end at once, with the button still held, and once the editor shows again one Undo takes the drag back.
TEST_P(GestureEndTest, ADragEndsWhenTheWindowGoesAwayUnderTheButton)
{
    struct Case
    {
        const char* name;
        // Takes the editor's window away from under the pointer.
        std::function<void(Window editor)> takeAway;
        // Shows the editor again; answers the host's window it shows in, 0 when it did not show.
        std::function<Window(Window editor)> showAgain;
    };
    Window other = 0;
    const Case cases[] = {
        {"the host hides its window", [this](Window) { XUnmapWindow(m_display, m_window); },
         [this](Window)
         {
             XMapWindow(m_display, m_window);
             return m_window;
         }},
        {"the host unmaps the editor's window", [this](Window editor) { XUnmapWindow(m_display, editor); },
         [this](Window editor)
         {
             XMapWindow(m_display, editor);
             return m_window;
         }},
        {"the host moves the editor's window into another of its windows (the grab ends)",
         [this, &other](Window editor)
         {
             other = NewHostWindow(700, 300);
             XReparentWindow(m_display, editor, other, 0, 0);
         },
         [&other](Window) { return other; }},
        {"the host destroys its window", [this](Window) { XDestroyWindow(m_display, m_window); },
         [this](Window)
         {
             m_host->Dispatch(m_effect, effEditClose);
             m_window = NewHostWindow(20, 20);
             return OpenEditorShown(m_effect, m_window) ? m_window : Window{0};
         }},
    };
    // How the editor shows Depth before each drag: the Undo of each case brings it back.
    std::vector<unsigned long> depthKnob;
    ASSERT_TRUE(WaitFor([&] { return !(depthKnob = Knob(kDepthKnobX)).empty(); }));
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        // The knob starts a drag from the value it shows.
        ASSERT_TRUE(WaitFor([&] { return Knob(kDepthKnobX) == depthKnob; })) << "Depth shows another value";
        g_endHeard.Clear();
        const Window editor = Orvik::Testing::FirstChildOf(m_display, m_window);
        const float before = Parameter(kDepth);
        PressAndDrag(kDepth, kDepthKnobX);
        if (HasFatalFailure())
            return;
        each.takeAway(editor);
        XSync(m_display, False);
        EXPECT_TRUE(WaitFor([] { return g_endHeard.ends[kDepth].load() == 1; }))
            << "the host heard no end while the button is held";
        Orvik::Testing::PressLeftButton(m_display, false);
        XSync(m_display, False);
        const float dragged = Parameter(kDepth);
        ASSERT_NE(dragged, before);
        const Window shownIn = each.showAgain(editor);
        ASSERT_NE(shownIn, 0u) << "the editor did not show again";
        EXPECT_TRUE(OneUndoReturns(shownIn, kDepth, dragged, before));
        EXPECT_EQ(g_endHeard.begins[kDepth].load(), 1);
        EXPECT_EQ(g_endHeard.ends[kDepth].load(), 1);
        // The next case starts from the editor in the first place, in the host's first window.
        if (shownIn != m_window)
        {
            XReparentWindow(m_display, Orvik::Testing::FirstChildOf(m_display, shownIn), m_window, 0, 0);
            XSync(m_display, False);
        }
    }
}

// Runs of the value entry open with text typed when the host closes the editor: before each, the user drags
// Rate (a step); then 'e' over Depth opens the entry, "37" is typed, the host closes the editor and opens it
// again. The host heard as many ends of Depth's gestures as beginnings, Depth kept its value (the entry went
// unanswered), and one Undo takes back the drag of Rate, no more. The close meets the entry at every point of
// its work on a loaded machine: runs go on until 30 or the time budget, at least 8.
TEST_P(GestureEndTest, TheValueEntryTheHostsCloseMeetsEndsItsGesture)
{
    constexpr int kRuns = 30;
    constexpr int kLeastRuns = 8;
    constexpr auto kBudget = std::chrono::seconds(60);
    const auto stop = std::chrono::steady_clock::now() + kBudget;
    // How the editor shows Rate before each drag: the Undo of each run brings it back.
    std::vector<unsigned long> rateKnob;
    ASSERT_TRUE(WaitFor([&] { return !(rateKnob = Knob(kRateKnobX)).empty(); }));
    int runs = 0;
    for (; runs < kRuns && std::chrono::steady_clock::now() < stop; ++runs)
    {
        SCOPED_TRACE("run " + std::to_string(runs));
        // The knob starts a drag from the value it shows.
        ASSERT_TRUE(WaitFor([&] { return Knob(kRateKnobX) == rateKnob; })) << "Rate shows another value";
        const float rate = Parameter(kRate);
        const int rateEnds = g_endHeard.ends[kRate].load();
        PressAndDrag(kRate, kRateKnobX, -1);
        if (HasFatalFailure())
            return;
        Orvik::Testing::PressLeftButton(m_display, false);
        ASSERT_TRUE(WaitFor([&] { return g_endHeard.ends[kRate].load() > rateEnds; })) << "the drag never ended";
        const float dragged = Parameter(kRate);
        ASSERT_NE(dragged, rate);

        ClickKnob(kDepth, kDepthKnobX);
        const float depth = Parameter(kDepth);
        const int depthBegins = g_endHeard.begins[kDepth].load();
        m_user->Key(XK_e);
        ASSERT_NE(m_user->AwaitFocused("Depth"), 0u) << "no value entry; " << m_user->Screen();
        ASSERT_TRUE(WaitFor([&] { return g_endHeard.begins[kDepth].load() > depthBegins; }))
            << "the entry began no gesture";
        m_user->Key(XK_3);
        m_user->Key(XK_7);
        m_host->Dispatch(m_effect, effEditClose);
        ASSERT_TRUE(OpenEditorShown(m_effect, m_window));

        ASSERT_TRUE(OneUndoReturns(m_window, kRate, dragged, rate));
        EXPECT_EQ(Parameter(kDepth), depth) << "the unanswered entry set Depth";
        ASSERT_EQ(g_endHeard.begins[kDepth].load(), g_endHeard.ends[kDepth].load()) << "a gesture of Depth is left open";
    }
    std::printf("%d runs of the value entry at the host's close\n", runs);
    EXPECT_GE(runs, kLeastRuns);
}

// The host records at most one point in 67 ms: the user drags Depth in 10 moves 20 ms apart (by the host's
// clock), holds it still 100 ms and lets go. The last point the host recorded is where the drag left Depth.
TEST_P(GestureEndTest, AHostThatThinsItsPointsKeepsTheDragsLastValue)
{
    constexpr int kMoves = 10;
    constexpr long kMoveMs = 20;
    constexpr long kHeldMs = 100;
    ForgetGestureEndHeard();
    Orvik::Testing::MovePointerTo(m_display, m_window, kDepthKnobX, kGainKnobY);
    Orvik::Testing::PressLeftButton(m_display, true);
    for (int move = 1; move <= kMoves; ++move)
    {
        g_thinning.SetTime((move - 1) * kMoveMs);
        const int heard = g_endHeard.automated[kDepth].load();
        Orvik::Testing::MovePointerTo(m_display, m_window, kDepthKnobX, kGainKnobY - 3 * move);
        ASSERT_TRUE(WaitFor([&] { return g_endHeard.automated[kDepth].load() > heard; }))
            << "the host heard no value of move " << move;
    }
    g_thinning.SetTime((kMoves - 1) * kMoveMs + kHeldMs);
    Orvik::Testing::PressLeftButton(m_display, false);
    ASSERT_TRUE(WaitFor([] { return g_endHeard.ends[kDepth].load() == 1; })) << "the drag never ended";
    const std::vector<float> points = g_thinning.Points();
    ASSERT_FALSE(points.empty());
    EXPECT_LT(points.size(), static_cast<size_t>(kMoves)) << "the host thinned nothing";
    EXPECT_EQ(points.back(), Parameter(kDepth))
        << "the host's lane ends short of the drag: " << ::testing::PrintToString(points);
}

INSTANTIATE_TEST_SUITE_P(Libraries, GestureEndTest, ::testing::Values("ChorusStereo", "ChorusMono"));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
