#pragma once

#include "gui/osx/CocoaMessages.h"
#include "platform/appkit/events/NSEvent.h"
#include "platform/appkit/windows/NSWindow.h"

#include <string>

// Views and windows of the AppKit stand-in for the toolkit's tests. Main thread.

namespace Orvik::GUI::Testing
{

using namespace Cocoa;

inline constinit const TMessage<id(NSRect, NSUInteger, NSUInteger, BOOL)>
    kInitWindow("initWithContentRect:styleMask:backing:defer:");
inline constinit const TMessage<void(BOOL)> kSetReleasedWhenClosed("setReleasedWhenClosed:");
inline constinit const TMessage<BOOL()> kNeedsDisplay("needsDisplay");
inline constinit const TMessage<BOOL()> kIsEnabled("isEnabled");
inline constinit const TMessage<id()> kFont("font");
inline constinit const TMessage<BOOL(id)> kAcceptsFirstMouse("acceptsFirstMouse:");

// The title of a button or menu item; empty when it has none.
inline std::string TitleOf(id item)
{
    id title = OSX::kTitle(item);
    return title ? OSX::kUTF8String(title) : "";
}

inline id ClassObject(Class cls)
{
    return reinterpret_cast<id>(cls);
}

// A new view of the class (NSView without one), retained by the caller.
inline id NewView(NSRect frame, Class cls = nullptr)
{
    NSApplicationLoad();
    return OSX::kInitWithFrame(OSX::kAlloc(ClassObject(cls ? cls : NSViewClass())), frame);
}

// Adds the view to the superview and gives up the caller's reference.
inline id AddTo(id superview, id view)
{
    OSX::kAddSubview(superview, view);
    OSX::kRelease(view);
    return view;
}

// A titled window with the given content size at (100, 100), kept when closed; the caller releases it.
inline id NewWindow(CGFloat width, CGFloat height)
{
    NSApplicationLoad();
    id window = kInitWindow(OSX::kAlloc(ClassObject(NSWindowClass())), NSMakeRect(100, 100, width, height),
                            NSWindowStyleMaskTitled | NSWindowStyleMaskClosable, 2, YES);
    kSetReleasedWhenClosed(window, NO);
    return window;
}

} // namespace Orvik::GUI::Testing
