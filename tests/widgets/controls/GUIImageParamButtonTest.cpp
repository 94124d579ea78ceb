/*
 * Tests the image param button, which steps a parameter through a fixed number of positions at
 * each click or key release. The ParamButton fixture ties a CountedParam to an invisible 10 x 10
 * button and logs each pushable state change as "look". The tests trace the stepped values and the
 * gesture log through looping, leaving and re-entering, events from a host adapter, resets by
 * Option-click, right button and key, double clicks, keys, and Shift's finer steps. They also
 * cover disabling during a press, the frame shown per position and state, and the rule that only
 * the input that began a press can end it.
 */
#include "widgets/controls/GUIImageParamButton.h"

#include "gui/lightwidgets/LightWidgetAdapter.h"
#include "tests/widgets/PixelProbes.h"
#include "tests/widgets/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace Testing;

// An invisible button over a parameter 0..1 (default 0.5) with the given positions, sized 10 x 10.
struct ParamButton
{
    // The members are declared so that the parameter exists before the button built on it and the
    // driver built on the button.
    explicit ParamButton(int positions, bool loop = true, float value = 0.0f)
        : counted(value), button(counted.param), drive(button)
    {
        button.GetControl().SetPositionsCount(positions);
        button.SetLoop(loop);
        button.GetButtonGraphics().SetSize(C2DSize(10, 10));
        // Logs every change of the pushable state, so an empty log means the button never showed a
        // different look.
        pushes.Watch(button.GetPushableState().GetValueChangedEvent(), "look");
    }
    void Click()
    {
        drive.Enter(5, 5);
        drive.Press(5, 5);
        drive.Release(5, 5);
    }
    float Value() const { return counted.param.GetValue(); }
    bool Pushed() { return button.GetPushableState().GetValue() == PushableWidget::kPushed; }

    CountedParam counted;
    CGUIInvisibleParamButton button;
    Driver drive;
    Widgets::Testing::CEventRecorder pushes;
};

// With n positions the step is 1 / (n - 1): three positions from 0 give 0.5, then 1, then 0 when
// looping, or 1 again when not. With fewer than two positions the value stays at 0.
TEST(GUIImageParamButtonTest, ClicksStepThroughThePositionsAndLoopOrStay)
{
    struct Case
    {
        int positions;
        bool loop;
        std::vector<float> values;
    } cases[] = {
        {2, true, {1, 0, 1, 0}},
        {3, false, {0.5f, 1, 1, 1}},
        {3, true, {0.5f, 1, 0, 0.5f}},
        {4, true, {1 / 3.0f, 2 / 3.0f, 1, 0}},
        {4, false, {1 / 3.0f, 2 / 3.0f, 1, 1}},
        {1, true, {0, 0, 0, 0}},
        {-1, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Labels a failure with its position count and whether it loops.
        SCOPED_TRACE(testing::Message() << c.positions << (c.loop ? " loop" : ""));
        ParamButton b(c.positions, c.loop);
        std::vector<float> values;
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            b.Click();
            values.push_back(b.Value());
        }
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.values[i], 1e-5) << "click " << i;
        // Each click begins and ends one gesture even when the value does not move, as in the
        // one-position and stopped cases.
        EXPECT_EQ(b.counted.Count("begin"), 4);
        EXPECT_EQ(b.counted.Count("end"), 4);
    }
}

TEST(GUIImageParamButtonTest, LeavingWhilePressedCancelsAndEnteringResumes)
{
    // Press, out, release outside: nothing, one gesture.
    ParamButton out(2);
    out.drive.Enter();
    // Enter() defaults to (1, 1), inside the 10 x 10 button, before the press at (5, 5).
    out.drive.Press(5, 5);
    EXPECT_TRUE(out.Pushed());
    out.drive.Leave();
    EXPECT_FALSE(out.Pushed());
    // A release at (50, 5) is outside: no step, but the gesture begun at the press is closed.
    out.drive.Release(50, 5);
    EXPECT_EQ(out.Value(), 0.0f);
    EXPECT_EQ(out.counted.Log(), (std::vector<std::string>{"begin", "end"}));

    // Press, out, in, release: one step, two gestures.
    ParamButton back(2);
    back.drive.Enter();
    back.drive.Press(5, 5);
    back.drive.Leave();
    back.drive.Enter();
    EXPECT_TRUE(back.Pushed());
    back.drive.Release(5, 5);
    EXPECT_EQ(back.Value(), 1.0f);
    // Leaving ends the first gesture and entering begins a second, which the release closes
    // together with its one step.
    EXPECT_EQ(back.counted.Log(), (std::vector<std::string>{"begin", "end", "begin", "end"}));
    // The flag is cleared by the release: a later entry presses nothing.
    back.drive.Leave();
    back.drive.Enter();
    EXPECT_FALSE(back.Pushed());
}

// A release: no button down any more.
class CRelease : public CMouse
{
public:
    using CMouse::CMouse;
    // Unlike CMouse, which always claims a button held, this event reports none down, as a real
    // button-up would.
    bool IsButtonDown(int) const override { return false; }
    bool IsAnyButtonDown() const override { return false; }
};

TEST(GUIImageParamButtonTest, InItsHostAPressAsTheFirstPointerEventClicksOnlyWhenReleasedInside)
{
    for (bool inside : {false, true})
    {
        SCOPED_TRACE(inside ? "released inside" : "released outside");
        ParamButton b(2);
        // Events now go through the host's mouse target instead of the widget's own, and no Enter
        // or Leave is sent, so hovering must follow the reported positions alone.
        GUI::CLightWidgetAdapter host(&b.button, false);
        GUI::IMouseTarget& mouse = host.GetMouseTarget();
        mouse.OnLeftButtonDown(CMouse(5, 5));
        EXPECT_TRUE(b.Pushed());
        mouse.OnMouseDrag(CMouse(6, 5));
        EXPECT_TRUE(b.Pushed()) << "a drag inside keeps the button pushed";
        const int x = inside ? 7 : 50;
        // 7 lies inside the 10-pixel width and 50 outside it, so this drag alone decides whether
        // the button stays pushed.
        mouse.OnMouseDrag(CMouse(x, 5));
        EXPECT_EQ(b.Pushed(), inside);
        mouse.OnLeftButtonUp(CRelease(x, 5));
        EXPECT_EQ(b.Value(), inside ? 1.0f : 0.0f);
        EXPECT_FALSE(b.Pushed());
        // Released outside, the hover look is gone.
        EXPECT_EQ(b.button.IsMouseOver(), inside);
        // Released outside, the state falls back to kFocus, not kMouseOver.
        EXPECT_EQ(b.button.GetState()->GetValue(),
                  inside ? GUI::IWidgetBase::kMouseOver : GUI::IWidgetBase::kFocus);
    }

    // Released outside with no drag reported in between: no step either.
    ParamButton b(2);
    GUI::CLightWidgetAdapter host(&b.button, false);
    host.GetMouseTarget().OnLeftButtonDown(CMouse(5, 5));
    // The release is the only event after the press and lies outside, so no drag is needed for the
    // click to be dropped.
    host.GetMouseTarget().OnLeftButtonUp(CRelease(50, 5));
    EXPECT_EQ(b.Value(), 0.0f);
    EXPECT_FALSE(b.button.IsMouseOver());
}

TEST(GUIImageParamButtonTest, OptionClickResetsWithoutShowingPushedAndRightButtonResetsInAGesture)
{
    ParamButton b(3, true, 1.0f);
    b.drive.Enter();
    // Clears the hover change from Enter so that only the Option-click's looks are counted.
    b.pushes.Clear();
    b.drive.Press(5, 5, kOption);
    b.drive.Release(5, 5, kOption);
    // Resets to the default 0.5 from 1.0 without stepping; the empty look log shows the button was
    // never drawn pushed.
    EXPECT_EQ(b.Value(), 0.5f);
    EXPECT_TRUE(b.pushes.Log().empty());
    EXPECT_EQ(b.counted.Log(), (std::vector<std::string>{"begin", "end"}));

    b.counted.param.SetValue(1.0f);
    // The reset happens at the right button down, and its gesture closes at the right button up,
    // making two ends in all.
    b.drive.Mouse().OnRightButtonDown(CMouse(5, 5));
    EXPECT_EQ(b.Value(), 0.5f);
    b.drive.Mouse().OnRightButtonUp(CMouse(5, 5));
    EXPECT_EQ(b.counted.Count("end"), 2);
}

TEST(GUIImageParamButtonTest, ADoubleClickStepsTwice)
{
    ParamButton b(4);
    b.drive.Enter();
    b.drive.Press(5, 5);
    b.drive.Release(5, 5);
    // Four positions step by a third: 0 to 1/3 at the first click, then 2/3 after the double
    // click.
    EXPECT_NEAR(b.Value(), 1 / 3.0f, 1e-5);
    b.pushes.Clear();
    b.drive.SecondRelease(5, 5);
    EXPECT_NEAR(b.Value(), 2 / 3.0f, 1e-5);
    // One gesture per click of the double click.
    EXPECT_EQ(b.counted.Count("begin"), 2);
    EXPECT_EQ(b.counted.Count("end"), 2);
    EXPECT_FALSE(b.Pushed());
}

TEST(GUIImageParamButtonTest, KeysPressAtKeyDownAndStepAtKeyUp)
{
    ParamButton b(3);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(b.drive.KeyDown(CKey(GUI::kReturn)));
    EXPECT_TRUE(b.Pushed());
    EXPECT_EQ(b.Value(), 0.0f);
    EXPECT_TRUE(b.drive.KeyUp(CKey(GUI::kReturn)));
    // One step at key up, 0 to 0.5 with three positions, inside one gesture.
    EXPECT_EQ(b.Value(), 0.5f);
    EXPECT_EQ(b.counted.Log(), (std::vector<std::string>{"begin", "end"}));
    for (int key : {GUI::kUp, GUI::kDown, GUI::kLeft, GUI::kRight, GUI::kPageUp, GUI::kPageDown})
        EXPECT_TRUE(b.drive.KeyDown(CKey(key))) << key;
    b.drive.KeyUp(CKey(GUI::kDown));
    // The key up steps once more, 0.5 to 1.0.
    EXPECT_EQ(b.Value(), 1.0f);

    // 'd' resets in a gesture of its own, as the right button does; Shift gives 'D', which is refused.
    b.counted.gestures.Clear();
    // Shift turns the character into 'D', which is refused, so neither the value nor the log
    // changes.
    b.drive.Type(Char('D', kShift));
    EXPECT_EQ(b.Value(), 1.0f);
    EXPECT_TRUE(b.counted.Log().empty());
    b.drive.Type(Char('d'));
    EXPECT_EQ(b.Value(), 0.5f);
    EXPECT_EQ(b.counted.Log(), (std::vector<std::string>{"begin", "end"}));
    // Space is refused here as well.
    EXPECT_FALSE(b.drive.KeyDown(CKey(GUI::kSpace)));
}

TEST(GUIImageParamButtonTest, ShiftClickStepsAFinerGridOfAContinuousParameter)
{
    // Two positions, fine ratio 10: a Shift-click steps a tenth of the range.
    ParamButton b(2);
    b.drive.Enter();
    b.drive.Press(5, 5, kShift);
    b.drive.Release(5, 5, kShift);
    // With the fine ratio of 10, one Shift-click moves 0 to 0.1.
    EXPECT_NEAR(b.Value(), 0.1f, 1e-5);
    // Without Shift the two positions are back: 0.1 counts as the first, so the next is the last.
    b.Click();
    // The two-position grid treats 0.1 as its first position, so the next step lands on 1.0.
    EXPECT_EQ(b.Value(), 1.0f);
    // An integer parameter keeps its own steps.
    Configure(b.counted.param, Objects::kParamTypeInt, 0, 3, 0, 0);
    // The position count must be refreshed after the parameter is reconfigured; an integer range
    // 0..3 then steps 0 to 1 even with Shift.
    b.button.GetControl().UpdatePositionsCount();
    b.drive.Press(5, 5, kShift);
    b.drive.Release(5, 5, kShift);
    EXPECT_EQ(b.Value(), 1.0f);
}

TEST(GUIImageParamButtonTest, AButtonDisabledDuringAPressStillClosesItsGesture)
{
    ParamButton b(2);
    b.drive.Enter();
    b.drive.Press(5, 5);
    b.button.Enable(false);
    // Disabling during the press shows the disabled look at once.
    EXPECT_EQ(b.button.GetPushableState().GetValue(), PushableWidget::kDisabled);
    b.drive.Release(5, 5);
    // The release still closes the gesture begun by the press.
    EXPECT_EQ(b.counted.Log(), (std::vector<std::string>{"begin", "end"}));
    b.button.Enable(true);
    EXPECT_FALSE(b.Pushed());
    // The same for a key.
    b.drive.KeyDown(CKey(GUI::kReturn));
    b.button.Enable(false);
    b.drive.KeyUp(CKey(GUI::kReturn));
    // The key press is closed by its key up the same way, giving a second begin and end.
    EXPECT_EQ(b.counted.Count("begin"), 2);
    EXPECT_EQ(b.counted.Count("end"), 2);
}

TEST(GUIImageParamButtonTest, ImageButtonShowsOneFramePerPositionAndThePushedStrip)
{
    CountedParam counted(0.0f);
    CGUIImageParamButton button(counted.param);
    auto& graphics = button.GetButtonGraphics();
    graphics.SetImagesCount(3);
    // Each letter stands for one colour so that a probed pixel reads back as a character; lower
    // case is a normal frame, upper case a pushed one.
    const Palette palette{{'.', CRGBColor(0, 0, 0)},   {'a', CRGBColor(200, 0, 0)},
                          {'b', CRGBColor(0, 200, 0)}, {'c', CRGBColor(0, 0, 200)},
                          {'A', CRGBColor(100, 0, 0)}, {'B', CRGBColor(0, 100, 0)},
                          {'C', CRGBColor(0, 0, 100)}};
    const auto normal = MakeStrip(5, 5, {palette.at('a'), palette.at('b'), palette.at('c')});
    const auto pushed = MakeStrip(5, 5, {palette.at('A'), palette.at('B'), palette.at('C')});
    // Normal, hover and focus share one strip, so only the pushed state changes which strip is
    // drawn.
    for (int state : {PushableWidget::kNormal, PushableWidget::kMouseOver, PushableWidget::kFocus})
        graphics.SetNormalImage(state, *normal, nullptr);
    graphics.SetNormalImage(PushableWidget::kPushed, *pushed, nullptr);
    graphics.UpdateSize();
    // Renders the graphics at 5 x 5 on black and reads the centre pixel as a palette letter.
    const auto shown = [&]
    { return Probe(*Render(graphics, C2DSize(5, 5), palette.at('.')), palette, 2, 2); };
    Driver drive(button);
    std::string seen;
    for (int i = 0; i < 3; ++i)
    {
        drive.Press(2, 2);
        seen += shown();
        drive.Release(2, 2);
        seen += shown();
    }
    // From position 0: press shows A, release steps to position 1 and shows b, then B and c, and
    // the last release loops back to position 0, showing a.
    EXPECT_EQ(seen, "AbBcCa");
}

// A press is ended only by the input that began it: the keys' press during the mouse's (and the mouse's
// during the keys') takes no part, nor does the right button's reset; the one step comes at the release of
// the input that pressed.
TEST(GUIImageParamButtonTest, APressIsEndedOnlyByTheInputThatBeganIt)
{
    using Log = std::vector<std::string>;
    {
        ParamButton b(3);
        b.drive.Enter(5, 5);
        b.drive.Press(5, 5);
        // Key presses and the right button's reset during a mouse press are ignored: the gesture
        // stays open and the value stays 0.
        b.drive.KeyDown(CKey(GUI::kReturn));
        b.drive.KeyUp(CKey(GUI::kReturn));
        b.drive.Mouse().OnRightButtonDown(CMouse(5, 5));
        b.drive.Mouse().OnRightButtonUp(CMouse(5, 5));
        EXPECT_TRUE(b.counted.param.IsCapturing());
        EXPECT_EQ(b.Value(), 0.0f);
        b.drive.Release(5, 5);
        // Only the mouse release steps, 0 to 0.5, inside the one gesture.
        EXPECT_EQ(b.Value(), 0.5f);
        EXPECT_EQ(b.counted.Log(), (Log{"begin", "end"}));
    }
    {
        ParamButton b(3);
        b.drive.Enter(5, 5);
        b.drive.KeyDown(CKey(GUI::kReturn));
        // With the keys holding the press, the mouse click and the leave are ignored and the
        // gesture stays open.
        b.drive.Press(5, 5);
        b.drive.Release(5, 5);
        b.drive.Leave();
        EXPECT_TRUE(b.counted.param.IsCapturing());
        // The key up ends the press and makes the one step.
        b.drive.KeyUp(CKey(GUI::kReturn));
        EXPECT_EQ(b.Value(), 0.5f);
        EXPECT_EQ(b.counted.Log(), (Log{"begin", "end"}));
    }
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
