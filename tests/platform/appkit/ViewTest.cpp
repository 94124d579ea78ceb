/*
 * Tests views inside a real window: where their drawing lands in the window's pixels, how points
 * convert through flipped and unflipped ancestors, hit testing, dirty-rectangle display, marking
 * for display from other threads and from the main run loop, removal, frame-change notifications,
 * bounds scrolling, tooltips, alpha blending and lockFocus, and finally the shared cursors. Each
 * ViewTest gets a fresh 100 x 80 window from SetUp and adds its views to that window's content
 * view. The fixture classes from ViewFixtures.h record draws and input into static lists, so SetUp
 * clears them first. Pixel checks name a pixel by column and by row counted from the top, so base
 * y maps to row 79 - y.
 */
#include "ViewFixtures.h"

#include "platform/appkit/foundation/NSNotificationCenter.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/testing/MessageRecorder.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/graphics/ImageIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace AppKitFixtures;
using Cocoa::Testing::CWindowDriver;
using Cocoa::Testing::WindowPixel;

namespace
{

// Opaque red in the packed pixel words that WindowPixel returns; the blend checks below read red
// from bits 16 to 23 and green from bits 8 to 15.
constexpr uint32_t kRed = 0xFFFF0000;

constexpr TMessage<id(NSPoint)> kHitTest("hitTest:");
constexpr TMessage<void(BOOL)> kSetHidden("setHidden:");
constexpr TMessage<void(BOOL)> kSetNeedsDisplay("setNeedsDisplay:");
constexpr TMessage<void(NSRect)> kSetNeedsDisplayInRect("setNeedsDisplayInRect:");
constexpr TMessage<void()> kDisplayIfNeeded("displayIfNeeded");
constexpr TMessage<void(NSRect)> kSetFrame("setFrame:");
constexpr TMessage<void(NSPoint)> kSetBoundsOrigin("setBoundsOrigin:");
constexpr TMessage<void()> kRemoveFromSuperview("removeFromSuperview");
constexpr TMessage<void(id, NSInteger, id)> kAddSubviewPositioned("addSubview:positioned:relativeTo:");
constexpr TMessage<id()> kSubviews("subviews");
constexpr TMessage<BOOL()> kIsHiddenOrHasHiddenAncestor("isHiddenOrHasHiddenAncestor");
constexpr TMessage<void(BOOL)> kSetPostsFrameChanged("setPostsFrameChangedNotifications:");

class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loads AppKit before any view or window class is used.
        NSApplicationLoad();
        // The draw and input records are static and outlive a single test, so earlier tests'
        // entries are dropped here.
        Reset();
        m_window = NewWindow(100, 80);
        // Borrowed from the window, not retained; every test parents its views here.
        m_content = kContentView(m_window);
    }
    void TearDown() override
    {
        // NewWindow turned off releasedWhenClosed, so close leaves the window alive and this
        // Release drops the alloc reference.
        kClose(m_window);
        Release(m_window);
    }

    id m_window = nullptr;
    id m_content = nullptr;
};

TEST_F(ViewTest, RedCornerLandsAtTheBottomOfAnUnflippedViewAndTheTopOfAFlippedOne)
{
    // AddTo gives up the alloc reference, so the content view is the only owner of both views.
    id plain = AddTo(m_content, NewView(RedView(), NSMakeRect(10, 10, 40, 30)));
    id flipped = AddTo(m_content, NewView(FlippedRedView(), NSMakeRect(50, 10, 40, 30)));
    (void)plain;
    (void)flipped;

    // Unflipped: base x 10..19, y 10..14, which are rows 65..69 from the top of an 80-row content area.
    // Flipped: the view's top is base y 40, so y 35..39: rows 40..44, columns 50..59.
    struct Probe
    {
        int column;
        int row;
        bool red;
    };
    // Each red probe sits at a corner of a red block and each false probe one pixel outside it:
    // row 64 is just above the unflipped block, column 20 just right of it, row 70 just below; row
    // 45, column 60 and row 39 border the flipped block; (0, 0) is the window's top-left corner.
    for (Probe p : {Probe{10, 65, true}, Probe{19, 69, true}, Probe{10, 64, false}, Probe{20, 69, false},
                    Probe{10, 70, false}, Probe{50, 40, true}, Probe{59, 44, true}, Probe{50, 45, false},
                    Probe{60, 40, false}, Probe{50, 39, false}, Probe{0, 0, false}})
    {
        // Streams the coordinates so a failure names the pixel.
        EXPECT_EQ(WindowPixel(m_window, p.column, p.row) == kRed, p.red) << p.column << "," << p.row;
    }

    // The PNG holds the same pixels.
    std::filesystem::path path = std::filesystem::temp_directory_path() / "orvik-appkit-window.png";
    ASSERT_TRUE(Cocoa::Testing::WriteWindowPNG(m_window, path.string()));
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The file is deleted as soon as its bytes are read, so a failing assertion below leaves
    // nothing behind in the temp directory.
    std::filesystem::remove(path);
    CGImageRef image = CGImageCreateWithPNGData(bytes.data(), bytes.size());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(CGImageGetWidth(image), 100u);
    ASSERT_EQ(CGImageGetHeight(image), 80u);
    std::vector<uint32_t> decoded(100 * 80);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    // 400 bytes per row is 100 pixels of 4 bytes; premultiplied-first alpha in little-endian order
    // gives words laid out like the window's own pixel words, so the two buffers can be compared
    // word by word.
    CGContextRef bitmap = CGBitmapContextCreate(decoded.data(), 100, 80, 8, 400, space,
                                                kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    CGContextDrawImage(bitmap, CGRectMake(0, 0, 100, 80), image);
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(NSWindowGetPixels(m_window, &pixels, &width, &height));
    // Compares all 8000 decoded words with the window's pixels.
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), pixels));
    CGContextRelease(bitmap);
    CGColorSpaceRelease(space);
    CGImageRelease(image);
}

TEST_F(ViewTest, ConvertsPointsThroughFlippedAndUnflippedAncestors)
{
    // content (80 high) > flipped box at (10, 20) 60 x 50 > unflipped leaf at (5, 10) 20 x 30 (flipped
    // coords)
    id box = AddTo(m_content, NewView(FlippedInputView(), NSMakeRect(10, 20, 60, 50)));
    // The leaf spans box y 10 to 39, which is base rows 59 down to 30; being unflipped, its local
    // y 0 is the bottom, base 30.
    id leaf = AddTo(box, NewView(InputView(), NSMakeRect(5, 10, 20, 30)));
    struct Case
    {
        id view;
        NSPoint local;
        NSPoint base;
    };
    // Points name pixels: the box's top row is base row 69, its bottom row 20; the leaf's bottom row is
    // base row 30 and its top row 59.
    for (Case c : {Case{box, {0, 0}, {10, 69}}, Case{box, {0, 49}, {10, 20}}, Case{leaf, {0, 0}, {15, 30}},
                   Case{leaf, {20, 29}, {35, 59}}, Case{m_content, {3, 4}, {3, 4}}})
    {
        // A nil view means window base coordinates; each case converts there and back to check
        // both directions.
        NSPoint base = kConvertToView(c.view, c.local, nullptr);
        EXPECT_DOUBLE_EQ(base.x, c.base.x);
        EXPECT_DOUBLE_EQ(base.y, c.base.y);
        NSPoint back = kConvertFromView(c.view, c.base, nullptr);
        EXPECT_DOUBLE_EQ(back.x, c.local.x);
        EXPECT_DOUBLE_EQ(back.y, c.local.y);
    }
    // The leaf's bottom-left pixel, base (15, 30), is box (5, 39) in the box's flipped
    // coordinates.
    NSPoint between = kConvertToView(leaf, NSPoint{0, 0}, box);
    EXPECT_DOUBLE_EQ(between.x, 5);
    EXPECT_DOUBLE_EQ(between.y, 39);
}

TEST_F(ViewTest, HitTestFindsTheFrontMostVisibleView)
{
    id back = AddTo(m_content, NewView(InputView(), NSMakeRect(0, 0, 50, 50)));
    // Added later, so front sits above back where they overlap, from 25 to 49 on both axes.
    id front = AddTo(m_content, NewView(InputView(), NSMakeRect(25, 25, 50, 50)));
    struct Case
    {
        NSPoint base;
        id expected;
    };
    // Points are in base coordinates, which match the content view's: the conversion case above
    // maps (3, 4) to itself. (25, 25) shows a frame's origin is inside it; (75, 75) is just past
    // front's far edge, so the content view itself answers; (100, 40) and (-1, 40) fall outside
    // the 100-wide content view and find nothing.
    for (Case c : {Case{{30, 30}, front}, Case{{10, 10}, back}, Case{{25, 25}, front},
                   Case{{75, 75}, m_content}, Case{{100, 40}, nullptr}, Case{{-1, 40}, nullptr}})
    {
        EXPECT_EQ(kHitTest(m_content, c.base), c.expected) << c.base.x << "," << c.base.y;
    }
    kSetHidden(front, YES);
    EXPECT_EQ(kHitTest(m_content, NSPoint{30, 30}), back);
    EXPECT_EQ(kIsHiddenOrHasHiddenAncestor(front), YES);
    // Placing the back view above the front one changes the winner.
    kSetHidden(front, NO);
    // Holds an extra reference across the move, because the content view it is re-added to is
    // back's only other owner.
    Retain(back);
    kAddSubviewPositioned(m_content, back, NSWindowAbove, front);
    Release(back);
    EXPECT_EQ(kHitTest(m_content, NSPoint{30, 30}), back);
    // The later subview in the list wins, so back now at index 1 is the one hit.
    EXPECT_EQ(kObjectAtIndex(kSubviews(m_content), 1), back);
}

TEST_F(ViewTest, DrawsOnlyTheDirtyRectanglesOfTheViewsTheyTouch)
{
    id left = AddTo(m_content, NewView(RedView(), NSMakeRect(0, 0, 40, 40)));
    id right = AddTo(m_content, NewView(FlippedRedView(), NSMakeRect(50, 0, 40, 40)));
    // The first pass draws both views, which were dirty from being added, and Reset forgets those
    // draws.
    kDisplayIfNeeded(m_window);
    Reset();

    kSetNeedsDisplayInRect(left, NSMakeRect(5, 6, 7, 8));
    kSetNeedsDisplayInRect(left, NSMakeRect(20, 20, 4, 4));
    kDisplayIfNeeded(m_window);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].view, left);
    ASSERT_EQ(Draws()[0].rectsBeingDrawn.size(), 2u);
    EXPECT_TRUE(NSEqualRects(Draws()[0].rectsBeingDrawn[0], NSMakeRect(5, 6, 7, 8)));
    // rectsBeingDrawn keeps the two rectangles apart while dirtyRect is their union: x 5 to 24 and
    // y 6 to 24 give width 19 and height 18.
    EXPECT_TRUE(NSEqualRects(Draws()[0].dirtyRect, NSMakeRect(5, 6, 19, 18)));

    // A flipped view gets its dirty rectangle back in its own coordinates; nothing dirty draws nothing.
    Reset();
    kSetNeedsDisplayInRect(right, NSMakeRect(1, 2, 3, 4));
    kDisplayIfNeeded(m_window);
    // A second pass with nothing dirty must not add a draw, so the count stays at one.
    kDisplayIfNeeded(m_window);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].view, right);
    EXPECT_TRUE(NSEqualRects(Draws()[0].dirtyRect, NSMakeRect(1, 2, 3, 4)));

    // Hidden views are not drawn; a view outside its superview is clipped away.
    Reset();
    kSetHidden(left, YES);
    kSetNeedsDisplay(left, YES);
    // right is 40 x 40, so a frame at (100, 100) lies wholly outside its bounds.
    id outside = AddTo(right, NewView(RedView(), NSMakeRect(100, 100, 10, 10)));
    kDisplayIfNeeded(m_window);
    for (const DrawRecord& record : Draws())
    {
        EXPECT_NE(record.view, left);
        EXPECT_NE(record.view, outside);
    }
}

TEST_F(ViewTest, AnyThreadMayMarkAViewForDisplay)
{
    id view = AddTo(m_content, NewView(RedView(), NSMakeRect(0, 0, 40, 40)));
    kDisplayIfNeeded(m_window);
    Reset();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
    {
        // Four threads each mark 50 small rectangles at x 0 to 3 and y 0 to 29 while the main
        // thread runs display passes below.
        threads.emplace_back(
            [view, i]
            {
                for (int j = 0; j < 50; ++j)
                {
                    kSetNeedsDisplayInRect(view, NSMakeRect(i, j % 30, 2, 2));
                }
            });
    }
    for (int j = 0; j < 20; ++j)
    {
        kDisplayIfNeeded(m_window);
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    // A last pass after the joins draws whatever the concurrent passes missed, so needsDisplay
    // must be clear afterwards.
    kDisplayIfNeeded(m_window);
    EXPECT_FALSE(Draws().empty());
    EXPECT_EQ(objc_msgSend<BOOL>(view, sel_registerName("needsDisplay")), NO);
}

TEST_F(ViewTest, RemovingAViewDetachesItsTreeAndPostsFrameChangesWhenAsked)
{
    id box = AddTo(m_content, NewView(InputView(), NSMakeRect(0, 0, 50, 50)));
    id leaf = AddTo(box, NewView(InputView(), NSMakeRect(0, 0, 10, 10)));
    // The leaf reaches the window through the box.
    EXPECT_EQ(kWindow(leaf), m_window);

    Cocoa::Testing::CMessageRecorder recorder({"frameChanged:"});
    id observer = recorder.NewObject();
    id center = kDefaultCenter(static_cast<id>(NSNotificationCenterClass()));
    kAddObserver(center, observer, sel_registerName("frameChanged:"), NSViewFrameDidChangeNotification(),
                 leaf);
    // Frame-change notifications are off by default, so this change reaches no observer.
    kSetFrame(leaf, NSMakeRect(1, 1, 10, 10));
    EXPECT_TRUE(recorder.Calls().empty());
    kSetPostsFrameChanged(leaf, YES);
    kSetFrame(leaf, NSMakeRect(2, 2, 10, 10));
    // Setting the same frame again is no change and posts nothing, so two calls give one
    // notification.
    kSetFrame(leaf, NSMakeRect(2, 2, 10, 10));
    EXPECT_EQ(recorder.Calls().size(), 1u);
    // The observer leaves the center before its last reference is dropped.
    kRemoveObserver(center, observer);
    Release(observer);

    // The content view holds box's only reference, which removal gives up.
    Retain(box);
    kRemoveFromSuperview(box);
    EXPECT_EQ(kSuperview(box), nullptr);
    // Detaching the box also clears the window of everything below it.
    EXPECT_EQ(kWindow(leaf), nullptr);
    EXPECT_EQ(kCount(kSubviews(m_content)), 0u);
    Release(box);
}

TEST_F(ViewTest, BoundsOriginScrollsTheContent)
{
    id view = AddTo(m_content, NewView(RedView(), NSMakeRect(0, 0, 40, 40)));
    // A bounds origin of (-5, -5) puts view point (0, 0) at frame point (5, 5).
    kSetBoundsOrigin(view, NSPoint{-5, -5});
    // The red corner moves 5 right and 5 up: base x 5..14, y 5..9 = rows 70..74.
    EXPECT_EQ(WindowPixel(m_window, 5, 74), kRed);
    EXPECT_NE(WindowPixel(m_window, 4, 74), kRed);
    // Base x 5 is the view's local x 0 after the scroll.
    EXPECT_EQ(kConvertFromView(view, NSPoint{5, 5}, nullptr).x, 0);
}

} // namespace

namespace
{

// Owner callback for tooltip rectangles: userData carries 1 or 2, picking "first" or "second";
// each string is made once and kept in a static for later calls.
id TipFor(id, SEL, id, NSInteger tag, NSPoint, void* userData)
{
    static id texts[3] = {};
    NSInteger which = static_cast<NSInteger>(reinterpret_cast<intptr_t>(userData));
    if (!texts[which])
    {
        texts[which] = objc_msgSend<id, const char*>(kAlloc(static_cast<id>(NSStringClass())),
                                                     sel_registerName("initWithUTF8String:"),
                                                     which == 1 ? "first" : "second");
    }
    (void)tag;
    return texts[which];
}

TEST_F(ViewTest, TooltipsComeFromTheOwnerOfTheRectangleUnderTheMouse)
{
    Class ownerClass = objc_allocateClassPair(NSObjectClass(), "TestTooltipOwner", 0);
    // The type string spells out the callback: object return, self, _cmd, view, integer tag, point
    // and untyped pointer.
    class_addMethod(ownerClass, sel_registerName("view:stringForToolTip:point:userData:"),
                    imp_implementationWithFunction(TipFor), "@@:@q{CGPoint=dd}^v");
    objc_registerClassPair(ownerClass);
    id owner = AllocInit(ownerClass);
    id view = AddTo(m_content, NewView(InputView(), NSMakeRect(10, 10, 50, 50)));
    constexpr TMessage<NSInteger(NSRect, id, void*)> kAddToolTipRect("addToolTipRect:owner:userData:");
    constexpr TMessage<void(NSInteger)> kRemoveToolTip("removeToolTip:");
    // View coordinates: with the view at (10, 10), first covers base 10 to 59 and second base 10
    // to 19 on each axis.
    NSInteger first = kAddToolTipRect(view, NSMakeRect(0, 0, 50, 50), owner, reinterpret_cast<void*>(1));
    NSInteger second = kAddToolTipRect(view, NSMakeRect(0, 0, 10, 10), owner, reinterpret_cast<void*>(2));
    // (15, 15) lies in both rectangles, and the one added later wins.
    EXPECT_EQ(TextOf(NSWindowToolTipAt(m_window, NSPoint{15, 15})), "second"); // the later, inner rectangle
    EXPECT_EQ(TextOf(NSWindowToolTipAt(m_window, NSPoint{40, 40})), "first");
    EXPECT_EQ(NSWindowToolTipAt(m_window, NSPoint{80, 40}), nullptr);
    kRemoveToolTip(view, second);
    // Removing the inner rectangle uncovers the outer one at the same point.
    EXPECT_EQ(TextOf(NSWindowToolTipAt(m_window, NSPoint{15, 15})), "first");
    kRemoveToolTip(view, first);
    EXPECT_EQ(NSWindowToolTipAt(m_window, NSPoint{15, 15}), nullptr);
    Release(owner);
}

} // namespace

namespace
{

// The timer's info is the view placed in its context below.
void MarkFromTimer(CFRunLoopTimerRef, void* info)
{
    kSetNeedsDisplay(static_cast<id>(info), YES);
}

TEST_F(ViewTest, TheMainRunLoopDrawsWhatWasMarkedWithoutBeingAsked)
{
    id view = AddTo(m_content, NewView(RedView(), NSMakeRect(0, 0, 40, 40)));
    kDisplayIfNeeded(m_window);
    Reset();
    CFRunLoopTimerContext context{0, view, nullptr, nullptr, nullptr};
    // A zero interval makes the timer fire once, at the current time.
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent(), 0, 0, 0, MarkFromTimer, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    // Only the run loop runs here; the single draw shows it displays the marked view without any
    // displayIfNeeded call.
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.02, false);
    EXPECT_EQ(Draws().size(), 1u);
    CFRunLoopTimerInvalidate(timer);
    CFRelease(timer);

    // Marked by another thread, drawn by the main loop it woke.
    Reset();
    std::thread marker([view] { kSetNeedsDisplayInRect(view, NSMakeRect(1, 1, 2, 2)); });
    // The join makes sure the marking is done before the main loop runs.
    marker.join();
    // A zero timeout handles only what is already pending, such as the wake-up from the other
    // thread's marking.
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_TRUE(NSEqualRects(Draws()[0].dirtyRect, NSMakeRect(1, 1, 2, 2)));
}

} // namespace

namespace
{

TEST_F(ViewTest, AlphaBlendsAViewAndLockFocusDrawsOutsideADisplayPass)
{
    id view = AddTo(m_content, NewView(RedView(), NSMakeRect(0, 0, 40, 40)));
    objc_msgSend<void, CGFloat>(view, sel_registerName("setAlphaValue:"), 0.5);
    // Half red over the window's light grey background (0.93): red about 0.5 + 0.465, green about 0.465.
    uint32_t blended = WindowPixel(m_window, 0, 79);
    // Scaled to 255: red 0.965 is about 246, green 0.465 about 119; the tolerance of 3 allows for
    // rounding.
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 246, 3);
    EXPECT_NEAR(static_cast<int>((blended >> 8) & 0xFF), 119, 3);

    // lockFocus gives the view's coordinates on the window's pixels, until unlockFocus.
    objc_msgSend<void, CGFloat>(view, sel_registerName("setAlphaValue:"), 1.0);
    // Draws the view at full alpha again before drawing on it by hand.
    kDisplayIfNeeded(m_window);
    objc_msgSend(view, sel_registerName("lockFocus"));
    id context =
        objc_msgSend<id>(static_cast<id>(NSGraphicsContextClass()), sel_registerName("currentContext"));
    ASSERT_NE(context, nullptr);
    auto port = static_cast<CGContextRef>(objc_msgSend<void*>(context, sel_registerName("graphicsPort")));
    CGContextSetRGBFillColor(port, 0, 0, 1, 1);
    // With the view at the origin, view point (20, 20) is also base (20, 20).
    CGContextFillRect(port, CGRectMake(20, 20, 5, 5));
    objc_msgSend(view, sel_registerName("unlockFocus"));
    EXPECT_EQ(objc_msgSend<id>(static_cast<id>(NSGraphicsContextClass()), sel_registerName("currentContext")),
              nullptr);
    EXPECT_EQ(WindowPixel(m_window, 20, 59), 0xFF0000FFu); // base (20, 20) is row 59
    // The view's red corner is again fully opaque after alpha returns to 1.
    EXPECT_EQ(WindowPixel(m_window, 0, 79), kRed);
}

// A red view that records its lockFocus calls between the drawings.
std::vector<std::string> g_focusLog;

// Logs the focus call, then runs RedView's own implementation so focus is still taken and given
// up.
void RecordLockFocus(id self, SEL sel)
{
    g_focusLog.push_back(sel_getName(sel));
    objc_super super{self, RedView()};
    objc_msgSendSuper<void>(&super, sel);
}

// Logs the draw, then runs RedView's drawRect:, which paints the corner and adds a draw record.
void RecordDraw(id self, SEL sel, NSRect rect)
{
    g_focusLog.push_back(sel_getName(sel));
    objc_super super{self, RedView()};
    objc_msgSendSuper<void, NSRect>(&super, sel, rect);
}

TEST_F(ViewTest, ADisplayPassLocksTheFocusThroughTheViewsOwnMethod)
{
    // Run-time class names must be unique in the process, so the subclass is registered once and
    // kept in a static.
    static Class cls = []
    {
        Class c = objc_allocateClassPair(RedView(), "TestLockFocusView", 0);
        for (const char* name : {"lockFocus", "unlockFocus"})
        {
            class_addMethod(c, sel_registerName(name), imp_implementationWithFunction(RecordLockFocus),
                            "v@:");
        }
        class_addMethod(c, sel_registerName("drawRect:"), imp_implementationWithFunction(RecordDraw),
                        "v@:{CGRect=}");
        objc_registerClassPair(c);
        return c;
    }();
    id view = AddTo(m_content, NewView(cls, NSMakeRect(0, 0, 40, 40)));
    objc_msgSend<void, CGFloat>(view, sel_registerName("setAlphaValue:"), 0.5);
    // Cleared after setup so the log holds only what happens during the pixel read below.
    g_focusLog.clear();
    // The pass's own focus stays: the view still blends at its alpha.
    uint32_t blended = WindowPixel(m_window, 0, 79);
    // The pass takes the focus through the view's own lockFocus before drawRect: and gives it up
    // through unlockFocus afterwards.
    EXPECT_EQ(g_focusLog, (std::vector<std::string>{"lockFocus", "drawRect:", "unlockFocus"}));
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 246, 3);
    EXPECT_NEAR(static_cast<int>((blended >> 8) & 0xFF), 119, 3);
    EXPECT_EQ(objc_msgSend<id>(static_cast<id>(NSGraphicsContextClass()), sel_registerName("currentContext")),
              nullptr);
}

TEST(CursorTest, TheSetCursorIsCurrent)
{
    id cursors = static_cast<id>(NSCursorClass());
    id arrow = objc_msgSend<id>(cursors, sel_registerName("arrowCursor"));
    id beam = objc_msgSend<id>(cursors, sel_registerName("IBeamCursor"));
    EXPECT_NE(arrow, beam);
    // Asking again returns the same object, so cursors can be compared by identity.
    EXPECT_EQ(objc_msgSend<id>(cursors, sel_registerName("IBeamCursor")), beam);
    // Setting a cursor makes it the one currentCursor reports, until another is set.
    objc_msgSend(beam, sel_registerName("set"));
    EXPECT_EQ(objc_msgSend<id>(cursors, sel_registerName("currentCursor")), beam);
    objc_msgSend(arrow, sel_registerName("set"));
    EXPECT_EQ(objc_msgSend<id>(cursors, sel_registerName("currentCursor")), arrow);
}

} // namespace
