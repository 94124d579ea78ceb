#include "audio/vst/AutomationEchoes.h"
#include "platform/vst/AEffect.h"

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
#include <thread>
#include <utility>
#include <vector>

// A host in Touch that reads its automation lane of Depth before every block while the user is not touching
// the knob (before it heard the gesture begin, and again once it heard it end), and plays nothing back of
// what it heard: its lane holds one value the user's drag passed through, or it is the pass just recorded
// (from the value the lane held when the touch began), read back at once as a host looping a short range
// does. Once the host heard the gesture end, its lane is obeyed: the held value within the echo window after
// the drag's last value, each value of the range read back at once. The built plug-ins; a user acts on the
// screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// What the host's lane holds once the touch is over.
enum class Lane
{
    kHeld,    // the value it held before, read again
    kReplayed // the pass recorded during the touch, read back from its start, then its last value held
};

struct TouchCase
{
    const char* library;
    int blockFrames;
    const char* name;
    // How far the held lane is, once the touch is over, from its value before (a lane that moves a little).
    float heldMoves = 0.0f;
};

void PrintTo(const TouchCase& c, std::ostream* out)
{
    *out << c.name;
}

std::chrono::microseconds BlockTime(int blockFrames)
{
    return std::chrono::microseconds(1000000L * blockFrames / 44100);
}

class CTouchHost : public CEchoingHost<CTouchHost>
{
public:
    CTouchHost(int blockFrames, Lane lane, float laneValue, float heldMoves)
        : CEchoingHost(blockFrames, BlockTime(blockFrames)), m_mode(lane),
          m_heldMoves(heldMoves), m_lane{laneValue}
    {
    }
    ~CTouchHost() { End(); }

    int Ends()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_ends;
    }
    std::vector<float> HeardOf(VstInt32 index) { return m_heardLog.Automated(index); }
    // The lane values set since the host heard the last gesture end, each with Depth just after it.
    std::vector<std::pair<float, float>> SetSinceTheEnd()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_setSinceEnd;
    }
    // The lane values recorded during the last touch, its first the lane's value as the touch began.
    std::vector<float> Recorded()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_recorded;
    }

private:
    friend class CEchoingHost<CTouchHost>;

    void Heard(VstInt32 opcode, VstInt32 index, float value)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_heardLog.Record(opcode, index, value);
        if (index != kDepth)
            return;
        if (opcode == audioMasterBeginEdit)
        {
            m_touched = true;
            m_recorded = {m_lane[std::min(m_next, m_lane.size() - 1)]};
        }
        if (opcode == audioMasterAutomate && m_touched)
            m_recorded.push_back(value);
        if (opcode == audioMasterEndEdit)
        {
            m_touched = false;
            ++m_ends;
            m_setSinceEnd.clear();
            if (m_mode == Lane::kReplayed)
            {
                m_lane = m_recorded;
                m_next = 0;
            }
            else
                m_lane = {m_recorded.front() + m_heldMoves};
        }
        m_wake.notify_all();
    }

    // The lane's value for the block at hand, while the knob is not touched.
    void BlockDue()
    {
        m_value = m_touched ? -1.0f : m_lane[std::min(m_next, m_lane.size() - 1)];
        if (!m_touched)
            m_next = std::min(m_next + 1, m_lane.size());
    }
    void BeforeProcess(std::vector<float>& seen)
    {
        if (m_value < 0.0f)
            return;
        m_effect->setParameter(m_effect, kDepth, m_value);
        seen.push_back(m_effect->getParameter(m_effect, kDepth));
        m_depthAfter = seen.back();
    }
    void AfterProcess()
    {
        // Set before the host heard a gesture end, or during the touch: not the lane after it.
        if (m_value >= 0.0f && !m_touched && m_ends > 0)
            m_setSinceEnd.emplace_back(m_value, m_depthAfter);
    }

    const Lane m_mode;
    const float m_heldMoves;
    CHostHeard m_heardLog;
    bool m_touched = false;
    int m_ends = 0;
    std::vector<float> m_lane;
    size_t m_next = 0;
    std::vector<float> m_recorded;
    std::vector<std::pair<float, float>> m_setSinceEnd;
    // The block's lane value (-1 for none) and Depth after it: the audio thread's alone.
    float m_value = -1.0f;
    float m_depthAfter = -1.0f;
};

class TouchLaneTest : public ::testing::TestWithParam<TouchCase>, protected CScreenHost
{
protected:
    explicit TouchLaneTest(Lane lane) : m_lane(lane) {}

    // The lane's value before the touch: the drag passes through it (kHeld) or starts from it (kReplayed).
    static constexpr float kHeldLane = 0.5f;
    static constexpr float kReplayedStart = 0.7f;

    void SetUp() override
    {
        if (const char* skip = StartScreenHost(GetParam().library))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_touch.emplace(GetParam().blockFrames, m_lane, m_lane == Lane::kHeld ? kHeldLane : kReplayedStart,
                        GetParam().heldMoves);
        m_effect = CreatePlayingEffect(&CTouchHost::Callback, GetParam().blockFrames);
        ASSERT_NE(m_effect, nullptr);
        m_touch->Start(m_effect);
        m_window = NewHostWindow(20, 20);
        ASSERT_TRUE(OpenEditorShown(m_effect, m_window));
    }
    void TearDown() override
    {
        if (m_touch)
            m_touch->Stop();
        EndPlayingEffect(m_effect);
        m_touch.reset();
        StopScreenHost();
    }

    float Depth() const { return m_effect->getParameter(m_effect, kDepth); }

    // The user presses on Depth and moves it by the pixel offsets from where the press was (up positive),
    // each move once the host heard the one before, then lets go; over once the host heard the gesture end.
    void DragDepthThrough(const std::vector<int>& offsets)
    {
        const int ends = m_touch->Ends();
        Orvik::Testing::MovePointerTo(m_display, m_window, kDepthKnobX, kGainKnobY);
        Orvik::Testing::PressLeftButton(m_display, true);
        for (const int offset : offsets)
        {
            const size_t heard = m_touch->HeardOf(kDepth).size();
            Orvik::Testing::MovePointerTo(m_display, m_window, kDepthKnobX, kGainKnobY - offset);
            ASSERT_TRUE(WaitFor([&] { return m_touch->HeardOf(kDepth).size() > heard; }))
                << "the host heard nothing of the move to " << offset;
        }
        Orvik::Testing::PressLeftButton(m_display, false);
        ASSERT_TRUE(WaitFor([&] { return m_touch->Ends() == ends + 1; })) << "no drag of Depth";
    }

    const Lane m_lane;
    std::optional<CTouchHost> m_touch;
    AEffect* m_effect = nullptr;
    Window m_window = 0;
};

class TouchLaneHeldTest : public TouchLaneTest
{
protected:
    TouchLaneHeldTest() : TouchLaneTest(Lane::kHeld) {}
};

class TouchLaneReadBackTest : public TouchLaneTest
{
protected:
    TouchLaneReadBackTest() : TouchLaneTest(Lane::kReplayed) {}
};

// The lane holds 0.5 (once the touch is over, that or a value near it); the user drags Depth up from it, down
// through it and on below, and lets go. The lane is obeyed once the echo window after the drag's last value
// is over, and stays so: at most the blocks of that window's second and a few more (a block never comes
// sooner than its time, so a busy machine runs fewer of them) take the lane for an echo.
TEST_P(TouchLaneHeldTest, TheLaneIsObeyedOnceTheGestureIsOver)
{
    const float lane = kHeldLane + GetParam().heldMoves;
    ASSERT_TRUE(WaitFor([&] { return Depth() == kHeldLane; })) << "the lane was not read before the drag";
    DragDepthThrough({5, 10, 15, 10, 5, 0, -5, -10, -15});
    const float dragged = Depth();
    const std::vector<float> heard = m_touch->HeardOf(kDepth);
    ASSERT_NE(dragged, lane);
    ASSERT_TRUE(
        std::any_of(heard.begin(), heard.end(), [&](float v) { return std::abs(v - lane) < 0.5f / 127.0f; }))
        << "the drag did not pass within a host's rounding of the lane's value: "
        << ::testing::PrintToString(heard);

    ASSERT_TRUE(WaitFor([&] { return Depth() == lane; }))
        << "the lane was not obeyed after the drag; Depth stays " << Depth();
    ASSERT_TRUE(m_touch->AwaitBlocks(20));
    const std::vector<std::pair<float, float>> set = m_touch->SetSinceTheEnd();
    const auto firstObeyed =
        std::find_if(set.begin(), set.end(), [](const auto& lane) { return lane.second == lane.first; });
    ASSERT_NE(firstObeyed, set.end());
    EXPECT_TRUE(
        std::all_of(firstObeyed, set.end(), [](const auto& lane) { return lane.second == lane.first; }))
        << "Depth left the lane again";
    // The plug-in counts whole milliseconds: its window may last a millisecond or two more.
    const auto secondOfBlocks =
        std::chrono::milliseconds(OrvikExt::VSTPlugin::CAutomationEchoes::kEchoMs + 2) /
        BlockTime(GetParam().blockFrames);
    const auto taken = firstObeyed - set.begin();
    std::printf("the lane was taken for an echo %td times after the drag\n", taken);
    EXPECT_LE(taken, secondOfBlocks + 2) << "the lane was awaited as an echo beyond the window";
}

// The lane read back is the pass the host recorded (0.7 as the touch began, then the user's values down to
// 0.5), one value a block from the moment it heard the gesture end: Depth takes each of them.
TEST_P(TouchLaneReadBackTest, TheRangeReadBackAtOnceIsObeyed)
{
    ASSERT_TRUE(WaitFor([&] { return Depth() == kReplayedStart; }))
        << "the lane was not read before the drag";
    DragDepthThrough({-5, -10, -15, -20, -25, -30, -35, -40});
    const std::vector<float> recorded = m_touch->Recorded();
    ASSERT_GE(recorded.size(), 9u);
    ASSERT_TRUE(m_touch->AwaitBlocks(static_cast<long>(recorded.size()) + 10));
    const std::vector<std::pair<float, float>> set = m_touch->SetSinceTheEnd();
    ASSERT_GE(set.size(), recorded.size());
    int obeyed = 0;
    for (size_t i = 0; i < recorded.size(); ++i)
    {
        EXPECT_EQ(set[i].first, recorded[i]) << "the host read another lane";
        obeyed += set[i].second == set[i].first ? 1 : 0;
    }
    EXPECT_EQ(obeyed, static_cast<int>(recorded.size()))
        << "lane values read back and Depth after each: " << ::testing::PrintToString(set);
    EXPECT_EQ(Depth(), recorded.back());
}

const TouchCase kTouchHosts[] = {{"ChorusStereo", 512, "ChorusStereo"},
                                 {"ChorusMono", 64, "ChorusMono_64Frames"}};

INSTANTIATE_TEST_SUITE_P(Hosts, TouchLaneHeldTest,
                         ::testing::Values(kTouchHosts[0], kTouchHosts[1],
                                           TouchCase{"ChorusStereo", 512, "ChorusStereo_NearADragValue",
                                                     0.002f}));
INSTANTIATE_TEST_SUITE_P(Hosts, TouchLaneReadBackTest, ::testing::ValuesIn(kTouchHosts));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
