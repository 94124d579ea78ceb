#include "tests/platform/appkit/ViewFixtures.h"

#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "platform/appkit/windows/ModalRuns.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/x11/X11Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break the test framework's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/support/XDisplayFixture.h"

// Real windows on a real (virtual) screen: these run with DISPLAY set (tools/check.sh runs them under
// xvfb-run) and skip without one.

using namespace AppKitFixtures;

namespace
{

std::vector<NSInteger>& ClickCounts()
{
    static std::vector<NSInteger> counts;
    return counts;
}

void RecordClickCount(id, SEL, id event)
{
    ClickCounts().push_back(objc_msgSend<NSInteger>(event, sel_registerName("clickCount")));
}

// Records the click count of each mouse down.
Class ClickCountView()
{
    static Class cls = []
    {
        Class c = objc_allocateClassPair(NSViewClass(), "TestClickCountView", 0);
        class_addMethod(c, sel_registerName("mouseDown:"), imp_implementationWithFunction(RecordClickCount),
                        "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

class X11Test : public Orvik::Testing::CXDisplayTest
{
protected:
    void SetUpOnDisplay() override { Reset(); }

    // Runs the main loop until the condition holds (or 30 seconds passed, against a hang).
    static bool RunUntil(const std::function<bool()>& done)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
            {
                return false;
            }
            CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.02, false);
        }
        return true;
    }

    // A short while of the main loop, for what the server sends after a window shows.
    void Settle()
    {
        XSync(m_display, False);
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.2, false);
    }

    std::pair<int, int> XSize(Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, window, &attributes);
        return {attributes.width, attributes.height};
    }

    bool Mapped(Window window)
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    }

    // A window whose view records the click count of every press, shown on the screen; its X window in
    // `xwindow`, 0 when it did not show.
    id NewClickCountWindow(Window& xwindow)
    {
        id window = NewWindow(100, 60);
        AddTo(kContentView(window), NewView(ClickCountView(), NSMakeRect(0, 0, 100, 60)));
        kMakeKeyAndOrderFront(window, nullptr);
        xwindow = static_cast<Window>(NSWindowX11Window(window));
        if (!RunUntil([&] { return Mapped(xwindow); }))
        {
            xwindow = 0;
        }
        return window;
    }

    // XTest moves the pointer to the pixel of the X window and clicks the left button there.
    void ClickAt(Window window, int x, int y)
    {
        Orvik::Testing::MovePointerTo(m_display, window, x, y);
        Orvik::Testing::PressLeftButton(m_display, true);
        Orvik::Testing::PressLeftButton(m_display, false);
    }

    size_t CountOf(const char* selector)
    {
        size_t n = 0;
        for (const auto& record : Inputs())
        {
            n += record.selector == selector;
        }
        return n;
    }

    const InputRecord* First(const char* selector)
    {
        for (const auto& record : Inputs())
        {
            if (record.selector == selector)
            {
                return &record;
            }
        }
        return nullptr;
    }

    // Every content pixel as the X server shows it equals the window's own backing (alpha aside).
    void ExpectScreenShowsBacking(id window, Window xwindow)
    {
        const uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(NSWindowGetPixels(window, &pixels, &width, &height));
        XImage* image = XGetImage(m_display, xwindow, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        int mismatches = 0;
        for (int row = 0; row < height; ++row)
        {
            for (int column = 0; column < width; ++column)
            {
                uint32_t shown = static_cast<uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFF;
                uint32_t own = Cocoa::Testing::WindowPixel(window, column, row) & 0xFFFFFF;
                mismatches += shown != own;
            }
        }
        XDestroyImage(image);
        EXPECT_EQ(mismatches, 0);
    }
};

TEST_F(X11Test, AClickOnTheScreenReachesTheViewUnderItAtItsPixel)
{
    id window = NewWindow(120, 80);
    // An unflipped view at the bottom left (content rows 40..79) and a flipped one at the top right
    // (rows 0..29, columns 60..109).
    id plain = AddTo(kContentView(window), NewView(InputView(), NSMakeRect(0, 0, 50, 40)));
    id flipped = AddTo(kContentView(window), NewView(FlippedInputView(), NSMakeRect(60, 50, 50, 30)));
    kMakeKeyAndOrderFront(window, nullptr);
    auto xwindow = static_cast<Window>(NSWindowX11Window(window));
    ASSERT_NE(xwindow, 0u);
    ASSERT_TRUE(RunUntil([&] { return Mapped(xwindow); }));

    struct Case
    {
        int column;
        int row;
        id view;
        NSPoint local;
    };
    for (Case c : {Case{10, 70, plain, {10, 9}}, Case{0, 79, plain, {0, 0}}, Case{65, 0, flipped, {5, 0}},
                   Case{109, 29, flipped, {49, 29}}})
    {
        Reset();
        ClickAt(xwindow, c.column, c.row);
        ASSERT_TRUE(RunUntil([&] { return CountOf("mouseUp:") == 1; })) << c.column << "," << c.row;
        const InputRecord* down = First("mouseDown:");
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(down->receiver, c.view) << c.column << "," << c.row;
        EXPECT_EQ(down->local.x, c.local.x) << c.column << "," << c.row;
        EXPECT_EQ(down->local.y, c.local.y) << c.column << "," << c.row;
    }
    kClose(window);
    Release(window);
}

TEST_F(X11Test, TheScreenShowsTheWindowsPixels)
{
    id window = NewWindow(90, 60);
    AddTo(kContentView(window), NewView(RedView(), NSMakeRect(5, 5, 40, 40)));
    AddTo(kContentView(window), NewView(FlippedRedView(), NSMakeRect(50, 10, 30, 40)));
    kMakeKeyAndOrderFront(window, nullptr);
    auto xwindow = static_cast<Window>(NSWindowX11Window(window));
    ASSERT_NE(xwindow, 0u);
    ASSERT_TRUE(RunUntil([&] { return Mapped(xwindow); }));
    Settle(); // the first expose arrives and is answered
    EXPECT_EQ(Cocoa::Testing::WindowPixel(window, 5, 54) & 0xFFFFFF, 0xFF0000u);
    ExpectScreenShowsBacking(window, xwindow);
    kClose(window);
    Release(window);
}

// A host's window that held editors before holds a new one: the window it holds is the new editor's, even
// while something still keeps the closed ones' windows alive.
TEST_F(X11Test, AHostsWindowHoldsTheEditorPutThereLast)
{
    Window host = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 200, 200, 100, 70, 0, 0, 0);
    XMapWindow(m_display, host);
    XSync(m_display, False);

    std::vector<id> earlier;
    for (int i = 0; i < 3; ++i)
    {
        id view = NSViewCreateInX11Window(host);
        ASSERT_NE(view, nullptr);
        id window = kWindow(view);
        Retain(window);
        kClose(window);
        earlier.push_back(window);
    }
    id view = NSViewCreateInX11Window(host);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(NSWindowInX11Window(host), kWindow(view));

    kClose(kWindow(view));
    for (id window : earlier)
        Release(window);
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
}

TEST_F(X11Test, AViewInAForeignWindowDrawsThereKeepsItsOwnSizeAndGetsItsEvents)
{
    Window host = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 200, 200, 100, 70, 0, 0, 0);
    XMapWindow(m_display, host);
    XSync(m_display, False);

    id view = NSViewCreateInX11Window(host);
    ASSERT_NE(view, nullptr);
    id window = kWindow(view);
    EXPECT_EQ(kFrame(view).size.width, 100);
    EXPECT_EQ(kFrame(view).size.height, 70);
    id input = AddTo(view, NewView(InputView(), NSMakeRect(0, 0, 100, 70)));
    AddTo(view, NewView(RedView(), NSMakeRect(0, 0, 20, 20)));
    auto xwindow = static_cast<Window>(NSWindowX11Window(window));
    ASSERT_NE(xwindow, 0u);
    ASSERT_TRUE(RunUntil([&] { return Mapped(xwindow); }));
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(m_display, xwindow, &root, &parent, &children, &count));
    if (children)
    {
        XFree(children);
    }
    EXPECT_EQ(parent, host);
    Settle();
    ExpectScreenShowsBacking(window, xwindow);

    ClickAt(xwindow, 30, 60);
    ASSERT_TRUE(RunUntil([&] { return CountOf("mouseUp:") == 1; }));
    ASSERT_NE(First("mouseDown:"), nullptr);
    EXPECT_EQ(First("mouseDown:")->receiver, input);
    EXPECT_EQ(First("mouseDown:")->local.x, 30);
    EXPECT_EQ(First("mouseDown:")->local.y, 9);
    // The window's frame is where the host put it on the screen, so that menus open beside the click.
    constexpr TMessage<NSRect(NSRect)> kContentRect("contentRectForFrameRect:");
    EXPECT_TRUE(
        NSEqualRects(kContentRect(window, kFrame(window)), NSMakeRect(200, kScreenHeight - 270, 100, 70)));

    // The view's code sizes it, the X window follows at the host's corner; a host resizing its own window
    // (fitting it to ours) changes nothing of ours.
    constexpr TMessage<void(NSSize)> kSetContentSize("setContentSize:");
    kSetContentSize(window, NSSize{140, 90});
    ASSERT_TRUE(RunUntil([&] { return XSize(xwindow) == std::make_pair(140, 90); }));
    XResizeWindow(m_display, host, 146, 96);
    XSync(m_display, False);
    Settle();
    EXPECT_EQ(kFrame(view).size.width, 140);
    EXPECT_EQ(kFrame(view).size.height, 90);
    EXPECT_EQ(XSize(xwindow), std::make_pair(140, 90));

    kClose(window);
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
}

TEST_F(X11Test, KeysArriveAsTheirCharactersAndFunctionKeysAsCocoasOwn)
{
    id window = NewWindow(60, 40, KeyWindow());
    kMakeKeyAndOrderFront(window, nullptr);
    auto xwindow = static_cast<Window>(NSWindowX11Window(window));
    ASSERT_NE(xwindow, 0u);
    ASSERT_TRUE(RunUntil([&] { return Mapped(xwindow); }));
    XSetInputFocus(m_display, xwindow, RevertToParent, CurrentTime);
    for (KeySym sym :
         {static_cast<KeySym>(XK_a), static_cast<KeySym>(XK_Left), static_cast<KeySym>(XK_BackSpace)})
    {
        KeyCode code = XKeysymToKeycode(m_display, sym);
        ASSERT_NE(code, 0);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    }
    XSync(m_display, False);
    ASSERT_TRUE(RunUntil([&] { return CountOf("keyDown:") == 3; }));
    EXPECT_EQ(Inputs()[0].characters, "a");
    EXPECT_EQ(Inputs()[1].characters, "\xEF\x9C\x82"); // U+F702, the left arrow
    EXPECT_EQ(Inputs()[2].characters, "\x7F");
    kClose(window);
    Release(window);
}

// Whatever its level, no window asks the window manager to keep it above all others: a host's own prompt must
// never come up beneath one of ours.
TEST_F(X11Test, MenusBypassTheWindowManagerAndNoWindowAsksToStayAbove)
{
    struct Case
    {
        NSInteger level;
        bool overrideRedirect;
    };
    for (Case c : {Case{NSNormalWindowLevel, false}, Case{NSFloatingWindowLevel, false},
                   Case{NSModalPanelWindowLevel, false}, Case{NSPopUpMenuWindowLevel, true},
                   Case{NSScreenSaverWindowLevel, false}})
    {
        id window = NewWindow(30, 20);
        objc_msgSend<void, NSInteger>(window, sel_registerName("setLevel:"), c.level);
        kMakeKeyAndOrderFront(window, nullptr);
        auto xwindow = static_cast<Window>(NSWindowX11Window(window));
        ASSERT_NE(xwindow, 0u);
        ASSERT_TRUE(RunUntil([&] { return Mapped(xwindow); })) << c.level;
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(m_display, xwindow, &attributes));
        EXPECT_EQ(attributes.override_redirect != 0, c.overrideRedirect) << c.level;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(m_display, xwindow, XInternAtom(m_display, "_NET_WM_STATE", False), 0, 8, False,
                           XA_ATOM, &type, &format, &count, &after, &data);
        const Atom aboveAtom = XInternAtom(m_display, "_NET_WM_STATE_ABOVE", False);
        bool above = false;
        for (unsigned long i = 0; data && i < count; ++i)
        {
            above = above || reinterpret_cast<Atom*>(data)[i] == aboveAtom;
        }
        if (data)
        {
            XFree(data);
        }
        EXPECT_FALSE(above) << c.level;
        kClose(window);
        Release(window);
    }
}

TEST_F(X11Test, QuickPressesCloseTogetherCountAsOneMultipleClick)
{
    Window xwindow = 0;
    id window = NewClickCountWindow(xwindow);
    ASSERT_NE(xwindow, 0u);
    ClickCounts().clear();
    ClickAt(xwindow, 20, 20);
    ClickAt(xwindow, 22, 21); // a double click
    ClickAt(xwindow, 80, 50); // too far away: a new click
    ASSERT_TRUE(RunUntil([&] { return ClickCounts().size() == 3; }));
    EXPECT_EQ(ClickCounts(), (std::vector<NSInteger>{1, 2, 1}));
    kClose(window);
    Release(window);
}

// An editor closed and opened again in the host's window may come back at the freed window's address, under
// a pointer that has not moved: a press there soon after is a first click, not the second of one in the
// window gone (a button that takes only single clicks would do nothing).
TEST_F(X11Test, AWindowMadeWhereOneWentStartsItsOwnClicks)
{
    ClickCounts().clear();
    for (int i = 0; i < 3; ++i)
    {
        Window xwindow = 0;
        id window = NewClickCountWindow(xwindow);
        ASSERT_NE(xwindow, 0u);
        ClickAt(xwindow, 20, 20);
        ASSERT_TRUE(RunUntil([&] { return ClickCounts().size() == static_cast<size_t>(i) + 1; }));
        kClose(window);
        Release(window);
    }
    EXPECT_EQ(ClickCounts(), (std::vector<NSInteger>{1, 1, 1}));
}

// A menu or dialog that came and went between two presses makes the second a click of its own, however soon
// and close to the first it comes: a menu dismissed and opened again at once by the same button.
TEST_F(X11Test, APressAfterAMenuOrModalRunEndedStartsANewClick)
{
    Window xwindow = 0;
    id window = NewClickCountWindow(xwindow);
    ASSERT_NE(xwindow, 0u);
    ClickCounts().clear();
    ClickAt(xwindow, 20, 20);
    ASSERT_TRUE(RunUntil([&] { return ClickCounts().size() == 1; }));
    {
        Cocoa::Private::CModalRun run(window, nullptr);
    }
    ClickAt(xwindow, 20, 20);
    ASSERT_TRUE(RunUntil([&] { return ClickCounts().size() == 2; }));
    EXPECT_EQ(ClickCounts(), (std::vector<NSInteger>{1, 1}));
    kClose(window);
    Release(window);
}

TEST_F(X11Test, TheWindowAndItsXWindowAgreeOnTheSizeWhoeverChangesIt)
{
    constexpr TMessage<void(NSSize)> kSetContentSize("setContentSize:");
    id window = NewWindow(100, 60);
    kMakeKeyAndOrderFront(window, nullptr);
    auto xwindow = static_cast<Window>(NSWindowX11Window(window));
    ASSERT_TRUE(RunUntil([&] { return Mapped(xwindow); }));
    auto xSize = [&]
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, xwindow, &attributes);
        return std::pair<int, int>(attributes.width, attributes.height);
    };
    auto ownSize = [&]
    {
        NSRect frame = kFrame(kContentView(window));
        return std::pair<int, int>(static_cast<int>(frame.size.width), static_cast<int>(frame.size.height));
    };
    // Two quick changes here: the server's late answer to the first does not undo the second.
    kSetContentSize(window, NSSize{150, 90});
    kSetContentSize(window, NSSize{100, 60});
    Settle();
    EXPECT_EQ(ownSize(), (std::pair<int, int>(100, 60)));
    EXPECT_EQ(xSize(), (std::pair<int, int>(100, 60)));
    // A change on the screen (the user's) reaches the window.
    XResizeWindow(m_display, xwindow, 130, 70);
    XSync(m_display, False);
    EXPECT_TRUE(RunUntil([&] { return ownSize() == std::pair<int, int>(130, 70); }));
    kClose(window);
    Release(window);
}

// What a user does to a menu on the screen, from beside the main loop (which waits in the menu), over a
// connection of its own: waits for the menu to show, then acts on it.
class CMenuUser
{
public:
    // The menu's X window, and its place and size on the screen.
    struct Menu
    {
        Window window;
        int x;
        int y;
        int width;
        int height;
    };

    explicit CMenuUser(std::function<void(Display*, const Menu&)> act)
        : m_thread([this, act = std::move(act)] { Run(act); })
    {
    }
    ~CMenuUser() { m_thread.join(); }

    bool sawMenu = false;
    Menu menu{};

private:
    void Run(const std::function<void(Display*, const Menu&)>& act)
    {
        Display* display = XOpenDisplay(std::getenv("DISPLAY"));
        if (!display)
        {
            return;
        }
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end)
        {
            if (auto window = static_cast<Window>(NSMenuX11Window()))
            {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
                {
                    sawMenu = true;
                    menu = Menu{window, attributes.x, attributes.y, attributes.width, attributes.height};
                    act(display, menu);
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XCloseDisplay(display);
    }

    std::thread m_thread;
};

void FakeClick(Display* display, int rootX, int rootY)
{
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

// The colour the screen shows at the pixel of the window, 0xRRGGBB.
uint32_t ScreenPixel(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
    {
        return 0;
    }
    auto pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

class X11MenuTest : public X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        Cocoa::Script::Reset();
        m_window = NewWindow(200, 100);
        m_popUp = AddTo(kContentView(m_window), NewView(NSPopUpButtonClass(), NSMakeRect(20, 40, 120, 24)));
        for (const char* title : {"First", "Second", "Third"})
        {
            kAddItemWithTitle(m_popUp, Str(title));
        }
        kMakeKeyAndOrderFront(m_window, nullptr);
        m_xwindow = static_cast<Window>(NSWindowX11Window(m_window));
        ASSERT_TRUE(RunUntil([&] { return Mapped(m_xwindow); }));
    }

    void TearDown() override
    {
        if (m_window)
        {
            kClose(m_window);
            Release(m_window);
        }
        X11Test::TearDown();
    }

    // The middle of the item's row on the screen; every item has the same height here.
    static std::pair<int, int> ItemCentre(const CMenuUser::Menu& menu, int index)
    {
        int row = (menu.height - 2) / 3;
        return {menu.x + menu.width / 2, menu.y + 1 + row * index + row / 2};
    }

    id m_window = nullptr;
    id m_popUp = nullptr;
    Window m_xwindow = 0;
};

TEST_F(X11MenuTest, AClickOnAnItemOfTheMenuOnTheScreenSelectsItBelowTheButtonAndHighlightsUnderThePointer)
{
    uint32_t highlighted = 0;
    uint32_t plain = 0;
    {
        CMenuUser user(
            [&](Display* display, const CMenuUser::Menu& menu)
            {
                auto [x, y] = ItemCentre(menu, 2);
                XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
                XSync(display, False);
                // The item under the pointer takes the selection colour; the others stay white.
                auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (std::chrono::steady_clock::now() < end && highlighted != 0xB3CCFF)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    highlighted = ScreenPixel(display, menu.window, menu.width - 4, y - menu.y);
                }
                plain =
                    ScreenPixel(display, menu.window, menu.width - 4, ItemCentre(menu, 0).second - menu.y);
                FakeClick(display, x, y);
            });
        kPerformClick(m_popUp, nullptr);
        EXPECT_TRUE(user.sawMenu);
    }
    EXPECT_EQ(kIndexOfSelectedItem(m_popUp), 2);
    EXPECT_EQ(highlighted, 0xB3CCFFu);
    EXPECT_EQ(plain, 0xFFFFFFu);
    EXPECT_EQ(NSMenuX11Window(), 0u);
}

TEST_F(X11MenuTest, TheMenuOpensWithItsTopLeftAtTheButtonsBottomLeft)
{
    CMenuUser user([&](Display* display, const CMenuUser::Menu& menu)
                   { FakeClick(display, menu.x + 2, menu.y + menu.height + 20); });
    kPerformClick(m_popUp, nullptr);
    ASSERT_TRUE(user.sawMenu);
    // The button's left column is 20 and its bottom row 100 - 40 = 60 in the content area.
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, m_xwindow, DefaultRootWindow(m_display), 20, 60, &rootX, &rootY, &child);
    EXPECT_EQ(user.menu.x, rootX);
    EXPECT_EQ(user.menu.y, rootY);
    EXPECT_GE(user.menu.width, 120);
}

TEST_F(X11MenuTest, AClickOutsideOrEscapeDismissesTheMenuAndAQueuedAnswerStillDecides)
{
    struct Case
    {
        const char* what;
        std::function<void(Display*, const CMenuUser::Menu&)> act;
    };
    const Case cases[] = {
        {"click outside", [](Display* display, const CMenuUser::Menu& menu)
         { FakeClick(display, menu.x + menu.width + 30, menu.y + menu.height + 30); }},
        {"escape",
         [](Display* display, const CMenuUser::Menu&)
         {
             KeyCode code = XKeysymToKeycode(display, XK_Escape);
             XTestFakeKeyEvent(display, code, True, CurrentTime);
             XTestFakeKeyEvent(display, code, False, CurrentTime);
             XSync(display, False);
         }},
    };
    for (const Case& c : cases)
    {
        CMenuUser user(c.act);
        kPerformClick(m_popUp, nullptr);
        EXPECT_TRUE(user.sawMenu) << c.what;
        EXPECT_EQ(kIndexOfSelectedItem(m_popUp), 0) << c.what;
    }
    // With an answer queued no menu shows: the script chooses.
    Cocoa::Script::QueueMenuAnswer(1);
    kPerformClick(m_popUp, nullptr);
    EXPECT_EQ(kIndexOfSelectedItem(m_popUp), 1);
    EXPECT_EQ(Cocoa::Script::MenusShown().size(), 1u);
}

TEST_F(X11Test, AWindowLosingTheKeyboardFocusResignsKey)
{
    id window = NewWindow(80, 50);
    kMakeKeyAndOrderFront(window, nullptr);
    auto xwindow = static_cast<Window>(NSWindowX11Window(window));
    ASSERT_TRUE(RunUntil([&] { return Mapped(xwindow); }));
    Window other = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 400, 400, 40, 40, 0, 0, 0);
    XMapWindow(m_display, other);
    XSync(m_display, False);
    XSetInputFocus(m_display, xwindow, RevertToParent, CurrentTime);
    XSync(m_display, False);
    Settle();
    ASSERT_TRUE(kIsKeyWindow(window));
    XSetInputFocus(m_display, other, RevertToParent, CurrentTime);
    XSync(m_display, False);
    EXPECT_TRUE(RunUntil([&] { return !kIsKeyWindow(window); }));
    // The focus coming back makes it key again.
    XSetInputFocus(m_display, xwindow, RevertToParent, CurrentTime);
    XSync(m_display, False);
    EXPECT_TRUE(RunUntil([&] { return kIsKeyWindow(window) == YES; }));
    kClose(window);
    Release(window);
    XDestroyWindow(m_display, other);
    XSync(m_display, False);
}

TEST(X11EmbeddingTest, NoWindowIdGivesNoView)
{
    EXPECT_EQ(NSViewCreateInX11Window(0), nullptr);
}

} // namespace
