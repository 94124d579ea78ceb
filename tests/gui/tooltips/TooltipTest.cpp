/*
 * Checks that a CTooltip attached to a widget, a light widget or a window makes the native window
 * report its text only over the area its owner covers. TextAt asks the native window which tooltip
 * it would show at a content pixel, converting the pixel through the window driver. The tests
 * cover creation failing while no native view exists, the text being read on each lookup, the area
 * following size changes and a move to another widget, and hit testing of light widgets. They also
 * cover window tooltips, colour and timing settings that change nothing shown, and letting go of a
 * destroyed owner.
 */
#include "gui/tooltips/Tooltip.h"
#include "graphics/elements/2DGraphics.h"
#include "gui/lightwidgets/LightWidgetAdapter.h"
#include "gui/osx/AutoreleasePool.h"
#include "gui/widgets/WidgetAdapter.h"
#include "gui/windows/Window.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Orvik::GUI
{
namespace
{

using namespace Testing;
using Cocoa::Testing::CWindowDriver;
using Widgets::CTooltip;

// Graphics that draw nothing and are hit only left of the given column: the rest is transparent.
class CHitLeftOf : public Graphics::C2DGraphicsBase
{
public:
    // Only the column matters: with column 20, a point at x 19 is hit and one at x 20 is not; with
    // column 0 nothing is hit.
    explicit CHitLeftOf(int column) : m_column(column) {}
    void Draw(Graphics::IDrawSurface&, const Graphics::ISimple2DRegion*) override {}
    bool HitTest(const Core::C2DPoint& point) override { return point.x < m_column; }
    bool HasTransparency() override { return true; }

private:
    int m_column;
};

// A light widget whose whole hit area comes from CHitLeftOf. ConnectGraphics in the constructor is
// paired with DisconnectGraphics in the destructor, and GetGraphics returns a member, so the
// pointer lives exactly as long as the widget.
class CPartlyTransparent : public CLightWidget
{
public:
    explicit CPartlyTransparent(int column) : m_graphics(column) { ConnectGraphics(); }
    ~CPartlyTransparent() override { DisconnectGraphics(); }
    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }

private:
    CHitLeftOf m_graphics;
};

// A window that only makes its native window under the given parent, with no content of its own.
class CPlainWindow : public CWindow
{
public:
    bool CreateNative(id parent) override { return CreateNativeWindow(parent); }
};

// Tooltips over widgets of a 200 x 100 window.
class TooltipTest : public CWindowTest
{
protected:
    // The tooltip text the window shows with the mouse at the content pixel, or "(none)".
    std::string TextAt(int column, int row)
    {
        // The std::string result is built before the pool is destroyed, so the text from the
        // lookup is copied while it is still alive.
        CAutoreleasePool pool;
        id text = NSWindowToolTipAt(m_window, CWindowDriver(m_window).BasePoint(column, row));
        return text ? OSX::kUTF8String(text) : "(none)";
    }
};

TEST_F(TooltipTest, AWidgetsTooltipShowsTheCurrentTextOverTheWidgetAndFollowsItsSize)
{
    CRecordingWidget widget;
    widget.SetPosition(Core::C2DPoint(10, 10));
    widget.SetSize(Core::C2DSize(100, 50));
    CTooltip tooltip;
    // A tag of -1 marks a tooltip that is not attached; a failed Create leaves it so.
    EXPECT_EQ(tooltip.GetTag(), -1);
    EXPECT_FALSE(tooltip.Create(widget)) << "no native view: nothing to attach to";
    EXPECT_EQ(tooltip.GetTag(), -1);

    ASSERT_TRUE(widget.CreateInNativeView(m_content));
    tooltip.SetText("Rate");
    ASSERT_TRUE(tooltip.Create(widget));
    // The widget at (10, 10) sized 100 x 50 covers columns 10 to 109 and rows 10 to 59, so (109,
    // 59) is its last pixel and (5, 5) and (150, 15) fall outside.
    EXPECT_EQ(TextAt(15, 15), "Rate");
    EXPECT_EQ(TextAt(109, 59), "Rate");
    EXPECT_EQ(TextAt(5, 5), "(none)");
    EXPECT_EQ(TextAt(150, 15), "(none)");

    tooltip.SetText("Depth");
    EXPECT_EQ(TextAt(15, 15), "Depth") << "asked anew each time";

    // At 180 wide the widget covers columns 10 to 189, which now takes in column 150.
    widget.SetSize(Core::C2DSize(180, 50));
    EXPECT_EQ(TextAt(150, 15), "Depth") << "the rectangle follows the widget's size";

    // Attached elsewhere: the first widget shows nothing any more.
    CRecordingWidget other;
    other.SetPosition(Core::C2DPoint(10, 70));
    other.SetSize(Core::C2DSize(50, 20));
    ASSERT_TRUE(other.CreateInNativeView(m_content));
    // Creating the same tooltip on a second widget moves it there instead of adding a second area.
    ASSERT_TRUE(tooltip.Create(other));
    EXPECT_EQ(TextAt(15, 15), "(none)");
    EXPECT_EQ(TextAt(15, 75), "Depth");
}

TEST_F(TooltipTest, ALightWidgetsTooltipShowsOnlyWhereItsHitTestSucceeds)
{
    // The root hits nothing, so only the child can show the tip. The child at (50, 20) is hit for
    // local columns below 20, that is window columns 50 to 69: 55 is hit, 80 is transparent, 45
    // lies outside.
    auto* root = new CPartlyTransparent(0);
    root->SetSize(Core::C2DSize(200, 100));
    auto* child = new CPartlyTransparent(20);
    child->SetPosition(Core::C2DPoint(50, 20));
    child->SetSize(Core::C2DSize(40, 30));
    root->AddChild(child, true);

    // The light widgets outlive the tooltip.
    CLightWidgetAdapter adapter(root, true);
    CTooltip tooltip;
    tooltip.SetText("Mix");
    EXPECT_FALSE(tooltip.CreateInLightWidget(*child)) << "no host widget yet";

    ASSERT_TRUE(adapter.CreateInNativeView(m_content));
    ASSERT_TRUE(tooltip.CreateInLightWidget(*child));
    EXPECT_EQ(TextAt(55, 25), "Mix");
    EXPECT_EQ(TextAt(80, 25), "(none)") << "a transparent area of the light widget";
    EXPECT_EQ(TextAt(45, 25), "(none)") << "outside the light widget";

    // At 60 high the child covers rows 20 to 79, so row 70 is local row 50 and inside.
    child->SetSize(Core::C2DSize(40, 60));
    EXPECT_EQ(TextAt(55, 70), "Mix");
}

TEST_F(TooltipTest, AWindowsTooltipNeedsItsNativeWindow)
{
    CPlainWindow window;
    window.SetSize(Core::C2DSize(200, 122));
    CTooltip tooltip;
    tooltip.SetText("Settings");
    EXPECT_FALSE(tooltip.CreateInWindow(window));
    EXPECT_EQ(tooltip.GetTag(), -1);

    ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    CRecordingWidget content;
    content.SetSize(Core::C2DSize(200, 100));
    ASSERT_TRUE(content.CreateInWindow(window));
    ASSERT_TRUE(tooltip.CreateInWindow(window));
    CAutoreleasePool pool;
    // A window tooltip is looked up on the native window itself, at a point in window coordinates
    // rather than through TextAt.
    id text = NSWindowToolTipAt(window.GetNativeHandle(), NSMakePoint(10, 10));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(OSX::kUTF8String(text), "Settings");
}

TEST_F(TooltipTest, SkinSettingsAreKeptWithoutEffectAndADeadOwnerIsLetGo)
{
    auto widget = std::make_unique<CRecordingWidget>();
    widget->SetSize(Core::C2DSize(50, 50));
    ASSERT_TRUE(widget->CreateInNativeView(m_content));
    // Passing true makes a balloon tooltip, as IsBalloon confirms.
    CTooltip tooltip(true);
    EXPECT_TRUE(tooltip.IsBalloon());
    tooltip.SetText("Wet");
    tooltip.SetBackgroundColor(Graphics::CRGBColor(255, 255, 0));
    tooltip.SetTextColor(Graphics::CRGBColor(255, 0, 0));
    tooltip.SetDelay(500);
    tooltip.SetShowTime(-1);
    tooltip.SetShowOnClick(true);
    // Both colour getters still report black after the setters.
    EXPECT_TRUE(tooltip.GetBackgroundColor().Equals(Graphics::CRGBColor(0, 0, 0)));
    EXPECT_TRUE(tooltip.GetTextColor().Equals(Graphics::CRGBColor(0, 0, 0)));
    ASSERT_TRUE(tooltip.Create(*widget));
    EXPECT_EQ(TextAt(5, 5), "Wet");

    // Destroying the owner removes the tooltip's area at once.
    widget.reset();
    EXPECT_EQ(TextAt(5, 5), "(none)");
    // The tooltip's own destruction then touches nothing of the widget (checked by the address sanitizer).
}

} // namespace
} // namespace Orvik::GUI
