/*
 * Tests the light widgets that are built on graphics objects. A graphics widget deletes its
 * graphics only when it was given ownership. A text widget grows with its text and asks its host
 * to redraw a rectangle of the new width. A bitmap widget shows its image graphics and passes its
 * size on to them.
 */
#include "gui/lightwidgets/GraphicsLightWidgets.h"

#include "tests/gui/FakeWidget.h"

#include <gtest/gtest.h>

namespace Orvik::GUI::LightWidgets
{
namespace
{

class CCountedGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CCountedGraphics(int* destroyed) : destroyed(destroyed) {}
    // Raises the shared counter so a test can tell whether the widget deleted this graphics
    // object.
    ~CCountedGraphics() override { ++*destroyed; }
    void Draw(Graphics::IDrawSurface&, const Graphics::ISimple2DRegion*) override {}
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool HasTransparency() override { return false; }
    int* destroyed;
};

TEST(GraphicsLightWidgetsTest, GraphicsAreDeletedOnlyWhenOwned)
{
    int destroyed = 0;
    CCountedGraphics kept(&destroyed);
    // The graphics object is on the stack and the ownership flag is false, so deleting the widget
    // must leave it alone.
    delete new CGraphicsLightWidget(&kept, false);
    EXPECT_EQ(destroyed, 0);
    // This time the widget owns the graphics, so deleting the widget deletes them exactly once.
    delete new CGraphicsLightWidget(new CCountedGraphics(&destroyed), true);
    EXPECT_EQ(destroyed, 1);
}

TEST(GraphicsLightWidgetsTest, TextFollowsItsSizeAndRepaints)
{
    Testing::CFakeWidget host({200, 50}, 0);
    CTextLightWidget opaque(false);
    CTextLightWidget transparent(true);
    EXPECT_FALSE(opaque.IsTransparent());
    EXPECT_TRUE(transparent.IsTransparent());

    opaque.SetHostWidget(&host, nullptr);
    const Core::C2DSize empty = opaque.GetSize();
    opaque.GetText().SetValue("A longer label");
    // Longer text makes the widget wider than it was with empty text.
    EXPECT_GT(opaque.GetSize().width, empty.width);
    ASSERT_FALSE(host.invalidated.empty());
    // The text change also asks the host to redraw, and the last rectangle it sends is as wide as
    // the new size.
    EXPECT_EQ(host.invalidated.back().width, opaque.GetSize().width);
}

TEST(GraphicsLightWidgetsTest, BitmapWidgetShowsItsImageGraphics)
{
    CBitmapLightWidget bitmap;
    EXPECT_EQ(bitmap.GetGraphics(), &bitmap.GetImageGraphics());
    // A size set on the widget is passed on to its image graphics.
    bitmap.SetSize(Core::C2DSize(8, 6));
    EXPECT_EQ(bitmap.GetImageGraphics().GetSize().width, 8);
}

} // namespace
} // namespace Orvik::GUI::LightWidgets
