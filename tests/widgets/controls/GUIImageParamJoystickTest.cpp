/*
 * Checks how the joystick widget places its thumb from the x and y parameters, how the margins set
 * the pixel ranges its mouse and keyboard controls share, and that a grabbed thumb follows the
 * pointer within one gesture per axis. It also checks that the wheel moves only z and which areas
 * are redrawn. Each test builds a Joystick fixture and drives it through its Driver.
 */
#include "widgets/controls/GUIImageParamJoystick.h"

#include "tests/graphics/elements/ElementEventLog.h"
#include "tests/widgets/PixelProbes.h"
#include "tests/widgets/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace Testing;
using Graphics::Testing::MakeImage;
using Log = std::vector<std::string>;

// Probes and runs name each pixel by its letter here: the thumb reads as 't' and anything
// unpainted as '.'.
const Palette kJoystickPalette = {
    {'.', CRGBColor(0, 0, 0)}, {'t', CRGBColor(150, 150, 255)}, {'h', CRGBColor(250, 250, 90)}};

// A 100 x 100 joystick with margins 10 and a 20 x 20 thumb in every state but disabled.
struct Joystick
{
    // Members initialise in declaration order, so thumb and the three parameters exist before
    // stick binds to them and drive wraps stick; z always starts at 0.5.
    Joystick(float x0 = 0.0f, float y0 = 0.0f)
        : x(x0), y(y0), z(0.5f), stick(x.param, y.param, z.param), drive(stick)
    {
        auto& graphics = stick.GetJoystickGraphics();
        for (int state = PushableWidget::kNormal; state <= PushableWidget::kPushed; ++state)
            graphics.SetNormalImage(state, *thumb, nullptr);
        graphics.SetSize(C2DSize(100, 100));
        // With size 100, margins 10 and a 20-pixel thumb, the thumb's corner spans 0..80 on each
        // axis; for example, x 0.25 puts its left edge at 20.
        graphics.SetHMargin(10);
        graphics.SetVMargin(10);
    }
    C2DPoint Thumb() { return stick.GetJoystickGraphics().GetThumbPosition(); }

    std::unique_ptr<Graphics::ISharedImage> thumb = MakeImage(20, 20, kJoystickPalette.at('t'));
    CountedParam x, y, z;
    CGUIImageParamJoystick stick;
    Driver drive;
};

TEST(GUIImageParamJoystickTest, ThumbCornersFollowThePositionsInsideTheMargins)
{
    // y grows upwards: y 1 puts the top edge at 0 and y 0 puts it at 80, while the left edge is 80
    // times x.
    struct Case
    {
        float x, y;
        int left, top;
    } cases[] = {{0, 0, 0, 80}, {1, 1, 80, 0}, {0.5f, 0.5f, 40, 40}, {0.25f, 1, 20, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Joystick j(c.x, c.y);
        EXPECT_EQ(j.Thumb().x, c.left);
        EXPECT_EQ(j.Thumb().y, c.top);
        // Drawn there and nowhere else.
        const auto bitmap =
            Render(j.stick.GetJoystickGraphics(), C2DSize(100, 100), kJoystickPalette.at('.'));
        EXPECT_EQ(Probe(*bitmap, kJoystickPalette, c.left, c.top), 't');
        EXPECT_EQ(Probe(*bitmap, kJoystickPalette, c.left + 19, c.top + 19), 't');
        // The row through the thumb, for example left 20, reads ".20 t20 .60"; a thumb touching
        // either edge drops that background run.
        std::string row = c.left > 0 ? "." + std::to_string(c.left) + " t20" : "t20";
        if (c.left + 20 < 100)
            row += " ." + std::to_string(80 - c.left);
        EXPECT_EQ(Runs(*bitmap, kJoystickPalette, 0, c.top + 5, 1, 0, 100), row);
    }
}

TEST(GUIImageParamJoystickTest, MarginsSetThePixelRangesAndAGrabbedThumbFollowsThePointer)
{
    Joystick j(0.5f, 0.5f);
    // Both controls get 100 minus both margins: 100 - 2*10 = 80, and 100 - 2*20 = 60 once the
    // margin grows.
    EXPECT_EQ(j.stick.GetMouseControl().GetXPixelRange(), 80.0f);
    EXPECT_EQ(j.stick.GetKeyboardControl().GetYPixelRange(), 80.0f);
    j.stick.GetJoystickGraphics().SetHMargin(20);
    EXPECT_EQ(j.stick.GetMouseControl().GetXPixelRange(), 60.0f);
    EXPECT_EQ(j.stick.GetKeyboardControl().GetXPixelRange(), 60.0f);
    // Margins wider than half the size stop the axis rather than invert it.
    j.stick.GetJoystickGraphics().SetVMargin(70);
    // 100 - 2*70 is -40, held at 0.
    EXPECT_EQ(j.stick.GetMouseControl().GetYPixelRange(), 0.0f);
    j.stick.GetJoystickGraphics().SetVMargin(10);

    // The host hands presses to the widget under the pointer: only the thumb is hit.
    auto& graphics = j.stick.GetJoystickGraphics();
    // At 0.5 the thumb covers 40..59 on both axes, so 5,5 is bare track.
    EXPECT_FALSE(graphics.HitTest(C2DPoint(5, 5)));
    const C2DPoint start = j.Thumb();
    EXPECT_TRUE(graphics.HitTest(C2DPoint(start.x + 10, start.y + 10)));
    // The press lands 10 pixels inside the thumb and keeps that offset, so the corner moves by the
    // pointer's travel: 4 right and 6 up per step, within a pixel of rounding.
    j.drive.Press(start.x + 10, start.y + 10);
    for (int step = 1; step <= 5; ++step)
    {
        j.drive.Drag(start.x + 10 + 4 * step, start.y + 10 - 6 * step);
        EXPECT_LE(std::abs(j.Thumb().x - (start.x + 4 * step)), 1) << step;
        EXPECT_LE(std::abs(j.Thumb().y - (start.y - 6 * step)), 1) << step;
    }
    j.drive.Release(start.x + 30, start.y - 20);
    EXPECT_EQ(j.x.Log(), (Log{"begin", "end"}));
    EXPECT_EQ(j.y.Log(), (Log{"begin", "end"}));
}

TEST(GUIImageParamJoystickTest, TheWheelMovesZOnlyAndADisabledZDoesNotMove)
{
    Joystick j(0.5f, 0.5f);
    j.drive.Wheel(4);
    EXPECT_NEAR(j.z.param.GetValue(), 0.6f, 1e-5);
    EXPECT_EQ(j.x.param.GetValue(), 0.5f);
    EXPECT_EQ(j.y.param.GetValue(), 0.5f);
    // The builder disables z when the skin gives none.
    j.stick.GetZControl().Enable(false);
    j.stick.SetZEnabled(false);
    j.drive.Wheel(4);
    j.drive.Type(Char('+'));
    EXPECT_NEAR(j.z.param.GetValue(), 0.6f, 1e-5);
}

TEST(GUIImageParamJoystickTest, MovingRedrawsWhereTheThumbWasAndWhereItIs)
{
    Joystick j(0.0f, 0.0f);
    Graphics::Testing::CEventLog log(j.stick.GetJoystickGraphics());
    j.x.param.SetValue(1.0f);
    // Moving x from 0 to 1 takes the left edge from 0 to 80, giving one 20 x 20 redraw where the
    // thumb was and one where it is now.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"redraw 20x20", "redraw 20x20"}));
    // A state without a thumb image draws nothing and cannot be grabbed.
    j.stick.Enable(false);
    const auto bitmap = Render(j.stick.GetJoystickGraphics(), C2DSize(100, 100), kJoystickPalette.at('.'));
    // At x 1 and y 0 the thumb covers 80..99 on both axes, so 90,90 would show it if the disabled
    // state had an image.
    EXPECT_EQ(Probe(*bitmap, kJoystickPalette, 90, 90), '.');
    EXPECT_FALSE(j.stick.GetJoystickGraphics().HitTest(C2DPoint(90, 90)));
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
