/*
 * Tests a pad that drives three parameters: x and y by drags, arrows and page keys, and z by the
 * wheel, '+' and '-', and a value-entry dialog. The Pad fixture owns three CountedParams, the pad
 * over them and a Driver, and sizes the pad to 80x60. Each test checks the resulting values and
 * each parameter's begin/end log. Together the tests show that a drag, a held key, a reset or an
 * open entry forms one gesture per axis, and that only the input that began a gesture ends it.
 */
#include "widgets/controls/ParamScratchPad.h"

#include "datamodel/proxies/CaptureParamTimerProxy.h"
#include "tests/core/timers/TimerTestSupport.h"
#include "tests/widgets/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace Testing;
using Log = std::vector<std::string>;

// A pad over three continuous parameters 0..1 with their defaults at 0.5.
struct Pad
{
    // By default x and y start at 0 and z at 0.5. The first drag test relies on this, since its
    // expected values are measured from 0.
    explicit Pad(float x0 = 0.0f, float y0 = 0.0f, float z0 = 0.5f)
        : x(x0), y(y0), z(z0), pad(x.param, y.param, z.param), drive(pad)
    {
        // The 80x60 size fixes the pad's centre at (40, 30), where the dialog test expects a value
        // entry opened by key to appear.
        pad.GetGraphics()->SetSize(C2DSize(80, 60));
    }
    std::vector<float> Values() const { return {x.param.GetValue(), y.param.GetValue(), z.param.GetValue()}; }

    CountedParam x, y, z;
    CParamScratchPad pad;
    Driver drive;
};

void ExpectValues(const std::vector<float>& values, float x, float y, float z)
{
    EXPECT_NEAR(values[0], x, 1e-5);
    EXPECT_NEAR(values[1], y, 1e-5);
    EXPECT_NEAR(values[2], z, 1e-5);
}

// Each case is a drag of (dx, dy) with the given pixel ranges. Worked cases: 40 right and 40 up
// over 40-pixel ranges take 0 to 1 on both axes, and Shift makes that 0.1. 20 right over 40 pixels
// gives x 0.5, while 10 down would be -0.25 and is clamped at 0. A y range of 0 freezes y.
// Finally, -10 clamps x at 0, and 100 up over 200 pixels gives y 0.5.
TEST(ParamScratchPadTest, DragsMoveXAndYOverTheirPixelRanges)
{
    struct Case
    {
        int dx, dy;
        int mods;
        int xRange, yRange;
        float x, y;
    } cases[] = {
        {40, -40, kNoMods, 40, 40, 1, 1},       {40, -40, kShift, 40, 40, 0.1f, 0.1f},
        {20, 10, kNoMods, 40, 40, 0.5f, 0},     {30, -30, kNoMods, 60, 0, 0.5f, 0},
        {-10, -100, kNoMods, 40, 200, 0, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " mods " << c.mods);
        Pad p;
        p.pad.SetXPixelRange(c.xRange);
        p.pad.SetYPixelRange(c.yRange);
        p.drive.Press(10, 50, c.mods);
        // Four intermediate points at quarter steps (integer division) send several moves before
        // the release, so the values depend on the whole drag's total and not on its last move
        // alone.
        for (int i = 1; i <= 4; ++i)
            p.drive.Drag(10 + c.dx * i / 4, 50 + c.dy * i / 4, c.mods);
        p.drive.Release(10 + c.dx, 50 + c.dy, c.mods);
        ExpectValues(p.Values(), c.x, c.y, 0.5f);
        EXPECT_EQ(p.x.Log(), (Log{"begin", "end"}));
        EXPECT_EQ(p.y.Log(), (Log{"begin", "end"}));
        // The pad never touches z during a drag, so z's log stays empty.
        EXPECT_TRUE(p.z.Log().empty());
    }
}

TEST(ParamScratchPadTest, ADragStartsFromTheValuesNotTheOnesStillDrawn)
{
    // Proxies that announce a value set elsewhere only on their next refresh: the pad still draws 0.5, 0.5.
    CountedParam x(0.5f), y(0.5f), z(0.5f);
    Orvik::Testing::CFakeTimerProvider refresh;
    Objects::CCaptureParamTimerProxy px(&x.param, &refresh), py(&y.param, &refresh), pz(&z.param, &refresh);
    CParamScratchPad pad(px, py, pz);
    pad.GetGraphics()->SetSize(C2DSize(80, 60));
    pad.SetXPixelRange(40);
    pad.SetYPixelRange(40);
    // The values change behind the timer proxies, whose fake timer never fires. A drag of 4 pixels
    // right and 4 up over 40-pixel ranges adds 0.1 to each axis, giving 0.3 and 0.8 rather than
    // the 0.6 that would come from the stale 0.5.
    x.param.SetValue(0.2f);
    y.param.SetValue(0.7f);
    Driver drive(pad);
    drive.Press(10, 50);
    drive.Drag(14, 46);
    drive.Release(14, 46);
    EXPECT_NEAR(x.param.GetValue(), 0.3f, 1e-5);
    EXPECT_NEAR(y.param.GetValue(), 0.8f, 1e-5);
}

TEST(ParamScratchPadTest, ShiftDuringADragReanchorsBothAxesWithoutAJump)
{
    Pad p;
    // From 0, 20 pixels right and 20 up give 0.5 on both axes. Pressing Shift at the same point
    // changes nothing, and the next 20 pixels in fine mode add only 0.05, giving 0.55. Releasing
    // without Shift leaves fine mode off.
    p.drive.Press(0, 40);
    p.drive.Drag(20, 20);
    ExpectValues(p.Values(), 0.5f, 0.5f, 0.5f);
    p.drive.Drag(20, 20, kShift);
    ExpectValues(p.Values(), 0.5f, 0.5f, 0.5f);
    p.drive.Drag(40, 0, kShift);
    ExpectValues(p.Values(), 0.55f, 0.55f, 0.5f);
    p.drive.Release(40, 0);
    EXPECT_FALSE(p.pad.GetXControl().IsFineMode());
}

TEST(ParamScratchPadTest, AShiftDragSlowsBothAxesWhenOnlyOneCanBeFine)
{
    // So many steps on one axis that ten times as many fit no count: that axis refuses fine mode.
    for (bool xRefuses : {true, false})
    {
        SCOPED_TRACE(xRefuses ? "x refuses fine mode" : "y refuses fine mode");
        Pad p;
        Controls::CParamControl& refusing = xRefuses ? p.pad.GetXControl() : p.pad.GetYControl();
        // With a billion positions, ten times as many fit no count, so this axis cannot enter fine
        // mode. The other axis still can, and after 40 pixels both axes have moved the fine 0.1,
        // not 1.
        refusing.SetPositionsCount(1000000000);
        p.drive.Press(0, 40, kShift);
        EXPECT_FALSE(refusing.IsFineMode());
        EXPECT_TRUE((xRefuses ? p.pad.GetYControl() : p.pad.GetXControl()).IsFineMode());
        p.drive.Drag(40, 0, kShift);
        p.drive.Release(40, 0, kShift);
        ExpectValues(p.Values(), 0.1f, 0.1f, 0.5f);
    }
}

TEST(ParamScratchPadTest, OptionClickAndRightButtonResetAllThree)
{
    Pad p(1, 0, 0);
    // An Option-click sets all three parameters to their 0.5 defaults, and each reset is a
    // complete begin/end gesture at the press. The drag that follows moves nothing.
    p.drive.Press(5, 5, kOption);
    ExpectValues(p.Values(), 0.5f, 0.5f, 0.5f);
    for (CountedParam* param : {&p.x, &p.y, &p.z})
        EXPECT_EQ(param->Log(), (Log{"begin", "end"}));
    p.drive.Drag(50, 5);
    p.drive.Release(50, 5);
    ExpectValues(p.Values(), 0.5f, 0.5f, 0.5f);

    Pad r(1, 0, 0);
    // The right button resets all three at its down event but keeps z's gesture open until the
    // button goes up.
    r.drive.Mouse().OnRightButtonDown(CMouse(5, 5));
    ExpectValues(r.Values(), 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(r.z.Log(), (Log{"begin"}));
    r.drive.Mouse().OnRightButtonUp(CMouse(5, 5));
    for (CountedParam* param : {&r.x, &r.y, &r.z})
        EXPECT_EQ(param->Log(), (Log{"begin", "end"}));
}

// Worked steps from 0.5: a wheel notch moves z by 0.025 and a Shift notch by 0.0025 (so -4 notches
// give 0.49). Arrows and '+'/'-' step 0.025, page keys 0.125, and Shift with an arrow 0.0025.
TEST(ParamScratchPadTest, TheWheelMovesZOnlyAndTheArrowsXAndY)
{
    struct Case
    {
        const char* name;
        std::function<void(Driver&)> input;
        float x, y, z;
    } cases[] = {
        {"wheel", [](Driver& d) { d.Wheel(2); }, 0.5f, 0.5f, 0.55f},
        {"shift wheel", [](Driver& d) { d.Wheel(-4, kShift); }, 0.5f, 0.5f, 0.49f},
        {"up", [](Driver& d) { d.Type(CKey(GUI::kUp)); }, 0.5f, 0.525f, 0.5f},
        {"down", [](Driver& d) { d.Type(CKey(GUI::kDown)); }, 0.5f, 0.475f, 0.5f},
        {"left", [](Driver& d) { d.Type(CKey(GUI::kLeft)); }, 0.475f, 0.5f, 0.5f},
        {"right", [](Driver& d) { d.Type(CKey(GUI::kRight)); }, 0.525f, 0.5f, 0.5f},
        {"page up", [](Driver& d) { d.Type(CKey(GUI::kPageUp)); }, 0.5f, 0.625f, 0.5f},
        {"page down", [](Driver& d) { d.Type(CKey(GUI::kPageDown)); }, 0.5f, 0.375f, 0.5f},
        {"plus", [](Driver& d) { d.Type(Char('+')); }, 0.5f, 0.5f, 0.525f},
        {"minus", [](Driver& d) { d.Type(Char('-')); }, 0.5f, 0.5f, 0.475f},
        {"shift up", [](Driver& d) { d.Type(CKey(GUI::kUp, 0, kShift)); }, 0.5f, 0.5025f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pad p(0.5f, 0.5f, 0.5f);
        c.input(p.drive);
        ExpectValues(p.Values(), c.x, c.y, c.z);
    }
    // A reversed z steps '+' toward position 0, which is its maximum; Shift alone is not a pad key.
    Pad p(0.5f, 0.5f, 0.5f);
    // Reversing z maps value 0.525 to position 0.475, so '+' lowers the position while raising the
    // value.
    p.pad.GetZControl().SetReverse(true);
    p.drive.Type(Char('+'));
    EXPECT_NEAR(p.pad.GetZControl().GetPosition(), 0.475f, 1e-5);
    EXPECT_NEAR(p.z.param.GetValue(), 0.525f, 1e-5);
    // KeyDown returns false here because the pad does not take Shift on its own.
    EXPECT_FALSE(p.drive.KeyDown(CKey(GUI::kShift)));
}

TEST(ParamScratchPadTest, ResetKeyIsOneGestureOnEachAxisAndItsKeyUpEndsNothingMore)
{
    Pad p(0.1f, 0.9f, 0.2f);
    // Shift-D resets every axis to 0.5 in one gesture per axis. Its KeyUp adds no second end.
    p.drive.KeyDown(Char('D', kShift));
    ExpectValues(p.Values(), 0.5f, 0.5f, 0.5f);
    for (CountedParam* param : {&p.x, &p.y, &p.z})
        EXPECT_EQ(param->Log(), (Log{"begin", "end"}));
    p.drive.KeyUp(Char('D', kShift));
    for (CountedParam* param : {&p.x, &p.y, &p.z})
    {
        EXPECT_EQ(param->Log(), (Log{"begin", "end"}));
        // Clearing the logs lets the held-arrow check below start from empty logs.
        param->gestures.Clear();
    }
    // A held arrow is one gesture on its axis.
    p.drive.KeyDown(CKey(GUI::kUp));
    p.drive.KeyDown(CKey(GUI::kUp));
    p.drive.KeyUp(CKey(GUI::kUp));
    EXPECT_EQ(p.y.Log(), (Log{"begin", "end"}));
    EXPECT_TRUE(p.x.Log().empty());
}

// The value entry over Z holds Z's gesture until it closes: the release of the 'e' that opened it ends
// nothing, and the arrows' own steps end at their release again after it.
TEST(ParamScratchPadTest, TheReleaseOfTheKeyThatOpenedTheEntryEndsNothing)
{
    GestureDialogs dialogs;
    Pad p;
    // Typing 'e' opens the entry and begins z's gesture, and the key's own release leaves it open.
    // Only closing the dialog ends it.
    p.drive.Type(Char('e'));
    EXPECT_EQ(p.z.Log(), (Log{"begin"}));
    dialogs.CloseAll();
    EXPECT_EQ(p.z.Log(), (Log{"begin", "end"}));
    // After the entry is closed, an arrow's step is again a gesture that its own release ends, and
    // z's log does not change.
    p.drive.Type(CKey(GUI::kUp));
    EXPECT_EQ(p.y.Log(), (Log{"begin", "end"}));
    EXPECT_EQ(p.z.Log(), (Log{"begin", "end"}));
}

TEST(ParamScratchPadTest, TheDialogEditsZAtTheCentreOrTheClickAndNotWhenZIsDisabled)
{
    // DialogLog records each value entry that is opened. The 'e' key opens one at the pad's
    // centre, converted to screen coordinates, and a double click opens one at the click point.
    // Both entries edit the z control.
    DialogLog dialogs;
    Pad p;
    p.drive.Type(Char('e'));
    p.drive.SecondRelease(7, 9);
    ASSERT_EQ(DialogLog::Entries().size(), 2u);
    EXPECT_EQ(DialogLog::Entries()[0].control, &p.pad.GetZControl());
    EXPECT_EQ(DialogLog::Entries()[1].control, &p.pad.GetZControl());
    C2DPoint centre = GUI::GetLightWidgetScreenPosition(p.pad);
    centre.Offset(C2DPoint(40, 30));
    EXPECT_FALSE(DialogLog::Entries()[0].position.Differs(centre));
    C2DPoint click(7, 9);
    GUI::LightWidgetToScreen(p.pad, click);
    EXPECT_FALSE(DialogLog::Entries()[1].position.Differs(click));

    // With z disabled, neither 'E' nor a double click opens an entry, so the count stays at 2. The
    // wheel still moves z by one 0.025 notch.
    p.pad.SetZEnabled(false);
    p.drive.Type(Char('E'));
    p.drive.SecondRelease(7, 9);
    EXPECT_EQ(DialogLog::Entries().size(), 2u);
    // The wheel still moves the z control.
    p.drive.Wheel(1);
    EXPECT_NEAR(p.z.param.GetValue(), 0.525f, 1e-5);
}

TEST(ParamScratchPadTest, PixelRangesAreKeptPerAxisAndReadBackRounded)
{
    Pad p(0.5f, 0.5f, 0.5f);
    // The getters return the ranges as set, including 0 and an odd 7.
    p.pad.SetXPixelRange(100);
    p.pad.SetYPixelRange(0);
    p.pad.SetZPixelRange(7);
    EXPECT_EQ(p.pad.GetXPixelRange(), 100);
    EXPECT_EQ(p.pad.GetYPixelRange(), 0);
    EXPECT_EQ(p.pad.GetZPixelRange(), 7);
    // A zero range freezes its axis for keys too.
    p.drive.Type(CKey(GUI::kUp));
    p.drive.Type(CKey(GUI::kRight));
    ExpectValues(p.Values(), 0.51f, 0.5f, 0.5f);
}

// A drag of x and y is ended only by its own release: the right button's reset during it takes no part, nor
// does a key's step (the wheel's notch moves z, which the drag does not hold, as a gesture of its own); a
// key's steps end at that key's release only.
TEST(ParamScratchPadTest, AGestureIsEndedOnlyByTheInputThatBeganIt)
{
    using Log = std::vector<std::string>;
    {
        Pad p(0.5f, 0.5f, 0.5f);
        // The drag ends 8 pixels right of and above its press, giving 0.5 + 8/40 = 0.7 on x and y.
        // The single wheel notch leaves z at 0.525 in a gesture of its own. The right-button
        // events and the Up step in between end none of the drag's gestures.
        p.drive.Press(40, 30);
        p.drive.Drag(44, 26);
        p.drive.Wheel(1);
        p.drive.Mouse().OnRightButtonDown(CMouse(44, 26));
        p.drive.Mouse().OnRightButtonUp(CMouse(44, 26));
        p.drive.Type(CKey(GUI::kUp));
        EXPECT_TRUE(p.x.param.IsCapturing());
        EXPECT_TRUE(p.y.param.IsCapturing());
        p.drive.Drag(48, 22);
        p.drive.Release(48, 22);
        ExpectValues(p.Values(), 0.7f, 0.7f, 0.525f);
        EXPECT_EQ(p.x.Log(), (Log{"begin", "end"}));
        EXPECT_EQ(p.y.Log(), (Log{"begin", "end"}));
        EXPECT_EQ(p.z.Log(), (Log{"begin", "end"}));
    }
    {
        Pad p(0.5f, 0.5f, 0.5f);
        // While Up is held, a typed Right makes and ends x's gesture, but y stays captured until
        // Up is released.
        p.drive.KeyDown(CKey(GUI::kUp));
        p.drive.Type(CKey(GUI::kRight));
        EXPECT_TRUE(p.y.param.IsCapturing());
        p.drive.KeyUp(CKey(GUI::kUp));
        EXPECT_FALSE(p.x.param.IsCapturing());
        EXPECT_FALSE(p.y.param.IsCapturing());
        EXPECT_EQ(p.x.Log(), (Log{"begin", "end"}));
        EXPECT_EQ(p.y.Log(), (Log{"begin", "end"}));
    }
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
