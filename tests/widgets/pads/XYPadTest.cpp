/*
 * Checks that moving the mouse over an XY pad sets two 0..1 capture parameters from the pointer's
 * place, with x growing with px and y growing as py falls, and that no other input changes them.
 * CPad builds the two parameters and sizes the pad's graphics. It also records the begin and end
 * capture events of both parameters, so each test can check that moves open no gesture. The cases
 * cover the corner mapping, points just outside the area, other mouse input, pads one pixel thin
 * or of no size, the light widget's input path, hit testing and stepped axes.
 */
#include "widgets/pads/XYPad.h"

#include "datamodel/capture/CaptureParam.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/FakeMouseEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using Core::C2DSize;
using Objects::CCaptureParam;
using Widgets::Testing::CFakeMouseEvent;

// A pad over two parameters on 0..1 that start at 0.3, with their gestures recorded.
struct CPad
{
    // Values start at 0.3 rather than at an end, so an axis left alone can be told apart from one
    // moved to 0 or 1.
    explicit CPad(C2DSize size)
    {
        for (CCaptureParam* param : {&x, &y})
        {
            param->SetMax(1);
            param->SetValue(0.3f);
        }
        pad.GetGraphics()->SetSize(size);
        gestures.Watch(x.GetBeginCaptureEvent(), "begin x");
        gestures.Watch(x.GetEndCaptureEvent(), "end x");
        gestures.Watch(y.GetBeginCaptureEvent(), "begin y");
        gestures.Watch(y.GetEndCaptureEvent(), "end y");
    }
    void Move(int px, int py) { pad.GetMouseTarget()->OnMouseMove(CFakeMouseEvent(px, py)); }

    CCaptureParam x;
    CCaptureParam y;
    // Declared after x and y, so both exist before the pad is built over them.
    CGUIParamMouseCoordinates pad{x, y};
    Widgets::Testing::CEventRecorder gestures;
};

TEST(XYPadTest, CornersAndCentreOfA101By51Pad)
{
    struct Case
    {
        int px, py;
        float x, y;
    } cases[] = {{0, 50, 0, 0},   {100, 0, 1, 1}, {50, 25, 0.5f, 0.5f},
                 {100, 50, 1, 0}, {0, 0, 0, 1},   {25, 40, 0.25f, 0.2f}};
    // On 101 by 51 pixels the cases fit x = px / 100 and y = 1 - py / 50; for example, (25, 40)
    // gives 0.25 and 1 - 0.8 = 0.2.
    CPad pad(C2DSize(101, 51));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
        pad.Move(c.px, c.py);
        EXPECT_FLOAT_EQ(pad.x.GetValue(), c.x);
        EXPECT_FLOAT_EQ(pad.y.GetValue(), c.y);
    }
    // Plain moves set the values without opening begin or end capture on either parameter.
    EXPECT_TRUE(pad.gestures.Log().empty());
}

TEST(XYPadTest, OutsideTheAreaAndOtherInputChangeNothing)
{
    CPad pad(C2DSize(101, 51));
    // The last pixels are 100 and 50, so 101 and 51 are one past them, and each of these four
    // points lies just outside.
    for (auto [px, py] : {std::pair{-1, 10}, {10, -1}, {101, 10}, {10, 51}})
        pad.Move(px, py);
    CFakeMouseEvent inside(80, 10);
    inside.leftDown = true;
    // Buttons, drags and entering the area leave both values at 0.3, even inside the area with the
    // left button down.
    GUI::IMouseTarget& target = *pad.pad.GetMouseTarget();
    target.OnLeftButtonDown(inside);
    target.OnMouseDrag(inside);
    target.OnLeftButtonUp(inside);
    target.OnRightButtonDown(inside);
    target.OnRightButtonUp(inside);
    target.OnMouseEnter(inside);
    EXPECT_FLOAT_EQ(pad.x.GetValue(), 0.3f);
    EXPECT_FLOAT_EQ(pad.y.GetValue(), 0.3f);
    EXPECT_TRUE(pad.gestures.Log().empty());
}

TEST(XYPadTest, ThinAndEmptyPadsSkipTheirFlatAxes)
{
    struct Case
    {
        const char* what;
        C2DSize size;
        float x, y;
    } cases[] = {
        {"one pixel wide", C2DSize(1, 11), 0.3f, 0.5f},
        {"one pixel high", C2DSize(11, 1), 0.5f, 0.3f},
        {"no size", C2DSize(0, 0), 0.3f, 0.3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CPad pad(c.size);
        // Moves to 5 on an axis longer than one pixel and to 0, its only pixel, otherwise. With 11
        // pixels, y = 1 - 5 / 10 = 0.5, while a one-pixel or empty axis keeps 0.3.
        pad.Move(c.size.width > 1 ? 5 : 0, c.size.height > 1 ? 5 : 0);
        EXPECT_FLOAT_EQ(pad.x.GetValue(), c.x);
        EXPECT_FLOAT_EQ(pad.y.GetValue(), c.y);
    }
}

TEST(XYPadTest, MovesReachThePadThroughTheLightWidgetsInput)
{
    CPad pad(C2DSize(101, 51));
    // (75, 0) gives x = 75 / 100, and the top row gives y = 1.
    pad.pad.GetLightMouseTarget()->OnMouseMove(CFakeMouseEvent(75, 0));
    EXPECT_FLOAT_EQ(pad.x.GetValue(), 0.75f);
    EXPECT_FLOAT_EQ(pad.y.GetValue(), 1.0f);
    EXPECT_TRUE(pad.pad.IsMouseSensitive());
    // On the 101-pixel-wide pad the hit area ends at pixel 100.
    EXPECT_TRUE(pad.pad.HitTest(Core::C2DPoint(100, 50)));
    EXPECT_FALSE(pad.pad.HitTest(Core::C2DPoint(101, 50)));
}

TEST(XYPadTest, StepsOfTheAxesApply)
{
    CPad pad(C2DSize(101, 51));
    // Three positions on x allow only 0, 0.5 and 1, so a move to 0.3 snaps to the nearest of them,
    // 0.5.
    pad.pad.GetXControl().SetPositionsCount(3);
    pad.Move(30, 0);
    EXPECT_FLOAT_EQ(pad.x.GetValue(), 0.5f);
    EXPECT_FALSE(pad.pad.IsAutoFocus());
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
