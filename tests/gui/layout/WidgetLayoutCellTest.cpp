#include "gui/layout/WidgetLayoutCell.h"

#include "gui/Events.h"
#include "gui/layout/Align.h"
#include "tests/gui/layout/LayoutTestCells.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace Orvik::GUI
{
namespace
{

using Layout::CLayoutOptions;
using Layout::Testing::CTestLeaf;
using Layout::Testing::Rect;
using Layout::Testing::RectOf;

// A native widget stand-in with a frame, a client rectangle inset by a border, a parent and a position in its
// window; it records what the cell does to it.
class CFakeWidget : public virtual IWidget
{
public:
    CFakeWidget(Core::C2DSize size, int border) : size(size), border(border) {}

    bool IsEnabled() const override { return true; }
    Core::IEventProvider* GetEnableChangedEvent() override { return &event; }
    void Enable(bool) override {}
    Core::C2DSize GetSize() const override { return size; }
    Core::IEventProvider* GetSizeChangedEvent() override { return &event; }
    void SetSize(const Core::C2DSize& newSize) override { size = newSize; }
    Cocoa::id GetNativeWindow() const override { return nullptr; }
    void Show(bool show) override { visible = show; }
    bool IsVisible() const override { return visible; }
    bool IsShown() const override { return visible; }
    Core::IEventProvider* GetVisibilityChangedEvent() override { return &event; }
    void SetPosition(const Core::C2DPoint& point) override { position = point; }
    void Move(const Core::C2DPoint& offset) override { position.Offset(offset); }
    Core::C2DPoint GetPosition() const override { return position; }
    void BringToFront() override {}
    bool IsTransparent() const override { return false; }
    void SetFocus(bool) override {}
    bool HasFocus() const override { return false; }
    Core::IEventProvider* GetFocusChangedEvent() override { return &event; }
    void SetOpacity(float) override {}
    float GetOpacity() const override { return 1; }
    Core::IEventProvider* GetOpacityChangedEvent() override { return &event; }
    Core::TIArgEventProvider<const IEvent&>* GetNativeEventProvider() override { return nullptr; }
    void SetAutoFocus(bool) override {}
    bool IsAutoFocus() const override { return false; }
    bool IsMouseOver() const override { return false; }
    bool HitTest(const Core::C2DPoint&) override { return false; }
    Core::TIArgEventProvider<const Core::C2DPoint&>* GetMouseOverPositionEvent() override { return nullptr; }
    Core::IEventProvider* GetMouseOverChangedEvent() override { return &event; }
    void SetMouseSensitive(bool) override {}
    bool IsMouseSensitive() const override { return true; }
    void InvalidateRect(const Core::C2DRectangle&) override {}
    void Invalidate() override {}
    void SetCursor(ICursor*) override {}
    ICursor* GetCursor() override { return nullptr; }
    Core::C2DPoint GetPositionInHost() const override { return positionInHost; }
    void DestroyNative() override {}
    Core::IEventProvider* GetNativeDestroyedEvent() override { return &event; }
    bool IsCreated() const override { return nativeView != nullptr; }
    Core::C2DSize GetClientSize() const override
    {
        return {size.width - 2 * border, size.height - 2 * border};
    }
    Core::C2DRectangle GetClientRect() const override
    {
        return Core::C2DRectangle(Core::C2DPoint(border, border),
                                  Core::C2DSize(size.width - 2 * border, size.height - 2 * border));
    }
    System::ITimerProvider& GetTimerProvider() override { std::abort(); }
    System::IThreadInvoker& GetThreadInvoker() override { std::abort(); }
    Cocoa::id GetNativeView() const override { return nativeView; }
    void AdjustRect(Core::C2DRectangle&, bool) override {}
    IWidget* GetParent() override { return parent; }
    void SetParent(IWidget& newParent) override { parent = &newParent; }
    Containers::TIIterator<IWidget*>* GetChildren() override { return nullptr; }
    void BringAbove(IWidget&) override {}
    bool IsFocusable() const override { return false; }
    void SetFocusable(bool) override {}
    Core::C2DPoint GetPositionInWindow() const override { return positionInHost; }
    Core::C2DPoint GetScreenPosition() const override { return positionInHost; }
    void NoOperation() override {}
    void SetOffscreenMode(int) override {}
    void SetAsyncInvalidate(bool) override {}

    Core::C2DSize size;
    int border;
    bool visible = true;
    Core::C2DPoint position;
    Core::C2DPoint positionInHost;
    IWidget* parent = nullptr;
    Cocoa::id nativeView = nullptr;
    Core::CEventProvider event;
};

TEST(WidgetLayoutCellTest, KeepsTheWidgetSizeUntilAutomaticSizing)
{
    CFakeWidget widget({100, 40}, 2);
    CWidgetLayoutCell cell(widget, 0, 0, 0, Layout::kHorizontal);
    CTestLeaf child({50, 10});
    cell.AddCell(&child, CLayoutOptions(), false);
    cell.SetActive(true);
    EXPECT_EQ(cell.GetSize().width, 100);
    EXPECT_EQ(cell.GetSize().height, 40);
    // The child is placed in the widget's own coordinates, centred in its client area.
    EXPECT_EQ(RectOf(child), (Rect{2, 2 + 13, 50, 10}));
    EXPECT_EQ(child.GetParent(), &cell.GetInnerGroup());

    // The widget's border is added to what the children measure.
    cell.SetAutoWidth(true);
    EXPECT_EQ(cell.GetSize().width, 100 - 96 - 2 + 52);
    EXPECT_EQ(widget.size.width, 54);
    EXPECT_EQ(widget.size.height, 40);
    cell.Update();
    cell.ReapplyRect();
    EXPECT_EQ(widget.size.width, 54);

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
    EXPECT_EQ(widget.position.x, 10); // no native view: no offset
    widget.nativeView = reinterpret_cast<Cocoa::id>(&widget);
    widget.parent = &nativeParent;
    cell.Layout(Core::C2DPoint(10, 10));
    EXPECT_EQ(widget.position.x, 110);
    EXPECT_EQ(widget.position.y, 60);
    nativeParent.border = 3;
    cell.Layout(Core::C2DPoint(10, 10));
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
    EXPECT_EQ(b.position.x, 10);

    cellA->SetWidgetVisible(false);
    EXPECT_FALSE(a.visible);
    EXPECT_FALSE(cellA->GetWidgetVisible());
    row.ReapplyRect();
    EXPECT_FALSE(a.visible);
    EXPECT_EQ(b.position.x, 10);

    cellA->SetWidgetVisible(true);
    cellA->SetVisible(false);
    EXPECT_FALSE(a.visible);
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
    EXPECT_EQ(RectOf(cell), (Rect{0, 0, 120, 40}));

    cell.SetInternalHAlign(2);
    EXPECT_EQ(cell.GetInnerGroup().GetInternalHAlign(), 2);
    const int align[2] = {0, 2};
    cell.SetInternalAlign(align);
    EXPECT_EQ(cell.GetInternalVAlign(), 2);

    cell.SetFixedSize(Core::C2DSize(60, 30));
    EXPECT_EQ(widget.size.width, 60);
    widget.size = {70, 35};
    cell.FitToWidget();
    EXPECT_EQ(RectOf(cell), (Rect{0, 0, 70, 35}));

    cell.RemoveChildCell(child);
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace Orvik::GUI
