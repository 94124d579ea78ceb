/*
 * Checks the toggle switch as a momentary control over a 0..10 parameter. Holding it by mouse or
 * key sets the maximum, and letting go returns it to 0. Leaving while held switches it off and
 * coming back switches it on, and a double click gives one on-off pulse. Each on-off pair is one
 * gesture, logged even when the control is disabled, and only the input that switched it on can
 * switch it off. The last part checks which image the image switch draws in each state.
 */
#include "widgets/controls/GUIImageParamToggleSwitch.h"

#include "tests/widgets/PixelProbes.h"
#include "tests/widgets/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace Testing;
using Graphics::Testing::MakeImage;
using Log = std::vector<std::string>;

// An invisible switch over a parameter 0..10 whose values are logged.
struct Switch
{
    // counted is built before sw binds to it, and Configure then gives the parameter its 0..10
    // range.
    Switch() : sw(counted.param), drive(sw)
    {
        Configure(counted.param, Objects::kParamTypeFloat, 0, 10, 0, 5);
        counted.param.GetValueChangedEvent()->AddListener(&recorder);
        recorder.target = this;
    }
    // The recorder is unregistered in the destructor body, while counted, sw and seen are all
    // still alive.
    ~Switch() { counted.param.GetValueChangedEvent()->RemoveListener(&recorder); }

    struct Recorder : Core::ICommand
    {
        // Runs on each value change and appends the new value, so seen lists every on and off in
        // order.
        void Execute() override { target->seen.push_back(target->counted.param.GetValue()); }
        Switch* target = nullptr;
    } recorder;

    CountedParam counted;
    CGUIInvisibleParamToggleSwitch sw;
    Driver drive;
    std::vector<float> seen;
};

TEST(GUIImageParamToggleSwitchTest, HoldingGoesToTheMaximumAndReleasingBack)
{
    Switch s;
    EXPECT_EQ(s.sw.GetControl().GetVisiblePositions(), 2.0f);
    s.drive.Enter();
    // Shift and Option change nothing here: the press still switches fully on.
    s.drive.Press(1, 1, kShift | kOption);
    EXPECT_EQ(s.counted.param.GetValue(), 10.0f);
    EXPECT_EQ(s.sw.GetPushableState().GetValue(), PushableWidget::kPushed);
    s.drive.Release(1, 1);
    EXPECT_EQ(s.seen, (std::vector<float>{10, 0}));
    EXPECT_EQ(s.counted.Log(), (Log{"begin", "end"}));
}

TEST(GUIImageParamToggleSwitchTest, LeavingSwitchesOffAndEnteringOnAgain)
{
    Switch s;
    s.drive.Enter();
    s.drive.Press(1, 1);
    // Leaving while held switches off and re-entering switches on again, each an on-off gesture of
    // its own: two begin/end pairs and four logged values.
    s.drive.Leave();
    s.drive.Enter();
    s.drive.Release(1, 1);
    EXPECT_EQ(s.seen, (std::vector<float>{10, 0, 10, 0}));
    EXPECT_EQ(s.counted.Log(), (Log{"begin", "end", "begin", "end"}));
    // Released outside: the flag clears and a later entry does nothing.
    s.drive.Press(1, 1);
    s.drive.Leave();
    // The switch went off at the Leave and the release outside clears the hold, so the Enter below
    // starts no new pulse; this press and leave make the third gesture.
    s.drive.Release(50, 1);
    s.drive.Enter();
    EXPECT_EQ(s.counted.param.GetValue(), 0.0f);
    EXPECT_EQ(s.counted.Count("begin"), 3);
    EXPECT_EQ(s.counted.Count("end"), 3);
}

TEST(GUIImageParamToggleSwitchTest, KeysHoldThroughAutoRepeatAndOthersPassOn)
{
    Switch s;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(s.drive.KeyDown(CKey(GUI::kReturn)));
    EXPECT_EQ(s.counted.param.GetValue(), 10.0f);
    EXPECT_TRUE(s.drive.KeyUp(CKey(GUI::kReturn)));
    EXPECT_EQ(s.seen, (std::vector<float>{10, 0}));
    EXPECT_EQ(s.counted.Log(), (Log{"begin", "end"}));
    // Arrow and page keys are accepted as holding keys too, while 'd' and Space pass on.
    for (int key : {GUI::kUp, GUI::kDown, GUI::kLeft, GUI::kRight, GUI::kPageUp, GUI::kPageDown})
        EXPECT_TRUE(s.drive.Keys().AcceptsKey(CKey(key)));
    EXPECT_FALSE(s.drive.Keys().AcceptsKey(Char('d')));
    EXPECT_FALSE(s.drive.Keys().AcceptsKey(CKey(GUI::kSpace)));
    // The right button and the wheel change nothing.
    s.drive.Mouse().OnRightButtonDown(CMouse(1, 1));
    s.drive.Mouse().OnRightButtonUp(CMouse(1, 1));
    s.drive.Wheel(2);
    // seen still holds only the on and off from the Return key.
    EXPECT_EQ(s.seen.size(), 2u);
}

TEST(GUIImageParamToggleSwitchTest, DoubleClickGivesAShortPulse)
{
    Switch s;
    s.drive.Enter();
    s.drive.Press(1, 1);
    s.drive.Release(1, 1);
    // The first click's own pulse is cleared, so only the double click's pulse is checked.
    s.counted.gestures.Clear();
    s.seen.clear();
    s.drive.SecondRelease(1, 1);
    EXPECT_EQ(s.seen, (std::vector<float>{10, 0}));
    EXPECT_EQ(s.counted.Log(), (Log{"begin", "end"}));
}

TEST(GUIImageParamToggleSwitchTest, ADisabledSwitchStillPairsItsGesturesAndShowsDisabled)
{
    Switch s;
    s.sw.GetControl().Enable(false);
    s.drive.Press(1, 1);
    s.drive.Release(1, 1);
    // Disabled, the switch changes no value yet still logs one begin/end pair, so gestures stay
    // balanced.
    EXPECT_TRUE(s.seen.empty());
    EXPECT_EQ(s.counted.Log(), (Log{"begin", "end"}));

    // The image switch shows the image of its state.
    CountedParam counted;
    CGUIImageParamToggleSwitch image(counted.param);
    const Palette palette{{'.', CRGBColor(0, 0, 0)},
                          {'n', CRGBColor(200, 0, 0)},
                          {'p', CRGBColor(0, 200, 0)},
                          {'x', CRGBColor(0, 0, 200)}};
    const auto normal = MakeImage(4, 4, palette.at('n'));
    const auto pushed = MakeImage(4, 4, palette.at('p'));
    const auto disabled = MakeImage(4, 4, palette.at('x'));
    auto& graphics = image.GetSwitchGraphics();
    graphics.SetNormalImage(PushableWidget::kNormal, *normal, nullptr);
    graphics.SetNormalImage(PushableWidget::kPushed, *pushed, nullptr);
    graphics.SetNormalImage(PushableWidget::kDisabled, *disabled, nullptr);
    graphics.UpdateSize();
    const auto shown = [&]
    { return Probe(*Render(graphics, C2DSize(4, 4), palette.at('.')), palette, 1, 1); };
    EXPECT_EQ(shown(), 'n');
    Driver drive(image);
    drive.KeyDown(CKey(GUI::kReturn));
    EXPECT_EQ(shown(), 'p');
    // Disabled wins over pushed while the key is still down.
    image.Enable(false);
    EXPECT_EQ(shown(), 'x');
    // The key up while disabled still ends the gesture, and once enabled again the switch draws
    // normal.
    drive.KeyUp(CKey(GUI::kReturn));
    image.Enable(true);
    EXPECT_EQ(shown(), 'n');
    EXPECT_EQ(counted.Log(), (Log{"begin", "end"}));
}

// The switch is switched off only by the input that switched it on: a key pressed and let go while the
// button holds it on (or a click while a key does) takes no part.
TEST(GUIImageParamToggleSwitchTest, OnlyTheInputThatSwitchedOnSwitchesOff)
{
    {
        Switch s;
        s.drive.Press(1, 1);
        s.drive.Type(CKey(GUI::kReturn));
        EXPECT_EQ(s.counted.param.GetValue(), 10.0f);
        s.drive.Release(1, 1);
        EXPECT_EQ(s.seen, (std::vector<float>{10.0f, 0.0f}));
        EXPECT_EQ(s.counted.Log(), (std::vector<std::string>{"begin", "end"}));
    }
    {
        Switch s;
        s.drive.KeyDown(CKey(GUI::kUp));
        s.drive.Press(1, 1);
        s.drive.Release(1, 1);
        // The click neither reopens nor ends the key's gesture: the value stays at 10 until Up is
        // let go.
        EXPECT_EQ(s.counted.param.GetValue(), 10.0f);
        s.drive.KeyUp(CKey(GUI::kUp));
        EXPECT_EQ(s.seen, (std::vector<float>{10.0f, 0.0f}));
        EXPECT_EQ(s.counted.Log(), (std::vector<std::string>{"begin", "end"}));
    }
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
