#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/HostEchoes.h"
#include "tests/support/RepeatBudget.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A host that reads its automation lane of Depth while the user drags the knob, as a host in Touch or Write
// does until it hears the gesture end: its audio thread sets the lane's value before every block of 512
// frames from the moment it heard beginEdit until it hears endEdit, and it may play every automated value it
// heard back one to three blocks late. The drag stays the user's: the host hears only the user's values in
// the gesture, Depth never takes a lane value, and Undo and Redo give the values before and after the drag.
// The built plug-ins; a user acts on the screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

constexpr int kLaneBlock = 512;
constexpr auto kLaneBlockTime = std::chrono::microseconds(11610);

// The host's callback and audio thread, and what it heard and saw.
class CLaneHost : public CEchoingHost<CLaneHost>
{
public:
    explicit CLaneHost(bool echoes) : CEchoingHost(kLaneBlock, kLaneBlockTime), m_echoes(echoes) {}
    ~CLaneHost() { End(); }

    // What the host heard of Depth since the last call: beginEdit and endEdit counted, the automated values
    // in order.
    struct CGestureHeard
    {
        int begins = 0;
        int ends = 0;
        std::vector<float> automated;
    };
    CGestureHeard TakeHeard()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        CGestureHeard heard = m_heard;
        m_heard = {};
        return heard;
    }
    int Ends()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_ends;
    }
    // The lane values set so far.
    std::set<float> LaneValues()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_laneValues;
    }

private:
    friend class CEchoingHost<CLaneHost>;

    void Heard(VstInt32 opcode, VstInt32 index, float value)
    {
        std::lock_guard<std::recursive_mutex> gesture(m_gestureLock);
        std::lock_guard<std::mutex> guard(m_lock);
        if (index == kDepth && opcode == audioMasterBeginEdit)
        {
            ++m_heard.begins;
            m_laneOn = true;
        }
        if (index == kDepth && opcode == audioMasterEndEdit)
        {
            ++m_heard.ends;
            ++m_ends;
            m_laneOn = false;
        }
        if (opcode != audioMasterAutomate)
            return;
        if (index == kDepth)
            m_heard.automated.push_back(value);
        if (m_echoes)
            m_late.Queue(index, value, m_blocks + 1 + m_late.Queued() % 3);
        m_wake.notify_all();
    }

    // The lane: a value of its own each block, far from the user's.
    void BlockDue()
    {
        m_lane = m_laneOn ? 0.2f + 0.001f * static_cast<float>(m_blocks % 100) : -1.0f;
        if (m_lane >= 0.0f)
            m_laneValues.insert(m_lane);
    }
    void BeforeProcess(std::vector<float>& seen)
    {
        // The lane is read only while the host has not heard the gesture end: a host that set its lane once
        // it heard the end would set a value of its own, which the plug-in rightly takes.
        std::lock_guard<std::recursive_mutex> gesture(m_gestureLock);
        if (m_lane >= 0.0f && m_laneOn)
        {
            m_effect->setParameter(m_effect, kDepth, m_lane);
            seen.push_back(m_effect->getParameter(m_effect, kDepth));
        }
    }

    const bool m_echoes;
    // Held while the lane is set and while the host hears a call, so that the lane is never set after the
    // host heard the gesture end (recursive: the plug-in may call the host from within setParameter).
    std::recursive_mutex m_gestureLock;
    // Set under both locks, read under either.
    bool m_laneOn = false;
    CGestureHeard m_heard;
    int m_ends = 0;
    std::set<float> m_laneValues;
    // The lane's value in the block at hand, or -1: the audio thread's alone.
    float m_lane = -1.0f;
};

struct LaneCase
{
    const char* library;
    bool echoes;
    const char* name;
};

void PrintTo(const LaneCase& c, std::ostream* out)
{
    *out << c.name;
}

class LaneDuringDragTest : public ::testing::TestWithParam<LaneCase>, protected CScreenHost
{
protected:
    void SetUp() override
    {
        if (const char* skip = StartScreenHost(GetParam().library))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_lane.emplace(GetParam().echoes);
        m_effect = CreatePlayingEffect(&CLaneHost::Callback, kLaneBlock);
        ASSERT_NE(m_effect, nullptr);
        m_lane->Start(m_effect);
        m_window = NewHostWindow(20, 20);
        ASSERT_TRUE(OpenEditorShown(m_effect, m_window));
    }
    void TearDown() override
    {
        if (m_lane)
            m_lane->Stop();
        EndPlayingEffect(m_effect);
        m_lane.reset();
        StopScreenHost();
    }

    float Depth() const { return m_effect->getParameter(m_effect, kDepth); }
    static bool Near(float a, float b) { return std::abs(a - b) < 1e-6f; }

    // The user presses on Depth, moves 8 times 5 pixels (up, or down with a negative direction) 30 ms apart,
    // and lets go; over once the host heard the gesture end.
    void DragDepth(int direction)
    {
        const int ends = m_lane->Ends();
        Orvik::Testing::MovePointerTo(m_display, m_window, kDepthKnobX, kGainKnobY);
        Orvik::Testing::PressLeftButton(m_display, true);
        for (int move = 1; move <= 8; ++move)
        {
            // A user's pace, not a condition.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            Orvik::Testing::MovePointerTo(m_display, m_window, kDepthKnobX,
                                          kGainKnobY - 5 * move * direction);
        }
        Orvik::Testing::PressLeftButton(m_display, false);
        ASSERT_TRUE(WaitFor([&] { return m_lane->Ends() > ends; })) << "no drag of Depth";
    }
    // Clicks Undo or Redo and waits until Depth is the value, then until the host played back what it heard.
    float ClickAndAwait(int buttonX, float depth)
    {
        m_user->Click(m_window, buttonX, kUndoRedoY);
        WaitFor([&] { return Near(Depth(), depth); });
        EXPECT_TRUE(m_lane->AwaitEchoes());
        return Depth();
    }

    std::optional<CLaneHost> m_lane;
    AEffect* m_effect = nullptr;
    Window m_window = 0;
};

// Drags of Depth, up and down by turns, each followed by Undo and Redo: one gesture each, whose automated
// values are the user's, Depth never a lane value, Undo to the value before the drag and Redo to its end.
TEST_P(LaneDuringDragTest, TheDragIsTheUsersWhileTheHostReadsItsLane)
{
    for (Orvik::Testing::CRepeatBudget rounds("drags over a lane read", 3, 8); rounds.Next();)
    {
        const int drag = rounds.Done() - 1;
        const float before = Depth();
        m_lane->TakeHeard();
        const size_t seenBefore = m_lane->DepthSeen();
        DragDepth(drag % 2 == 0 ? 1 : -1);
        ASSERT_TRUE(m_lane->AwaitEchoes());
        const float dragged = Depth();
        const CLaneHost::CGestureHeard heard = m_lane->TakeHeard();
        const std::set<float> lane = m_lane->LaneValues();
        ASSERT_FALSE(lane.empty()) << "the host read no lane during drag " << drag;
        ASSERT_FALSE(Near(dragged, before)) << "drag " << drag << " did not move Depth";
        EXPECT_EQ(heard.begins, 1) << "drag " << drag;
        EXPECT_EQ(heard.ends, 1) << "drag " << drag;
        ASSERT_FALSE(heard.automated.empty()) << "drag " << drag;
        EXPECT_TRUE(std::none_of(heard.automated.begin(), heard.automated.end(),
                                 [&](float v) { return lane.count(v) != 0; }))
            << "the host heard its lane back as the user's in drag " << drag << ": "
            << ::testing::PrintToString(heard.automated);
        EXPECT_TRUE(Near(dragged, heard.automated.back()))
            << "Depth is not the drag's last value after drag " << drag;
        const std::vector<float> seen = m_lane->DepthSeenFrom(seenBefore);
        EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [&](float v) { return lane.count(v) != 0; }))
            << "Depth took lane values during drag " << drag << ": " << ::testing::PrintToString(seen);

        const float undone = ClickAndAwait(kUndoButtonX, before);
        const float redone = ClickAndAwait(kRedoButtonX, dragged);
        EXPECT_TRUE(Near(undone, before) && Near(redone, dragged))
            << "drag " << drag << ": before " << before << ", dragged " << dragged << "; after Undo "
            << undone << ", after Redo " << redone;
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, LaneDuringDragTest,
                         ::testing::Values(LaneCase{"ChorusStereo", true, "ChorusStereo_Echoes"},
                                           LaneCase{"ChorusStereo", false, "ChorusStereo_NoEcho"},
                                           LaneCase{"ChorusMono", true, "ChorusMono_Echoes"},
                                           LaneCase{"ChorusMono", false, "ChorusMono_NoEcho"}));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
