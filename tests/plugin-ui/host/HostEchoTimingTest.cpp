#include "platform/vst/AEffect.h"
#include "platform/vst/VstEvents.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/HostEchoes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The built plug-ins with their editor open in a host whose audio thread runs blocks at the pace of 44.1 kHz
// and plays the automated values it heard back two to four blocks late, in order (all of them, only those
// heard during the editor's gestures, or none): a fast drag at large blocks, a mapped control change between
// the drag and its echoes, a host value equal to one of the drag's after the drag, and a value set back after
// one of the host's own. Each drag stays the user's step, the value the host or the controller set last
// stands, and no echo takes Depth back through the drag's values. A user acts on the screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// Which automated values the host plays back.
enum class Playback
{
    kNone,
    kEditorValues,    // those heard between the parameter's beginEdit and endEdit
    kOutsideCallback, // those heard outside the host's own audio callback (not a controller's)
    kAll
};

// The control change mapped to Depth, and its value.
constexpr int kDepthController = 21;
constexpr int kControllerValue = 100;

// Repeated acts stop at this budget, with at least the least count each test names.
constexpr auto kBudget = std::chrono::seconds(50);

// The host: its callback, the audio thread, and what it heard and saw.
class CLateEchoHost : public CEchoingHost<CLateEchoHost>
{
public:
    // lagMs: the least time from hearing a value to playing it back (a host whose busy thread plays its queue
    // late), beside the blocks.
    CLateEchoHost(int blockFrames, Playback playback, int lagMs = 0)
        : CEchoingHost(blockFrames, std::chrono::microseconds(1000000L * blockFrames / 44100)),
          m_playback(playback), m_lag(lagMs)
    {
    }
    ~CLateEchoHost() { End(); }

    // The control change, with the value, goes out in the first block after the host heard the next gesture
    // on Depth end.
    void SendControllerAfterTheNextGesture(int value = kControllerValue)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_controllerArmed = true;
        m_controllerValueSent = value;
    }

    int Ends(VstInt32 index) { return m_heardLog.Ends(index); }
    std::vector<float> HeardOf(VstInt32 index) { return m_heardLog.Automated(index); }
    // The most values heard and not yet played back at any one time.
    long MostInFlight()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_mostInFlight;
    }
    long ControllersSent()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_controllersSent;
    }
    // Depth just after the last control change.
    float ControllerValue()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_controllerValue;
    }

private:
    friend class CEchoingHost<CLateEchoHost>;

    void Heard(VstInt32 opcode, VstInt32 index, float value)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_heardLog.Record(opcode, index, value);
        if (opcode == audioMasterBeginEdit && index >= 0 && index < kGestureSlots)
            m_inGesture[index] = true;
        if (opcode == audioMasterEndEdit)
        {
            if (index >= 0 && index < kGestureSlots)
                m_inGesture[index] = false;
            if (index == kDepth && std::exchange(m_controllerArmed, false))
                m_controllerDue = true;
        }
        if (opcode != audioMasterAutomate)
            return;
        const bool editors = index >= 0 && index < kGestureSlots && m_inGesture[index];
        // The plug-in calls back on this host's audio thread only during the host's calls there.
        const bool outside = !OnAudioThread();
        if (m_playback == Playback::kAll || (m_playback == Playback::kEditorValues && editors) ||
            (m_playback == Playback::kOutsideCallback && outside))
        {
            // Two, three or four blocks on, by turns, never before an earlier one.
            m_late.Queue(index, value, m_blocks + 2 + m_late.Queued() % 3, CLateValues::Clock::now() + m_lag);
            m_mostInFlight = std::max(m_mostInFlight, m_late.Queued() - m_late.Echoed());
        }
    }

    // The control change, once it is due, after the values played back and the host's own changes.
    void BlockDue()
    {
        m_controllerNow = std::exchange(m_controllerDue, false);
        m_change.SetValue(m_controllerValueSent);
    }
    void BeforeProcess(std::vector<float>&)
    {
        if (m_controllerNow)
        {
            m_change.Send(m_effect);
            m_controllerValueNow = m_effect->getParameter(m_effect, kDepth);
        }
    }
    void AfterProcess()
    {
        if (m_controllerNow)
        {
            ++m_controllersSent;
            m_controllerValue = m_controllerValueNow;
        }
    }

    static constexpr int kGestureSlots = 64;

    const Playback m_playback;
    const std::chrono::milliseconds m_lag;
    bool m_inGesture[kGestureSlots] = {};
    CHostHeard m_heardLog;
    bool m_controllerArmed = false;
    bool m_controllerDue = false;
    int m_controllerValueSent = kControllerValue;
    float m_controllerValue = -1.0f;
    long m_controllersSent = 0;
    long m_mostInFlight = 0;
    // The control change and whether it goes out in the block at hand, and Depth just after it: the audio
    // thread's alone.
    CControlChange m_change{kDepthController};
    bool m_controllerNow = false;
    float m_controllerValueNow = -1.0f;
};

struct EchoCase
{
    const char* library;
    int blockFrames;
    Playback playback;
    const char* name;
    int lagMs = 0;
};

void PrintTo(const EchoCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostEchoTimingTest : public ::testing::TestWithParam<EchoCase>, protected CScreenHost
{
protected:
    void SetUp() override
    {
        if (const char* skip = StartScreenHost(GetParam().library))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_echo.emplace(GetParam().blockFrames, GetParam().playback, GetParam().lagMs);
        m_effect = CreatePlayingEffect(&CLateEchoHost::Callback, GetParam().blockFrames);
        ASSERT_NE(m_effect, nullptr);
        m_echo->Start(m_effect);
        m_window = NewHostWindow(20, 20);
        ASSERT_TRUE(OpenEditorShown(m_effect, m_window));
    }
    void TearDown() override
    {
        if (m_echo)
            m_echo->Stop();
        EndPlayingEffect(m_effect);
        m_echo.reset();
        StopScreenHost();
    }

    float Parameter(VstInt32 index) const { return m_effect->getParameter(m_effect, index); }
    static bool Near(float a, float b) { return std::abs(a - b) < 1e-6f; }

    // The user presses on Depth, moves `moves` times `pixels` pixels up (or down, with a negative direction)
    // one move a millisecond, and lets go; over once the host heard the gesture end. With `eachHeard`, each
    // move waits until the host heard its value: a busy editor takes quick moves together, so only then does
    // every move give a value of its own.
    void DragDepth(int moves, int direction, int pixels = 1, bool eachHeard = false)
    {
        const int ends = m_echo->Ends(kDepth);
        constexpr int fromY = kGainKnobY;
        Orvik::Testing::MovePointerTo(m_display, m_window, kDepthKnobX, fromY);
        Orvik::Testing::PressLeftButton(m_display, true);
        for (int move = 1; move <= moves; ++move)
        {
            const size_t heard = m_echo->HeardOf(kDepth).size();
            Orvik::Testing::MovePointerTo(m_display, m_window, kDepthKnobX,
                                          fromY - move * pixels * direction);
            if (eachHeard)
            {
                ASSERT_TRUE(WaitFor([&] { return m_echo->HeardOf(kDepth).size() > heard; }))
                    << "the host heard nothing of move " << move;
            }
            // A thousand-a-second pointer's pace, not a condition.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Orvik::Testing::PressLeftButton(m_display, false);
        ASSERT_TRUE(WaitFor([&] { return m_echo->Ends(kDepth) == ends + 1; }))
            << "no drag of Depth: " << m_echo->Ends(kDepth) - ends << " gestures ended, "
            << m_echo->HeardOf(kDepth).size() << " values heard in all";
    }
    // Clicks Undo or Redo and waits until Depth is the value (or Rate moved from m_rate: the wrong step was
    // taken), then until the host played back what it heard. Answers Depth then.
    float ClickAndAwait(int buttonX, float depth)
    {
        m_user->Click(m_window, buttonX, kUndoRedoY);
        WaitFor([&] { return Near(Parameter(kDepth), depth) || Parameter(kRate) != m_rate; });
        EXPECT_TRUE(m_echo->AwaitEchoes());
        return Parameter(kDepth);
    }
    // Whether every value of Depth seen from `from` on moves the drag's way (or stands).
    static bool OneWay(const std::vector<float>& seen, int direction)
    {
        for (size_t i = 1; i < seen.size(); ++i)
            if ((seen[i] - seen[i - 1]) * static_cast<float>(direction) < 0.0f)
                return false;
        return true;
    }

    std::optional<CLateEchoHost> m_echo;
    AEffect* m_effect = nullptr;
    Window m_window = 0;
    float m_rate = 0.0f;
};

// Blocks of 2,048 frames, every value played back two to four blocks late. Drags of Depth in 100 one-pixel
// moves a millisecond apart, up and down by turns: Depth never runs back during a drag or its echo, Undo
// returns it to its value before the drag and Redo to the dragged value.
class HostFastDragTest : public HostEchoTimingTest
{
};

TEST_P(HostFastDragTest, EveryFastDragAtLargeBlocksIsUndoneAndRedone)
{
    constexpr int kMoves = 100;
    constexpr int kLeast = 10;
    constexpr int kDrags = 20;
    m_rate = Parameter(kRate);
    const auto start = std::chrono::steady_clock::now();
    int drags = 0;
    size_t mostHeard = 0;
    for (; drags < kDrags && !HasFailure(); ++drags)
    {
        if (drags >= kLeast && std::chrono::steady_clock::now() - start > kBudget)
            break;
        const int direction = drags % 2 == 0 ? 1 : -1;
        const float before = Parameter(kDepth);
        const size_t heard = m_echo->HeardOf(kDepth).size();
        const size_t seen = m_echo->DepthSeen();
        DragDepth(kMoves, direction);
        ASSERT_TRUE(m_echo->AwaitEchoes());
        mostHeard = std::max(mostHeard, m_echo->HeardOf(kDepth).size() - heard);
        const float dragged = Parameter(kDepth);
        ASSERT_FALSE(Near(dragged, before)) << "drag " << drags << " did not move Depth";
        EXPECT_TRUE(OneWay(m_echo->DepthSeenFrom(seen), direction))
            << "Depth ran back during drag " << drags << ": "
            << ::testing::PrintToString(m_echo->DepthSeenFrom(seen));
        EXPECT_TRUE(Near(dragged, m_echo->HeardOf(kDepth).back()))
            << "Depth is not the drag's last value after drag " << drags;

        const float undone = ClickAndAwait(kUndoButtonX, before);
        const float redone = ClickAndAwait(kRedoButtonX, dragged);
        EXPECT_TRUE(Near(undone, before) && Near(redone, dragged))
            << "drag " << drags << ": before " << before << ", dragged " << dragged << "; after Undo "
            << undone << ", after Redo " << redone;
        EXPECT_EQ(Parameter(kRate), m_rate) << "drag " << drags;
    }
    // How many values were on their way at once depends on how fast the editor follows the pointer (a build
    // with sanitizers or a busy machine takes several moves as one): told, not asserted.
    std::printf(
        "%d fast drags undone and redone; at most %zu values of one drag heard, %ld on their way at once\n",
        drags, mostHeard, m_echo->MostInFlight());
    EXPECT_GE(drags, kLeast);
}

INSTANTIATE_TEST_SUITE_P(Libraries, HostFastDragTest,
                         ::testing::Values(EchoCase{"ChorusStereo", 2048, Playback::kAll, "ChorusStereo"},
                                           EchoCase{"ChorusMono", 2048, Playback::kAll, "ChorusMono"}));

// Depth is mapped to a control change; the host plays back the editor's values (or every value) two to four
// blocks late, and sends the control change in the first block after it heard the drag end. The controller's
// value stands through the drag's echoes, which never take Depth back through the drag's values; a second
// drag is then undone to the controller's value and redone.
class HostControllerAfterDragTest : public HostEchoTimingTest
{
};

TEST_P(HostControllerAfterDragTest, TheControllersValueAfterTheDragStands)
{
    constexpr int kMoves = 40;
    ASSERT_TRUE(MapControllerTo(*m_host, m_effect, kDepth, kDepthController));
    m_rate = Parameter(kRate);
    m_echo->SendControllerAfterTheNextGesture();

    const size_t seen = m_echo->DepthSeen();
    DragDepth(kMoves, 1);
    ASSERT_TRUE(WaitFor([&] { return m_echo->ControllersSent() == 1; }));
    // What the host heard last: the drag's last value, then the controller's.
    const std::vector<float> heard = m_echo->HeardOf(kDepth);
    ASSERT_GE(heard.size(), 2u);
    const float lastDragged = heard[heard.size() - 2];
    ASSERT_TRUE(m_echo->AwaitEchoes());
    ASSERT_TRUE(m_echo->AwaitEchoes());
    const float controller = m_echo->ControllerValue();
    ASSERT_FALSE(Near(controller, lastDragged)) << "the controller's value is the drag's";
    EXPECT_TRUE(Near(Parameter(kDepth), controller)) << "Depth is not the controller's value";
    // Once the controller set it, Depth stays.
    const std::vector<float> after = m_echo->DepthSeenFrom(seen);
    const auto first = std::find_if(after.begin(), after.end(), [&](float v) { return Near(v, controller); });
    ASSERT_NE(first, after.end());
    EXPECT_TRUE(std::all_of(first, after.end(), [&](float v) { return Near(v, controller); }))
        << "Depth ran back through the drag's values after the controller set it";

#if defined(__SANITIZE_THREAD__)
    // Under ThreadSanitizer the editor redraws many times slower than the controller's value arrives: a drag
    // begun before the knob shows that value starts from the value it still shows (a knob read between two of
    // its refreshes), so the step's value before would be the drag's, not the controller's.
    GTEST_SKIP() << "the second drag needs the knob's refresh to follow the controller";
#endif
    m_user->Click(m_window, kRedoButtonX, kUndoRedoY);
    DragDepth(kMoves, -1);
    ASSERT_TRUE(m_echo->AwaitEchoes());
    ASSERT_TRUE(m_echo->AwaitEchoes());
    const float dragged = Parameter(kDepth);
    ASSERT_FALSE(Near(dragged, controller));
    EXPECT_TRUE(Near(ClickAndAwait(kUndoButtonX, controller), controller)) << "Undo";
    EXPECT_TRUE(Near(ClickAndAwait(kRedoButtonX, dragged), dragged)) << "Redo";
    EXPECT_EQ(Parameter(kRate), m_rate);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, HostControllerAfterDragTest,
    ::testing::Values(EchoCase{"ChorusStereo", 2048, Playback::kEditorValues, "ChorusStereo_EditorValues"},
                      EchoCase{"ChorusStereo", 2048, Playback::kAll, "ChorusStereo_All"},
                      EchoCase{"ChorusMono", 2048, Playback::kEditorValues, "ChorusMono_EditorValues"},
                      EchoCase{"ChorusMono", 2048, Playback::kAll, "ChorusMono_All"}));

// Depth is mapped to a control change; the host plays back what it heard outside its own audio callback (the
// editor's values, Undo's and Redo's; not the controller's) two to four blocks late, also 200 ms late in time
// (as a loaded machine's host plays its queue). Rounds of a drag up with
// the control change in the first block after the host heard the drag end, before the drag's echoes; then,
// after a pause of twenty blocks, a drag down over the same range. The controller's value stands through the
// first drag's echoes in every round, and the second drag, whose echoes come long after the controller's
// value that was never played back, is a step of its own: Undo gives the controller's value, Redo the drag's
// end.
class HostControllerRoundsTest : public HostEchoTimingTest
{
};

TEST_P(HostControllerRoundsTest, TheControllersValueAfterEveryDragStandsAndTheNextDragIsAStep)
{
    constexpr int kMoves = 40;
    constexpr int kRounds = 5;
    ASSERT_TRUE(MapControllerTo(*m_host, m_effect, kDepth, kDepthController));
    m_rate = Parameter(kRate);
    for (int round = 0; round < kRounds && !HasFailure(); ++round)
    {
        // A click on Redo, with nothing to redo: the press on the knob that follows is no double click.
        m_user->Click(m_window, kRedoButtonX, kUndoRedoY);
        m_echo->SendControllerAfterTheNextGesture(40 + 15 * round);
        const long sent = m_echo->ControllersSent();
        const size_t seen = m_echo->DepthSeen();
        DragDepth(kMoves, 1);
        ASSERT_TRUE(WaitFor([&] { return m_echo->ControllersSent() == sent + 1; }));
        ASSERT_TRUE(m_echo->AwaitEchoes());
        ASSERT_TRUE(m_echo->AwaitEchoes());
        const float controller = m_echo->ControllerValue();
        EXPECT_TRUE(Near(Parameter(kDepth), controller))
            << "round " << round << ": Depth " << Parameter(kDepth) << ", the controller's value "
            << controller;
        const std::vector<float> after = m_echo->DepthSeenFrom(seen);
        const auto first =
            std::find_if(after.begin(), after.end(), [&](float v) { return Near(v, controller); });
        ASSERT_NE(first, after.end()) << "round " << round;
        EXPECT_TRUE(std::all_of(first, after.end(), [&](float v) { return Near(v, controller); }))
            << "round " << round << ": Depth ran back through the drag's values after the controller set it: "
            << ::testing::PrintToString(std::vector<float>(first, after.end()));

#if !defined(__SANITIZE_THREAD__)
        // Under ThreadSanitizer the editor redraws many times slower than the controller's value arrives: a
        // drag begun before the knob shows that value starts from the value it still shows.
        ASSERT_TRUE(m_echo->AwaitBlocks(20));
        m_user->Click(m_window, kRedoButtonX, kUndoRedoY);
        DragDepth(kMoves, -1);
        ASSERT_TRUE(m_echo->AwaitEchoes());
        ASSERT_TRUE(m_echo->AwaitEchoes());
        const float dragged = Parameter(kDepth);
        ASSERT_FALSE(Near(dragged, controller)) << "round " << round;
        EXPECT_TRUE(Near(ClickAndAwait(kUndoButtonX, controller), controller)) << "Undo, round " << round;
        EXPECT_TRUE(Near(ClickAndAwait(kRedoButtonX, dragged), dragged)) << "Redo, round " << round;
        EXPECT_EQ(Parameter(kRate), m_rate) << "round " << round;
#endif
    }
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, HostControllerRoundsTest,
    ::testing::Values(
        EchoCase{"ChorusStereo", 512, Playback::kOutsideCallback, "ChorusStereo_OutsideCallback"},
        EchoCase{"ChorusMono", 512, Playback::kOutsideCallback, "ChorusMono_OutsideCallback"},
        EchoCase{"ChorusStereo", 512, Playback::kEditorValues, "ChorusStereo_EditorValues"},
        EchoCase{"ChorusStereo", 512, Playback::kOutsideCallback, "ChorusStereo_OutsideCallback_Late", 200},
        EchoCase{"ChorusMono", 512, Playback::kOutsideCallback, "ChorusMono_OutsideCallback_Late", 200}));

// A host that plays nothing back sets Depth to the drag's second value once it has shown that it does not
// echo (a hundred blocks of 512 frames, more than a second, after the drag); one whose echo is over does so
// twenty blocks (232 ms) after the drag. The host's value holds.
class HostEqualValueAfterDragTest : public HostEchoTimingTest
{
};

TEST_P(HostEqualValueAfterDragTest, TheHostsValueEqualToOneOfTheDragsHolds)
{
    const size_t heardBefore = m_echo->HeardOf(kDepth).size();
    DragDepth(4, 1, 10, true);
    ASSERT_TRUE(m_echo->AwaitEchoes());
    const std::vector<float> heard = m_echo->HeardOf(kDepth);
    ASSERT_GE(heard.size(), heardBefore + 3) << "too few values in the drag";
    const float second = heard[heardBefore + 1];
    ASSERT_FALSE(Near(Parameter(kDepth), second))
        << ::testing::PrintToString(heard) << " from " << heardBefore;

    ASSERT_TRUE(m_echo->AwaitBlocks(GetParam().playback == Playback::kNone ? 100 : 20));
    m_echo->SetBetweenBlocks(kDepth, second);
    EXPECT_EQ(Parameter(kDepth), second) << "the host's value was taken for an echo";
    ASSERT_TRUE(m_echo->AwaitBlocks(10));
    EXPECT_EQ(Parameter(kDepth), second);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, HostEqualValueAfterDragTest,
    ::testing::Values(EchoCase{"ChorusStereo", 512, Playback::kNone, "ChorusStereo_NoEcho"},
                      EchoCase{"ChorusStereo", 512, Playback::kAll, "ChorusStereo_EchoOver"},
                      EchoCase{"ChorusMono", 512, Playback::kNone, "ChorusMono_NoEcho"},
                      EchoCase{"ChorusMono", 512, Playback::kAll, "ChorusMono_EchoOver"}));

// The user drags Depth; once the host played back what it heard (a host that echoes nothing: at once) it sets
// Depth to a value of its own, and 25 blocks (290 ms) later back to the drag's last value. Then the same with
// Rate after a program change the host heard value by value: its own value, then the program's again. Each
// value the host sets is obeyed at once: its own value ended the awaiting of every echo before it.
class HostValueSetBackTest : public HostEchoTimingTest
{
};

TEST_P(HostValueSetBackTest, AValueSetBackAfterOneOfTheHostsOwnIsObeyed)
{
    constexpr float kHostsOwn = 0.2f;
    // The host sets its own value, then the parameter's value again.
    const auto setOwnThenBack = [&](VstInt32 index)
    {
        const float back = Parameter(index);
        ASSERT_NE(back, kHostsOwn);
        m_echo->SetBetweenBlocks(index, kHostsOwn);
        ASSERT_EQ(Parameter(index), kHostsOwn) << index << ": the host's own value was not obeyed";
        ASSERT_TRUE(m_echo->AwaitBlocks(25));
        m_echo->SetBetweenBlocks(index, back);
        EXPECT_EQ(Parameter(index), back) << index << ": the value set back was taken for an echo";
    };
    DragDepth(4, 1, 10, true);
    ASSERT_TRUE(m_echo->AwaitEchoes());
    setOwnThenBack(kDepth);

    const float rate = Parameter(kRate);
    const size_t heard = m_echo->HeardOf(kRate).size();
    for (int program = 1; program < 16 && Parameter(kRate) == rate; ++program)
        m_host->Dispatch(m_effect, effSetProgram, nullptr, program);
    ASSERT_NE(Parameter(kRate), rate) << "no program changes Rate";
    ASSERT_TRUE(WaitFor([&] { return m_echo->HeardOf(kRate).size() > heard; }))
        << "the host never heard the program's Rate";
    ASSERT_TRUE(m_echo->AwaitEchoes());
    setOwnThenBack(kRate);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, HostValueSetBackTest,
    ::testing::Values(EchoCase{"ChorusStereo", 512, Playback::kAll, "ChorusStereo_Echoes"},
                      EchoCase{"ChorusStereo", 512, Playback::kNone, "ChorusStereo_NoEcho"},
                      EchoCase{"ChorusMono", 512, Playback::kAll, "ChorusMono_Echoes"},
                      EchoCase{"ChorusMono", 512, Playback::kNone, "ChorusMono_NoEcho"}));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
