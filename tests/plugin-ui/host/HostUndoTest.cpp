#include "platform/vst/AEffect.h"
#include "platform/vst/VstEvents.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/HostEchoes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The built stereo plug-in (and the mono one where a test says so) with its editor open, its parameters set
// by the host beside the user's edits: from the host's GUI thread and from its audio thread between blocks.
// The editor's Undo and Redo never take back what the host set, a user's drag is a step of its own whatever
// the host sends, and the editor's knobs follow the host while a box of the editor is up. A host that plays
// every automated value back late from its audio thread never takes a step from the history, alone or in a
// storm of the host's own values or control changes, nor when it rounds what it plays back, plays it back
// half a second late at small blocks, or plays only the latest value of each block. A user acts on the screen
// (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// The host's audio block, in frames.
constexpr int kUndoBlock = 64;

// What the host heard.
CHostHeard s_undoHeard;

// The host's audio thread: processes blocks one after the other and makes the parameter changes handed to it
// between two blocks, as a host plays its automation.
class CUndoAudioThread
{
public:
    explicit CUndoAudioThread(AEffect* effect)
        : m_effect(effect), m_in(kUndoBlock, 0.25f), m_out(kUndoBlock), m_thread([this] { Loop(); })
    {
    }
    ~CUndoAudioThread()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    CUndoAudioThread(const CUndoAudioThread&) = delete;
    CUndoAudioThread& operator=(const CUndoAudioThread&) = delete;

    // Returns once the change was made and the block after it processed.
    void SetBetweenBlocks(VstInt32 index, float value)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changes.emplace_back(index, value);
        const int target = ++m_requested;
        m_wake.notify_all();
        m_wake.wait_for(guard, kHangGuard, [&] { return m_made >= target; });
    }

private:
    void Loop()
    {
        float* inputs[] = {m_in.data(), m_in.data()};
        float* outputs[] = {m_out.data(), m_out.data()};
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_stop)
        {
            std::vector<std::pair<VstInt32, float>> changes(m_changes.begin(), m_changes.end());
            m_changes.clear();
            guard.unlock();
            m_effect->processReplacing(m_effect, inputs, outputs, kUndoBlock);
            for (const auto& [index, value] : changes)
                m_effect->setParameter(m_effect, index, value);
            m_effect->processReplacing(m_effect, inputs, outputs, kUndoBlock);
            guard.lock();
            m_made += static_cast<int>(changes.size());
            m_wake.notify_all();
            m_wake.wait_for(guard, std::chrono::milliseconds(2));
        }
    }

    AEffect* m_effect;
    std::vector<float> m_in;
    std::vector<float> m_out;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::pair<VstInt32, float>> m_changes;
    int m_requested = 0;
    int m_made = 0;
    bool m_stop = false;
    std::thread m_thread;
};

// The blocks of a host with a controller queue: 512 frames at 44.1 kHz.
constexpr int kEchoBlock = 512;

// How the host with a controller queue plays back what it heard: its blocks, how it keeps each value, how
// late in time at least (a host that plays its queue from a busy thread: from lagMs to lagMs + lagSpreadMs,
// by turns), and whether only the latest value of each block.
struct EchoShape
{
    int blockFrames = kEchoBlock;
    HostRounding rounding = HostRounding::kExact;
    int lagMs = 0;
    int lagSpreadMs = 0;
    bool latestOnly = false;
};

// The callback and audio thread of a host that queues controller changes: it processes blocks at the pace of
// 44.1 kHz and plays every value it heard through audioMasterAutomate back through setParameter one to three
// blocks later (and as late in time as its shape says), in order, as it kept them. Between blocks it also
// makes the host's own changes handed to it, and before each block it may send a control change whose value
// moves from block to block.
class CEchoingAudioThread : public CEchoingHost<CEchoingAudioThread>
{
public:
    // controller: the control change's number (any channel), -1 for none.
    CEchoingAudioThread(AEffect* effect, int controller, const EchoShape& shape = {})
        : CEchoingHost(shape.blockFrames, std::chrono::microseconds(1000000L * shape.blockFrames / 44100)),
          m_controller(controller), m_shape(shape), m_change(controller)
    {
        m_late.SetLatestOnly(shape.latestOnly);
        Start(effect);
    }
    ~CEchoingAudioThread() { End(); }

private:
    friend class CEchoingHost<CEchoingAudioThread>;

    // The host heard the value: it plays it back 1, 2 or 3 blocks on (by turns), never before an earlier one.
    void Heard(VstInt32 opcode, VstInt32 index, float value)
    {
        if (opcode != audioMasterAutomate)
            return;
        std::lock_guard<std::mutex> guard(m_lock);
        const long n = m_late.Queued();
        const auto lag = std::chrono::milliseconds(
            m_shape.lagMs + (m_shape.lagSpreadMs > 0 ? n * 137 % (m_shape.lagSpreadMs + 1) : 0));
        m_late.Queue(index, KeptAs(m_shape.rounding, value), m_blocks + 1 + n % 3,
                     CLateValues::Clock::now() + lag);
    }

    // The control change, after the values played back and the host's own changes: its value is the block's.
    void BlockDue() { m_change.SetValue(static_cast<int>(m_blocks % 128)); }
    void BeforeProcess(std::vector<float>&)
    {
        if (m_controller >= 0)
            m_change.Send(m_effect);
    }

    const int m_controller;
    const EchoShape m_shape;
    // The control change: the audio thread's alone.
    CControlChange m_change;
};

// The host's callback: it keeps what it heard, and hands it to the host that plays the automated values back,
// while one runs.
VstIntPtr UndoHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                           float opt)
{
    s_undoHeard.Record(opcode, index, opt);
    return CEchoingAudioThread::Callback(effect, opcode, index, value, ptr, opt);
}

// A host thread that sets one parameter 10000 times a second, going through the values by turns, until it
// ends.
class CParameterStorm
{
public:
    CParameterStorm(AEffect* effect, VstInt32 index, std::vector<float> values)
        : m_effect(effect), m_index(index), m_values(std::move(values)), m_thread([this] { Loop(); })
    {
    }
    ~CParameterStorm()
    {
        m_stop.store(true);
        m_thread.join();
    }
    CParameterStorm(const CParameterStorm&) = delete;
    CParameterStorm& operator=(const CParameterStorm&) = delete;

    long Sent() const { return m_sent.load(); }

private:
    void Loop()
    {
        for (size_t n = 0; !m_stop.load(); ++n)
        {
            m_effect->setParameter(m_effect, m_index, m_values[n % m_values.size()]);
            m_sent.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    AEffect* m_effect;
    VstInt32 m_index;
    std::vector<float> m_values;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_sent{0};
    std::thread m_thread;
};

class HostUndoTest : public ::testing::Test, protected CScreenHost
{
protected:
    void SetUp() override
    {
        s_undoHeard.Clear();
        if (const char* skip = StartScreenHost(Library()))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_effect = CreatePlayingEffect(&UndoHostCallback, BlockSize());
        ASSERT_NE(m_effect, nullptr);
        StartAudio();
        m_window = NewHostWindow(20, 20);
        ASSERT_TRUE(OpenEditorShown(m_effect, m_window));
    }
    void TearDown() override
    {
        m_echo.reset();
        m_audio.reset();
        EndPlayingEffect(m_effect);
        StopScreenHost();
    }

    virtual const char* Library() const { return "ChorusStereo"; }
    virtual int BlockSize() const { return kUndoBlock; }
    virtual void StartAudio() { m_audio.emplace(m_effect); }
    Window Editor() const { return Orvik::Testing::FirstChildOf(m_display, m_window); }
    float Parameter(VstInt32 index) const { return m_effect->getParameter(m_effect, index); }
    // The user drags a knob up (or, with a negative direction, down) in four moves of `pixels` each, holding
    // Shift for a fine drag with `fine`; over once the host heard the gesture end. With `onMove`, each move
    // waits until the host heard its automated value, then the call runs with the values heard since the
    // press, still inside the gesture.
    void DragKnob(VstInt32 index, int knobX,
                  const std::function<void(int move, const std::vector<float>& heard)>& onMove = {},
                  int direction = 1, int pixels = 10, bool fine = false)
    {
        const int ends = s_undoHeard.Ends(index);
        const size_t before = s_undoHeard.Automated(index).size();
        const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
        Orvik::Testing::MovePointerTo(m_display, m_window, knobX, kGainKnobY);
        if (fine)
            XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
        Orvik::Testing::PressLeftButton(m_display, true);
        for (int move = 1; move <= 4; ++move)
        {
            const size_t heardBefore = s_undoHeard.Automated(index).size();
            Orvik::Testing::MovePointerTo(m_display, m_window, knobX, kGainKnobY - pixels * move * direction);
            if (!onMove)
                continue;
            std::vector<float> heard;
            ASSERT_TRUE(WaitFor(
                [&]
                {
                    heard = s_undoHeard.Automated(index);
                    return heard.size() > heardBefore;
                }))
                << "the host heard no value of move " << move;
            onMove(move,
                   std::vector<float>(heard.begin() + static_cast<std::ptrdiff_t>(before), heard.end()));
        }
        Orvik::Testing::PressLeftButton(m_display, false);
        if (fine)
        {
            XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
            XSync(m_display, False);
        }
        ASSERT_TRUE(WaitFor([&] { return s_undoHeard.Ends(index) == ends + 1; })) << "no drag of " << index;
    }
    void DragPhase() { DragKnob(kPhase, kPhaseKnobX); }
    // A host's normalised value after a round trip through the plain value.
    static bool Near(float a, float b) { return std::abs(a - b) < 1e-6f; }
    // Clicks Undo and waits until the parameter is back at the value or the parameter of the step before
    // moved away from its value: an Undo that takes back the wrong step shows at once.
    void UndoUntil(VstInt32 index, float value, VstInt32 before, float beforeValue)
    {
        m_user->Click(m_window, kUndoButtonX, kUndoRedoY);
        EXPECT_TRUE(
            WaitFor([&] { return Near(Parameter(index), value) || Parameter(before) != beforeValue; }))
            << "Undo did nothing";
    }
    // What the editor shows of a knob, and of the Undo button.
    std::vector<unsigned long> Knob(int centreX) const { return Shown(centreX, kGainKnobY, 40); }
    std::vector<unsigned long> UndoButton() const { return Shown(kUndoButtonX, kUndoRedoY, 20); }
    std::vector<unsigned long> Shown(int centreX, int centreY, int side) const
    {
        return Orvik::Testing::DrawnSquare(m_display, Editor(), centreX, centreY, side);
    }
    // The user drags Rate, the first step of the editor's history, and waits until Undo shows enabled: the
    // step is kept, and the editor has asked the history about it.
    void DragRateAsTheStepBefore()
    {
        // The editor's first picture comes a little after the open.
        std::vector<unsigned long> disabled;
        ASSERT_TRUE(WaitFor([&] { return !(disabled = UndoButton()).empty(); })) << "the editor drew no Undo";
        DragKnob(kRate, kRateKnobX);
        ASSERT_TRUE(WaitFor([&] { return UndoButton() != disabled; }))
            << "Undo stayed disabled after the drag";
    }

    std::optional<CUndoAudioThread> m_audio;
    std::optional<CEchoingAudioThread> m_echo;
    AEffect* m_effect = nullptr;
    Window m_window = 0;
};

// The host moves Rate (its automation, between blocks) and Depth (its GUI), the user drags Phase, then
// clicks Undo: Phase goes back, Rate and Depth keep the host's values.
TEST_F(HostUndoTest, UndoTakesBackTheUsersDragAndKeepsWhatTheHostSet)
{
    const float phase = Parameter(kPhase);
    m_audio->SetBetweenBlocks(kRate, 0.25f);
    m_effect->setParameter(m_effect, kDepth, 0.4f);
    DragPhase();
    ASSERT_GT(Parameter(kPhase), phase);

    m_user->Click(m_window, kUndoButtonX, kUndoRedoY);
    ASSERT_TRUE(WaitFor([&] { return Parameter(kPhase) == phase; })) << "Undo did not take the drag back";
    EXPECT_FLOAT_EQ(Parameter(kRate), 0.25f);
    EXPECT_FLOAT_EQ(Parameter(kDepth), 0.4f);
}

// The user drags Phase and clicks Undo; the host then moves Rate (GUI) and Depth (between blocks), and the
// user clicks Redo: Phase comes back, Rate and Depth keep the host's values.
TEST_F(HostUndoTest, RedoAfterTheHostsChangeKeepsWhatTheHostSet)
{
    const float phase = Parameter(kPhase);
    DragPhase();
    const float dragged = Parameter(kPhase);
    ASSERT_GT(dragged, phase);
    m_user->Click(m_window, kUndoButtonX, kUndoRedoY);
    ASSERT_TRUE(WaitFor([&] { return Parameter(kPhase) == phase; })) << "Undo did not take the drag back";

    m_effect->setParameter(m_effect, kRate, 0.6f);
    m_audio->SetBetweenBlocks(kDepth, 0.15f);
    m_user->Click(m_window, kRedoButtonX, kUndoRedoY);
    ASSERT_TRUE(WaitFor([&] { return Parameter(kPhase) == dragged; })) << "Redo did not bring the drag back";
    EXPECT_FLOAT_EQ(Parameter(kRate), 0.6f);
    EXPECT_FLOAT_EQ(Parameter(kDepth), 0.15f);
}

// The same host with either library.
class HostUndoLibraryTest : public HostUndoTest, public ::testing::WithParamInterface<const char*>
{
protected:
    const char* Library() const override { return GetParam(); }
};

// The user dragged Rate (the step before). The host sets Phase and, between blocks, Depth; the user drags
// Phase: the drag is a step of its own, whose Undo returns Phase to the host's value and keeps Rate as
// dragged and Depth as the host set it.
TEST_P(HostUndoLibraryTest, UndoOfADragOfWhatTheHostSetReturnsToTheHostsValue)
{
    DragRateAsTheStepBefore();
    const float rate = Parameter(kRate);
    const std::vector<unsigned long> knob = Knob(kPhaseKnobX);
    m_effect->setParameter(m_effect, kPhase, 0.3f);
    m_audio->SetBetweenBlocks(kDepth, 0.4f);
    // The user drags the knob from where the host put it.
    ASSERT_TRUE(WaitFor([&] { return Knob(kPhaseKnobX) != knob; })) << "the knob did not follow the host";
    DragPhase();
    ASSERT_GT(Parameter(kPhase), 0.3f);

    UndoUntil(kPhase, 0.3f, kRate, rate);
    EXPECT_FLOAT_EQ(Parameter(kPhase), 0.3f) << "the drag of Phase left no step";
    EXPECT_EQ(Parameter(kRate), rate) << "Undo took back the step before the drag";
    EXPECT_FLOAT_EQ(Parameter(kDepth), 0.4f);
}

// A host that plays the plug-in's automated values back to it from its audio thread, each one move late,
// while the user drags Depth; meanwhile it moves Phase itself. The drag is still a step of its own: Undo
// returns Depth to its value before the drag, keeps Rate's step before it and Phase as the host set it.
TEST_P(HostUndoLibraryTest, AHostsEchoOfTheDragKeepsTheDragAStepOfItsOwn)
{
    DragRateAsTheStepBefore();
    const float rate = Parameter(kRate);
    const float depth = Parameter(kDepth);
    int echoed = 0;
    DragKnob(kDepth, kDepthKnobX,
             [&](int move, const std::vector<float>& heard)
             {
                 // Every value heard but the last is played back late; after the last move, that one too.
                 const size_t upTo = move == 4 ? heard.size() : heard.size() - 1;
                 for (; echoed < static_cast<int>(upTo); ++echoed)
                     m_audio->SetBetweenBlocks(kDepth, heard[static_cast<size_t>(echoed)]);
                 if (move == 2)
                     m_audio->SetBetweenBlocks(kPhase, 0.7f);
             });
    ASSERT_GT(echoed, 1);
    ASSERT_NE(Parameter(kDepth), depth);

    UndoUntil(kDepth, depth, kRate, rate);
    EXPECT_EQ(Parameter(kDepth), depth) << "the drag of Depth left no step";
    EXPECT_EQ(Parameter(kRate), rate) << "Undo took back the step before the drag";
    EXPECT_FLOAT_EQ(Parameter(kPhase), 0.7f);
}

INSTANTIATE_TEST_SUITE_P(Libraries, HostUndoLibraryTest, ::testing::Values("ChorusStereo", "ChorusMono"));

// With the About box up, the host moves Rate (GUI) and Depth (between blocks): the editor's knobs show the
// new values while the box stays up.
TEST_F(HostUndoTest, TheKnobsFollowTheHostWhileTheAboutBoxIsUp)
{
    // The editor's first picture comes a little after the open.
    std::vector<unsigned long> rate;
    std::vector<unsigned long> depth;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            rate = Knob(kRateKnobX);
            depth = Knob(kDepthKnobX);
            return !rate.empty() && !depth.empty();
        }))
        << "the editor drew no knobs";
    ASSERT_TRUE(m_user->ChooseFromMenu(m_window, kMenuButtonX, kMenuButtonY, XK_Up, 1));
    const Window about = m_user->AwaitFocused(kPluginName);
    ASSERT_NE(about, 0u) << "no About box";

    m_effect->setParameter(m_effect, kRate, 0.8f);
    m_audio->SetBetweenBlocks(kDepth, 0.1f);
    EXPECT_TRUE(WaitFor([&] { return Knob(kRateKnobX) != rate && Knob(kDepthKnobX) != depth; }))
        << "the knobs kept their old values while the box was up";
    EXPECT_TRUE(m_user->Viewable(about));
    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(about); }));
}

// A host that plays every automated value back from its audio thread (blocks of 512 frames) one to three
// blocks late, and whose control change `controller` (if not -1) arrives in every block.
class HostUndoEchoBase : public HostUndoTest
{
protected:
    int BlockSize() const override { return Shape().blockFrames; }
    void StartAudio() override { m_echo.emplace(m_effect, Controller(), Shape()); }
    virtual int Controller() const { return -1; }
    virtual EchoShape Shape() const { return {}; }
    // Whether the user drags with Shift held (a fine drag).
    virtual bool Fine() const { return false; }

    // The user drags Depth in four quick moves (up or down); over once the host played back every value it
    // heard.
    void DragDepthAndAwaitEchoes(int direction)
    {
        DragKnob(kDepth, kDepthKnobX, {}, direction);
        ASSERT_TRUE(m_echo->AwaitPlayedBack());
    }
    // A click on Redo while there is nothing to redo: the next press on a knob starts a click of its own, not
    // the double click that opens the knob's value entry.
    void ClickRedoWithNothingToRedo() { m_user->Click(m_window, kRedoButtonX, kUndoRedoY); }
    // Clicks Undo or Redo and waits until Depth is the value (or Rate moved from m_rate: the wrong step was
    // taken); when it is, also until the host heard what the click restored and played it back. Answers Depth
    // then.
    float ClickAndAwait(int buttonX, float depth)
    {
        const size_t heard = s_undoHeard.Automated(kDepth).size();
        m_user->Click(m_window, buttonX, kUndoRedoY);
        if (WaitFor([&] { return Near(Parameter(kDepth), depth) || Parameter(kRate) != m_rate; }) &&
            Near(Parameter(kDepth), depth))
        {
            EXPECT_TRUE(WaitFor([&] { return s_undoHeard.Automated(kDepth).size() > heard; }))
                << "the host never heard the value restored";
            EXPECT_TRUE(m_echo->AwaitPlayedBack());
        }
        return Parameter(kDepth);
    }
    // `drags` drags of Depth, up and down by turns over one range (each pair of drags one length, the lengths
    // going through three), each followed by Undo, which must give Depth its value before the drag, and Redo,
    // which must give it the dragged value; from the release on, Depth stays the dragged value through the
    // echoes. Answers how many walked so, stopping at the first that did not.
    int WalkDrags(int drags)
    {
        for (int drag = 0; drag < drags; ++drag)
        {
            const float before = Parameter(kDepth);
            DragKnob(kDepth, kDepthKnobX, {}, drag % 2 == 0 ? 1 : -1, 9 - 2 * (drag / 2 % 3), Fine());
            const float dragged = Parameter(kDepth);
            const size_t released = m_echo->DepthSeen();
            EXPECT_TRUE(m_echo->AwaitPlayedBack());
            if (Near(dragged, before))
            {
                ADD_FAILURE() << "drag " << drag << " did not move Depth";
                return drag;
            }
            const std::vector<float> seen = m_echo->DepthSeenFrom(released);
            if (!std::all_of(seen.begin(), seen.end(), [&](float depth) { return Near(depth, dragged); }))
            {
                ADD_FAILURE() << "drag " << drag << " from " << before << " to " << dragged
                              << ": Depth ran back after the release: " << ::testing::PrintToString(seen);
                return drag;
            }
            const float undone = ClickAndAwait(kUndoButtonX, before);
            EXPECT_EQ(Parameter(kRate), m_rate) << "Undo of drag " << drag << " took back the step before";
            const float redone = ClickAndAwait(kRedoButtonX, dragged);
            if (!Near(undone, before) || !Near(redone, dragged))
            {
                ADD_FAILURE() << "drag " << drag << ": before " << before << ", dragged " << dragged
                              << "; after Undo " << undone << ", after Redo " << redone;
                return drag;
            }
        }
        return drags;
    }

    float m_rate = 0.0f;
};

class HostUndoEchoTest : public HostUndoEchoBase, public ::testing::WithParamInterface<const char*>
{
protected:
    const char* Library() const override { return GetParam(); }
};

// Twenty drags of Depth in four quick moves each, every value played back late, also after the gesture ended:
// Undo after each returns Depth to its value before the drag, and Redo to the dragged value.
TEST_P(HostUndoEchoTest, EveryDragPlayedBackLateIsUndoneAndRedoneAsTheUsersStep)
{
    DragRateAsTheStepBefore();
    m_rate = Parameter(kRate);
    EXPECT_EQ(WalkDrags(20), 20);
}

// Ten rounds: the user drags Depth, the host sets Depth itself once the echo is over, and the user drags it
// again. Undo of the second drag returns Depth to the host's value, Redo to the dragged one, and Undo again
// to the host's value: what the host set stands, and the drags' echoes never replace it.
TEST_P(HostUndoEchoTest, TheHostsValueAfterTheEchoStandsThroughUndoAndRedo)
{
    DragRateAsTheStepBefore();
    m_rate = Parameter(kRate);
    for (int round = 0; round < 10 && !HasFailure(); ++round)
    {
        DragDepthAndAwaitEchoes(1);
        const float host = 0.3f + 0.02f * static_cast<float>(round);
        m_echo->SetBetweenBlocks(kDepth, host);
        ASSERT_EQ(Parameter(kDepth), host);
        ClickRedoWithNothingToRedo();
        DragDepthAndAwaitEchoes(-1);
        const float dragged = Parameter(kDepth);
        ASSERT_FALSE(Near(dragged, host)) << "round " << round;

        EXPECT_TRUE(Near(ClickAndAwait(kUndoButtonX, host), host)) << "Undo, round " << round;
        EXPECT_TRUE(Near(ClickAndAwait(kRedoButtonX, dragged), dragged)) << "Redo, round " << round;
        EXPECT_TRUE(Near(ClickAndAwait(kUndoButtonX, host), host)) << "Undo again, round " << round;
        EXPECT_EQ(Parameter(kRate), m_rate) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, HostUndoEchoTest, ::testing::Values("ChorusStereo", "ChorusMono"));

// What a host makes of its echoes beside playing them one to three blocks late: rounded as it keeps them,
// late in time at small blocks, or only the latest of each block; with plain or fine (Shift) drags.
struct ShapedEchoCase
{
    const char* library;
    EchoShape shape;
    bool fine;
    const char* name;
};

void PrintTo(const ShapedEchoCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostShapedEchoTest : public HostUndoEchoBase, public ::testing::WithParamInterface<ShapedEchoCase>
{
protected:
    const char* Library() const override { return GetParam().library; }
    EchoShape Shape() const override { return GetParam().shape; }
    bool Fine() const override { return GetParam().fine; }
};

// Drags of Depth up and down by turns over one range, each played back as the host makes it: every drag
// leaves Depth where the user let go, with no run back through its values after the release, and is one
// step: Undo gives the value before it and keeps the step before, Redo gives the drag's end.
TEST_P(HostShapedEchoTest, EveryDragIsOneStepWhateverTheHostMakesOfItsEcho)
{
    constexpr int kDrags = 6;
    DragRateAsTheStepBefore();
    m_rate = Parameter(kRate);
    EXPECT_EQ(WalkDrags(kDrags), kDrags);
}

constexpr EchoShape kSteps127{kEchoBlock, HostRounding::kSteps127};
constexpr EchoShape kThreeDecimals{kEchoBlock, HostRounding::kThreeDecimals};
constexpr EchoShape kShortestText{kEchoBlock, HostRounding::kShortestText};

INSTANTIATE_TEST_SUITE_P(
    Rounded, HostShapedEchoTest,
    ::testing::Values(ShapedEchoCase{"ChorusStereo", kSteps127, false, "ChorusStereo_Steps127"},
                      ShapedEchoCase{"ChorusStereo", kSteps127, true, "ChorusStereo_Steps127_Fine"},
                      ShapedEchoCase{"ChorusStereo", kThreeDecimals, false, "ChorusStereo_ThreeDecimals"},
                      ShapedEchoCase{"ChorusStereo", kThreeDecimals, true, "ChorusStereo_ThreeDecimals_Fine"},
                      ShapedEchoCase{"ChorusStereo", kShortestText, false, "ChorusStereo_ShortestText"},
                      ShapedEchoCase{"ChorusStereo", kShortestText, true, "ChorusStereo_ShortestText_Fine"},
                      ShapedEchoCase{"ChorusMono", kSteps127, false, "ChorusMono_Steps127"},
                      ShapedEchoCase{"ChorusMono", kSteps127, true, "ChorusMono_Steps127_Fine"},
                      ShapedEchoCase{"ChorusMono", kThreeDecimals, true, "ChorusMono_ThreeDecimals_Fine"},
                      ShapedEchoCase{"ChorusMono", kShortestText, true, "ChorusMono_ShortestText_Fine"},
                      ShapedEchoCase{"ChorusStereo",
                                     {2048, HostRounding::kSteps127},
                                     false,
                                     "ChorusStereo_Steps127_LargeBlocks"},
                      ShapedEchoCase{"ChorusMono",
                                     {kEchoBlock, HostRounding::kSteps127, 0, 0, true},
                                     true,
                                     "ChorusMono_Steps127_LatestOfEachBlock_Fine"}));

// Blocks of 64 frames (1.5 ms), every value played back 200 to 500 ms late: a host that plays its queue from
// a busy thread; and blocks of 512 frames, every value played back one to three blocks and at least 150 ms
// late, as a loaded machine's host does.
INSTANTIATE_TEST_SUITE_P(
    LateInTime, HostShapedEchoTest,
    ::testing::Values(
        ShapedEchoCase{
            "ChorusStereo", {kEchoBlock, HostRounding::kExact, 150, 0}, false, "ChorusStereo_512Frames"},
        ShapedEchoCase{
            "ChorusMono", {kEchoBlock, HostRounding::kExact, 150, 0}, false, "ChorusMono_512Frames"},
        ShapedEchoCase{"ChorusStereo", {64, HostRounding::kExact, 200, 300}, false, "ChorusStereo"},
        ShapedEchoCase{"ChorusMono", {64, HostRounding::kExact, 200, 300}, false, "ChorusMono"},
        ShapedEchoCase{
            "ChorusStereo", {64, HostRounding::kSteps127, 200, 300}, true, "ChorusStereo_Steps127_Fine"}));

class HostRoundedHeldKeyTest : public HostUndoEchoBase, public ::testing::WithParamInterface<const char*>
{
protected:
    const char* Library() const override { return GetParam(); }
    EchoShape Shape() const override { return kSteps127; }
};

// A host that keeps its values as 7-bit steps: the user holds Up over Depth until the server repeated it
// several times, and lets go. The hold is one gesture and one step, played back rounded: Depth stays where
// the hold left it, one Undo gives the value before the hold and keeps the step before, Redo the held value.
TEST_P(HostRoundedHeldKeyTest, AHeldKeyPlayedBackRoundedIsOneStep)
{
    DragRateAsTheStepBefore();
    m_rate = Parameter(kRate);
    // A click on Depth gives it the keyboard.
    const int clickEnds = s_undoHeard.Ends(kDepth);
    m_user->Click(m_window, kDepthKnobX, kGainKnobY);
    ASSERT_TRUE(WaitFor([&] { return s_undoHeard.Ends(kDepth) > clickEnds; }))
        << "the click began no gesture";
    ASSERT_TRUE(m_echo->AwaitPlayedBack());

    const float before = Parameter(kDepth);
    const int ends = s_undoHeard.Ends(kDepth);
    const size_t heard = s_undoHeard.Automated(kDepth).size();
    const KeyCode up = XKeysymToKeycode(m_display, XK_Up);
    XTestFakeKeyEvent(m_display, up, True, CurrentTime);
    XSync(m_display, False);
    ASSERT_TRUE(WaitFor([&] { return s_undoHeard.Automated(kDepth).size() >= heard + 6; }))
        << "the held key was not repeated";
    XTestFakeKeyEvent(m_display, up, False, CurrentTime);
    XSync(m_display, False);
    ASSERT_TRUE(WaitFor([&] { return s_undoHeard.Ends(kDepth) > ends; }))
        << "the host never heard the hold end";
    const float held = Parameter(kDepth);
    const size_t released = m_echo->DepthSeen();
    ASSERT_TRUE(m_echo->AwaitPlayedBack());
    ASSERT_FALSE(Near(held, before));
    EXPECT_EQ(s_undoHeard.Ends(kDepth), ends + 1) << "the hold was more than one gesture";
    const std::vector<float> seen = m_echo->DepthSeenFrom(released);
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [&](float depth) { return Near(depth, held); }))
        << "Depth ran back after the hold: " << ::testing::PrintToString(seen);

    EXPECT_TRUE(Near(ClickAndAwait(kUndoButtonX, before), before)) << "Undo of the hold";
    EXPECT_EQ(Parameter(kRate), m_rate) << "Undo took back the step before the hold";
    EXPECT_TRUE(Near(ClickAndAwait(kRedoButtonX, held), held)) << "Redo of the hold";
}

INSTANTIATE_TEST_SUITE_P(Libraries, HostRoundedHeldKeyTest, ::testing::Values("ChorusStereo", "ChorusMono"));

// What else the echoing host sends while the user drags Depth: setParameter 10000 times a second from another
// thread, on Phase or on Depth itself, or a control change mapped to Phase in every block.
enum class EchoStorm
{
    kOtherParameter,
    kDraggedParameter,
    kControlChange
};

constexpr int kStormController = 20;

struct StormCase
{
    const char* library;
    EchoStorm storm;
    const char* name;
};

void PrintTo(const StormCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostUndoStormTest : public HostUndoEchoBase, public ::testing::WithParamInterface<StormCase>
{
protected:
    const char* Library() const override { return GetParam().library; }
    EchoStorm Storm() const { return GetParam().storm; }
    int Controller() const override { return Storm() == EchoStorm::kControlChange ? kStormController : -1; }
    void SetUp() override
    {
        HostUndoEchoBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (Storm() == EchoStorm::kControlChange)
            MapStormControllerToPhase();
        m_rate = Parameter(kRate);
    }
    void TearDown() override
    {
        m_storm.reset();
        HostUndoEchoBase::TearDown();
    }
    // Through a program of the host's: the controller (any channel) moves Phase, as plain values 0 to 1.
    void MapStormControllerToPhase()
    {
        ASSERT_TRUE(MapControllerTo(*m_host, m_effect, kPhase, kStormController));
        const float phase = Parameter(kPhase);
        ASSERT_TRUE(WaitFor([&] { return Parameter(kPhase) != phase; }))
            << "the control change moved nothing";
    }

    std::optional<CParameterStorm> m_storm;
};

// Phase's storm and control changes are the host's and leave Depth's walk as without them: Undo and Redo of
// every drag. A storm on Depth itself holds Depth at the host's value whatever the user drags and plays back,
// and a step of the user's on Rate is still undone and redone with Depth at the host's value.
TEST_P(HostUndoStormTest, TheHistoryWalksAsWithoutTheStorm)
{
    constexpr float kHostDepth = 0.45f;
    if (Storm() == EchoStorm::kOtherParameter)
        m_storm.emplace(m_effect, kPhase, std::vector<float>{0.6f, 0.65f, 0.7f});
    if (Storm() == EchoStorm::kDraggedParameter)
        m_storm.emplace(m_effect, kDepth, std::vector<float>{kHostDepth});
    if (m_storm)
    {
        ASSERT_TRUE(WaitFor([&] { return m_storm->Sent() > 100; }));
    }

    if (Storm() != EchoStorm::kDraggedParameter)
    {
        EXPECT_EQ(WalkDrags(5), 5);
        return;
    }
    for (int drag = 0; drag < 5; ++drag)
    {
        ClickRedoWithNothingToRedo();
        DragDepthAndAwaitEchoes(drag % 2 == 0 ? 1 : -1);
        EXPECT_TRUE(WaitFor([&] { return Parameter(kDepth) == kHostDepth; })) << "drag " << drag;
    }
    const float rate = Parameter(kRate);
    DragKnob(kRate, kRateKnobX);
    const float dragged = Parameter(kRate);
    ASSERT_NE(dragged, rate);
    m_user->Click(m_window, kUndoButtonX, kUndoRedoY);
    EXPECT_TRUE(WaitFor([&] { return Parameter(kRate) == rate; })) << "Undo did not take Rate's drag back";
    EXPECT_TRUE(WaitFor([&] { return Parameter(kDepth) == kHostDepth; }));
    m_user->Click(m_window, kRedoButtonX, kUndoRedoY);
    EXPECT_TRUE(WaitFor([&] { return Parameter(kRate) == dragged; }))
        << "Redo did not bring Rate's drag back";
    EXPECT_TRUE(WaitFor([&] { return Parameter(kDepth) == kHostDepth; }));
}

INSTANTIATE_TEST_SUITE_P(
    Storms, HostUndoStormTest,
    ::testing::Values(StormCase{"ChorusStereo", EchoStorm::kOtherParameter, "ChorusStereo_OtherParameter"},
                      StormCase{"ChorusStereo", EchoStorm::kDraggedParameter,
                                "ChorusStereo_DraggedParameter"},
                      StormCase{"ChorusStereo", EchoStorm::kControlChange, "ChorusStereo_ControlChange"},
                      StormCase{"ChorusMono", EchoStorm::kOtherParameter, "ChorusMono_OtherParameter"},
                      StormCase{"ChorusMono", EchoStorm::kDraggedParameter, "ChorusMono_DraggedParameter"},
                      StormCase{"ChorusMono", EchoStorm::kControlChange, "ChorusMono_ControlChange"}));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
