#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The XY pad sets its two parameters as the pointer moves over it, with no gesture: that setting is part of
// the history's current state at once, so the next gesture's Undo and Redo leave it where the user put it.
// The built stereo plug-in's editor shows the factory skin with an XY pad over Dry and Wet at the header's
// left; the user acts on the screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

constexpr VstInt32 kDry = 2;
constexpr VstInt32 kWet = 3;
// The pad: 120 x 40 pixels at the header's left margin, centred in its 48 pixels.
constexpr int kPadLeft = 16;
constexpr int kPadTop = 4;
constexpr int kPadWidth = 120;
constexpr int kPadHeight = 40;

CHeardGestures g_padHeard;

VstIntPtr PadHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    g_padHeard.Record(opcode, index);
    return 0;
}

// The factory skin with the pad in front of the header's title, in the folder as "pad.xml".
std::string PadSkin(const std::string& folder)
{
    const std::string path = CopyFactorySkin(folder, "pad", kSkinWidth);
    std::ifstream from(path);
    std::string content((std::istreambuf_iterator<char>(from)), std::istreambuf_iterator<char>());
    const std::string title = "<TEXT value=\"CHORUS\"";
    const size_t at = content.find(title);
    if (at == std::string::npos)
        return "";
    content.insert(at, "<XY_PARAM_PAD x_param_id=\"dsp.input2\" y_param_id=\"dsp.input3\" width=\"120\" "
                       "height=\"40\"/>\n");
    std::ofstream(path) << content;
    return path;
}

class XYPadHistoryTest : public ::testing::Test, protected CUndoScreenHost
{
protected:
    void SetUp() override
    {
        g_padHeard.Clear();
        if (const char* skip = StartScreenHost("ChorusStereo"))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        const std::string skin = PadSkin(m_folder.Path() + "/skins");
        ASSERT_FALSE(skin.empty()) << "the factory skin has no title to put the pad before";
        m_effect = CreateEffect(&PadHostCallback);
        ASSERT_NE(m_effect, nullptr);
        std::string chunk = WithPresetSkin(ProgramChunk(m_effect), skin);
        ASSERT_EQ(m_host->Dispatch(m_effect, effSetChunk, chunk.data(), static_cast<VstIntPtr>(chunk.size()), 1),
                  1);
        ShowEditor();
    }
    void TearDown() override
    {
        CloseEffect();
        StopScreenHost();
    }

    // The pointer moves over the pad to a place inside it; over once Dry and Wet took that place's values (x
    // from the left, y from the bottom). A move that only brings the pointer onto the pad may set nothing, and
    // a busy server may merge moves: as a hand does, the pointer goes on moving near the place until the pad
    // followed it there.
    bool MoveOverPad(int x, int y)
    {
        const auto near = [](float a, float b) { return std::abs(a - b) < 1e-4f; };
        const auto followed = [&]
        {
            return near(Parameter(kDry), static_cast<float>(x) / (kPadWidth - 1)) &&
                   near(Parameter(kWet), static_cast<float>(kPadHeight - 1 - y) / (kPadHeight - 1));
        };
        return WaitFor(
            [&]
            {
                Orvik::Testing::MovePointerTo(m_display, m_window, kPadLeft + x - 2, kPadTop + y - 2);
                Orvik::Testing::MovePointerTo(m_display, m_window, kPadLeft + x, kPadTop + y);
                return WaitFor(followed, std::chrono::milliseconds(250));
            });
    }
    // The user drags Gain up and lets go; over once the host heard the gesture end.
    bool DragGain()
    {
        const int ends = g_padHeard.ends[kGain].load();
        Orvik::Testing::MovePointerTo(m_display, m_window, kGainKnobX, kGainKnobY);
        Orvik::Testing::PressLeftButton(m_display, true);
        for (int move = 1; move <= 3; ++move)
            Orvik::Testing::MovePointerTo(m_display, m_window, kGainKnobX, kGainKnobY - 15 * move);
        Orvik::Testing::PressLeftButton(m_display, false);
        return WaitFor([&] { return g_padHeard.ends[kGain].load() > ends; });
    }
    // Clicks the Undo or Redo button once it shows enabled; over once Gain moved from where it was.
    bool ClickMovingGain(int buttonX, const std::vector<unsigned long>& disabled)
    {
        if (!WaitFor([&] { return UndoRowButton(m_window, buttonX) != disabled; }))
            return false;
        const float gain = Parameter(kGain);
        m_user->Click(m_window, buttonX, kUndoRedoY);
        return WaitFor([&] { return Parameter(kGain) != gain; });
    }
};

// The pad moved twice (before any step, then after a drag), each time followed by a drag of Gain: Undo of the
// drag and Redo of it leave Dry and Wet where the pad put them.
TEST_F(XYPadHistoryTest, TheNextGesturesUndoAndRedoLeaveThePadsSetting)
{
    const int places[][2] = {{30, 10}, {90, 30}};
    for (const auto& place : places)
    {
        SCOPED_TRACE("pad at " + std::to_string(place[0]) + ", " + std::to_string(place[1]));
        ASSERT_TRUE(MoveOverPad(place[0], place[1])) << "the pad set nothing";
        const float dry = Parameter(kDry);
        const float wet = Parameter(kWet);
        const float gain = Parameter(kGain);
        ASSERT_TRUE(DragGain()) << "the drag never ended";
        const float dragged = Parameter(kGain);
        ASSERT_NE(dragged, gain);

        ASSERT_TRUE(ClickMovingGain(kUndoButtonX, m_undoDisabled)) << "Undo did nothing";
        EXPECT_EQ(Parameter(kGain), gain);
        EXPECT_EQ(Parameter(kDry), dry) << "Undo took the pad's Dry back";
        EXPECT_EQ(Parameter(kWet), wet) << "Undo took the pad's Wet back";
        ASSERT_TRUE(ClickMovingGain(kRedoButtonX, m_redoDisabled)) << "Redo did nothing";
        EXPECT_EQ(Parameter(kGain), dragged);
        EXPECT_EQ(Parameter(kDry), dry) << "Redo moved the pad's Dry";
        EXPECT_EQ(Parameter(kWet), wet) << "Redo moved the pad's Wet";
    }
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
