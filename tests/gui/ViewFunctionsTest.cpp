/*
 * Tests the conversion between toolkit coordinates (integers, rows counted down from the top) and
 * Cocoa's (doubles, y counted up from the bottom), and the view and window helpers built on it.
 * CReference::Height(h) mirrors y against a reference height, whereas CReference::None only
 * changes the number types. Table cases and seeded random round trips check the conversions; the
 * view tests then check positions in flipped and unflipped parents, re-parenting, resizing, window
 * geometry, stacking and focus. A separate test checks that null and non-view objects get zero,
 * null or false answers.
 */
#include "gui/osx/OSXCoordinates.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/osx/ObjCClasses.h"
#include "tests/gui/CocoaFixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace Orvik::GUI
{
namespace
{

using namespace Testing;
using OSX::CReference;

// Message for -displayIfNeeded, used to clear pending needsDisplay flags before checking whether a
// move sets them again.
inline constinit const TMessage<void()> kDisplayIfNeeded("displayIfNeeded");

TEST(CoordinatesTest, RowsCountFromTheTopOfTheReference)
{
    struct Case
    {
        double height;
        double cocoaY;
        int y;
    };
    // Row = max(height - 1, 0) - cocoaY, truncated toward zero: height 100 and Cocoa 99.5 give
    // -0.5, so row 0; Cocoa 100.5 gives -1.5, so row -1. Height 0 or 0.5 counts as a single row at
    // 0.
    const Case fromCocoa[] = {
        {100, 0, 99}, {100, 99.5, 0}, {100, 100.5, -1}, {100, 99, 0},
        {0, 0, 0},    {0, 5, -5},     {1, 0, 0},        {0.5, 0, 0},
    };
    for (const Case& c : fromCocoa)
    {
        EXPECT_EQ(OSX::PointFromCocoa(NSMakePoint(7.9, c.cocoaY), CReference::Height(c.height)).y, c.y)
            << c.height << " " << c.cocoaY;
        EXPECT_EQ(OSX::PointFromCocoa(NSMakePoint(7.9, c.cocoaY), CReference::Height(c.height)).x, 7);
    }
    // A view 0 pixels high: rows 0 and 5 go to Cocoa 0 and -5.
    EXPECT_EQ(OSX::PointToCocoa(Core::C2DPoint(0, 0), CReference::Height(0)).y, 0);
    EXPECT_EQ(OSX::PointToCocoa(Core::C2DPoint(0, 5), CReference::Height(0)).y, -5);
    // Without a reference only the number types change; sizes are rounded.
    Core::C2DRectangle plain = OSX::RectFromCocoa(NSMakeRect(1.7, -2.7, 10.4, 10.5), CReference::None());
    EXPECT_EQ(plain.x, 1);
    EXPECT_EQ(plain.y, -2);
    EXPECT_EQ(plain.width, 10);
    EXPECT_EQ(plain.height, 11);
}

TEST(CoordinatesTest, PointsAndRectanglesRoundTripOverRandomReferences)
{
    // Fixed seeds keep the random cases the same on every run; every fifth trial uses no
    // reference.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> coordinate(-500, 500);
    std::uniform_int_distribution<int> extent(0, 300);
    for (int trial = 0; trial < 2000; ++trial)
    {
        CReference reference = trial % 5 == 0 ? CReference::None() : CReference::Height(extent(random));
        Core::C2DRectangle r(Core::C2DPoint(coordinate(random), coordinate(random)),
                             Core::C2DSize(extent(random), extent(random)));
        Core::C2DRectangle back = OSX::RectFromCocoa(OSX::RectToCocoa(r, reference), reference);
        ASSERT_EQ(back.x, r.x);
        ASSERT_EQ(back.y, r.y);
        ASSERT_EQ(back.width, r.width);
        ASSERT_EQ(back.height, r.height);
        Core::C2DPoint p(r.x, r.y);
        Core::C2DPoint pBack = OSX::PointFromCocoa(OSX::PointToCocoa(p, reference), reference);
        ASSERT_EQ(pBack.x, p.x);
        ASSERT_EQ(pBack.y, p.y);
        if (reference.converts)
        {
            // The rectangle's bottom row lands on the Cocoa origin.
            NSRect cocoa = OSX::RectToCocoa(r, reference);
            // For example, reference height 100, y 10 and height 20 give 99 - 10 - 19 = 70.
            ASSERT_EQ(cocoa.origin.y, std::max(reference.height - 1, 0.0) - r.y - std::max(r.height - 1, 0));
        }
    }
}

TEST(ViewFunctionsTest, PositionsAndSizesHoldInFlippedAndUnflippedParents)
{
    NSApplicationLoad();
    std::mt19937 random(42);
    std::uniform_int_distribution<int> coordinate(-60, 360);
    std::uniform_int_distribution<int> extent(0, 200);
    for (int trial = 0; trial < 400; ++trial)
    {
        bool flipped = trial % 2 == 1;
        int parentHeight = extent(random);
        id parent =
            NewView(NSMakeRect(0, 0, 300, parentHeight), flipped ? GetFlippedClass(NSViewClass()) : nullptr);
        id child = AddTo(parent, NewView(NSMakeRect(3, 4, 5, 6)));
        Core::C2DPoint position(coordinate(random), coordinate(random));
        Core::C2DSize size(extent(random), extent(random));
        // The size is set first, so the origin checked below is computed from the final height.
        SetViewSize(child, size);
        SetViewPosition(child, position);
        Core::C2DPoint readPosition = GetViewPosition(child);
        Core::C2DSize readSize = GetViewSize(child);
        ASSERT_EQ(readPosition.x, position.x) << trial;
        ASSERT_EQ(readPosition.y, position.y) << trial;
        ASSERT_EQ(readSize.width, size.width) << trial;
        ASSERT_EQ(readSize.height, size.height) << trial;
        NSRect frame = OSX::kFrame(child);
        double expectedY =
            flipped ? position.y : std::max(parentHeight - 1, 0) - position.y - std::max(size.height - 1, 0);
        ASSERT_EQ(frame.origin.y, expectedY) << trial;
        Core::C2DRectangle rect = GetViewRect(child);
        // GetViewRect is in the view's own coordinates, so its x is 0.
        ASSERT_EQ(rect.x, 0);
        ASSERT_EQ(rect.width, size.width);
        OSX::kRelease(parent);
    }
}

TEST(ViewFunctionsTest, PlacesAViewAtTheTopOfAnUnflippedParent)
{
    id parent = NewView(NSMakeRect(0, 0, 200, 300));
    id child = AddTo(parent, NewView(NSMakeRect(0, 0, 30, 20)));
    SetViewPosition(child, Core::C2DPoint(10, 0));
    EXPECT_EQ(OSX::kFrame(child).origin.x, 10);
    // 300 - 1 - 0 - (20 - 1) = 280, which puts the child's top row at the parent's top.
    EXPECT_EQ(OSX::kFrame(child).origin.y, 280);
    OSX::kRelease(parent);
}

TEST(ViewFunctionsTest, AForeignContainerKeepsItsSubviewsAnchoredToTheTop)
{
    id container = NewView(NSMakeRect(0, 0, 100, 100));
    id subview = AddTo(container, NewView(NSMakeRect(5, 50, 10, 10)));
    SetViewSize(container, Core::C2DSize(100, 120));
    EXPECT_EQ(OSX::kFrame(container).size.height, 120);
    // Growing an unflipped container from 100 to 120 moves the subview's origin from 50 to 70, so
    // its gap to the top stays 100 - 50 - 10 = 40.
    EXPECT_EQ(OSX::kFrame(subview).origin.y, 70);
    // A flipped container does not need it.
    id flipped = NewView(NSMakeRect(0, 0, 100, 100), GetFlippedClass(NSViewClass()));
    id inFlipped = AddTo(flipped, NewView(NSMakeRect(5, 50, 10, 10)));
    SetViewSize(flipped, Core::C2DSize(100, 120));
    EXPECT_EQ(OSX::kFrame(inFlipped).origin.y, 50);
    OSX::kRelease(flipped);
    OSX::kRelease(container);
}

TEST(ViewFunctionsTest, MovesMarkForDisplayOnlyWhenSomethingMoves)
{
    id window = NewWindow(200, 150);
    id content = OSX::kContentView(window);
    id view = AddTo(content, NewView(NSMakeRect(10, 20, 30, 40)));
    kDisplayIfNeeded(window);
    ASSERT_FALSE(kNeedsDisplay(view));
    MoveViewBy(view, Core::C2DPoint(0, 0));
    EXPECT_FALSE(kNeedsDisplay(view));
    // A move of (0, 0) leaves the view unmarked; (3, 4) marks it, adding 3 to the Cocoa x and
    // taking 4 from the Cocoa y in the unflipped content view.
    MoveViewBy(view, Core::C2DPoint(3, 4));
    EXPECT_TRUE(kNeedsDisplay(view));
    EXPECT_EQ(OSX::kFrame(view).origin.x, 13);
    EXPECT_EQ(OSX::kFrame(view).origin.y, 16);

    // Re-parenting into the current superview changes nothing.
    kDisplayIfNeeded(window);
    NSRect before = OSX::kFrame(view);
    SetParentView(view, content);
    EXPECT_TRUE(NSEqualRects(before, OSX::kFrame(view)));
    EXPECT_FALSE(kNeedsDisplay(view));

    // Into another parent of another height: the toolkit position is kept.
    id other = AddTo(content, NewView(NSMakeRect(0, 0, 120, 90)));
    Core::C2DPoint position = GetViewPosition(view);
    // The view keeps its toolkit position in a parent of a different height, so its Cocoa origin
    // is recomputed.
    SetParentView(view, other);
    EXPECT_EQ(OSX::kSuperview(view), other);
    EXPECT_EQ(GetViewPosition(view).x, position.x);
    EXPECT_EQ(GetViewPosition(view).y, position.y);
    EXPECT_EQ(GetParentView(view), other);
    // The content view has no parent view, and its position reads as row 0.
    EXPECT_EQ(GetParentView(content), nullptr);
    EXPECT_EQ(GetViewPosition(content).y, 0);

    // No new parent leaves the view removed (and alive while we hold it).
    OSX::kRetain(view);
    SetParentView(view, nullptr);
    EXPECT_EQ(OSX::kSuperview(view), nullptr);
    OSX::kRelease(view);
    OSX::kClose(window);
    OSX::kRelease(window);
}

TEST(ViewFunctionsTest, AContentViewResizesItsWindowKeepingTheTopEdge)
{
    id window = NewWindow(200, 200);
    NSRect frame = OSX::kFrame(window);
    SetWindowSize(window, Core::C2DSize(200, 150 + 22));
    NSRect smaller = OSX::kFrame(window);
    // The frame gets 50 shorter and its origin rises by 50, so the top edge stays in place.
    EXPECT_EQ(smaller.origin.y, frame.origin.y + 50);
    EXPECT_EQ(NSMaxY(smaller), NSMaxY(frame));

    // Resizing a window's content view resizes the window itself, again keeping the top edge.
    SetViewSize(OSX::kContentView(window), Core::C2DSize(120, 100));
    Core::C2DSize content = GetWindowContentSize(window);
    EXPECT_EQ(content.width, 120);
    EXPECT_EQ(content.height, 100);
    EXPECT_EQ(NSMaxY(OSX::kFrame(window)), NSMaxY(frame));
    OSX::kClose(window);
    OSX::kRelease(window);
}

TEST(WindowFunctionsTest, ScreenPositionsAndTitles)
{
    id window = NewWindow(160, 120);
    SetWindowPosition(window, Core::C2DPoint(40, 30));
    // Window positions are in toolkit screen coordinates, so the corner set at (40, 30) reads back
    // as (40, 30), and after a move by (5, 6) as (45, 36).
    Core::C2DPoint corner = WindowToScreen(window, Core::C2DPoint(0, 0));
    EXPECT_EQ(corner.x, 40);
    EXPECT_EQ(corner.y, 30);
    Core::C2DPoint back = ScreenToWindow(window, Core::C2DPoint(45, 37));
    EXPECT_EQ(WindowToScreen(window, back).x, 45);
    EXPECT_EQ(WindowToScreen(window, back).y, 37);
    MoveWindowBy(window, Core::C2DPoint(5, 6));
    corner = WindowToScreen(window, Core::C2DPoint(0, 0));
    EXPECT_EQ(corner.x, 45);
    EXPECT_EQ(corner.y, 36);

    id content = OSX::kContentView(window);
    Core::C2DPoint onScreen = ViewToScreen(content, Core::C2DPoint(7, 9));
    Core::C2DPoint inView = ScreenToView(content, onScreen);
    EXPECT_EQ(inView.x, 7);
    EXPECT_EQ(inView.y, 9);

    // The content rectangle keeps Cocoa's bottom-up screen position; only its size is the toolkit's.
    NSRect contentFrame = OSX::kContentRectForFrameRect(window, OSX::kFrame(window));
    Core::C2DRectangle contentRect = GetWindowContentRect(window);
    EXPECT_EQ(contentRect.x, static_cast<int>(contentFrame.origin.x));
    EXPECT_EQ(contentRect.y, static_cast<int>(contentFrame.origin.y));
    EXPECT_EQ(contentRect.width, 160);
    EXPECT_EQ(contentRect.height, 120);

    Core::CCharString title;
    SetWindowTitle(window, "Chorus");
    GetWindowTitle(window, title);
    EXPECT_STREQ(title.GetText(), "Chorus");
    // A null title clears the title to empty text.
    SetWindowTitle(window, nullptr);
    GetWindowTitle(window, title);
    EXPECT_STREQ(title.GetText(), "");

    EXPECT_TRUE(IsWindowFullyOpaque(window));
    SetWindowAlpha(window, 0.5f);
    EXPECT_FALSE(IsWindowFullyOpaque(window));
    // A new window stays hidden until it is shown.
    EXPECT_FALSE(IsWindowVisible(window));
    ShowWindowAndMakeKey(window);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(IsKeyWindow(window));
    ShowWindow(window, false);
    EXPECT_FALSE(IsWindowVisible(window));
    CloseWindow(window);
    OSX::kRelease(window);
}

TEST(ViewFunctionsTest, NullAndWronglyTypedObjectsGetNeutralAnswers)
{
    NSApplicationLoad();
    id object = OSX::kInit(OSX::kAlloc(ClassObject(NSObjectClass())));
    // Null and a plain NSObject, which is neither a view nor a window, must give zero, null or
    // false from each getter, and each setter must return without effect or crash.
    for (id target : {static_cast<id>(nullptr), object})
    {
        EXPECT_FALSE(HasFocus(target));
        EXPECT_EQ(GetViewWindow(target), nullptr);
        EXPECT_EQ(GetParentView(target), nullptr);
        EXPECT_FALSE(IsViewOpaque(target));
        EXPECT_FALSE(IsViewVisible(target));
        EXPECT_FALSE(HitTestView(target, Core::C2DPoint(0, 0)));
        EXPECT_EQ(GetViewPosition(target).x, 0);
        EXPECT_EQ(GetViewSize(target).width, 0);
        EXPECT_EQ(GetViewRect(target).height, 0);
        EXPECT_EQ(ViewToScreen(target, Core::C2DPoint(1, 1)).x, 0);
        EXPECT_EQ(GetWidgetObject(target), nullptr);
        EXPECT_EQ(GetWindowObject(target), nullptr);
        EXPECT_FALSE(IsKeyWindow(target));
        EXPECT_FALSE(IsWindowFullyOpaque(target));
        EXPECT_EQ(GetWindowSize(target).height, 0);
        EXPECT_EQ(WindowToScreen(target, Core::C2DPoint(1, 1)).y, 0);
        SetViewSize(target, Core::C2DSize(1, 1));
        SetViewPosition(target, Core::C2DPoint(1, 1));
        SetParentView(target, target);
        MoveViewBy(target, Core::C2DPoint(1, 1));
        InvalidateViewRect(target, Core::C2DRectangle());
        ShowView(target, false);
        EnableView(target, false);
        PlaceViewAbove(target, target);
        BringViewToFront(target);
        SetViewFocus(target);
        SetWindowSize(target, Core::C2DSize(1, 1));
        SetWindowPosition(target, Core::C2DPoint(1, 1));
        CloseWindow(target);
        ShowWindowOnTop(target);
    }
    OSX::kRelease(object);
}

TEST(ViewFunctionsTest, StackingVisibilityAndFocus)
{
    id window = NewWindow(200, 150);
    id content = OSX::kContentView(window);
    id first = AddTo(content, NewView(NSMakeRect(0, 0, 50, 50)));
    id second = AddTo(content, NewView(NSMakeRect(0, 0, 50, 50)));
    id subviews = OSX::kSubviews(content);
    // A later index is drawn in front: the second view added starts frontmost.
    ASSERT_EQ(OSX::kObjectAtIndex(subviews, 1), second);
    BringViewToFront(first);
    EXPECT_EQ(OSX::kObjectAtIndex(OSX::kSubviews(content), 1), first);
    // PlaceViewAbove puts second back in front of first.
    PlaceViewAbove(second, first);
    EXPECT_EQ(OSX::kObjectAtIndex(OSX::kSubviews(content), 1), second);

    EXPECT_TRUE(IsViewVisible(first));
    // A view inside a hidden ancestor counts as not visible.
    ShowView(content, false);
    EXPECT_FALSE(IsViewVisible(first));
    ShowView(content, true);
    EXPECT_TRUE(HitTestView(first, Core::C2DPoint(10, 10)));
    EXPECT_EQ(GetViewWindow(first), window);
    OSX::kClose(window);
    OSX::kRelease(window);
}

} // namespace
} // namespace Orvik::GUI
