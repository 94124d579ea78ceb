#include "gui/layout/LightWidgetLayoutCell.h"

#include "gui/layout/Align.h"
#include "tests/gui/layout/LayoutTestCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Orvik::GUI
{
namespace
{

using Layout::CLayoutOptions;
using Layout::Testing::Rect;

class CPlainGraphics : public Graphics::C2DGraphicsBase
{
public:
    void Draw(Graphics::IDrawSurface&, const Graphics::ISimple2DRegion*) override {}
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool HasTransparency() override { return false; }
};

class CPlainLightWidget : public CLightWidget
{
public:
    explicit CPlainLightWidget(Core::C2DSize size)
    {
        graphics.SetSize(size);
        ConnectGraphics();
    }
    ~CPlainLightWidget() override { DisconnectGraphics(); }
    Graphics::I2DGraphics* GetGraphics() override { return &graphics; }
    CPlainGraphics graphics;
};

Rect RectOf(const ILightWidget& widget)
{
    return {widget.GetPosition().x, widget.GetPosition().y, widget.GetSize().width, widget.GetSize().height};
}

TEST(LightWidgetLayoutCellTest, PlacesTheWidgetAndItsChildrenInItsOwnCoordinates)
{
    CPlainLightWidget panel({120, 40}), first({30, 10}), second({20, 10});
    Layout::CGroupLayoutCell column(0, 0, 5, 5, 0, Layout::kVertical);
    auto* panelCell = new CLightWidgetLayoutCell(panel, 2, 3, 4, Layout::kHorizontal);
    column.AddCell(panelCell, CLayoutOptions(), true);
    CLayoutOptions top;
    top.SetVAlign(0);
    panelCell->AddCell(new CLightWidgetLayoutCell(first, 0, 0, 0, 1), top, true);
    panelCell->AddCell(new CLightWidgetLayoutCell(second, 0, 0, 0, 1), top, true);
    column.SetActive(true);

    // Automatic sizing is off: the panel keeps its graphics' size whatever its children measure.
    EXPECT_EQ(RectOf(panel), (Rect{5, 5, 120, 40}));
    EXPECT_EQ(RectOf(first), (Rect{2, 3, 30, 10}));
    EXPECT_EQ(RectOf(second), (Rect{36, 3, 20, 10}));

    panelCell->SetAutoSize(true);
    EXPECT_EQ(RectOf(panel), (Rect{5, 5, 2 + 30 + 4 + 20 + 2, 10 + 6}));
    panelCell->SetFixedSize(Core::C2DSize(70, 20));
    panelCell->SetAutoSize(false);
    EXPECT_EQ(RectOf(panel), (Rect{5, 5, 70, 20}));

    // Hiding the widget keeps its place; hiding the cell frees it and hides the widget.
    panelCell->SetWidgetVisible(false);
    EXPECT_FALSE(panel.IsVisible());
    EXPECT_EQ(column.GetSize().height, 30);
    panelCell->SetWidgetVisible(true);
    panelCell->SetVisible(false);
    EXPECT_FALSE(panel.IsVisible());
    EXPECT_FALSE(first.IsVisible());
    EXPECT_EQ(column.GetSize().height, 10);
    panelCell->SetVisible(true);
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_TRUE(first.IsVisible());
}

// A group that counts how often it is asked whether it is displayed.
class CCountingGroup : public Layout::CGroupLayoutCell
{
public:
    using CGroupLayoutCell::CGroupLayoutCell;
    bool IsDisplayed() const override
    {
        ++asked;
        return CGroupLayoutCell::IsDisplayed();
    }
    mutable int asked = 0;
};

// Placing a deep tree asks the root once whether it is displayed, not once for every cell below it (which
// made placing a tree quadratic in its depth); hiding a level still hides every widget below it, and only
// those.
TEST(LightWidgetLayoutCellTest, DeepTreesArePlacedWithoutClimbingFromEveryLevel)
{
    constexpr int kDepth = 200;
    std::vector<std::unique_ptr<CPlainLightWidget>> widgets;
    CCountingGroup root(0, 0, 0, 0, 0, Layout::kVertical);
    std::vector<CLightWidgetLayoutCell*> cells;
    Layout::IGroupLayoutCell* parent = &root;
    for (int level = 0; level < kDepth; ++level)
    {
        widgets.push_back(std::make_unique<CPlainLightWidget>(Core::C2DSize(10, 10)));
        auto* cell = new CLightWidgetLayoutCell(*widgets.back(), 0, 0, 0, Layout::kVertical);
        parent->AddCell(cell, CLayoutOptions(), true);
        cells.push_back(cell);
        parent = cell;
    }
    root.SetActive(true);
    EXPECT_LT(root.asked, 10);
    EXPECT_TRUE(widgets.back()->IsVisible());

    cells[kDepth / 2]->SetVisible(false);
    EXPECT_TRUE(widgets[kDepth / 2 - 1]->IsVisible());
    EXPECT_FALSE(widgets[kDepth / 2]->IsVisible());
    EXPECT_FALSE(widgets.back()->IsVisible());
    cells[kDepth / 2]->SetVisible(true);
    EXPECT_TRUE(widgets.back()->IsVisible());
}

} // namespace
} // namespace Orvik::GUI
