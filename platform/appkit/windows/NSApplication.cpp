// NSScreen and NSApplication: the screen the windows are placed on, and the application's windows, event
// dispatch and display passes.

#include "platform/appkit/foundation/RunLoopInternals.h"
#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/ModalRuns.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/Presenter.h"

#include <vector>

namespace Cocoa
{

namespace
{

// NSScreen carries no state of its own: frame and visibleFrame ask ScreenRect on each call.
struct ScreenBody
{
};
using Screen = Private::TObjectBody<ScreenBody>;

Class g_screen = nullptr;
Class g_application = nullptr;

constinit const TMessage<void()> kUpdateWindows("updateWindows");

// ---- NSScreen

id ScreenScreens(id, SEL)
{
    // Made once, on first request; its retain count is set to kImmortalCount, and every call
    // returns an array of this same object.
    static id screen = []
    {
        id s = class_createInstance(g_screen, 0);
        s->retainCount.store(Private::kImmortalCount);
        return s;
    }();
    return Private::ArrayOf({screen});
}

id ScreenMain(id self, SEL sel)
{
    // mainScreen is element 0 of that one-element array, so it is always the same screen.
    return Private::kObjectAtIndex(ScreenScreens(self, sel), 0);
}

NSRect ScreenFrame(id, SEL)
{
    return Private::ScreenRect();
}

// ---- NSApplication

id AppShared(id, SEL)
{
    // As with the screen: one application object, made on first request and returned on every
    // call.
    static id app = []
    {
        id a = class_createInstance(g_application, 0);
        a->retainCount.store(Private::kImmortalCount);
        return a;
    }();
    return app;
}

id AppKeyWindow(id, SEL)
{
    return Private::KeyWindow();
}

id AppWindows(id, SEL)
{
    return Private::ArrayOf(Private::AllWindows());
}

void AppUpdateWindows(id, SEL)
{
    // The presenter is pumped before the windows are displayed.
    if (auto* presenter = Private::WindowPresenter())
    {
        presenter->Pump();
    }
    // Iterates over a copy, since displaying can run code that creates, orders front or
    // deallocates windows and so changes the list.
    for (id window : std::vector<id>(Private::AllWindows()))
    {
        Private::kDisplayIfNeeded(window);
    }
}

bool IsUserInput(id event)
{
    // Entering, exiting and modifier changes still reach a window under a modal run; clicks, keys,
    // wheel and the rest are held back.
    switch (Private::kType(event))
    {
    case NSEventTypeMouseEntered:
    case NSEventTypeMouseExited:
    case NSEventTypeFlagsChanged:
        return false;
    default:
        return true;
    }
}

void AppSendEvent(id self, SEL, id event)
{
    // An event without a window, or whose window is not an NSWindow, is not dispatched.
    id window = event ? objc_msgSend<id>(event, sel_registerName("window")) : nullptr;
    if (window && IsKindOf(window, NSWindowClass()) &&
        !(Private::BlockedByModalRun(window) && IsUserInput(event)))
    {
        // For the dispatch only, so runs opened while the window handles the event belong to its
        // editor.
        Private::CEventContext context(window);
        Private::kSendEvent(window, event);
    }
    // Windows are updated after every event, whether dispatched or not.
    kUpdateWindows(self);
}

} // namespace

id NSApp()
{
    // Calls the implementation directly rather than sending sharedApplication, and returns the
    // same object.
    return AppShared(static_cast<id>(NSApplicationClass()), nullptr);
}

namespace Private
{

NSRect ScreenRect()
{
    int width = static_cast<int>(kScreenWidth);
    int height = static_cast<int>(kScreenHeight);
    if (IWindowPresenter* presenter = WindowPresenter())
    {
        presenter->ScreenSize(&width, &height);
    }
    // The top edge stays at kScreenHeight: with kScreenHeight 800 and a presenter height of 600,
    // the origin y is 200.
    return NSMakeRect(0, kScreenHeight - height, width, height);
}

void InstallApplicationClasses()
{
    // Each pass of the main loop displays the windows, then tells the presenter whether the pass
    // was the outermost one.
    SetMainLoopPassHook(
        [](bool outermost)
        {
            AppUpdateWindows(nullptr, nullptr);
            if (IWindowPresenter* presenter = WindowPresenter())
            {
                presenter->Settled(outermost);
            }
        });
    Class screen = TObjectBody<ScreenBody>::Define(NSObjectClass(), "NSScreen");
    AddClassMethod(screen, "screens", ScreenScreens, "@@:");
    AddClassMethod(screen, "mainScreen", ScreenMain, "@@:");
    AddMethod(screen, "frame", ScreenFrame, "{CGRect=}@:");
    // visibleFrame is the same as frame: no part of the screen is reserved.
    AddMethod(screen, "visibleFrame", ScreenFrame, "{CGRect=}@:");
    objc_registerClassPair(screen);
    g_screen = screen;

    Class app = objc_allocateClassPair(NSResponderClass(), "NSApplication", 0);
    AddClassMethod(app, "sharedApplication", AppShared, "@@:");
    InstallModalMethods(app);
    AddMethod(app, "keyWindow", AppKeyWindow, "@@:");
    AddMethod(app, "windows", AppWindows, "@@:");
    AddMethod(app, "updateWindows", AppUpdateWindows, "v@:");
    AddMethod(app, "sendEvent:", AppSendEvent, "v@:@");
    objc_registerClassPair(app);
    g_application = app;
}

} // namespace Private

Class NSScreenClass()
{
    return Private::AppKitClass("NSScreen");
}

Class NSApplicationClass()
{
    return Private::AppKitClass("NSApplication");
}

} // namespace Cocoa
