#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// The built stereo plug-in (and the mono one where a test says so) with its editor open, its parameters set
// by the host beside the user's edits: from the host's GUI thread and from its audio thread between blocks.
// The editor's Undo and Redo never take back what the host set, a user's drag is a step of its own whatever
// the host sends, and the editor's knobs follow the host while a box of the editor is up. A user acts on the
// screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// Host indices, and places in the factory skin in the editor's pixels: the knobs, Undo and Redo (30 x 30).
constexpr VstInt32 kUndoDepth = 5;
constexpr VstInt32 kUndoRate = 6;
constexpr VstInt32 kUndoPhase = 7;
constexpr int kUndoDepthKnobX = 376;
constexpr int kUndoRateKnobX = 448;
constexpr int kUndoPhaseKnobX = 520;
constexpr int kUndoButtonX = 383;
constexpr int kRedoButtonX = 423;
constexpr int kUndoButtonsY = 24;
constexpr int kUndoBlock = 64;

// The gestures whose end the host heard, by parameter, and the automated values it heard, in order.
std::mutex s_undoHeardLock;
std::vector<VstInt32> s_undoEndsHeard;
std::vector<std::pair<VstInt32, float>> s_undoAutomatedHeard;

VstIntPtr UndoHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterEndEdit)
    {
        std::lock_guard<std::mutex> guard(s_undoHeardLock);
        s_undoEndsHeard.push_back(index);
    }
    if (opcode == audioMasterAutomate)
    {
        std::lock_guard<std::mutex> guard(s_undoHeardLock);
        s_undoAutomatedHeard.emplace_back(index, opt);
    }
    return 0;
}

int UndoEndsHeard(VstInt32 index)
{
    std::lock_guard<std::mutex> guard(s_undoHeardLock);
    return static_cast<int>(std::count(s_undoEndsHeard.begin(), s_undoEndsHeard.end(), index));
}

// The automated values of the parameter that the host heard so far, in order.
std::vector<float> UndoAutomatedHeard(VstInt32 index)
{
    std::lock_guard<std::mutex> guard(s_undoHeardLock);
    std::vector<float> values;
    for (const auto& [heardIndex, value] : s_undoAutomatedHeard)
        if (heardIndex == index)
            values.push_back(value);
    return values;
}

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

class HostUndoTest : public ::testing::Test, protected CScreenHost
{
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> guard(s_undoHeardLock);
            s_undoEndsHeard.clear();
            s_undoAutomatedHeard.clear();
        }
        if (const char* skip = StartScreenHost(Library()))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_effect = CreateEffect(&UndoHostCallback);
        ASSERT_NE(m_effect, nullptr);
        m_effect->dispatcher(m_effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        m_effect->dispatcher(m_effect, effSetBlockSize, 0, kUndoBlock, nullptr, 0.0f);
        m_effect->dispatcher(m_effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        m_audio.emplace(m_effect);
        m_window = NewHostWindow(20, 20);
        ASSERT_EQ(m_host->Dispatch(m_effect, effEditOpen, AsParent(m_window)), 1);
        ASSERT_TRUE(WaitFor([&] { return !Orvik::Testing::ShownPixels(m_display, Editor()).empty(); }));
    }
    void TearDown() override
    {
        m_audio.reset();
        if (m_effect != nullptr && m_host)
        {
            m_effect->dispatcher(m_effect, effMainsChanged, 0, 0, nullptr, 0.0f);
            m_host->Dispatch(m_effect, effEditClose);
            m_host->Dispatch(m_effect, effClose);
        }
        StopScreenHost();
    }

    virtual const char* Library() const { return "ChorusStereo"; }
    Window Editor() const { return Orvik::Testing::FirstChildOf(m_display, m_window); }
    float Parameter(VstInt32 index) const { return m_effect->getParameter(m_effect, index); }
    // The user drags a knob up in four moves; over once the host heard the gesture end. With `onMove`, each
    // move waits until the host heard its automated value, then the call runs with the values heard since
    // the press, still inside the gesture.
    void DragKnob(VstInt32 index, int knobX,
                  const std::function<void(int move, const std::vector<float>& heard)>& onMove = {})
    {
        const int ends = UndoEndsHeard(index);
        const size_t before = UndoAutomatedHeard(index).size();
        Orvik::Testing::MovePointerTo(m_display, m_window, knobX, kGainKnobY);
        Orvik::Testing::PressLeftButton(m_display, true);
        for (int move = 1; move <= 4; ++move)
        {
            const size_t heardBefore = UndoAutomatedHeard(index).size();
            Orvik::Testing::MovePointerTo(m_display, m_window, knobX, kGainKnobY - 10 * move);
            if (!onMove)
                continue;
            std::vector<float> heard;
            ASSERT_TRUE(WaitFor(
                [&]
                {
                    heard = UndoAutomatedHeard(index);
                    return heard.size() > heardBefore;
                }))
                << "the host heard no value of move " << move;
            onMove(move,
                   std::vector<float>(heard.begin() + static_cast<std::ptrdiff_t>(before), heard.end()));
        }
        Orvik::Testing::PressLeftButton(m_display, false);
        ASSERT_TRUE(WaitFor([&] { return UndoEndsHeard(index) == ends + 1; })) << "no drag of " << index;
    }
    void DragPhase() { DragKnob(kUndoPhase, kUndoPhaseKnobX); }
    // A host's normalised value after a round trip through the plain value.
    static bool Near(float a, float b) { return std::abs(a - b) < 1e-6f; }
    // Clicks Undo and waits until the parameter is back at the value or the parameter of the step before
    // moved away from its value: an Undo that takes back the wrong step shows at once.
    void UndoUntil(VstInt32 index, float value, VstInt32 before, float beforeValue)
    {
        m_user->Click(m_window, kUndoButtonX, kUndoButtonsY);
        EXPECT_TRUE(
            WaitFor([&] { return Near(Parameter(index), value) || Parameter(before) != beforeValue; }))
            << "Undo did nothing";
    }
    // What the editor shows of a knob, and of the Undo button.
    std::vector<unsigned long> Knob(int centreX) const { return Shown(centreX, kGainKnobY, 40); }
    std::vector<unsigned long> UndoButton() const { return Shown(kUndoButtonX, kUndoButtonsY, 20); }
    std::vector<unsigned long> Shown(int centreX, int centreY, int side) const
    {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(m_display, Editor(), centreX - side / 2, centreY - side / 2, side, side,
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }
    // The user drags Rate, the first step of the editor's history, and waits until Undo shows enabled: the
    // step is kept, and the editor has asked the history about it.
    void DragRateAsTheStepBefore()
    {
        const std::vector<unsigned long> disabled = UndoButton();
        ASSERT_FALSE(disabled.empty());
        DragKnob(kUndoRate, kUndoRateKnobX);
        ASSERT_TRUE(WaitFor([&] { return UndoButton() != disabled; }))
            << "Undo stayed disabled after the drag";
    }

    std::optional<CUndoAudioThread> m_audio;
    AEffect* m_effect = nullptr;
    Window m_window = 0;
};

// The host moves Rate (its automation, between blocks) and Depth (its GUI), the user drags Phase, then
// clicks Undo: Phase goes back, Rate and Depth keep the host's values.
TEST_F(HostUndoTest, UndoTakesBackTheUsersDragAndKeepsWhatTheHostSet)
{
    const float phase = Parameter(kUndoPhase);
    m_audio->SetBetweenBlocks(kUndoRate, 0.25f);
    m_effect->setParameter(m_effect, kUndoDepth, 0.4f);
    DragPhase();
    ASSERT_GT(Parameter(kUndoPhase), phase);

    m_user->Click(m_window, kUndoButtonX, kUndoButtonsY);
    ASSERT_TRUE(WaitFor([&] { return Parameter(kUndoPhase) == phase; })) << "Undo did not take the drag back";
    EXPECT_FLOAT_EQ(Parameter(kUndoRate), 0.25f);
    EXPECT_FLOAT_EQ(Parameter(kUndoDepth), 0.4f);
}

// The user drags Phase and clicks Undo; the host then moves Rate (GUI) and Depth (between blocks), and the
// user clicks Redo: Phase comes back, Rate and Depth keep the host's values.
TEST_F(HostUndoTest, RedoAfterTheHostsChangeKeepsWhatTheHostSet)
{
    const float phase = Parameter(kUndoPhase);
    DragPhase();
    const float dragged = Parameter(kUndoPhase);
    ASSERT_GT(dragged, phase);
    m_user->Click(m_window, kUndoButtonX, kUndoButtonsY);
    ASSERT_TRUE(WaitFor([&] { return Parameter(kUndoPhase) == phase; })) << "Undo did not take the drag back";

    m_effect->setParameter(m_effect, kUndoRate, 0.6f);
    m_audio->SetBetweenBlocks(kUndoDepth, 0.15f);
    m_user->Click(m_window, kRedoButtonX, kUndoButtonsY);
    ASSERT_TRUE(WaitFor([&] { return Parameter(kUndoPhase) == dragged; }))
        << "Redo did not bring the drag back";
    EXPECT_FLOAT_EQ(Parameter(kUndoRate), 0.6f);
    EXPECT_FLOAT_EQ(Parameter(kUndoDepth), 0.15f);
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
    const float rate = Parameter(kUndoRate);
    const std::vector<unsigned long> knob = Knob(kUndoPhaseKnobX);
    m_effect->setParameter(m_effect, kUndoPhase, 0.3f);
    m_audio->SetBetweenBlocks(kUndoDepth, 0.4f);
    // The user drags the knob from where the host put it.
    ASSERT_TRUE(WaitFor([&] { return Knob(kUndoPhaseKnobX) != knob; })) << "the knob did not follow the host";
    DragPhase();
    ASSERT_GT(Parameter(kUndoPhase), 0.3f);

    UndoUntil(kUndoPhase, 0.3f, kUndoRate, rate);
    EXPECT_FLOAT_EQ(Parameter(kUndoPhase), 0.3f) << "the drag of Phase left no step";
    EXPECT_EQ(Parameter(kUndoRate), rate) << "Undo took back the step before the drag";
    EXPECT_FLOAT_EQ(Parameter(kUndoDepth), 0.4f);
}

// A host that plays the plug-in's automated values back to it from its audio thread, each one move late,
// while the user drags Depth; meanwhile it moves Phase itself. The drag is still a step of its own: Undo
// returns Depth to its value before the drag, keeps Rate's step before it and Phase as the host set it.
TEST_P(HostUndoLibraryTest, AHostsEchoOfTheDragKeepsTheDragAStepOfItsOwn)
{
    DragRateAsTheStepBefore();
    const float rate = Parameter(kUndoRate);
    const float depth = Parameter(kUndoDepth);
    int echoed = 0;
    DragKnob(kUndoDepth, kUndoDepthKnobX,
             [&](int move, const std::vector<float>& heard)
             {
                 // Every value heard but the last is played back late; after the last move, that one too.
                 const size_t upTo = move == 4 ? heard.size() : heard.size() - 1;
                 for (; echoed < static_cast<int>(upTo); ++echoed)
                     m_audio->SetBetweenBlocks(kUndoDepth, heard[static_cast<size_t>(echoed)]);
                 if (move == 2)
                     m_audio->SetBetweenBlocks(kUndoPhase, 0.7f);
             });
    ASSERT_GT(echoed, 1);
    ASSERT_NE(Parameter(kUndoDepth), depth);

    UndoUntil(kUndoDepth, depth, kUndoRate, rate);
    EXPECT_EQ(Parameter(kUndoDepth), depth) << "the drag of Depth left no step";
    EXPECT_EQ(Parameter(kUndoRate), rate) << "Undo took back the step before the drag";
    EXPECT_FLOAT_EQ(Parameter(kUndoPhase), 0.7f);
}

INSTANTIATE_TEST_SUITE_P(Libraries, HostUndoLibraryTest, ::testing::Values("ChorusStereo", "ChorusMono"));

// With the About box up, the host moves Rate (GUI) and Depth (between blocks): the editor's knobs show the
// new values while the box stays up.
TEST_F(HostUndoTest, TheKnobsFollowTheHostWhileTheAboutBoxIsUp)
{
    const std::vector<unsigned long> rate = Knob(kUndoRateKnobX);
    const std::vector<unsigned long> depth = Knob(kUndoDepthKnobX);
    ASSERT_FALSE(rate.empty());
    ASSERT_TRUE(m_user->ChooseFromMenu(m_window, kMenuButtonX, kMenuButtonY, XK_Up, 1));
    const Window about = m_user->AwaitFocused(kPluginName);
    ASSERT_NE(about, 0u) << "no About box";

    m_effect->setParameter(m_effect, kUndoRate, 0.8f);
    m_audio->SetBetweenBlocks(kUndoDepth, 0.1f);
    EXPECT_TRUE(WaitFor([&] { return Knob(kUndoRateKnobX) != rate && Knob(kUndoDepthKnobX) != depth; }))
        << "the knobs kept their old values while the box was up";
    EXPECT_TRUE(m_user->Viewable(about));
    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(about); }));
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
