/*
 * Tests CLightWidgetAdapter, which hosts a tree of light widgets inside a native view of a real
 * window. A window driver sends mouse events to that window, and the test reads pixels back from
 * it. The fixture builds a blue 200 x 100 root with a red and a green child. The tests check that
 * mouse events reach the widget under the pointer in that widget's own coordinates, that a drag
 * stays with the widget where it began, and that redraw requests cover only the changed rectangle.
 * They also check that size, enabled state, mouse sensitivity and cursor pass between the adapter
 * and its root, and that a root it does not own is detached when the adapter goes.
 */
#include "gui/lightwidgets/LightWidgetAdapter.h"

#include "graphics/elements/2DGraphics.h"
#include "graphics/surfaces/DrawSurface.h"
#include "gui/Cursor.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/SystemServices.h"
#include "gui/widgets/CustomWidget.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/gui/GeometryShorthands.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{

using namespace Testing;
using Cocoa::Testing::CWindowDriver;
using Cocoa::Testing::WindowPixel;
using Log = std::vector<std::string>;

std::string Text(const Core::C2DRectangle& r)
{
    // Each value is truncated to int, so logs compare as plain strings; a rectangle at 100,10 of
    // 40 x 30 becomes "100,10 40x30".
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

// One opaque colour over the whole size.
class CFill : public Graphics::C2DGraphicsBase
{
public:
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) override
    {
        surface.SetFillColor(colour);
        surface.FillRectangle(Core::C2DRectangle(P(0, 0), GetSize()));
    }
    bool HitTest(const Core::C2DPoint& p) override
    {
        // The range is half-open, so a 40-wide box covers local x 0 to 39. The click tests rely on
        // this edge.
        return p.x >= 0 && p.y >= 0 && p.x < GetSize().width && p.y < GetSize().height;
    }
    bool HasTransparency() override { return false; }

    Graphics::CRGBColor colour{0, 0, 255};
};

// The mouse calls that reach the widget's own control, with the position it saw.
class CMouseLog : public CMouseTarget
{
public:
    // Each entry records the position as the widget received it, so the logs show which coordinate
    // space the adapter used.
    void OnLeftButtonDown(const IMouseEvent& e) override { Add("down", e); }
    void OnLeftButtonUp(const IMouseEvent& e) override { Add("up", e); }
    void OnLeftClick(const IMouseEvent& e) override { Add("click", e); }
    void OnMouseEnter(const IMouseEvent& e) override { Add("enter", e); }
    void OnMouseDrag(const IMouseEvent& e) override { Add("drag", e); }
    // A leave event has no position, so only its name is logged.
    void OnMouseLeave(const IEvent&) override { log.push_back("leave"); }
    void Add(const char* name, const IMouseEvent& e)
    {
        log.push_back(std::string(name) + " " + std::to_string(static_cast<int>(e.GetPosition().x)) + "," +
                      std::to_string(static_cast<int>(e.GetPosition().y)));
    }
    Log log;
};

class CBox : public CLightWidget
{
public:
    CBox(Core::C2DPoint position, Core::C2DSize size, Graphics::CRGBColor colour)
    {
        fill.colour = colour;
        fill.SetSize(size);
        SetPosition(position);
        ConnectGraphics();
    }
    ~CBox() override { DisconnectGraphics(); }
    Graphics::I2DGraphics* GetGraphics() override { return &fill; }
    IMouseTarget* GetMouseTarget() override { return &mouse; }

    CFill fill;
    CMouseLog mouse;
};

// Records the rectangles the tree asks the host to redraw.
class CRecordingAdapter : public CLightWidgetAdapter
{
public:
    using CLightWidgetAdapter::CLightWidgetAdapter;
    // Records the rectangle first, then passes it on so the host still redraws.
    void InvalidateRect(const Core::C2DRectangle& rectangle) override
    {
        invalidated.push_back(Text(rectangle));
        CLightWidgetAdapter::InvalidateRect(rectangle);
    }
    Log invalidated;
};

// A blue root filling the 200 x 100 window with a red and a green child, hosted by a created adapter.
class LightWidgetAdapterTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        root = new CBox(P(0, 0), S(200, 100), Graphics::CRGBColor(0, 0, 255));
        red = new CBox(P(10, 10), S(40, 30), Graphics::CRGBColor(255, 0, 0));
        green = new CBox(P(100, 10), S(40, 30), Graphics::CRGBColor(0, 255, 0));
        root->AddChild(red, true);
        root->AddChild(green, true);
        // The true flag hands the root to the adapter; the life test below passes false for a root
        // the adapter does not own. The children were added as owned by the root.
        adapter = std::make_unique<CRecordingAdapter>(root, true);
        ASSERT_TRUE(adapter->CreateInNativeView(m_content));
    }
    void TearDown() override
    {
        // The adapter is released while the window that holds its view still exists.
        adapter.reset();
        CWindowTest::TearDown();
    }

    CBox* root = nullptr;
    CBox* red = nullptr;
    CBox* green = nullptr;
    std::unique_ptr<CRecordingAdapter> adapter;
};

TEST_F(LightWidgetAdapterTest, ClicksGoToTheWidgetUnderThePointerAndDragsStayWithIt)
{
    CWindowDriver driver(m_window);
    driver.Click(21, 15);
    // The press is the first pointer event: the widget is entered first, as a move there would have done.
    EXPECT_EQ(red->mouse.log, (Log{"enter 11,5", "down 11,5", "up 11,5", "click 11,5"}));
    EXPECT_TRUE(green->mouse.log.empty());
    EXPECT_EQ(adapter->GetInputManager().GetCapture(), nullptr);

    // A child's first column is its own; the column before it is the parent's.
    red->mouse.log.clear();
    driver.Click(10, 15);
    driver.Click(9, 15);
    // Window x 10 is red's first column and arrives as local 0. Window x 9 belongs to the root, so
    // red gets a leave there.
    EXPECT_EQ(red->mouse.log, (Log{"down 0,5", "up 0,5", "click 0,5", "leave"}));
    // The root is at the origin, so its local coordinates equal the window coordinates.
    EXPECT_EQ(root->mouse.log, (Log{"enter 9,15", "down 9,15", "up 9,15", "click 9,15"}));

    // Pressed on green, released far outside it: green alone hears the drag, its leave and the click.
    red->mouse.log.clear();
    green->mouse.log.clear();
    driver.MouseDown(110, 20);
    driver.MouseDrag(112, 20);
    driver.MouseDrag(20, 80);
    driver.MouseUp(20, 80);
    // The press at 110,20 reaches green at 100,10 as 10,10. After that, green keeps every event,
    // even at 20,80, which it sees as -80,70. It gets a leave once the pointer is outside, and the
    // release still counts as a click.
    EXPECT_EQ(green->mouse.log, (Log{"enter 10,10", "down 10,10", "drag 12,10", "drag -80,70", "leave",
                                     "up -80,70", "click -80,70"}));
    // After a release outside green, green no longer counts the mouse as over it.
    EXPECT_FALSE(green->IsMouseOver());
    EXPECT_TRUE(red->mouse.log.empty());
}

TEST_F(LightWidgetAdapterTest, TheViewShowsTheTreeAndAValueChangeRedrawsItsRectangle)
{
    // The pixel values match the fixture's colours: blue root, red child, green child. The point
    // 139,39 is green's last pixel, and 140,40 is just past it on the root.
    EXPECT_EQ(WindowPixel(m_window, 5, 5), 0xFF0000FFu);
    EXPECT_EQ(WindowPixel(m_window, 20, 20), 0xFFFF0000u);
    EXPECT_EQ(WindowPixel(m_window, 139, 39), 0xFF00FF00u);
    EXPECT_EQ(WindowPixel(m_window, 140, 40), 0xFF0000FFu);

    adapter->invalidated.clear();
    green->fill.colour = Graphics::CRGBColor(255, 255, 0);
    green->Invalidate();
    // Invalidating green asks the host to redraw only green's rectangle, in host coordinates.
    EXPECT_EQ(adapter->invalidated, (Log{"100,10 40x30"}));
    EXPECT_EQ(WindowPixel(m_window, 120, 20), 0xFFFFFF00u);
    // Red is outside the redrawn rectangle and keeps its colour.
    EXPECT_EQ(WindowPixel(m_window, 20, 20), 0xFFFF0000u);
}

TEST_F(LightWidgetAdapterTest, SizeAndEnabledStateFollowEachOther)
{
    // A size set on the adapter reaches the root's graphics. Below, a size set on the root's
    // graphics reaches the adapter and its native view's frame.
    adapter->SetSize(S(150, 60));
    EXPECT_EQ(root->fill.GetSize().width, 150);
    EXPECT_EQ(root->fill.GetSize().height, 60);
    root->fill.SetSize(S(120, 50));
    EXPECT_EQ(adapter->GetSize().width, 120);
    EXPECT_EQ(OSX::kFrame(adapter->GetNativeView()).size.height, 50);

    // The enabled state is passed both ways, from root to adapter and from adapter to root.
    root->Enable(false);
    EXPECT_FALSE(adapter->IsEnabled());
    adapter->Enable(true);
    EXPECT_TRUE(root->IsEnabled());
}

TEST_F(LightWidgetAdapterTest, TheViewIsHitWhereALightWidgetTakesTheMouse)
{
    root->SetMouseSensitive(false);
    // With the root insensitive, 5,5 holds nothing that takes the mouse, while 20,20 hits red.
    EXPECT_FALSE(adapter->HitTestContent(P(5, 5))) << "only the insensitive root is there";
    EXPECT_TRUE(adapter->HitTestContent(P(20, 20)));
    green->Show(false);
    // Once green is hidden, 110,20 falls through to the insensitive root and misses.
    EXPECT_FALSE(adapter->HitTestContent(P(110, 20)));

    root->SetMouseSensitive(true);
    adapter->SetMouseSensitive(false);
    // Making the adapter insensitive also makes the root insensitive, so even red's point misses.
    EXPECT_FALSE(root->IsMouseSensitive());
    EXPECT_FALSE(adapter->HitTestContent(P(20, 20)));
}

TEST_F(LightWidgetAdapterTest, TheCursorIsTheHoveredWidgetsAndSettingItSetsTheRoots)
{
    CCursor cursor(CreateNativeSystemCursor(0));
    red->SetCursor(&cursor);
    EXPECT_EQ(adapter->GetCursor(), nullptr) << "nothing under the pointer yet";
    CWindowDriver driver(m_window);
    driver.MouseMove(20, 20);
    // Once the pointer is over red, the adapter reports red's cursor.
    EXPECT_EQ(adapter->GetCursor(), red->GetCursor());
    EXPECT_NE(adapter->GetCursor(), nullptr);

    adapter->SetCursor(&cursor);
    // Setting the adapter's cursor sets it on the root.
    EXPECT_NE(root->GetCursor(), nullptr);
}

TEST_F(LightWidgetAdapterTest, ANativeWidgetInALightWidgetSitsAtItsPlaceInTheHost)
{
    CCustomWidget native;
    native.SetPosition(P(5, 5));
    native.SetSize(S(10, 10));
    ASSERT_TRUE(native.CreateInLightWidget(*green));
    EXPECT_EQ(OSX::kSuperview(native.GetNativeView()), adapter->GetNativeView());
    // The native widget is created in the adapter's view, so its position is green's 100,10 plus
    // its own 5,5.
    EXPECT_EQ(native.GetPosition().x, 105);
    EXPECT_EQ(native.GetPosition().y, 15);

    // Without a host there is nothing to create in, and the position is left alone.
    CBox loose(P(30, 30), S(10, 10), Graphics::CRGBColor(0, 0, 0));
    CCustomWidget orphan;
    orphan.SetPosition(P(1, 2));
    // The loose box has no host, so creation fails and the requested position is not translated.
    EXPECT_FALSE(orphan.CreateInLightWidget(loose));
    EXPECT_EQ(orphan.GetPosition().x, 1);
    EXPECT_FALSE(orphan.IsCreated());
}

TEST(LightWidgetAdapterLifeTest, ARootNotOwnedOutlivesItsHostDetached)
{
    CBox root(P(0, 0), S(20, 20), Graphics::CRGBColor(0, 0, 0));
    {
        // The false flag means the adapter does not own the root; the adapter attaches itself as
        // the root's host.
        CLightWidgetAdapter adapter(&root, false);
        EXPECT_EQ(root.GetHostWidget(), &adapter);
        EXPECT_EQ(adapter.GetSize().width, 20);
    }
    // When the adapter goes, it clears the root's host and input manager, so a later Invalidate
    // has nothing to reach.
    EXPECT_EQ(root.GetHostWidget(), nullptr);
    EXPECT_EQ(root.GetInputManager(), nullptr);
    root.Invalidate(); // no host left to reach
}

} // namespace
} // namespace Orvik::GUI
