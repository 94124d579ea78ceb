#pragma once

#include "Messages.h"

#include "platform/appkit/events/NSEvent.h"
#include "platform/appkit/runtime/Message.h"
#include "platform/appkit/views/AppKit.h"

#include <string>
#include <vector>

// Run-time view and window subclasses for the AppKit tests: views that paint a red corner and record what
// they are asked to draw, views and windows that record the input they receive. Each class is made once per
// process; the records are static and cleared by Reset.

namespace AppKitFixtures
{

using namespace Cocoa;

inline constexpr TMessage<id(NSRect)> kInitWithFrame("initWithFrame:");
inline constexpr TMessage<id(NSRect, NSUInteger, NSUInteger, BOOL)>
    kInitWindow("initWithContentRect:styleMask:backing:defer:");
inline constexpr TMessage<id()> kContentView("contentView");
inline constexpr TMessage<void(id)> kAddSubview("addSubview:");
inline constexpr TMessage<NSPoint(NSPoint, id)> kConvertFromView("convertPoint:fromView:");
inline constexpr TMessage<NSPoint(NSPoint, id)> kConvertToView("convertPoint:toView:");
inline constexpr TMessage<NSPoint()> kLocationInWindow("locationInWindow");
inline constexpr TMessage<id()> kCharacters("characters");
inline constexpr TMessage<void()> kClose("close");
inline constexpr TMessage<void(id)> kMakeKeyAndOrderFront("makeKeyAndOrderFront:");

struct InputRecord
{
    std::string selector;
    id receiver;
    NSPoint local; // the event's location in the receiver's coordinates (views), or base (windows)
    std::string characters;
};

inline std::vector<InputRecord>& Inputs()
{
    static std::vector<InputRecord> records;
    return records;
}

struct DrawRecord
{
    id view;
    NSRect dirtyRect;
    std::vector<NSRect> rectsBeingDrawn;
};

inline std::vector<DrawRecord>& Draws()
{
    static std::vector<DrawRecord> records;
    return records;
}

inline void Reset()
{
    Inputs().clear();
    Draws().clear();
}

inline std::string TextOf(id string)
{
    const char* text = string ? kUTF8String(string) : nullptr;
    return text ? text : "";
}

inline void RecordInput(id self, SEL sel, id event)
{
    bool isView = IsKindOf(self, NSViewClass());
    NSPoint p = kLocationInWindow(event);
    InputRecord record{sel_getName(sel), self, isView ? kConvertFromView(self, p, nullptr) : p, ""};
    if (IsKindOf(event, NSEventClass()))
    {
        NSUInteger type = objc_msgSend<NSUInteger>(event, sel_registerName("type"));
        if (type == NSEventTypeKeyDown || type == NSEventTypeKeyUp)
        {
            record.characters = TextOf(kCharacters(event));
        }
    }
    Inputs().push_back(record);
}

// Fills the view's own rectangle (0, 0, 10, 5) with opaque red and records the call.
inline void DrawRedCorner(id self, SEL, NSRect dirty)
{
    const NSRect* rects = nullptr;
    NSInteger count = 0;
    objc_msgSend<void, const NSRect**, NSInteger*>(self, sel_registerName("getRectsBeingDrawn:count:"),
                                                   &rects, &count);
    Draws().push_back(DrawRecord{self, dirty, std::vector<NSRect>(rects, rects + count)});
    id context =
        objc_msgSend<id>(static_cast<id>(NSGraphicsContextClass()), sel_registerName("currentContext"));
    auto port = static_cast<CGContextRef>(objc_msgSend<void*>(context, sel_registerName("graphicsPort")));
    CGContextSetRGBFillColor(port, 1, 0, 0, 1);
    CGContextFillRect(port, CGRectMake(0, 0, 10, 5));
}

inline BOOL Yes(id, SEL)
{
    return YES;
}

inline Class MakeClass(Class super, const char* name, bool flipped, bool draws, bool records,
                       bool acceptsFocus)
{
    Class cls = objc_allocateClassPair(super, name, 0);
    if (flipped)
    {
        class_addMethod(cls, sel_registerName("isFlipped"), imp_implementationWithFunction(Yes), "c@:");
    }
    if (draws)
    {
        class_addMethod(cls, sel_registerName("drawRect:"), imp_implementationWithFunction(DrawRedCorner),
                        "v@:{CGRect=}");
    }
    if (acceptsFocus)
    {
        class_addMethod(cls, sel_registerName("acceptsFirstResponder"), imp_implementationWithFunction(Yes),
                        "c@:");
    }
    if (records)
    {
        for (const char* sel : {"mouseDown:", "mouseDragged:", "mouseUp:", "rightMouseDown:", "rightMouseUp:",
                                "otherMouseDown:", "otherMouseUp:", "mouseEntered:", "mouseExited:",
                                "mouseMoved:", "scrollWheel:", "keyDown:"})
        {
            class_addMethod(cls, sel_registerName(sel), imp_implementationWithFunction(RecordInput), "v@:@");
        }
    }
    objc_registerClassPair(cls);
    return cls;
}

// Draws the red corner; unflipped.
inline Class RedView()
{
    static Class cls = MakeClass(NSViewClass(), "TestRedView", false, true, false, false);
    return cls;
}
inline Class FlippedRedView()
{
    static Class cls = MakeClass(NSViewClass(), "TestFlippedRedView", true, true, false, false);
    return cls;
}
// Records its mouse, wheel and key input.
inline Class InputView()
{
    static Class cls = MakeClass(NSViewClass(), "TestInputView", false, false, true, false);
    return cls;
}
inline Class FlippedInputView()
{
    static Class cls = MakeClass(NSViewClass(), "TestFlippedInputView", true, false, true, false);
    return cls;
}
// Takes the focus but handles no key: keys travel up the responder chain.
inline Class FocusView()
{
    static Class cls = MakeClass(NSViewClass(), "TestFocusView", false, false, false, true);
    return cls;
}
// A window that records its key downs.
inline Class KeyWindow()
{
    static Class cls = []
    {
        Class c = objc_allocateClassPair(NSWindowClass(), "TestKeyWindow", 0);
        class_addMethod(c, sel_registerName("keyDown:"), imp_implementationWithFunction(RecordInput), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

inline id NewView(Class cls, NSRect frame)
{
    return kInitWithFrame(kAlloc(static_cast<id>(cls)), frame);
}

// A titled, closable window with the given content size at (100, 100), kept when closed unless told.
inline id NewWindow(CGFloat width, CGFloat height, Class cls = nullptr)
{
    id window =
        kInitWindow(kAlloc(static_cast<id>(cls ? cls : NSWindowClass())), NSMakeRect(100, 100, width, height),
                    NSWindowStyleMaskTitled | NSWindowStyleMaskClosable, 2, YES);
    objc_msgSend<void, BOOL>(window, sel_registerName("setReleasedWhenClosed:"), NO);
    return window;
}

// Adds the view to the superview and gives up the caller's reference.
inline id AddTo(id superview, id view)
{
    kAddSubview(superview, view);
    Release(view);
    return view;
}

} // namespace AppKitFixtures
