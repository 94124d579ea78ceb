/*
 * Tests a value text control that edits its parameter like a knob, and a display-only widget that
 * only shows a parameter's text. The TextControl fixture owns a CountedParam, a control bound to
 * it and a Driver that feeds the control input. The tests check three things: the text colour
 * follows the control's pushable state, drags and keys move the value while the shown text
 * follows, and an auto-sized text resizes the control. The display-only widget is checked to
 * redraw only when its text changes, to ignore the mouse, wheel and keys, and to switch parameters
 * on Connect.
 */
#include "widgets/controls/GUIParamTextControl.h"
#include "widgets/controls/GUIParamTextWidget.h"

#include "tests/graphics/elements/ElementEventLog.h"
#include "tests/widgets/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace Testing;

// Whether the shown text starts with the number.
bool StartsWith(const char* text, const char* number)
{
    // rfind with position 0 can only match at index 0, so "50.0" matches "50.00" but not "150.0".
    return std::string(text).rfind(number, 0) == 0;
}

const CRGBColor kRed(200, 0, 0), kGreen(0, 200, 0), kBlue(0, 0, 200), kGrey(90, 90, 90), kGold(250, 200, 0);

struct TextControl
{
    // Members are built in declaration order, so counted exists before the control binds to its
    // parameter, and the control exists before the driver takes it. Configure gives a float range
    // of 0..100 with default 50; the 'd' key in the editing test returns to that default.
    explicit TextControl(float value = 0.0f) : counted(value), control(counted.param, true), drive(control)
    {
        Configure(counted.param, Objects::kParamTypeFloat, 0, 100, value, 50);
    }
    // Reads the colour the text drawer uses right now, so each check sees the state's colour after
    // the last input.
    CRGBColor Shown() { return control.GetTextGraphics().GetTextDrawer().GetTextColor(); }

    CountedParam counted;
    CGUIParamTextControl control;
    Driver drive;
};

TEST(GUIParamTextControlTest, TextColourFollowsThePushableState)
{
    TextControl t;
    // Before any state has a colour of its own, the text uses system colour 0.
    EXPECT_TRUE(t.Shown().Equals(SystemColor(0)));
    auto& graphics = t.control.GetTextGraphics();
    const CRGBColor colours[] = {kGrey, kRed, kGreen, kBlue, kGold};
    // The checks below show which index each state uses: 1 (red) when normal, 3 (blue) under the
    // pointer, 4 (gold) while pressed and 0 (grey) when disabled.
    for (int state = 0; state < 5; ++state)
        graphics.SetTextColor(state, colours[state]);
    EXPECT_TRUE(t.Shown().Equals(kRed));
    t.drive.Enter();
    EXPECT_TRUE(t.Shown().Equals(kBlue));
    t.drive.Press(1, 1);
    EXPECT_TRUE(t.Shown().Equals(kGold));
    t.drive.Release(1, 1);
    t.drive.Leave();
    EXPECT_TRUE(t.Shown().Equals(kRed));
    t.control.Enable(false);
    EXPECT_TRUE(t.Shown().Equals(kGrey));

    // The colour a state already has changes nothing and redraws nothing.
    Graphics::Testing::CEventLog log(graphics);
    graphics.SetTextColor(PushableWidget::kDisabled, kGrey);
    // Index 7 is not one of the five states given colours above, and the first call repeats grey,
    // so neither call logs an event.
    graphics.SetTextColor(7, kGreen);
    EXPECT_TRUE(log.entries.empty());
    graphics.SetTextColor(PushableWidget::kDisabled, kGreen);
    EXPECT_TRUE(t.Shown().Equals(kGreen));
    // A real change of the current state's colour logs exactly one event.
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST(GUIParamTextControlTest, EditsLikeAKnobAndTheTextFollows)
{
    TextControl t;
    EXPECT_TRUE(StartsWith(t.control.GetTextViewer().GetValue(), "0.0"))
        << t.control.GetTextViewer().GetValue();
    // A 30-pixel upward drag from 100 to 70 moves the value from 0 to 50, half of the 0..100
    // range, inside a single begin/end gesture.
    t.drive.Press(5, 100);
    t.drive.Drag(5, 70);
    t.drive.Release(5, 70);
    EXPECT_NEAR(t.counted.param.GetValue(), 50.0f, 1e-3);
    EXPECT_TRUE(StartsWith(t.control.GetTextViewer().GetValue(), "50.0"))
        << t.control.GetTextViewer().GetValue();
    EXPECT_EQ(t.counted.Log(), (std::vector<std::string>{"begin", "end"}));

    // With a 100-pixel range on the horizontal axis, a 25-pixel rightward drag adds 25/100 of the
    // range, taking 50 to 75. The 40-pixel vertical part of the same drag has no effect.
    t.control.SetPixelRange(100);
    t.control.SetHorizontal(true);
    t.drive.Press(0, 0);
    t.drive.Drag(25, 40);
    t.drive.Release(25, 40);
    EXPECT_NEAR(t.counted.param.GetValue(), 75.0f, 1e-3);
    // Page Down steps by 5, a twentieth of the range, taking 75 to 70.
    t.drive.Type(CKey(GUI::kPageDown));
    EXPECT_NEAR(t.counted.param.GetValue(), 70.0f, 1e-3);
    t.drive.Type(Char('d'));
    EXPECT_EQ(t.counted.param.GetValue(), 50.0f);
}

TEST(GUIParamTextControlTest, AnAutoSizedTextResizesTheWidgetAsItGrows)
{
    // Starting at 1.0 keeps the text short. At 88.8 the text has more digits, so the auto-sized
    // control grows, and its width stays equal to the drawer's.
    TextControl t(1.0f);
    const int narrow = t.control.GetSize().width;
    EXPECT_GT(narrow, 0);
    EXPECT_EQ(narrow, t.control.GetTextGraphics().GetTextDrawer().GetSize().width);
    t.counted.param.SetValue(88.8f);
    EXPECT_GT(t.control.GetSize().width, narrow);
    EXPECT_EQ(t.control.GetSize().width, t.control.GetTextGraphics().GetTextDrawer().GetSize().width);
}

TEST(GUIParamTextWidgetTest, ShowsTheTextRedrawsOnlyOnChangeAndTakesNoInput)
{
    CountedParam counted;
    Configure(counted.param, Objects::kParamTypeFloat, 0, 10, 2, 5);
    // Connected parameters outlive the widget.
    Objects::CCaptureParam other;
    Configure(other, Objects::kParamTypeFloat, 0, 10, 7, 5);
    CGUIParamTextWidget widget(counted.param);
    EXPECT_FALSE(widget.IsMouseSensitive());
    EXPECT_TRUE(widget.GetTextDrawer().GetTextColor().Equals(SystemColor(0)));
    EXPECT_TRUE(StartsWith(widget.GetTextViewer().GetValue(), "2.0")) << widget.GetTextViewer().GetValue();

    Graphics::Testing::CEventLog log(widget.GetTextDrawer());
    // 2.001 shows the same text as 2, so nothing is redrawn; 3.0 changes the text and logs an
    // event.
    counted.param.SetValue(2.001f);
    EXPECT_TRUE(log.entries.empty());
    counted.param.SetValue(3.0f);
    EXPECT_FALSE(log.entries.empty());

    Driver drive(widget);
    drive.Press(1, 1);
    drive.Release(1, 1);
    drive.Wheel(2);
    // KeyDown returns false because the widget takes no keys. After the press, wheel and key, the
    // value is still 3 and no gesture was opened.
    EXPECT_FALSE(drive.KeyDown(CKey(GUI::kUp)));
    EXPECT_EQ(counted.param.GetValue(), 3.0f);
    EXPECT_TRUE(counted.Log().empty());

    // Connected to another parameter, it shows that one.
    widget.GetTextViewer().Connect(other);
    EXPECT_TRUE(StartsWith(widget.GetTextViewer().GetValue(), "7.0")) << widget.GetTextViewer().GetValue();
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
