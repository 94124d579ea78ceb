/*
 * Tests how foreign Cocoa views are adopted as toolkit widgets. GetOrCreateWidget gives each view
 * one adapter, swaps the view's run-time class for a generated subclass, and records the adapter
 * in a global adapter list. The view gets its class back from the adapter's Detach, from the
 * view's own dealloc, or from DetachAndDeleteAll. Further tests check that adapters report parents
 * and children in subview order, that a widget root can move between host views, and that the
 * widget events target forwards what it does not handle. Others check that offscreen painting
 * lands upright in the window and that hit tests consult the graphics only for transparent
 * widgets. Most tests run in the 200 x 100 window of CWindowTest.
 */
#include "gui/widgets/WidgetAdapter.h"
#include "graphics/elements/2DGraphics.h"
#include "graphics/fonts/Font.h"
#include "graphics/fonts/FontDescription.h"
#include "graphics/surfaces/DrawSurface.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/osx/SystemServices.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace Orvik::GUI
{
namespace
{

using namespace Testing;
using Entries = std::vector<std::string>;

// A typed message for the hitTest: selector, sent straight to a view to learn which view Cocoa
// picks for a point; the checks expect either the view itself or nullptr.
constinit const TMessage<id(NSPoint)> kHitTestMessage("hitTest:");

using WidgetAdapterTest = CWindowTest;

TEST_F(WidgetAdapterTest, AForeignViewIsReclassedAndGivenBack)
{
    id view = AddTo(m_content, NewView(NSMakeRect(0, 0, 40, 40)));
    // The adapter list is global and outlives each test, so counts are checked against this
    // starting value rather than against zero.
    size_t adapters = GetWidgetAdapterList().GetCount();
    IWidget* widget = GetOrCreateWidget(view);
    ASSERT_NE(widget, nullptr);
    // A second call for the same view returns the adapter already made instead of adopting the
    // view again; the count check below confirms only one entry was added.
    EXPECT_EQ(GetOrCreateWidget(view), widget);
    EXPECT_EQ(GetWidgetObject(view), widget);
    EXPECT_EQ(GetWidgetAdapterList().GetCount(), adapters + 1);
    std::string name = Cocoa::object_getClassName(view);
    // The generated subclass is named from the library image prefix plus the original class name,
    // and its superclass stays NSView, so the view's own NSView behaviour is still reached.
    EXPECT_EQ(name, std::string(GetImagePrefix()) + "GUIWidgetAdapter_NSView");
    EXPECT_EQ(Cocoa::class_getSuperclass(Cocoa::object_getClass(view)), NSViewClass());
    // The view keeps its own behaviour: NSView answers hitTest: for a point inside it.
    EXPECT_EQ(kHitTestMessage(view, NSMakePoint(5, 5)), view);
    EXPECT_TRUE(widget->IsTransparent());

    // A toolkit widget's view gives that widget, without an adapter.
    CRecordingWidget own;
    // A view made by a toolkit widget maps back to that widget directly; neither it nor a nullptr
    // view adds an entry to the adapter list.
    ASSERT_TRUE(own.CreateInNativeView(m_content));
    EXPECT_EQ(GetOrCreateWidget(own.GetNativeView()), &own);
    EXPECT_EQ(GetOrCreateWidget(nullptr), nullptr);
    EXPECT_EQ(GetWidgetAdapterList().GetCount(), adapters + 1);

    // Detach restores the NSView class and clears the view's link to the widget but leaves the
    // adapter in the list, so the test removes it from the list before deleting it and leaves no
    // dangling entry.
    auto* adapter = dynamic_cast<CWidgetAdapter*>(widget);
    ASSERT_NE(adapter, nullptr);
    adapter->Detach();
    EXPECT_EQ(Cocoa::object_getClass(view), NSViewClass());
    EXPECT_EQ(GetWidgetObject(view), nullptr);
    EXPECT_EQ(FindAdoptedWidget(view), nullptr);
    GetWidgetAdapterList().Remove(adapter);
    delete adapter;
    EXPECT_EQ(OSX::kSuperview(view), m_content) << "a given-back view stays where it is";
}

TEST_F(WidgetAdapterTest, TheDeallocOfAnAdoptedViewDeletesItsAdapter)
{
    id view = AddTo(m_content, NewView(NSMakeRect(0, 0, 40, 40)));
    size_t adapters = GetWidgetAdapterList().GetCount();
    IWidget* widget = GetOrCreateWidget(view);
    auto* adapter = dynamic_cast<CWidgetAdapter*>(widget);
    ASSERT_NE(adapter, nullptr);
    // nativeDestroyed listens through the IWidget interface and destroyed on the adapter itself;
    // both must fire exactly once when the view goes away.
    CCounter nativeDestroyed, destroyed;
    widget->GetNativeDestroyedEvent()->AddListener(&nativeDestroyed);
    adapter->GetDestroyedEvent()->AddListener(&destroyed);
    // When removal from the superview ends the view's life, the reclassed view's dealloc fires
    // both events and deletes its adapter, which also leaves the adapter list.
    OSX::kRemoveFromSuperview(view);
    EXPECT_EQ(nativeDestroyed.count, 1);
    EXPECT_EQ(destroyed.count, 1);
    EXPECT_EQ(FindAdoptedWidget(view), nullptr);
    EXPECT_EQ(GetWidgetAdapterList().GetCount(), adapters);
}

TEST_F(WidgetAdapterTest, UnloadingGivesEveryAdoptedViewBack)
{
    id first = AddTo(m_content, NewView(NSMakeRect(0, 0, 40, 40)));
    id second = AddTo(first, NewView(NSMakeRect(0, 0, 10, 10)));
    ASSERT_NE(GetOrCreateWidget(first), nullptr);
    ASSERT_NE(GetOrCreateWidget(second), nullptr);
    // DetachAndDeleteAll empties the whole list in one call, including a view nested inside
    // another adopted view; giving views back changes no view hierarchy.
    GetWidgetAdapterList().DetachAndDeleteAll();
    EXPECT_EQ(GetWidgetAdapterList().GetCount(), 0u);
    for (id view : {first, second})
    {
        EXPECT_EQ(Cocoa::object_getClass(view), NSViewClass());
        EXPECT_EQ(GetWidgetObject(view), nullptr);
    }
    EXPECT_EQ(OSX::kSuperview(second), first);
}

TEST_F(WidgetAdapterTest, ParentsAndChildrenOfForeignViewsAreAdapted)
{
    id parent = AddTo(m_content, NewView(NSMakeRect(0, 0, 100, 100)));
    CRecordingWidget child;
    child.SetSize(Core::C2DSize(10, 10));
    ASSERT_TRUE(child.CreateInNativeView(parent));
    // A toolkit widget created inside a foreign view gets, as its parent, an adapter made on
    // demand for that view.
    IWidget* parentWidget = child.GetParent();
    ASSERT_NE(parentWidget, nullptr);
    EXPECT_EQ(parentWidget->GetNativeView(), parent);

    id second = AddTo(parent, NewView(NSMakeRect(0, 0, 5, 5)));
    id third = AddTo(parent, NewView(NSMakeRect(0, 0, 5, 5)));
    // GetChildren returns a new iterator the caller owns, hence the unique_ptr. The iterator
    // reports done until First is called. Children come in subview order: the toolkit widget's
    // view first, as it was added first, then second and third, each wrapped in an adapter.
    std::unique_ptr<Containers::TIIterator<IWidget*>> children(parentWidget->GetChildren());
    EXPECT_TRUE(children->IsDone());
    children->First();
    EXPECT_EQ(children->GetCurrent(), &child);
    children->Next();
    EXPECT_EQ(children->GetCurrent()->GetNativeView(), second);
    children->Next();
    EXPECT_EQ(children->GetCurrent()->GetNativeView(), third);
    children->Next();
    EXPECT_TRUE(children->IsDone());
    // The concrete CWidgetIterator can also walk backwards with Last and Previous.
    auto* iterator = dynamic_cast<CWidgetIterator*>(children.get());
    iterator->Last();
    EXPECT_EQ(iterator->GetCurrent()->GetNativeView(), third);
    iterator->Previous();
    EXPECT_EQ(iterator->GetCurrent()->GetNativeView(), second);

    // A foreign container keeps its adopted children anchored to its top when it grows.
    parentWidget->SetSize(Core::C2DSize(100, 120));
    EXPECT_EQ(child.GetPosition().y, 0);

    // Adapters of the content view of a window answer (0, 0) and no parent.
    IWidget* content = GetOrCreateWidget(m_content);
    EXPECT_EQ(content->GetParent(), nullptr);
    EXPECT_EQ(content->GetPosition().y, 0);
}

TEST_F(WidgetAdapterTest, AnEditorRootLivesInsideTheHostViewAndMovesToANewOne)
{
    id host = AddTo(m_content, NewView(NSMakeRect(0, 0, 200, 100)));
    CIsolationWidget root;
    root.SetPosition(Core::C2DPoint(0, 0));
    // Show(false) before creation is stored and applied by CreateInNativeView, so the root is
    // created hidden.
    root.Show(false);
    ASSERT_TRUE(root.CreateInNativeView(host));
    EXPECT_FALSE(root.IsShown());
    CCustomWidget skin(false);
    skin.SetSize(Core::C2DSize(120, 80));
    // The skin is created as the root's child; the root then takes the skin's 120 x 80 size and is
    // brought to front and shown.
    ASSERT_TRUE(skin.Create(root));
    root.SetSize(skin.GetSize());
    root.BringToFront();
    root.Show(true);
    EXPECT_EQ(root.GetParent()->GetNativeView(), host);
    EXPECT_EQ(root.GetSize().width, 120);
    EXPECT_EQ(skin.GetParent(), &root);

    // Opened again: the root's view moves into the new host view and keeps its place.
    id newHost = AddTo(m_content, NewView(NSMakeRect(0, 0, 150, 90)));
    // The position in the window is read before reparenting and set back afterwards. The new host
    // also sits at (0, 0) in the content view, so the root keeps its place on screen and its local
    // y stays 0.
    Core::C2DPoint position = root.GetPositionInWindow();
    root.SetParent(*GetOrCreateWidget(newHost));
    root.SetPosition(position);
    EXPECT_EQ(OSX::kSuperview(root.GetNativeView()), newHost);
    EXPECT_EQ(root.GetPosition().y, 0);
    EXPECT_TRUE(skin.IsCreated());

    // Not a view: an adapter that holds nothing and acts as an uncreated widget.
    IWidget* none = GetOrCreateWidget(reinterpret_cast<id>(NSViewClass()));
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->IsCreated());
    EXPECT_EQ(none->GetParent(), nullptr);
}

TEST(WidgetEventsTargetTest, UnhandledNotificationsReachTheNextTarget)
{
    CRecordingWidget widget;
    // The native handler wraps the widget and is the next target. CSizeOnly overrides only OnSize,
    // so OnCreate falls through the CWidgetEventsTarget base to the handler, which accepts the
    // creation.
    CNativeWidgetEventsHandler native(&widget);
    struct CSizeOnly : CWidgetEventsTarget
    {
        using CWidgetEventsTarget::CWidgetEventsTarget;
        void OnSize(const ISizeEvent&) override { ++sizes; }
        int sizes = 0;
    } target(&native);
    // The events are built directly with an empty rectangle and a 1 x 1 size, so this test needs
    // no window and uses plain TEST.
    Private::COSXOpenEvent open(Core::C2DRectangle{});
    EXPECT_TRUE(target.OnCreate(open));
    Private::COSXSizeEvent size(Core::C2DSize(1, 1));
    target.OnSize(size);
    EXPECT_EQ(target.sizes, 1);
}

// Paints a white "T" on black, and a red bar along the top edge when asked to.
class CTestGraphics : public Graphics::C2DGraphicsBase
{
public:
    // The whole graphics size is filled black, then a 2-pixel red bar at y 0, then a white "T" at
    // (10, 5) in a 40-pixel font; the offscreen test reads these pixels back to tell top from
    // bottom.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) override
    {
        ++draws;
        Core::C2DSize size = GetSize();
        surface.SetFillColor(Graphics::CRGBColor(0, 0, 0));
        surface.FillRectangle(Core::C2DRectangle(Core::C2DPoint(0, 0), size));
        surface.SetFillColor(Graphics::CRGBColor(255, 0, 0));
        surface.FillRectangle(Core::C2DRectangle(Core::C2DPoint(0, 0), Core::C2DSize(size.width, 2)));
        Graphics::CFontDescription description;
        description.SetName("DejaVu Sans");
        description.SetHeight(40);
        Graphics::CFont font(description);
        surface.SelectFont(font);
        surface.SetColor(Graphics::CRGBColor(255, 255, 255));
        surface.DrawTextAt("T", Core::C2DPoint(10, 5));
    }
    // Counts each call and answers true only for x below 10, so the widget's left strip is hit and
    // the rest is see-through.
    bool HitTest(const Core::C2DPoint& point) override
    {
        ++hitTests;
        return point.x < 10;
    }
    bool HasTransparency() override { return transparent; }

    int draws = 0;
    int hitTests = 0;
    // Lets a test make the graphics report transparency while the widget's opacity stays 1.
    bool transparent = false;
};

TEST_F(WidgetAdapterTest, AnOffscreenPaintIsUprightAndWrittenAsPNG)
{
    CTestGraphics graphics;
    CRecordingWidget widget;
    widget.graphics = &graphics;
    widget.SetOffscreenMode(IWidget::kOffscreenBitmap);
    widget.SetPosition(Core::C2DPoint(10, 10));
    widget.SetSize(Core::C2DSize(60, 60));
    EXPECT_EQ(graphics.GetSize().width, 60) << "a size set before creation reaches the graphics";
    ASSERT_TRUE(widget.CreateInNativeView(m_content));
    // After creation only the view becomes 60 x 70; the graphics keep 60 x 60 and the offscreen
    // bitmap is made again at 70 high.
    widget.SetSize(Core::C2DSize(60, 70));
    EXPECT_EQ(graphics.GetSize().height, 60) << "after creation only the view is resized";

    std::string path = (std::filesystem::temp_directory_path() / "orvik-native-widget-paint.png").string();
    // Writing the window as a PNG makes it paint, which is why the draw count and the bitmap are
    // checked only afterwards.
    ASSERT_TRUE(Cocoa::Testing::WriteWindowPNG(m_window, path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
    EXPECT_GE(graphics.draws, 1);
    ASSERT_NE(widget.GetOffscreenBitmap(), nullptr);
    EXPECT_EQ(widget.GetOffscreenBitmap()->GetSize().height, 70) << "made again at the new size";

    // Upright: the red bar is at the widget's top edge, and the T's bar is above its stem.
    EXPECT_EQ(Cocoa::Testing::WindowPixel(m_window, 30, 10) & 0xFFFFFF, 0xFF0000u);
    // The widget covers window rows 10 to 69, so row 66 lies below the letter, where only the
    // black fill shows; the mask keeps the colour bits only.
    EXPECT_EQ(Cocoa::Testing::WindowPixel(m_window, 30, 66) & 0xFFFFFF, 0u);
    int top = -1, bottom = -1;
    std::vector<int> inkPerRow;
    // The graphics keep the size they had at creation: 60 x 60.
    for (int row = 12; row < 70; ++row)
    {
        int ink = 0;
        for (int column = 10; column < 70; ++column)
        {
            // Ink is the blue channel above 128: the red bar has no blue and the black fill none,
            // so only the white letter counts.
            if ((Cocoa::Testing::WindowPixel(m_window, column, row) & 0xFF) > 128)
            {
                ++ink;
            }
        }
        inkPerRow.push_back(ink);
        if (ink > 0)
        {
            // top is set only at the first inked row and bottom at every one. Both are indexes
            // into inkPerRow, so index 0 stands for window row 12.
            top = top < 0 ? static_cast<int>(inkPerRow.size()) - 1 : top;
            bottom = static_cast<int>(inkPerRow.size()) - 1;
        }
    }
    ASSERT_GT(bottom, top + 10) << "the letter was drawn";
    // The row just below top crosses the T's bar and the row just above bottom crosses only its
    // stem. A flipped paint would put the wide rows at the bottom and fail this check.
    EXPECT_GT(inkPerRow[top + 1], 2 * inkPerRow[bottom - 1]) << "the bar of the T is at the top";

    // An empty widget has no offscreen bitmap and draws nothing into it.
    widget.SetSize(Core::C2DSize(0, 10));
    // A widget of width 0 drops its offscreen bitmap.
    EXPECT_EQ(widget.GetOffscreenBitmap(), nullptr);
    widget.SetOffscreenMode(IWidget::kOffscreenCard);
}

TEST_F(WidgetAdapterTest, HitTestsAskTheGraphicsOnlyWhenTransparent)
{
    CTestGraphics graphics;
    CRecordingWidget widget;
    widget.graphics = &graphics;
    widget.SetSize(Core::C2DSize(40, 40));
    ASSERT_TRUE(widget.CreateInNativeView(m_content));
    id view = widget.GetNativeView();
    // Points of the content view (Cocoa coordinates): column 20 and 5 of the widget, row 10.
    NSPoint right = NSMakePoint(20, 100 - 1 - 10);
    NSPoint left = NSMakePoint(5, 100 - 1 - 10);

    EXPECT_EQ(kHitTestMessage(view, right), view);
    // An opaque widget is hit anywhere inside its view without asking the graphics.
    EXPECT_EQ(graphics.hitTests, 0);
    widget.SetOpacity(0.5f);
    EXPECT_TRUE(widget.IsTransparent());
    // At opacity 0.5 the graphics decide: column 20 misses and column 5 hits, one HitTest call
    // each.
    EXPECT_EQ(kHitTestMessage(view, right), nullptr);
    EXPECT_EQ(kHitTestMessage(view, left), view);
    EXPECT_EQ(graphics.hitTests, 2);
    widget.SetOpacity(1.0f);
    // Opacity is back to 1 but the graphics report transparency, so the widget stays transparent
    // and the graphics still decide.
    graphics.transparent = true;
    EXPECT_TRUE(widget.IsTransparent());
    EXPECT_EQ(kHitTestMessage(view, right), nullptr);

    widget.SetMouseSensitive(false);
    // A widget that is not mouse-sensitive is never hit, even where the graphics would accept, yet
    // its view still accepts the first mouse click.
    EXPECT_EQ(kHitTestMessage(view, left), nullptr);
    EXPECT_EQ(kAcceptsFirstMouse(view, nullptr), YES);
}

TEST(SystemServicesWiringTest, CursorsColoursAndAlertsReachThePlatform)
{
    Cocoa::NSApplicationLoad();
    // Cursor 0 is the same object NSCursor returns for arrowCursor; the test releases its
    // reference at the end.
    id arrow = CreateNativeSystemCursor(0);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow, Cocoa::objc_msgSend<id>(ClassObject(Cocoa::NSCursorClass()),
                                             Cocoa::sel_registerName("arrowCursor")));
    SetNativeCursor(arrow);
    EXPECT_EQ(GetNativeCurrentCursor(), arrow);
    OSX::kRelease(arrow);

    EXPECT_EQ(GetSystemColor(0), 0u) << "text: black";
    EXPECT_NE(GetSystemColor(1), 0u) << "text background: white";
    // Colours 1 and 2 give the same value.
    EXPECT_EQ(GetSystemColor(1), GetSystemColor(2));

    // Reset clears the recorded alerts so exactly one is counted. The caption argument becomes the
    // alert's message and the text its informative text.
    Cocoa::Script::Reset();
    ShowWarningMessage(nullptr, "Preset damaged", "Warning");
    ASSERT_EQ(Cocoa::Script::AlertsShown().size(), 1u);
    EXPECT_EQ(Cocoa::Script::AlertsShown()[0].message, "Warning");
    EXPECT_EQ(Cocoa::Script::AlertsShown()[0].informative, "Preset damaged");
    Cocoa::Script::Reset();
}

} // namespace
} // namespace Orvik::GUI
