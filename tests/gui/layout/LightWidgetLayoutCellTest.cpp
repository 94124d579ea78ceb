#include "gui/layout/LightWidgetLayoutCell.h"

#include "gui/layout/Align.h"
#include "tests/gui/layout/LayoutTestCells.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace Orvik::GUI
