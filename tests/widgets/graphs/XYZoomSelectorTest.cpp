/*
 * Tests the XY zoom selector, a pad that turns a left drag into zoom and offset values for both
 * axes, resets all four on an option click or right click, and sets the x and y parameters from
 * the pointer. CSelector builds the six parameters, sizes the pad and records each begin and end
 * capture event of the four zoom and offset parameters. The tests drive the selector's mouse
 * target, then check the parameter values, the recorded gesture log and the outline rectangle. The
 * last two tests render the outline and record the areas it asks to have repainted.
 */
#include "widgets/graphs/XYZoomSelector.h"

#include "datamodel/capture/CaptureParam.h"
#include "tests/graphics/elements/ElementEventLog.h"
#include "tests/widgets/PixelProbes.h"
#include "tests/widgets/graphs/GraphSurface.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/FakeMouseEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using Core::C2DSize;
using Objects::CCaptureParam;
using Testing::PixelAt;
using Testing::Text;
using Strings = std::vector<std::string>;
using Widgets::Testing::CFakeMouseEvent;

// A pad with x and y on 0..1, zooms on 1..10 (default 1) and offsets on 0..1 (default 0), recording the
// gestures of the four zoom and offset parameters.
struct CSelector
{
    explicit CSelector(C2DSize size)
    {
        for (CCaptureParam* zoom : {&xZoom, &yZoom})
        {
            zoom->SetMax(10);
            zoom->SetMin(1);
            zoom->SetDefault(1);
            zoom->SetValue(1);
        }
        for (CCaptureParam* param : {&x, &y, &xOffset, &yOffset})
            param->SetMax(1);
        // The pad maps its pixels onto 0..1 over width minus one steps: 201 columns give 200
        // steps, so column 50 is 0.25.
        selector.GetGraphics()->SetSize(size);
        const char* names[][2] = {
            {"begin xz", "end xz"}, {"begin yz", "end yz"}, {"begin xo", "end xo"}, {"begin yo", "end yo"}};
        CCaptureParam* params[] = {&xZoom, &yZoom, &xOffset, &yOffset};
        // The log keeps the order in which the parameters fire their events, not the order in
        // which they are watched here.
        for (int i = 0; i < 4; ++i)
        {
            gestures.Watch(params[i]->GetBeginCaptureEvent(), names[i][0]);
            gestures.Watch(params[i]->GetEndCaptureEvent(), names[i][1]);
        }
    }
    GUI::IMouseTarget& mouse() { return *selector.GetMouseTarget(); }
    void Drag(int fromX, int fromY, int toX, int toY)
    {
        mouse().OnLeftButtonDown(CFakeMouseEvent(fromX, fromY));
        mouse().OnMouseDrag(CFakeMouseEvent(toX, toY));
        mouse().OnLeftButtonUp(CFakeMouseEvent(toX, toY));
    }

    CCaptureParam x, y, xZoom, xOffset, yZoom, yOffset;
    CGUIXYZoomSelector selector{x, y, xZoom, xOffset, yZoom, yOffset};
    Widgets::Testing::CEventRecorder gestures;
};

// One gesture opens all four captures before any of them ends, so every write falls inside it.
const Strings kOneGesture = {"begin xz", "begin yz", "begin xo", "begin yo",
                             "end xz",   "end yz",   "end xo",   "end yo"};

TEST(XYZoomSelectorTest, ADragOf201PixelsZoomsOnTheSelection)
{
    CSelector pad(C2DSize(201, 101));
    pad.Drag(50, 40, 150, 40);
    // Columns 50 to 150 are 101 of the 201, so zoom is 201 / 101, about 1.990. The centre is (50 +
    // 101 / 2) / 200 = 0.5025, and offset = (0.5025 * 1.990 - 0.5) / (1.990 - 1) = 0.50503.
    EXPECT_NEAR(pad.xZoom.GetValue(), 201.0f / 101.0f, 1e-5f);
    EXPECT_NEAR(pad.xOffset.GetValue(), 0.50503f, 1e-4f);
    // One row high: the y axis keeps zoom 1 and its offset.
    EXPECT_FLOAT_EQ(pad.yZoom.GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(pad.yOffset.GetValue(), 0.0f);
    EXPECT_EQ(pad.gestures.Log(), kOneGesture);
    // The outline is hidden again.
    EXPECT_EQ(Text(pad.selector.GetSelectorGraphics().GetRectangle()), "150,40 0x0");
}

TEST(XYZoomSelectorTest, TheSelectionDependsOnTheDragsDirection)
{
    struct Case
    {
        const char* what;
        int fromX, fromY, toX, toY;
        const char* outline; // while dragging
        float xZoom, yZoom;
    } cases[] = {
        {"left to right", 50, 10, 150, 10, "50,10 101x1", 201.0f / 101.0f, 1},
        {"right to left leaves both ends out", 150, 10, 50, 10, "51,10 99x1", 201.0f / 99.0f, 1},
        {"a click", 70, 30, 70, 30, "70,30 1x1", 1, 1},
        {"beyond the edge, limited on release", 150, 10, 400, 10, "150,10 251x1", 201.0f / 51.0f, 1},
        {"a square", 0, 0, 100, 50, "0,0 101x51", 201.0f / 101.0f, 101.0f / 51.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSelector pad(C2DSize(201, 101));
        pad.mouse().OnLeftButtonDown(CFakeMouseEvent(c.fromX, c.fromY));
        pad.mouse().OnMouseDrag(CFakeMouseEvent(c.toX, c.toY));
        EXPECT_EQ(Text(pad.selector.GetSelectorGraphics().GetRectangle()), c.outline);
        pad.mouse().OnLeftButtonUp(CFakeMouseEvent(c.toX, c.toY));
        EXPECT_NEAR(pad.xZoom.GetValue(), c.xZoom, 1e-5f);
        EXPECT_NEAR(pad.yZoom.GetValue(), c.yZoom, 1e-5f);
    }
}

TEST(XYZoomSelectorTest, TheNewOffsetCentresTheSelectionWithinTheCurrentWindow)
{
    // Already zoomed 2x on the right half: selecting the left half of the pad shows the second quarter.
    CSelector pad(C2DSize(201, 101));
    // The current window is the upper half of x, 0.5..1, and the new zoom multiplies the old one.
    pad.selector.GetXControl().SetZoom(2);
    pad.selector.GetXControl().SetOffset(1);
    pad.Drag(0, 10, 100, 10);
    const float zoom = 2.0f * 201.0f / 101.0f;
    EXPECT_NEAR(pad.xZoom.GetValue(), zoom, 1e-4f);
    // The selection's centre on the pad is 50.5 / 200 = 0.2525. Inside the window 0.5..1 this
    // lands at 0.5 + 0.5 * 0.2525, which is (1 + 0.2525) / 2.
    const float centre = (1.0f + 50.5f / 200.0f) / 2.0f;
    EXPECT_NEAR(pad.xOffset.GetValue(), (centre * zoom - 0.5f) / (zoom - 1.0f), 1e-4f);
}

TEST(XYZoomSelectorTest, OptionClickAndRightClickResetInOneGesture)
{
    for (bool right : {false, true})
    {
        SCOPED_TRACE(right ? "right click" : "option click");
        CSelector pad(C2DSize(201, 101));
        pad.xZoom.SetValue(3);
        pad.yZoom.SetValue(4);
        pad.xOffset.SetValue(0.7f);
        pad.yOffset.SetValue(0.2f);
        if (right)
        {
            pad.mouse().OnRightButtonDown(CFakeMouseEvent(10, 10));
            pad.mouse().OnRightButtonUp(CFakeMouseEvent(10, 10));
        }
        else
        {
            // The extra true argument makes this the option click, as the trace names it.
            pad.mouse().OnLeftButtonDown(CFakeMouseEvent(10, 10, true));
            pad.mouse().OnLeftButtonUp(CFakeMouseEvent(10, 10, true));
        }
        EXPECT_FLOAT_EQ(pad.xZoom.GetValue(), 1);
        EXPECT_FLOAT_EQ(pad.yZoom.GetValue(), 1);
        EXPECT_FLOAT_EQ(pad.xOffset.GetValue(), 0);
        EXPECT_FLOAT_EQ(pad.yOffset.GetValue(), 0);
        EXPECT_EQ(pad.gestures.Log(), kOneGesture);
    }
}

TEST(XYZoomSelectorTest, XAndYFollowThePointerWithOrWithoutAButton)
{
    CSelector pad(C2DSize(201, 101));
    // Rows count down from the top: row 100 of a pad 101 high gives y = 0, and column 50 gives x =
    // 50 / 200.
    pad.mouse().OnMouseMove(CFakeMouseEvent(50, 100));
    EXPECT_FLOAT_EQ(pad.x.GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(pad.y.GetValue(), 0.0f);
    pad.mouse().OnLeftButtonDown(CFakeMouseEvent(50, 100));
    pad.mouse().OnMouseDrag(CFakeMouseEvent(100, 50));
    EXPECT_FLOAT_EQ(pad.x.GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(pad.y.GetValue(), 0.5f);
    pad.mouse().OnLeftButtonUp(CFakeMouseEvent(100, 50));
    // A drag with the right button also moves x and y, here to the top right corner.
    pad.mouse().OnRightButtonDown(CFakeMouseEvent(200, 0));
    pad.mouse().OnMouseDrag(CFakeMouseEvent(200, 0));
    EXPECT_FLOAT_EQ(pad.x.GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(pad.y.GetValue(), 1.0f);
    pad.mouse().OnRightButtonUp(CFakeMouseEvent(200, 0));
}

TEST(XYZoomSelectorTest, ANarrowPadWritesNothingButEndsItsGestures)
{
    // A pad one column wide has no x span to divide, so no value changes even after a drag of 41
    // rows. The four captures still open and close.
    CSelector pad(C2DSize(1, 50));
    pad.Drag(0, 0, 0, 40);
    EXPECT_FLOAT_EQ(pad.yZoom.GetValue(), 1.0f);
    EXPECT_EQ(pad.gestures.Log(), kOneGesture);
    // A release without a press does nothing.
    pad.gestures.Clear();
    pad.mouse().OnLeftButtonUp(CFakeMouseEvent(0, 0));
    EXPECT_TRUE(pad.gestures.Log().empty());
}

TEST(XYZoomSelectorTest, TheOutlineIsDrawnAtTheSelectionWhileDragging)
{
    CSelector pad(C2DSize(40, 30));
    pad.selector.GetSelectorGraphics().GetRectangleGraphics().SetColor(Graphics::CRGBColor(255, 0, 0));
    pad.mouse().OnLeftButtonDown(CFakeMouseEvent(30, 20));
    pad.mouse().OnMouseDrag(CFakeMouseEvent(10, 5));
    const Testing::Palette palette = {{'r', Graphics::CRGBColor(255, 0, 0)},
                                      {'.', Graphics::CRGBColor(0, 0, 0)}};
    const auto bitmap =
        Testing::Render(pad.selector.GetSelectorGraphics(), C2DSize(40, 30), Graphics::CRGBColor());
    // Dragged up and to the left, the selection leaves both end columns and rows out: columns 11 to 29 and
    // rows 6 to 19.
    EXPECT_EQ(Testing::Runs(*bitmap, palette, 0, 6, 1, 0, 40), ".11 r19 .10");
    EXPECT_EQ(Testing::Runs(*bitmap, palette, 11, 0, 0, 1, 30), ".6 r14 .10");
    // Row 12 crosses only the two sides at columns 11 and 29, so the outline is not filled.
    EXPECT_EQ(Testing::Runs(*bitmap, palette, 0, 12, 1, 0, 40), ".11 r1 .17 r1 .10");
}

TEST(XYZoomSelectorTest, TheOutlineRepaintsItsOldAndNewPlace)
{
    CGUIXYZoomSelectorGraphics graphics;
    graphics.SetSize(C2DSize(100, 100));
    Graphics::Testing::CEventLog log(graphics);
    // The first change repaints both the old empty rectangle and the new one. Setting the same
    // rectangle again repaints nothing. Moving it repaints its old place and its new place, which
    // makes four repaints in all.
    graphics.SetRectangle(Core::C2DRectangle(Core::C2DPoint(10, 10), C2DSize(5, 5)));
    graphics.SetRectangle(Core::C2DRectangle(Core::C2DPoint(10, 10), C2DSize(5, 5)));
    graphics.SetRectangle(Core::C2DRectangle(Core::C2DPoint(20, 10), C2DSize(5, 5)));
    ASSERT_EQ(log.redraws.size(), 4u);
    EXPECT_EQ(Text(log.redraws[0]), "0,0 0x0");
    EXPECT_EQ(Text(log.redraws[1]), "10,10 5x5");
    EXPECT_EQ(Text(log.redraws[2]), "10,10 5x5");
    EXPECT_EQ(Text(log.redraws[3]), "20,10 5x5");
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
