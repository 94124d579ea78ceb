/*
 * Tests CLightWidget on its own and inside small trees: which repaint rectangles reach a fake
 * host, how children are owned, ordered and re-hosted, how focus, capture and state follow mouse
 * calls, and how the widget draws with opacity and buffering. R builds rectangles and Texts turns
 * results into strings. CColourGraphics stands in for a widget's graphics and counts its draws.
 * CTestLightWidget wraps it and records mouse calls. CTestInputManager keeps focus and capture the
 * way a host would. HostedTree builds a two-child tree and empties the host's log before each test
 * starts, so only the test's own repaints are checked.
 */
#include "gui/lightwidgets/LightWidget.h"

#include "graphics/bitmaps/Bitmap.h"
#include "graphics/bitmaps/PixelAccess.h"
#include "graphics/surfaces/DrawSurface.h"
#include "tests/gui/FakeWidget.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{

using Testing::CCounter;
using Testing::CFakeWidget;

// Takes a position and a size, not two corners: R(2, 3, 5, 5) covers x 2 to 6 and y 3 to 7.
Core::C2DRectangle R(int x, int y, int w, int h)
{
    return Core::C2DRectangle(Core::C2DPoint(x, y), Core::C2DSize(w, h));
}

// Formats each rectangle as "x,y wxh", so a failed comparison prints a readable list; the order of
// the rectangles is part of each check.
std::vector<std::string> Texts(const std::vector<Core::C2DRectangle>& rectangles)
{
    std::vector<std::string> texts;
    for (const Core::C2DRectangle& r : rectangles)
        texts.push_back(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) +
                        "x" + std::to_string(r.height));
    return texts;
}

// A plain rectangle of one colour, opaque unless told otherwise, hit everywhere inside.
class CColourGraphics : public Graphics::C2DGraphicsBase
{
public:
    // The counter lets drawing tests tell a fresh render from a buffered copy; the whole element
    // is filled and the region is ignored.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) override
    {
        ++draws;
        surface.SetFillColor(colour);
        surface.FillRectangle(R(0, 0, GetSize().width, GetSize().height));
    }
    // Bounds are half-open: with width 20, x = 19 hits and x = 20 misses; clearing hits makes the
    // element miss everywhere.
    bool HitTest(const Core::C2DPoint& p) override
    {
        return hits && p.x >= 0 && p.y >= 0 && p.x < GetSize().width && p.y < GetSize().height;
    }
    // Invalidation decides from this flag, together with the widget's opacity, whether a sibling
    // on top hides what lies below it.
    bool HasTransparency() override { return transparent; }
    // Changes the transparency as a real element does: with a repaint of the whole element.
    void SetTransparent(bool value)
    {
        transparent = value;
        // The redraw is the only sign of the change; the reordering test needs it so that b hides
        // a again once it turns opaque.
        FireRedraw();
    }

    // Red by default; the buffered-drawing test reads this colour back at a pixel no child covers.
    Graphics::CRGBColor colour{255, 0, 0};
    bool transparent = false;
    // Turned off to make a widget's own hit test fail while its children still hit.
    bool hits = true;
    int draws = 0;
};

// Records the calls that reach the widget's own mouse control.
class CWidgetMouseRecorder : public CMouseTarget
{
public:
    void OnLeftButtonDown(const IMouseEvent&) override { log.push_back("down"); }
    void OnLeftButtonUp(const IMouseEvent&) override { log.push_back("up"); }
    void OnMouseWheel(const IMouseWheelEvent&) override { log.push_back("wheel"); }
    std::vector<std::string> log;
};

// The graphics are sized and connected in the constructor and disconnected in the destructor, so
// every instance is ready as soon as it is built.
class CTestLightWidget : public CLightWidget
{
public:
    CTestLightWidget(Core::C2DPoint position, Core::C2DSize size, int* destroyed = nullptr)
        : destroyed(destroyed)
    {
        graphics.SetSize(size);
        SetPosition(position);
        ConnectGraphics();
    }
    ~CTestLightWidget() override
    {
        DisconnectGraphics();
        // Optional counter, so a test can see which owned children a parent deleted.
        if (destroyed != nullptr)
            ++*destroyed;
    }
    Graphics::I2DGraphics* GetGraphics() override { return &graphics; }
    IMouseTarget* GetMouseTarget() override { return &mouse; }

    CColourGraphics graphics;
    CWidgetMouseRecorder mouse;
    int* destroyed;
};

// An event that is never looked into.
class CBareEvent : public virtual IMouseEvent, public virtual IMouseWheelEvent
{
public:
    // Aborts, so any code path that looks into the native event stops the run at once.
    INativeEvent& GetNativeEvent() const override { std::abort(); }
    Core::C2DPoint GetPosition() const override { return position; }
    bool IsModifierDown(int) const override { return false; }
    bool IsButtonDown(int) const override { return false; }
    bool IsAnyButtonDown() const override { return false; }
    int GetDelta() const override { return 1; }
    Core::C2DPoint position;
};

// Focus and capture as a host keeps them, telling the widgets through their keyboard targets.
class CTestInputManager : public IInputManager
{
public:
    // Setting the current focus again notifies nobody. The new focus is stored before either
    // widget is told, the old one hears OnKillFocus before the new one hears OnSetFocus, and the
    // previous focus is returned.
    ILightWidget* SetFocus(ILightWidget* widget) override
    {
        ILightWidget* previous = focus;
        if (previous == widget)
            return previous;
        focus = widget;
        CBareEvent event;
        if (previous != nullptr)
            previous->GetLightKeyboardTarget()->OnKillFocus(event);
        if (widget != nullptr)
            widget->GetLightKeyboardTarget()->OnSetFocus(event);
        return previous;
    }
    ILightWidget* GetFocus() override { return focus; }
    // Capture only swaps the pointer and tells no widget.
    ILightWidget* SetCapture(ILightWidget* widget) override
    {
        ILightWidget* previous = capture;
        capture = widget;
        return previous;
    }
    ILightWidget* GetCapture() override { return capture; }
    bool IsCaptured(ILightWidget* widget) override { return widget == capture; }
    // Clears whichever slot holds the widget; the tests expect both slots to be empty once a
    // widget leaves its tree.
    void Forget(ILightWidget* widget) override
    {
        if (focus == widget)
            focus = nullptr;
        if (capture == widget)
            capture = nullptr;
    }
    ILightWidget* focus = nullptr;
    ILightWidget* capture = nullptr;
};

// A root of 100 x 100 at (7, 7) in a shown host, with two children.
struct HostedTree
{
    // The root is hosted first, so the children join a tree that already has a host. Clearing the
    // log drops the repaints caused by building the tree.
    HostedTree()
    {
        root.SetHostWidget(&host, &manager);
        root.AddChild(&a, false);
        root.AddChild(&b, false);
        host.invalidated.clear();
    }
    // Members are destroyed in reverse order, so b and a go before root; letting them go here
    // keeps root from holding dead children.
    ~HostedTree() { root.RemoveAllChildren(); }
    CFakeWidget host{{100, 100}, 0};
    CTestInputManager manager;
    // The root lies at (7, 7) in the host, yet rectangles reach the host in root coordinates, so
    // a's (2, 3) becomes 12,13 and not 19,20.
    CTestLightWidget root{{7, 7}, {100, 100}};
    CTestLightWidget a{{10, 10}, {20, 20}};
    CTestLightWidget b{{50, 10}, {20, 20}};
};

TEST(LightWidgetInvalidationTest, RectanglesReachingTheHost)
{
    HostedTree t;
    // A value change inside a child: its own area, moved into the root, which passes it on unmoved.
    t.a.InvalidateRect(R(2, 3, 5, 5));
    t.b.Invalidate();
    // A zero-width rectangle reaches nobody, which is why only two entries are expected.
    t.root.InvalidateRect(R(0, 0, 0, 9));
    EXPECT_EQ(Texts(t.host.invalidated), (std::vector<std::string>{"12,13 5x5", "50,10 20x20"}));

    // A hide repaints the area while still visible; a move repaints the old and the new place.
    t.host.invalidated.clear();
    t.a.Show(false);
    // Once a is hidden, its own invalidation adds nothing; only the hide produced 10,10 20x20.
    t.a.InvalidateRect(R(0, 0, 5, 5));
    // A relative move of (5, 0) repaints the old place 50,10 and the new place 55,10.
    t.b.Move(Core::C2DPoint(5, 0));
    // A zero move and setting the same position add nothing.
    t.b.Move(Core::C2DPoint(0, 0));
    t.b.SetPosition(t.b.GetPosition());
    EXPECT_EQ(Texts(t.host.invalidated),
              (std::vector<std::string>{"10,10 20x20", "50,10 20x20", "55,10 20x20"}));

    // Clipped by the parent.
    t.host.invalidated.clear();
    // The log is cleared after the move, so only the plain invalidation is checked: b spans 90 to
    // 109, and the 100 x 100 root cuts it to 10x10.
    t.b.SetPosition(Core::C2DPoint(90, 90));
    t.host.invalidated.clear();
    t.b.Invalidate();
    EXPECT_EQ(Texts(t.host.invalidated), (std::vector<std::string>{"90,90 10x10"}));
}

TEST(LightWidgetInvalidationTest, OpaqueSiblingsAboveHideWhatTheyCover)
{
    HostedTree t;
    int events = 0;
    struct Counter : Core::ICommand
    {
        int* count;
        void Execute() override { ++*count; }
    } counter;
    counter.count = &events;

    // b moves exactly over a: a's invalidation reaches nobody outside a.
    t.b.SetPosition(t.a.GetPosition());
    t.host.invalidated.clear();
    // The counter shows that the root's invalidated event does not fire either when nothing is
    // left to repaint.
    t.root.GetInvalidatedEvent()->AddListener(&counter);
    t.a.Invalidate();
    EXPECT_TRUE(t.host.invalidated.empty());
    EXPECT_EQ(events, 0);

    // A translucent sibling hides nothing.
    t.b.SetOpacity(0.5f);
    t.host.invalidated.clear();
    t.a.Invalidate();
    EXPECT_EQ(Texts(t.host.invalidated), (std::vector<std::string>{"10,10 20x20"}));
    t.b.SetOpacity(1.0f);
    // The flag is set directly, without a redraw, and a's rectangle still reaches the host once.
    t.b.graphics.transparent = true;
    t.host.invalidated.clear();
    t.a.Invalidate();
    EXPECT_EQ(t.host.invalidated.size(), 1u);
    t.b.graphics.transparent = false;

    // Covering the left half over the full height cuts that half; a corner cuts nothing.
    t.b.SetSize(Core::C2DSize(10, 20));
    t.host.invalidated.clear();
    t.a.Invalidate();
    // A 10 x 10 corner leaves an L-shaped rest that no single rectangle fits, so a's full area is
    // sent.
    t.b.SetSize(Core::C2DSize(10, 10));
    t.host.invalidated.clear();
    t.a.Invalidate();
    EXPECT_EQ(Texts(t.host.invalidated), (std::vector<std::string>{"10,10 20x20"}));
    t.root.GetInvalidatedEvent()->RemoveListener(&counter);
}

TEST(LightWidgetInvalidationTest, HalfCoverCutsTheCoveredHalf)
{
    HostedTree t;
    // b covers x 10 to 19 over a's full height, so only x 20 to 29 is left: 20,10 10x20.
    t.b.SetPosition(t.a.GetPosition());
    t.b.SetSize(Core::C2DSize(10, 20));
    t.host.invalidated.clear();
    t.a.Invalidate();
    EXPECT_EQ(Texts(t.host.invalidated), (std::vector<std::string>{"20,10 10x20"}));
}

TEST(LightWidgetInvalidationTest, DetachedOrHiddenWidgetsInvalidateNothing)
{
    // A widget with no host fires no invalidated event.
    CTestLightWidget alone({0, 0}, {10, 10});
    int events = 0;
    struct Counter : Core::ICommand
    {
        int* count;
        void Execute() override { ++*count; }
    } counter;
    counter.count = &events;
    alone.GetInvalidatedEvent()->AddListener(&counter);
    alone.Invalidate();
    EXPECT_EQ(events, 0);

    CFakeWidget host({10, 10}, 0);
    alone.SetHostWidget(&host, nullptr);
    // Hosted, but with the host not shown: still no event.
    host.visible = false;
    alone.Invalidate();
    EXPECT_EQ(events, 0);
    host.visible = true;
    alone.Invalidate();
    EXPECT_EQ(events, 1);
    alone.GetInvalidatedEvent()->RemoveListener(&counter);
}

// The second AddChild only marks a as owned; the true result of the RemoveChild that follows goes
// with that flag.
TEST(LightWidgetTreeTest, ChildrenOwnershipAndOrder)
{
    HostedTree t;
    // Adding again changes only the flag, without invalidating or moving.
    t.root.AddChild(&t.a, true);
    EXPECT_TRUE(t.host.invalidated.empty());
    EXPECT_TRUE(t.root.RemoveChild(&t.a));
    EXPECT_EQ(t.a.GetParent(), nullptr);
    EXPECT_FALSE(t.root.RemoveChild(&t.a));
    t.root.AddChild(&t.a, false);

    // A widget added to another parent leaves the first.
    CTestLightWidget other({0, 0}, {50, 50});
    other.AddChild(&t.b, false);
    EXPECT_EQ(t.b.GetParent(), &other);
    // GetChildren hands out a new iterator that the caller owns, hence the unique_ptr.
    std::unique_ptr<Containers::TI2WaysIterator<ILightWidget>> children(t.root.GetChildren());
    children->First();
    EXPECT_EQ(&children->GetCurrentRef(), &t.a);
    children->Next();
    EXPECT_TRUE(children->IsDone());
    other.RemoveChild(&t.b);
    t.root.AddChild(&t.b, false);

    // Bring to front moves to the back of the list, keeping the owned flag.
    t.a.BringToFront();
    children.reset(t.root.GetChildren());
    children->Last();
    EXPECT_EQ(&children->GetCurrentRef(), &t.a);
    // a is still a child here, added not owned and brought to front, and RemoveChild reports
    // false.
    EXPECT_FALSE(t.root.RemoveChild(&t.a));
    t.root.BringToFront();
    t.root.AddChild(&t.a, false);

    // 17 is the root's 7 plus a's own 10.
    EXPECT_EQ(t.a.GetPositionInHost().x, 17);
    EXPECT_EQ(t.a.GetHostWidget(), &t.host);
}

TEST(LightWidgetTreeTest, ReleasedChildrenAreDeletedOrLetGo)
{
    int destroyed = 0;
    auto* parent = new CTestLightWidget({0, 0}, {50, 50});
    auto* owned = new CTestLightWidget({0, 0}, {5, 5}, &destroyed);
    // kept uses the same counter but is destroyed only at the end of the scope, after the checks,
    // so only the owned child counts here.
    CTestLightWidget kept({0, 0}, {5, 5}, &destroyed);
    parent->AddChild(owned, true);
    parent->AddChild(&kept, false);
    // Deleting the parent deletes the owned child and only unlinks the child it did not own.
    delete parent;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(kept.GetParent(), nullptr);
}

TEST(LightWidgetTreeTest, VisibleRectIsClippedByAncestors)
{
    CTestLightWidget parent({10, 10}, {15, 15});
    CTestLightWidget child({5, 5}, {20, 20});
    parent.AddChild(&child, false);
    // The child starts at 10 + 5 = 15 and would end at 35, but the parent ends at 25, leaving 10 x
    // 10.
    const Core::C2DRectangle visible = GetLightWidgetVisibleRect(child);
    EXPECT_EQ(Texts({visible}), (std::vector<std::string>{"15,15 10x10"}));
    parent.RemoveChild(&child);
}

TEST(LightWidgetStateTest, MouseFocusAndEnabledState)
{
    HostedTree t;
    CBareEvent event;
    IMouseTarget* mouse = t.a.GetLightMouseTarget();
    auto state = [&] { return t.a.GetState()->GetValue(); };

    // The press alone, with no enter before it, gives a the focus, and the state reads kMouseOver;
    // once the mouse leaves, kFocus shows.
    mouse->OnLeftButtonDown(event);
    EXPECT_EQ(t.a.mouse.log, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(t.a.HasFocus());
    EXPECT_EQ(state(), IWidgetBase::kMouseOver);
    mouse->OnMouseLeave(event);
    EXPECT_EQ(state(), IWidgetBase::kFocus);

    t.a.Enable(false);
    // Disabled wins over mouse-over; enabling again brings back kMouseOver, so the enter was still
    // recorded.
    mouse->OnMouseEnter(event);
    EXPECT_EQ(state(), IWidgetBase::kDisabled);
    t.a.Enable(true);
    EXPECT_EQ(state(), IWidgetBase::kMouseOver);

    // Focus moves to b; auto focus set while over gives the focus back at once.
    t.b.SetFocus(true);
    EXPECT_FALSE(t.a.HasFocus());
    // a is still under the mouse, so turning auto focus on takes the focus back at once.
    t.a.SetAutoFocus(true);
    EXPECT_TRUE(t.a.HasFocus());
    t.a.SetFocus(false);
    EXPECT_EQ(t.manager.focus, nullptr);

    // A widget leaving its tree is no longer the focus or the capture.
    t.a.SetFocus(true);
    // Capture is set straight in the manager, so the removal alone has to clear it.
    t.manager.capture = &t.a;
    t.root.RemoveChild(&t.a);
    EXPECT_EQ(t.manager.focus, nullptr);
    EXPECT_EQ(t.manager.capture, nullptr);
}

TEST(LightWidgetStateTest, HitTestOfTheWidgetAndOfItsSubtree)
{
    HostedTree t;
    t.root.graphics.hits = false;
    // The root's own hit test uses only its graphics; the recursive one also finds a, which covers
    // (15, 15).
    EXPECT_FALSE(t.root.HitTest(Core::C2DPoint(15, 15)));
    EXPECT_TRUE(t.root.GetRecursiveGraphics()->HitTest(Core::C2DPoint(15, 15)));
    t.a.Show(false);
    t.a.Enable(false);
    // Even hidden and disabled, a still counts in the recursive hit test; (45, 45) lies in neither
    // child, and the root misses.
    EXPECT_TRUE(t.root.GetRecursiveGraphics()->HitTest(Core::C2DPoint(15, 15)));
    EXPECT_FALSE(t.root.GetRecursiveGraphics()->HitTest(Core::C2DPoint(45, 45)));
}

TEST(LightWidgetDrawingTest, HalfOpacityBlendsOverTheBackground)
{
    CTestLightWidget widget({0, 0}, {4, 4});
    // Red at half opacity over blue 200: red comes to about 255 / 2 = 128, and blue to 200 / 2 =
    // 100.
    widget.SetOpacity(0.5f);
    Graphics::CDIBBitmap target(Core::C2DSize(4, 4), 32);
    std::unique_ptr<Graphics::IDrawSurface> surface(target.CreateDrawSurface());
    ASSERT_NE(surface, nullptr);
    surface->SetFillColor(Graphics::CRGBColor(0, 0, 200));
    surface->FillRectangle(R(0, 0, 4, 4));
    widget.GetRecursiveGraphics()->Draw(*surface, nullptr);
    surface.reset();

    std::unique_ptr<Graphics::IRGBPixelAccess> access(target.CreatePixelAccess());
    const Graphics::CRGBColor pixel = access->GetPixel(Core::C2DPoint(1, 1));
    EXPECT_NEAR(pixel.r, 128, 1);
    EXPECT_NEAR(pixel.g, 0, 1);
    EXPECT_NEAR(pixel.b, 100, 1);
}

TEST(LightWidgetDrawingTest, OpaqueDrawsDirectlyBufferedRendersOnce)
{
    CTestLightWidget widget({0, 0}, {4, 4});
    CTestLightWidget child({1, 1}, {2, 2});
    child.graphics.colour = Graphics::CRGBColor(0, 255, 0);
    widget.AddChild(&child, false);
    Graphics::CDIBBitmap target(Core::C2DSize(4, 4), 32);
    std::unique_ptr<Graphics::IDrawSurface> surface(target.CreateDrawSurface());
    auto& recursive = widget.GetRecursiveGraphicsMember();

    // Unbuffered, the widget draws straight onto the surface and keeps no buffer.
    recursive.Draw(*surface, nullptr);
    EXPECT_FALSE(recursive.HasBuffer());
    EXPECT_EQ(widget.graphics.draws, 1);

    widget.SetBuffered(true);
    // The first buffered draw renders once more (draws 2); the second copies the buffer, so the
    // count stays at 2 for the widget and for the child.
    recursive.Draw(*surface, nullptr);
    recursive.Draw(*surface, nullptr);
    EXPECT_TRUE(recursive.HasBuffer());
    EXPECT_EQ(widget.graphics.draws, 2);
    EXPECT_EQ(child.graphics.draws, 2);

    CFakeWidget host({4, 4}, 0);
    // A host is needed because a detached widget invalidates nothing; the child's invalidation
    // then makes the next draw render the parent again.
    widget.SetHostWidget(&host, nullptr);
    child.Invalidate();
    recursive.Draw(*surface, nullptr);
    EXPECT_EQ(widget.graphics.draws, 3);
    surface.reset();
    std::unique_ptr<Graphics::IRGBPixelAccess> access(target.CreatePixelAccess());
    // The child covers (1, 1) to (2, 2) in green; (0, 0) shows the parent's red.
    EXPECT_TRUE(access->GetPixel(Core::C2DPoint(1, 1)).Equals(Graphics::CRGBColor(0, 255, 0)));
    EXPECT_TRUE(access->GetPixel(Core::C2DPoint(0, 0)).Equals(Graphics::CRGBColor(255, 0, 0)));

    widget.SetBuffered(false);
    EXPECT_FALSE(recursive.HasBuffer());
    widget.RemoveChild(&child);
}

// A chain of widgets, each the only child of the one before, owned by it.
std::vector<CTestLightWidget*> Chain(CTestLightWidget& top, int levels, Core::C2DPoint position,
                                     Core::C2DSize size)
{
    std::vector<CTestLightWidget*> chain;
    ILightWidget* parent = &top;
    for (int level = 0; level < levels; ++level)
    {
        auto* child = new CTestLightWidget(position, size);
        parent->AddChild(child, true);
        chain.push_back(child);
        parent = child;
    }
    return chain;
}

TEST(LightWidgetTreeTest, EveryLevelFindsTheHostOfItsCurrentTree)
{
    CFakeWidget host({100, 100}, 0);
    CFakeWidget otherHost({100, 100}, 0);
    CTestInputManager manager;
    CTestInputManager otherManager;
    CTestLightWidget root({0, 0}, {100, 100});
    CTestLightWidget otherRoot({0, 0}, {100, 100});
    otherRoot.SetHostWidget(&otherHost, &otherManager);

    // Built detached, then hosted at the top: the deepest level finds the host at once.
    CTestLightWidget branch({1, 1}, {50, 50});
    const std::vector<CTestLightWidget*> chain = Chain(branch, 4, {1, 1}, {50, 50});
    CTestLightWidget& leaf = *chain.back();
    EXPECT_EQ(leaf.GetHostWidget(), nullptr);
    root.AddChild(&branch, false);
    EXPECT_EQ(leaf.GetHostWidget(), nullptr);
    // Hosting the top of the tree reaches the leaf at once, four levels down, with both the host
    // and the manager.
    root.SetHostWidget(&host, &manager);
    EXPECT_EQ(leaf.GetHostWidget(), &host);
    EXPECT_EQ(leaf.GetInputManager(), &manager);
    leaf.Invalidate();
    // The leaf sits at 1 + 1 + 1 + 1 + 1 = 5 with size 50, and branch, at 1 to 50, is the tightest
    // ancestor, so 5 to 50 gives 46x46.
    EXPECT_EQ(Texts(host.invalidated), (std::vector<std::string>{"5,5 46x46"}));

    // Moved with its subtree into another tree: focus and repaints go there.
    otherRoot.AddChild(&branch, false);
    EXPECT_EQ(leaf.GetHostWidget(), &otherHost);
    leaf.SetFocus(true);
    EXPECT_EQ(otherManager.focus, &leaf);
    EXPECT_EQ(manager.focus, nullptr);
    host.invalidated.clear();
    otherHost.invalidated.clear();
    leaf.Invalidate();
    EXPECT_TRUE(host.invalidated.empty());
    EXPECT_EQ(otherHost.invalidated.size(), 1u);

    // A middle level made a root of its own host takes its subtree along.
    chain[1]->SetHostWidget(&host, &manager);
    EXPECT_EQ(leaf.GetHostWidget(), &host);
    EXPECT_EQ(chain[0]->GetHostWidget(), &otherHost);
    EXPECT_EQ(otherManager.focus, nullptr) << "the focus left with its tree";

    // Let go by a parent, or losing the host at the top: nothing is found below any more.
    chain[0]->AddChild(chain[1], true);
    otherRoot.RemoveAllChildren();
    EXPECT_EQ(branch.GetParent(), nullptr);
    EXPECT_EQ(leaf.GetHostWidget(), nullptr);
    EXPECT_EQ(leaf.GetInputManager(), nullptr);
    root.AddChild(&branch, false);
    EXPECT_EQ(leaf.GetHostWidget(), &host);
    // Taking the parent away from the hosted root drops the host for the whole tree.
    root.SetParent(nullptr, false);
    EXPECT_EQ(leaf.GetHostWidget(), nullptr);
    host.invalidated.clear();
    leaf.Invalidate();
    EXPECT_TRUE(host.invalidated.empty());
    root.RemoveAllChildren();
}

TEST(LightWidgetTreeTest, AHiddenAncestorStopsTheRepaintAboveIt)
{
    CFakeWidget host({100, 100}, 0);
    CTestLightWidget root({0, 0}, {100, 100});
    root.SetHostWidget(&host, nullptr);
    const std::vector<CTestLightWidget*> chain = Chain(root, 3, {1, 1}, {50, 50});
    CCounter leafEvents;
    CCounter rootEvents;
    chain[2]->GetInvalidatedEvent()->AddListener(&leafEvents);
    root.GetInvalidatedEvent()->AddListener(&rootEvents);
    host.invalidated.clear();

    // The hide's own repaints are counted first, so the check only covers what the leaf adds
    // afterwards.
    chain[1]->Show(false);
    const size_t hideRepaints = host.invalidated.size();
    const int rootEventsAfterHide = rootEvents.count;
    // The leaf itself is shown (only its own flag and the host count), so it hears its repaint; nothing
    // climbs past the hidden level.
    chain[2]->Invalidate();
    EXPECT_EQ(leafEvents.count, 1);
    EXPECT_EQ(host.invalidated.size(), hideRepaints);
    EXPECT_EQ(rootEvents.count, rootEventsAfterHide);

    chain[1]->Show(true);
    host.invalidated.clear();
    chain[2]->Invalidate();
    // The leaf at 3 is cut by chain[0], which spans 1 to 50, giving 3 to 50: 48x48.
    EXPECT_EQ(Texts(host.invalidated), (std::vector<std::string>{"3,3 48x48"}));

    // A host that is not shown stops everything, the leaf's own events included.
    host.visible = false;
    chain[2]->Invalidate();
    // Still 2: no event is added while the host is not shown.
    EXPECT_EQ(leafEvents.count, 2);
    chain[2]->GetInvalidatedEvent()->RemoveListener(&leafEvents);
    root.GetInvalidatedEvent()->RemoveListener(&rootEvents);
    root.RemoveAllChildren();
}

TEST(LightWidgetInvalidationTest, ReorderingChangesWhoIsHidden)
{
    HostedTree t;
    t.b.SetPosition(t.a.GetPosition());
    CTestLightWidget c({0, 0}, {5, 5});
    // c is the topmost child but lies away from a, so only b can hide a.
    t.root.AddChild(&c, false);
    t.host.invalidated.clear();
    t.a.Invalidate();
    EXPECT_TRUE(t.host.invalidated.empty()) << "b lies over a";

    t.a.BringToFront();
    t.host.invalidated.clear();
    t.a.Invalidate();
    t.b.Invalidate();
    // With a in front, b's invalidation is hidden and only a's reaches the host.
    EXPECT_EQ(Texts(t.host.invalidated), (std::vector<std::string>{"10,10 20x20"})) << "a lies over b";

    // Taken out and added again, b goes back on top; one removed from the middle leaves the rest in order.
    t.root.RemoveChild(&t.b);
    t.root.AddChild(&t.b, false);
    t.root.RemoveChild(&c);
    t.host.invalidated.clear();
    t.a.Invalidate();
    t.b.Invalidate();
    EXPECT_EQ(Texts(t.host.invalidated), (std::vector<std::string>{"10,10 20x20"})) << "b lies over a";
    std::unique_ptr<Containers::TI2WaysIterator<ILightWidget>> children(t.root.GetChildren());
    children->First();
    EXPECT_EQ(&children->GetCurrentRef(), &t.a);
    children->Next();
    EXPECT_EQ(&children->GetCurrentRef(), &t.b);
}

TEST(LightWidgetInvalidationTest, ASiblingThatStoppedHidingHidesAgainOnceItChanges)
{
    struct Case
    {
        const char* name;
        std::function<void(CTestLightWidget&)> stopHiding;
        std::function<void(CTestLightWidget&)> hideAgain;
    };
    const Case cases[] = {
        {"hidden, then shown", [](CTestLightWidget& w) { w.Show(false); },
         [](CTestLightWidget& w) { w.Show(true); }},
        {"translucent, then opaque", [](CTestLightWidget& w) { w.SetOpacity(0.5f); },
         [](CTestLightWidget& w) { w.SetOpacity(1.0f); }},
        {"transparent graphics, then opaque ones",
         [](CTestLightWidget& w) { w.graphics.SetTransparent(true); },
         [](CTestLightWidget& w) { w.graphics.SetTransparent(false); }},
    };
    for (const Case& c : cases)
    {
        // Each case builds its own tree, and the trace names the failing case.
        SCOPED_TRACE(c.name);
        HostedTree t;
        t.b.SetPosition(t.a.GetPosition());
        c.stopHiding(t.b);
        // Asked twice: once found not to hide a, b must keep not hiding it.
        for (int round = 0; round < 2; ++round)
        {
            t.host.invalidated.clear();
            t.a.Invalidate();
            EXPECT_EQ(Texts(t.host.invalidated), (std::vector<std::string>{"10,10 20x20"}));
        }
        c.hideAgain(t.b);
        t.host.invalidated.clear();
        t.a.Invalidate();
        EXPECT_TRUE(t.host.invalidated.empty()) << "b lies over a again";
    }
}

TEST(LightWidgetTreeTest, ADeepSubtreeIsRepaintedAndForgottenAsItGoes)
{
    HostedTree t;
    // Each level one pixel further in: the deepest widgets lie outside the root and repaint nothing.
    const std::vector<CTestLightWidget*> chain = Chain(t.a, 1000, {1, 1}, {20, 20});
    t.host.invalidated.clear();
    // chain[4] starts at 15, and a ends at 30, so 15x15; the last link lies past the root and
    // sends nothing.
    chain[4]->Invalidate();
    chain.back()->Invalidate();
    EXPECT_EQ(Texts(t.host.invalidated), (std::vector<std::string>{"15,15 15x15"}));

    // Focus sits deep in the chain and capture on its last link; removing the subtree must clear
    // both.
    chain[900]->SetFocus(true);
    t.manager.capture = chain.back();
    t.host.invalidated.clear();
    t.a.RemoveAllChildren();
    EXPECT_EQ(t.manager.focus, nullptr);
    EXPECT_EQ(t.manager.capture, nullptr);
    EXPECT_EQ(Texts(t.host.invalidated), (std::vector<std::string>{"11,11 20x20"}))
        << "the removed subtree's area, clipped by its parent";
}

TEST(LightWidgetTreeTest, ChildrenOfANotOwnedRootLoseTheHostThatDies)
{
    CTestLightWidget root({0, 0}, {20, 20});
    CTestLightWidget child({0, 0}, {10, 10});
    root.AddChild(&child, false);
    {
        CFakeWidget host({20, 20}, 0);
        CTestInputManager manager;
        root.SetHostWidget(&host, &manager);
        EXPECT_EQ(child.GetHostWidget(), &host);
        // The host and the manager die at the end of this scope, after the root has let go of
        // them.
        root.SetHostWidget(nullptr, nullptr);
    }
    EXPECT_EQ(child.GetHostWidget(), nullptr);
    EXPECT_EQ(child.GetInputManager(), nullptr);
    // Both calls run with no host and no manager, so neither may reach the dead objects.
    child.SetFocus(true);
    child.Invalidate();
    root.RemoveChild(&child);
}

} // namespace
} // namespace Orvik::GUI
