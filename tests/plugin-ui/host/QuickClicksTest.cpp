#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

// A user who taps Undo or Redo quickly to walk through the history: every click of the series is one step,
// however many clicks the series counts. The built plug-ins with their editors open; the user acts on the
// screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// The parameters dragged, and their knobs.
constexpr std::array<VstInt32, 3> kTappedParams = {kDepth, kRate, kPhase};
constexpr std::array<int, 3> kTappedKnobsX = {kDepthKnobX, kRateKnobX, kPhaseKnobX};

// The gestures whose end the host heard, by parameter.
std::mutex s_tappedEndsLock;
std::vector<VstInt32> s_tappedEnds;

VstIntPtr TappedHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterEndEdit)
    {
        std::lock_guard<std::mutex> guard(s_tappedEndsLock);
        s_tappedEnds.push_back(index);
    }
    return 0;
}

int TappedEndsHeard(VstInt32 index)
{
    std::lock_guard<std::mutex> guard(s_tappedEndsLock);
    return static_cast<int>(std::count(s_tappedEnds.begin(), s_tappedEnds.end(), index));
}

class QuickClicksTest : public ::testing::Test,
                        public ::testing::WithParamInterface<const char*>,
                        protected CScreenHost
{
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> guard(s_tappedEndsLock);
            s_tappedEnds.clear();
        }
        if (const char* skip = StartScreenHost(GetParam()))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_effect = CreateEffect(&TappedHostCallback);
        ASSERT_NE(m_effect, nullptr);
        m_window = NewHostWindow(20, 20);
        ASSERT_EQ(m_host->Dispatch(m_effect, effEditOpen, AsParent(m_window)), 1);
        ASSERT_TRUE(WaitFor([&] { return !Orvik::Testing::ShownPixels(m_display, Editor()).empty(); }));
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

    Window Editor() const { return Orvik::Testing::FirstChildOf(m_display, m_window); }
    float Parameter(VstInt32 index) const { return m_effect->getParameter(m_effect, index); }
    std::array<float, 3> Parameters() const
    {
        return {Parameter(kTappedParams[0]), Parameter(kTappedParams[1]), Parameter(kTappedParams[2])};
    }
    // The user drags a knob up; over once the host heard the gesture end.
    void Drag(size_t knob)
    {
        const VstInt32 index = kTappedParams[knob];
        const int ends = TappedEndsHeard(index);
        Orvik::Testing::MovePointerTo(m_display, m_window, kTappedKnobsX[knob], kGainKnobY);
        Orvik::Testing::PressLeftButton(m_display, true);
        for (int move = 1; move <= 4; ++move)
            Orvik::Testing::MovePointerTo(m_display, m_window, kTappedKnobsX[knob], kGainKnobY - 10 * move);
        Orvik::Testing::PressLeftButton(m_display, false);
        ASSERT_TRUE(WaitFor([&] { return TappedEndsHeard(index) == ends + 1; })) << "no drag of " << index;
    }
    // Three clicks at one place, sent to the server together: it stamps them a few milliseconds apart, well
    // inside any double-click time, so they make one series of three clicks however busy this machine is (a
    // user's taps 150 ms apart make the same series).
    void TapThreeTimes(int x, int y)
    {
        Orvik::Testing::MovePointerTo(m_display, m_window, x, y);
        for (int click = 0; click < 3; ++click)
        {
            XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
            XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        }
        XSync(m_display, False);
    }
    // How the button at x shows; nothing before the editor's first picture.
    std::vector<unsigned long> Button(int x) const
    {
        return Orvik::Testing::DrawnSquare(m_display, Editor(), x, kUndoRedoY, 20);
    }

    AEffect* m_effect = nullptr;
    Window m_window = 0;
};

// Three drags (Depth, Rate, Phase), then three quick clicks on Undo: all three drags are taken back; then
// three quick clicks on Redo: all three come back.
TEST_P(QuickClicksTest, EveryClickOfAQuickSeriesOnUndoAndRedoIsAStep)
{
    std::vector<unsigned long> undoDisabled;
    std::vector<unsigned long> redoDisabled;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            undoDisabled = Button(kUndoButtonX);
            redoDisabled = Button(kRedoButtonX);
            return !undoDisabled.empty() && !redoDisabled.empty();
        }))
        << "the editor drew no Undo and Redo";
    const std::array<float, 3> before = Parameters();
    for (size_t knob = 0; knob < kTappedParams.size(); ++knob)
        Drag(knob);
    const std::array<float, 3> dragged = Parameters();
    for (size_t knob = 0; knob < kTappedParams.size(); ++knob)
        ASSERT_NE(dragged[knob], before[knob]) << "the drag of " << kTappedParams[knob] << " moved nothing";
    // A click on a disabled button does nothing: the user taps once the editor shows Undo enabled.
    ASSERT_TRUE(WaitFor([&] { return Button(kUndoButtonX) != undoDisabled; })) << "Undo stayed disabled";

    TapThreeTimes(kUndoButtonX, kUndoRedoY);
    EXPECT_TRUE(WaitFor([&] { return Parameters() == before; }))
        << "three clicks on Undo were not three steps";
    for (size_t knob = 0; knob < kTappedParams.size(); ++knob)
        EXPECT_EQ(Parameter(kTappedParams[knob]), before[knob]) << "parameter " << kTappedParams[knob];
    ASSERT_TRUE(WaitFor([&] { return Button(kRedoButtonX) != redoDisabled; })) << "Redo stayed disabled";

    TapThreeTimes(kRedoButtonX, kUndoRedoY);
    EXPECT_TRUE(WaitFor([&] { return Parameters() == dragged; }))
        << "three clicks on Redo were not three steps";
    for (size_t knob = 0; knob < kTappedParams.size(); ++knob)
        EXPECT_EQ(Parameter(kTappedParams[knob]), dragged[knob]) << "parameter " << kTappedParams[knob];
}

INSTANTIATE_TEST_SUITE_P(Libraries, QuickClicksTest, ::testing::Values("ChorusStereo", "ChorusMono"));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
