/*
 * Tests how a CWidgetLayoutCell wraps one widget and places its child cells in an inner group, in
 * the widget's own coordinates. The cell keeps the widget's size until automatic sizing is turned
 * on, and then adds the widget's border to what the children measure. Its position in the host is
 * offset by the container only once the widget has a native view and a native parent. Hiding the
 * widget keeps its place in the layout, while hiding the cell frees that place. Alignment, fixed
 * size and child removal reach the inner group or the widget as each test expects.
 */
#include "gui/layout/WidgetLayoutCell.h"

#include "gui/Events.h"
#include "gui/layout/Align.h"
#include "tests/gui/FakeWidget.h"
#include "tests/gui/layout/LayoutTestCells.h"

#include <gtest/gtest.h>

namespace Orvik::GUI
{
namespace
{

using Layout::CLayoutOptions;
using Layout::Testing::CTestLeaf;
using Layout::Testing::Rect;
using Layout::Testing::RectOf;
using Testing::CFakeWidget;

TEST(WidgetLayoutCellTest, KeepsTheWidgetSizeUntilAutomaticSizing)
{
    // The expected child offset of 2 on each axis shows that this widget has a 2-pixel border on
    // every side.
    CFakeWidget widget({100, 40}, 2);
    CWidgetLayoutCell cell(widget, 0, 0, 0, Layout::kHorizontal);
    CTestLeaf child({50, 10});
    cell.AddCell(&child, CLayoutOptions(), false);
    cell.SetActive(true);
    EXPECT_EQ(cell.GetSize().width, 100);
    EXPECT_EQ(cell.GetSize().height, 40);
    // The child is placed in the widget's own coordinates, centred in its client area.
    EXPECT_EQ(RectOf(child), (Rect{2, 2 + 13, 50, 10}));
    // The child is attached to the inner group, not to the widget cell itself.
    EXPECT_EQ(child.GetParent(), &cell.GetInnerGroup());

    // The widget's border is added to what the children measure.
    cell.SetAutoWidth(true);
    // The expression comes to 54, which is the 50-wide child plus 2 pixels of border on each side;
    // the height stays 40 because only the width is sized automatically.
    EXPECT_EQ(cell.GetSize().width, 100 - 96 - 2 + 52);
    EXPECT_EQ(widget.size.width, 54);
    EXPECT_EQ(widget.size.height, 40);
    // Running another update and reapplying the rectangle must leave the automatic width as it is.
    cell.Update();
    cell.ReapplyRect();
    EXPECT_EQ(widget.size.width, 54);

    // The child lives on the stack and is not owned, so it is detached without deletion before it
    // goes out of scope; with no children left, there is no current cell.
    cell.RemoveCell(&child, false);
    EXPECT_EQ(cell.GetCurrentCell(), nullptr);
}

TEST(WidgetLayoutCellTest, PositionInTheWindowAndTheNativeParent)
{
    CFakeWidget container({300, 300}, 0);
    container.positionInHost = {100, 50};
    CFakeWidget nativeParent({300, 300}, 0);
    CFakeWidget widget({20, 20}, 0);
    CWidgetLayoutCell cell(widget, 0, 0, 0, Layout::kVertical);
    cell.SetParentWidget(&container);
    cell.SetActive(true);

    cell.Layout(Core::C2DPoint(10, 10));
    // The x position is 10 because the container's host position of 100,50 is not added yet.
    EXPECT_EQ(widget.position.x, 10); // no native view: no offset
    widget.nativeView = reinterpret_cast<Cocoa::id>(&widget);
    widget.parent = &nativeParent;
    cell.Layout(Core::C2DPoint(10, 10));
    // With a native view and a native parent, the layout point 10,10 is moved by the container's
    // host position of 100,50.
    EXPECT_EQ(widget.position.x, 110);
    EXPECT_EQ(widget.position.y, 60);
    nativeParent.border = 3;
    cell.Layout(Core::C2DPoint(10, 10));
    // A 3-pixel border on the native parent is taken off the offset, giving 110 - 3. The cell's
    // own position stays in layout coordinates.
    EXPECT_EQ(widget.position.x, 107);
    EXPECT_EQ(cell.GetPosition().x, 10);
}

TEST(WidgetLayoutCellTest, WidgetVisibilityKeepsThePlaceCellVisibilityFreesIt)
{
    CFakeWidget a({10, 10}, 0), b({10, 10}, 0);
    Layout::CGroupLayoutCell row(0, 0, 0, 0, 0, Layout::kHorizontal);
    auto* cellA = new CWidgetLayoutCell(a, 0, 0, 0, 1);
    auto* cellB = new CWidgetLayoutCell(b, 0, 0, 0, 1);
    row.AddCell(cellA, CLayoutOptions(), true);
    row.AddCell(cellB, CLayoutOptions(), true);
    row.SetActive(true);
    // Each widget is 10 wide and the row has no spacing, so b starts at 10.
    EXPECT_EQ(b.position.x, 10);

    cellA->SetWidgetVisible(false);
    EXPECT_FALSE(a.visible);
    EXPECT_FALSE(cellA->GetWidgetVisible());
    // Reapplying the row's rectangle must not show the hidden widget again, and b stays at 10.
    row.ReapplyRect();
    EXPECT_FALSE(a.visible);
    EXPECT_EQ(b.position.x, 10);

    cellA->SetWidgetVisible(true);
    cellA->SetVisible(false);
    EXPECT_FALSE(a.visible);
    // A hidden cell gives up its space, so b moves to the start of the row.
    EXPECT_EQ(b.position.x, 0);
    cellA->SetVisible(true);
    EXPECT_TRUE(a.visible);
    EXPECT_EQ(b.position.x, 10);
}

TEST(WidgetLayoutCellTest, FixedSizeAndChildrenOperationsReachTheRightGroup)
{
    CFakeWidget widget({120, 40}, 0);
    CWidgetLayoutCell cell(widget, 4, 0, 0, Layout::kHorizontal);
    int destroyed = 0;
    auto* child = new CTestLeaf({500, 5}, &destroyed);
    cell.AddCell(child, CLayoutOptions(), true);
    cell.SetActive(true);
    // The cell keeps the widget's 120 x 40 size even though its child measures 500 wide.
    EXPECT_EQ(RectOf(cell), (Rect{0, 0, 120, 40}));

    cell.SetInternalHAlign(2);
    // Internal alignment set on the cell is passed on to the inner group.
    EXPECT_EQ(cell.GetInnerGroup().GetInternalHAlign(), 2);
    const int align[2] = {0, 2};
    // The array holds the horizontal value first, then the vertical one, which is why 2 is read
    // back as the vertical alignment.
    cell.SetInternalAlign(align);
    EXPECT_EQ(cell.GetInternalVAlign(), 2);

    cell.SetFixedSize(Core::C2DSize(60, 30));
    // A fixed size set on the cell is applied to the widget.
    EXPECT_EQ(widget.size.width, 60);
    widget.size = {70, 35};
    // Reads the widget's current size back into the cell after the widget was resized from
    // outside.
    cell.FitToWidget();
    EXPECT_EQ(RectOf(cell), (Rect{0, 0, 70, 35}));

    cell.RemoveChildCell(child);
    // The child was added as owned, so removing it through the cell deletes it.
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace Orvik::GUI
