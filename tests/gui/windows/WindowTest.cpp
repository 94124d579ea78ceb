/*
 * Tests CWindow, the toolkit's top-level window over an NSWindow or NSPanel. Values set before
 * creation are stored and applied when the native window is made. Positions are in toolkit
 * coordinates with y from the screen's top. A closed or destroyed native window can be made again
 * from the stored values. Further tests cover style masks and generated classes, parent windows,
 * levels and key state, placement in light widgets, refused creation, modal runs ended by Escape
 * or the close button, content widgets whose size the window follows, default buttons and the
 * thread invoker.
 */
#include "gui/windows/Window.h"
#include "graphics/elements/2DEmptyGraphics.h"
#include "gui/lightwidgets/LightWidgetAdapter.h"
#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/ObjCClasses.h"
#include "gui/osx/SystemServices.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/WidgetAdapter.h"
#include "gui/windows/WindowMessages.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/gui/GeometryShorthands.h"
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
using Entries = std::vector<std::string>;

// Typed messages that read styleMask, isHidden and childWindows straight from the native objects.
constinit const TMessage<NSUInteger()> kStyleMask("styleMask");
constinit const TMessage<BOOL()> kIsHidden("isHidden");
constinit const TMessage<id()> kChildWindows("childWindows");

// A dialog of either flavour whose events target logs what reaches it.
class CTestWindow : public CWindow
{
public:
    // events forwards to CWindow's own events target; panel selects the native kind that
    // CreateNative makes.
    explicit CTestWindow(bool panel = false) : events(CWindow::GetEventsTarget(), log), panel(panel) {}
    bool CreateNative(id parent) override
    {
        return panel ? CreateNativePanel(parent) : CreateNativeWindow(parent);
    }
    IWidgetEventsTarget* GetEventsTarget() override { return &events; }

    CLog log;
    CRecordingEventsTarget events;
    bool panel;
};

// A light widget that draws nothing.
class CEmptyLightWidget : public CLightWidget
{
public:
    // The graphics member is built before this body runs and destroyed after the destructor body,
    // so it exists for the whole time it is connected.
    CEmptyLightWidget() { ConnectGraphics(); }
    ~CEmptyLightWidget() override { DisconnectGraphics(); }
    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }

private:
    Graphics::C2DEmptyGraphics m_graphics;
};

// A push button that records what the default-button manager tells it.
class CCallsButton : public Widgets::CButton
{
public:
    void SetDefault(bool isDefault) override
    {
        // Each call is recorded, then passed on so the button still changes its default state.
        calls.push_back(isDefault);
        CButton::SetDefault(isDefault);
    }
    std::vector<bool> calls;
};

std::string ClassOf(id object)
{
    return Cocoa::object_getClassName(object);
}

TEST(WindowTest, ValuesSetBeforeCreationAreAppliedAtCreation)
{
    CTestWindow window;
    CCounter opacityChanged, shown, enabled;
    window.GetOpacityChangedEvent()->AddListener(&opacityChanged);
    window.GetVisibilityChangedEvent()->AddListener(&shown);
    window.GetEnableChangedEvent()->AddListener(&enabled);
    window.SetPosition(P(100, 50));
    // Move adds to the stored position: (100, 50) + (10, 5) = (110, 55).
    window.Move(P(10, 5));
    window.SetSize(S(300, 200));
    window.SetTitle("Current Preset Settings");
    // Opacity is clamped to 0..1. 1.5 becomes 1.0, the stored value, so no event fires; -0.25 to 0
    // and 0.5 each fire, giving 2.
    window.SetOpacity(1.5f);
    EXPECT_EQ(window.GetOpacity(), 1.0f);
    EXPECT_EQ(opacityChanged.count, 0) << "clamped to the stored value: no change";
    window.SetOpacity(-0.25f);
    EXPECT_EQ(window.GetOpacity(), 0.0f);
    window.SetOpacity(0.5f);
    EXPECT_EQ(opacityChanged.count, 2);
    window.Show(true);
    // Show(true) fires nothing because the window already counts as shown; Show(false) and
    // Enable(false) each fire once before creation.
    EXPECT_EQ(shown.count, 0);
    window.Show(false);
    window.Enable(false);
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(enabled.count, 1);

    // Not created: stored values, and a frame of 0 x 0.
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(window.GetSize().width, 0);
    EXPECT_EQ(window.GetClientSize().height, 0);
    EXPECT_EQ(window.GetPosition().x, 110);
    EXPECT_EQ(window.GetPosition().y, 55);
    EXPECT_STREQ(window.GetTitle(), "Current Preset Settings");
    EXPECT_FALSE(window.IsShown());
    EXPECT_FALSE(window.HasFocus());

    ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    id native = window.GetNativeHandle();
    EXPECT_EQ(window.GetSize().width, 300);
    EXPECT_EQ(window.GetSize().height, 200);
    // The client area is the frame minus the title bar.
    EXPECT_EQ(window.GetClientSize().height, 200 - static_cast<int>(kTitleBarHeight));
    EXPECT_EQ(window.GetPosition().x, 110);
    EXPECT_EQ(window.GetPosition().y, 55);
    // Cocoa frames count y from the screen's bottom, so a top edge at 55 with height 200 gives
    // origin y = screen height - 55 - 200.
    EXPECT_EQ(OSX::kFrame(native).origin.y, kScreenHeight - 55 - 200);
    EXPECT_FALSE(window.IsShown()) << "created ordered out";
    EXPECT_FLOAT_EQ(static_cast<float>(OSX::kAlphaValue(native)), 0.5f);
    EXPECT_TRUE(window.IsTransparent());
    EXPECT_STREQ(window.GetTitle(), "Current Preset Settings");
    EXPECT_EQ(window.log.Entries(), Entries{"OnCreate"});
    // Applying the stored disabled state at creation fires no second enable event.
    EXPECT_EQ(enabled.count, 1);

    window.Show(true);
    EXPECT_TRUE(window.IsShown());
    window.Move(P(10, 20));
    // After creation Move still adds: (110, 55) + (10, 20) = (120, 75).
    EXPECT_EQ(window.GetPosition().x, 120);
    EXPECT_EQ(window.GetPosition().y, 75);
    window.SetPosition(P(5, 6));
    EXPECT_EQ(window.GetPosition().y, 6);
    EXPECT_EQ(window.GetSize().height, 200) << "a move keeps the size";
    window.SetSize(S(320, 180));
    EXPECT_EQ(window.GetPosition().y, 6) << "a resize keeps the top edge";
    EXPECT_EQ(window.GetSize().width, 320);
    window.SetTitle(nullptr);
    // A nullptr title reads back as an empty string.
    EXPECT_STREQ(window.GetTitle(), "");
    window.SetOpacity(1.0f);
    EXPECT_FALSE(window.IsTransparent());

    // Native window and window object find each other; opacity reaches the window through its object.
    EXPECT_EQ(GetWindowFromNative(native), &window);
    EXPECT_EQ(GetWindowFromNative(nullptr), nullptr);
    id foreign = NewWindow(10, 10);
    // Only native windows made by a CWindow map back to an object; a plain NewWindow gives
    // nullptr.
    EXPECT_EQ(GetWindowFromNative(foreign), nullptr);
    OSX::kRelease(foreign);
    SetWindowOpacity(native, 0.25f);
    // SetWindowOpacity goes through the object, so its stored opacity follows.
    EXPECT_EQ(window.GetOpacity(), 0.25f);
    EXPECT_FALSE(IsWindowOpaque(native));
}

TEST(WindowTest, StyleMasksAndRunTimeClassesOfWindowsAndPanels)
{
    CTestWindow first, second;
    CTestWindow panel(true);
    first.SetSize(S(100, 100));
    panel.SetSize(S(100, 100));
    ASSERT_TRUE(first.CreateInNativeWindow(nullptr));
    ASSERT_TRUE(second.CreateInNativeWindow(nullptr));
    ASSERT_TRUE(panel.CreateInNativeWindow(nullptr));
    // Plain windows and panels carry different style masks; the panel's utility title bar is the
    // one subtracted from its client height.
    EXPECT_EQ(kStyleMask(first.GetNativeHandle()), 3u);
    EXPECT_EQ(kStyleMask(panel.GetNativeHandle()), 17u);
    EXPECT_EQ(panel.GetClientSize().height, 100 - static_cast<int>(kUtilityTitleBarHeight));
    std::string windowClass = ClassOf(first.GetNativeHandle());
    // Generated class names contain CWindow_NSWindow or CWindow_NSPanel and start with the image
    // prefix; two plain windows share one class.
    EXPECT_NE(windowClass.find("CWindow_NSWindow"), std::string::npos);
    EXPECT_EQ(windowClass.rfind(GetImagePrefix(), 0), 0u) << "named for this library image";
    EXPECT_EQ(ClassOf(second.GetNativeHandle()), windowClass);
    EXPECT_NE(ClassOf(panel.GetNativeHandle()).find("CWindow_NSPanel"), std::string::npos);
    // Panels hide their zoom and miniaturize buttons; a plain window keeps its zoom button
    // visible.
    EXPECT_EQ(kIsHidden(OSX::kStandardWindowButton(panel.GetNativeHandle(), NSWindowZoomButton)), YES);
    EXPECT_EQ(kIsHidden(OSX::kStandardWindowButton(panel.GetNativeHandle(), NSWindowMiniaturizeButton)), YES);
    EXPECT_EQ(kIsHidden(OSX::kStandardWindowButton(first.GetNativeHandle(), NSWindowZoomButton)), NO);
}

TEST(WindowTest, ParentsLevelsAndTheKeyState)
{
    id floating = NewWindow(300, 300);
    OSX::kSetLevel(floating, NSFloatingWindowLevel);

    CTestWindow panel(true);
    // A panel over a floating parent takes at least the parent's level but is not attached as a
    // child window.
    ASSERT_TRUE(panel.CreateInNativeWindow(floating));
    EXPECT_GE(OSX::kLevel(panel.GetNativeHandle()), NSFloatingWindowLevel);
    EXPECT_EQ(OSX::kParentWindow(panel.GetNativeHandle()), nullptr) << "a panel is no child window";

    CTestWindow child;
    // A plain window made over a parent becomes its child window, and DestroyNative removes it
    // from the parent's childWindows.
    ASSERT_TRUE(child.CreateInNativeWindow(floating));
    EXPECT_EQ(child.GetNativeWindow(), floating);
    child.DestroyNative();
    EXPECT_EQ(OSX::kCount(kChildWindows(floating)), 0u) << "closing detaches it from its parent";

    // Made in a widget: the parent is the window holding the widget's view.
    CTestWindow inWidget;
    ASSERT_TRUE(inWidget.Create(*GetOrCreateWidget(OSX::kContentView(floating))));
    EXPECT_EQ(inWidget.GetNativeWindow(), floating);
    inWidget.DestroyNative();

    CCounter focus;
    panel.GetFocusChangedEvent()->AddListener(&focus);
    // BringToFront makes the panel key and fires the focus event. SetFocus(false) does not give up
    // the key state; it changes only when another window becomes key, which fires the event again.
    panel.BringToFront();
    EXPECT_TRUE(panel.HasFocus());
    EXPECT_EQ(focus.count, 1);
    panel.SetFocus(false);
    EXPECT_TRUE(panel.HasFocus()) << "a window never gives the key state away by itself";
    OSX::kMakeKeyWindow(floating);
    EXPECT_FALSE(panel.HasFocus());
    EXPECT_EQ(focus.count, 2);
    panel.SetFocus(true);
    EXPECT_TRUE(panel.HasFocus());

    panel.BringToTopLevel();
    // BringToTopLevel puts the panel at NSScreenSaverWindowLevel.
    EXPECT_EQ(OSX::kLevel(panel.GetNativeHandle()), NSScreenSaverWindowLevel);
    OSX::kClose(floating);
    OSX::kRelease(floating);
}

TEST(WindowTest, AWindowMadeInALightWidgetIsPlacedByItsPositionInTheHost)
{
    id host = NewWindow(300, 200);
    auto* root = new CEmptyLightWidget;
    auto* child = new CEmptyLightWidget;
    child->SetPosition(P(30, 40));
    root->AddChild(child, true);
    // The adapter hosts the light widget tree in the host window's content view; without it the
    // child would have no native view to place a window in.
    CLightWidgetAdapter adapter(root, true);
    ASSERT_TRUE(adapter.CreateInNativeView(OSX::kContentView(host)));

    CTestWindow window;
    window.SetPosition(P(100, 100));
    window.SetSize(S(50, 50));
    window.events.refuseCreate = true;
    // With refuseCreate set, the creation fails and the stored position is not offset.
    EXPECT_FALSE(window.CreateInLightWidget(*child));
    EXPECT_EQ(window.GetPosition().x, 100) << "a refused creation leaves the position as it was";
    window.events.refuseCreate = false;
    ASSERT_TRUE(window.CreateInLightWidget(*child));
    // The stored (100, 100) is offset by the child's place (30, 40) in the host, giving (130,
    // 140); the parent native window is the host.
    EXPECT_EQ(window.GetPosition().x, 130);
    EXPECT_EQ(window.GetPosition().y, 140);
    EXPECT_EQ(window.GetNativeWindow(), host);
    window.DestroyNative();
    OSX::kClose(host);
    OSX::kRelease(host);
}

TEST(WindowTest, ARefusedCreationLeavesNoNativeWindow)
{
    CTestWindow window;
    window.events.refuseCreate = true;
    CCounter nativeDestroyed;
    window.GetNativeDestroyedEvent()->AddListener(&nativeDestroyed);
    // A refused OnCreate is followed by OnDestroy and one native-destroyed event, and no native
    // handle is left behind.
    EXPECT_FALSE(window.CreateInNativeWindow(nullptr));
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(window.GetNativeHandle(), nullptr);
    EXPECT_EQ(window.log.Entries(), (Entries{"OnCreate", "OnDestroy"}));
    EXPECT_EQ(nativeDestroyed.count, 1);

    CEmptyLightWidget orphan;
    // A light widget not hosted by an adapter offers no native window to create in.
    EXPECT_FALSE(window.CreateInLightWidget(orphan)) << "a light widget without a host";
}

TEST(WindowTest, AClosedWindowCanBeCreatedAgainFromItsStoredValues)
{
    CTestWindow window;
    window.SetPosition(P(40, 30));
    window.SetSize(S(200, 150));
    window.SetTitle("Edit");
    ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    // A move after creation updates the stored position, which survives the native window's close.
    window.SetPosition(P(60, 70));
    CCounter nativeDestroyed;
    window.GetNativeDestroyedEvent()->AddListener(&nativeDestroyed);

    // Closed by the user: the object stays, not created.
    OSX::kClose(window.GetNativeHandle());
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(nativeDestroyed.count, 1);
    EXPECT_EQ(window.log.Entries().back(), "OnDestroy");
    EXPECT_EQ(window.GetPosition().y, 70);

    ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    EXPECT_EQ(window.GetPosition().x, 60);
    EXPECT_EQ(window.GetSize().height, 150);
    EXPECT_STREQ(window.GetTitle(), "Edit");
    // Created again in place of the existing one.
    ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    EXPECT_EQ(nativeDestroyed.count, 2);
    window.DestroyNative();
    window.DestroyNative();
    EXPECT_EQ(nativeDestroyed.count, 3);

    // The object dies while its native window is open (and retained elsewhere): the window closes and
    // reaches its superclass alone afterwards.
    auto open = std::make_unique<CTestWindow>();
    ASSERT_TRUE(open->CreateInNativeWindow(nullptr));
    // The test's own retain keeps the native window alive after the object dies; the object cuts
    // its link to it and orders it out, and the test releases it.
    id native = OSX::kRetain(open->GetNativeHandle());
    open.reset();
    EXPECT_EQ(GetWindowFromNative(native), nullptr);
    EXPECT_EQ(OSX::kIsVisible(native), NO);
    OSX::kRelease(native);
}

// The script of a modal run: what to send to the window once the run is going.
struct CModalScript
{
    // Filled in by RunModalWith with the window being run; keys are sent in order, then the window
    // is closed if close is set.
    id window;
    std::vector<std::string> keys;
    bool close = false;
};

// The timer callback; info is the CModalScript given in the timer context. "up" sends a key up of
// Escape, and any other string a key down of its characters.
void PlayScript(CFRunLoopTimerRef, void* info)
{
    auto* script = static_cast<CModalScript*>(info);
    CWindowDriver driver(script->window);
    for (const std::string& key : script->keys)
    {
        if (key == "up")
        {
            driver.KeyUp("\x1b");
        }
        else
        {
            driver.KeyDown(key.c_str());
        }
    }
    if (script->close)
    {
        OSX::kClose(script->window);
    }
}

// Runs the window modally while the timer plays the script; false when the run had to be stopped from
// outside.
bool RunModalWith(CTestWindow& window, CModalScript script)
{
    // The timers point at this local copy of the script and at stopper, so both timers are removed
    // and released before the function returns.
    script.window = window.GetNativeHandle();
    CFRunLoopTimerContext context{0, &script, nullptr, nullptr, nullptr};
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.01, 0, 0, 0, PlayScript, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, NSModalPanelRunLoopMode);
    // A run the script did not end is stopped shortly afterwards.
    CModalScript stopper{script.window, {}, true};
    CFRunLoopTimerContext stopContext{0, &stopper, nullptr, nullptr, nullptr};
    CFRunLoopTimerRef stopTimer =
        CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.3, 0, 0, 0, PlayScript, &stopContext);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), stopTimer, NSModalPanelRunLoopMode);
    window.RunModal();
    // A one-shot timer is invalid once it has fired, so an invalid stopTimer means the script did
    // not end the run in time; a window still created also means the script did not end it.
    bool stoppedFromOutside = !CFRunLoopTimerIsValid(stopTimer) || window.IsCreated();
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, NSModalPanelRunLoopMode);
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), stopTimer, NSModalPanelRunLoopMode);
    CFRelease(timer);
    CFRelease(stopTimer);
    return !stoppedFromOutside;
}

TEST(WindowTest, AModalWindowIsEndedByEscapeOrItsCloseButton)
{
    CAutoreleasePool pool;
    CTestWindow never;
    never.RunModal(); // never created: returns at once
    EXPECT_FALSE(never.IsRunningModal());

    CTestWindow window;
    window.SetSize(S(200, 100));
    window.SetCloseOnEscape(true);
    ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    // A key up of Escape and other keys leave it open; the key down closes it and ends the run.
    EXPECT_TRUE(RunModalWith(window, CModalScript{nullptr, {"up", "a", "\x1b"}}));
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(window.IsRunningModal());
    EXPECT_EQ(window.log.Entries().back(), "OnDestroy");

    // Without close-on-Escape the key reaches the superclass, and the close button ends the run.
    window.SetCloseOnEscape(false);
    ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    // The Escape key down leaves the window open, and the script's close flag then ends the run.
    EXPECT_TRUE(RunModalWith(window, CModalScript{nullptr, {"\x1b"}, true}));
    EXPECT_FALSE(window.IsCreated());
}

TEST(WindowTest, EscapeOutsideAModalRunClosesOnlyWhenAsked)
{
    CTestWindow window;
    ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    CWindowDriver driver(window.GetNativeHandle());
    // Outside a modal run Escape closes only after SetCloseOnEscape(true), and only on a key down.
    driver.KeyDown("\x1b");
    EXPECT_TRUE(window.IsCreated());
    window.SetCloseOnEscape(true);
    driver.KeyUp("\x1b");
    EXPECT_TRUE(window.IsCreated()) << "a key up never closes";
    driver.KeyDown("\x1b");
    EXPECT_FALSE(window.IsCreated());
}

// Windows with a created content widget.
class WindowContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.SetPosition(P(100, 100));
        // Each test starts with a created window at (100, 100), 200 x 122.
        window.SetSize(S(200, 122));
        ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    }

    CTestWindow window;
};

TEST_F(WindowContentTest, AWidgetMadeInTheWindowBecomesItsContentAndTheWindowFollowsItsSize)
{
    CRecordingWidget content;
    content.SetSize(S(150, 80));
    // CreateInWindow makes the widget's view the window's content view, and the client area takes
    // its 150 x 80 size.
    ASSERT_TRUE(content.CreateInWindow(window));
    EXPECT_EQ(window.GetContent(), &content);
    EXPECT_EQ(OSX::kContentView(window.GetNativeHandle()), content.GetNativeView());
    EXPECT_EQ(window.GetClientSize().width, 150);
    EXPECT_EQ(window.GetClientSize().height, 80);

    // The client area takes the content's size; the window grows around it, its top edge fixed.
    CCounter sizeChanged;
    window.GetSizeChangedEvent()->AddListener(&sizeChanged);
    // Resizing the content to 250 x 120 gives a window 250 wide and 120 plus the title bar high;
    // its top stays at y 100 and size-changed fires.
    content.SetSize(S(250, 120));
    EXPECT_EQ(window.GetSize().width, 250);
    EXPECT_EQ(window.GetSize().height, 120 + static_cast<int>(kTitleBarHeight));
    EXPECT_EQ(window.GetPosition().y, 100);
    EXPECT_GE(sizeChanged.count, 1);

    // And the content view fills the window when the window is resized.
    window.SetSize(S(300, 222));
    // Resizing the window to 300 x 222 makes the content fill the client area: 300 x 200.
    EXPECT_EQ(content.GetSize().width, 300);
    EXPECT_EQ(content.GetSize().height, 200);

    // No native window: creation in the window fails and installs nothing.
    CTestWindow closed;
    CRecordingWidget orphan;
    // A window never created has no native window, so creation in it fails and no content is set.
    EXPECT_FALSE(orphan.CreateInWindow(closed));
    EXPECT_FALSE(orphan.IsCreated());
    EXPECT_EQ(closed.GetContent(), nullptr);
}

TEST_F(WindowContentTest, ReplacingTheContentDeletesOnlyAnOwnedOne)
{
    CCounter destroyed;
    auto* owned = new CRecordingWidget;
    owned->GetDestroyedEvent()->AddListener(&destroyed);
    ASSERT_TRUE(owned->Create(*window.GetContent()));
    // With ownership given, the window deletes this content when it is replaced; the destroyed
    // count reaches 1 once kept takes its place.
    window.SetContent(owned, true);
    EXPECT_EQ(window.GetContent(), owned);

    CRecordingWidget kept;
    ASSERT_TRUE(kept.Create(*owned));
    window.SetContent(&kept, false);
    EXPECT_EQ(destroyed.count, 1);

    // Replaced while not owned: kept lives on and the window no longer follows it.
    CRecordingWidget third;
    ASSERT_TRUE(third.Create(*GetOrCreateWidget(OSX::kContentView(window.GetNativeHandle()))));
    // Replacing a content that is not owned leaves kept alive, and the window stops following
    // kept's size.
    window.SetContent(&third, false);
    Core::C2DSize before = window.GetSize();
    kept.SetSize(S(10, 10));
    EXPECT_FALSE(window.GetSize().Differs(before));
}

TEST_F(WindowContentTest, AContentThatDiesFirstIsForgotten)
{
    auto content = std::make_unique<CRecordingWidget>();
    ASSERT_TRUE(content->CreateInWindow(window));
    // The content is deleted while installed; the window forgets it and can still be resized.
    content.reset();
    // The window's destructor later touches nothing of it (checked by the address sanitizer).
    window.SetSize(S(210, 130));
    EXPECT_EQ(window.GetSize().width, 210);
}

TEST_F(WindowContentTest, ReturnClicksTheDefaultButtonAndANewNativeWindowGetsItAgain)
{
    CCallsButton button;
    ASSERT_TRUE(button.Create(*window.GetContent()));
    window.GetDefaultButtonManager().SetDefaultButton(&button);
    CCounter clicked;
    button.GetClickedEvent()->AddListener(&clicked);
    // Return reaches the default button through the window, clicking it once.
    CWindowDriver(window.GetNativeHandle()).KeyDown("\r");
    EXPECT_EQ(clicked.count, 1) << "Return reaches the superclass, which clicks the default button";

    window.DestroyNative();
    EXPECT_FALSE(button.IsCreated()) << "its view went with the window";
    ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    // The manager sets the button as default, clears it when the native window goes and sets it
    // again on the new native window; each call is recorded in order.
    EXPECT_EQ(button.calls, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(window.GetDefaultButtonManager().GetDefaultButton(), &button);
}

TEST_F(WindowContentTest, TheTimerProviderAndInvokerServeTheWindowsThread)
{
    struct CFlag : Core::ICommand
    {
        void Execute() override { ran = true; }
        bool ran = false;
    };
    auto* command = new CFlag;
    // With false the command runs during the call, so ran is already true and the test still owns
    // and deletes the command.
    EXPECT_TRUE(window.GetThreadInvoker().Invoke(command, false));
    EXPECT_TRUE(command->ran);
    delete command;
    window.DestroyNative();
    // After DestroyNative the window has no thread, and Invoke fails.
    EXPECT_FALSE(window.GetThreadInvoker().Invoke(new CFlag, true)) << "no thread once the window is gone";
}

} // namespace
} // namespace Orvik::GUI
