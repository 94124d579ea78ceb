// NSEvent: -type, -locationInWindow, -modifierFlags, -clickCount, -characters, -charactersIgnoringModifiers,
// -keyCode, -isARepeat, -deltaX, -deltaY, -window, -timestamp, +mouseLocation.

#include "platform/appkit/events/NSEvent.h"

#include "platform/appkit/foundation/Clock.h"
#include "platform/appkit/views/Internals.h"

#include <cmath>
#include <mutex>

namespace Cocoa
{

namespace
{

// Storage of one event. characters and charactersIgnoringModifiers are owned and released with the
// body; window is held without a retain.
struct EventBody
{
    NSEventType type = 0;
    NSPoint location{};
    NSUInteger modifierFlags = 0;
    NSInteger clickCount = 0;
    id characters = nullptr;
    id charactersIgnoringModifiers = nullptr;
    unsigned short keyCode = 0;
    bool isARepeat = false;
    CGFloat deltaY = 0;
    id window = nullptr;
    double timestamp = 0;

    ~EventBody()
    {
        Release(characters);
        Release(charactersIgnoringModifiers);
    }
};
using Event = Private::TObjectBody<EventBody>;

Class g_event = nullptr;
// Guards the mouse location, which the window system writes and +mouseLocation reads, possibly on
// other threads.
std::mutex g_mouseLock;
NSPoint g_mouseLocation{};

NSEventType Type(id self, SEL)
{
    return Event::Of(self).type;
}
NSPoint Location(id self, SEL)
{
    return Event::Of(self).location;
}
NSUInteger ModifierFlags(id self, SEL)
{
    return Event::Of(self).modifierFlags;
}
NSInteger ClickCount(id self, SEL)
{
    return Event::Of(self).clickCount;
}
id Characters(id self, SEL)
{
    return Event::Of(self).characters;
}
id CharactersIgnoringModifiers(id self, SEL)
{
    return Event::Of(self).charactersIgnoringModifiers;
}
unsigned short KeyCode(id self, SEL)
{
    return Event::Of(self).keyCode;
}
BOOL IsARepeat(id self, SEL)
{
    return Event::Of(self).isARepeat ? YES : NO;
}
CGFloat DeltaX(id, SEL)
{
    // Only a vertical scroll delta is stored, so deltaX is always 0.
    return 0;
}
CGFloat DeltaY(id self, SEL)
{
    return Event::Of(self).deltaY;
}
id Window(id self, SEL)
{
    return Event::Of(self).window;
}
double Timestamp(id self, SEL)
{
    return Event::Of(self).timestamp;
}
NSPoint MouseLocation(id, SEL)
{
    std::lock_guard guard(g_mouseLock);
    return g_mouseLocation;
}

// Common part of the creators; the instance from class_createInstance goes to the caller as its
// reference.
id NewEvent(NSEventType type, NSPoint location, NSUInteger flags, id window)
{
    Class cls = NSEventClass();
    id event = class_createInstance(cls, 0);
    auto& body = Event::Of(event);
    body.type = type;
    // Coordinates are truncated toward zero, so (10.7, -3.2) becomes (10, -3).
    body.location = NSPoint{std::trunc(location.x), std::trunc(location.y)};
    body.modifierFlags = flags;
    body.window = window;
    // Stamped from CFAbsoluteTimeGetCurrent, so a test clock installed with SetRunLoopClock also
    // sets event times.
    body.timestamp = CFAbsoluteTimeGetCurrent();
    return event;
}

} // namespace

id NSEventCreateMouse(NSEventType type, NSPoint locationInWindow, NSUInteger modifierFlags,
                      NSInteger clickCount, id window)
{
    id event = NewEvent(type, locationInWindow, modifierFlags, window);
    // Only mouse events set a click count; the other creators leave it at 0.
    Event::Of(event).clickCount = clickCount;
    return event;
}

id NSEventCreateKey(NSEventType type, const char* characters, const char* charactersIgnoringModifiers,
                    NSUInteger modifierFlags, unsigned short keyCode, id window, bool isARepeat)
{
    // Key events carry no location.
    id event = NewEvent(type, NSPoint{0, 0}, modifierFlags, window);
    auto& body = Event::Of(event);
    // The UTF-8 input becomes new strings that the event owns; a null pointer leaves the property
    // nil.
    body.characters = characters ? Private::NewString(characters) : nullptr;
    body.charactersIgnoringModifiers =
        charactersIgnoringModifiers ? Private::NewString(charactersIgnoringModifiers) : nullptr;
    body.keyCode = keyCode;
    body.isARepeat = isARepeat;
    return event;
}

id NSEventCreateScrollWheel(NSPoint locationInWindow, CGFloat deltaY, NSUInteger modifierFlags, id window)
{
    id event = NewEvent(NSEventTypeScrollWheel, locationInWindow, modifierFlags, window);
    Event::Of(event).deltaY = deltaY;
    return event;
}

void NSEventSetMouseLocation(NSPoint screenPoint)
{
    std::lock_guard guard(g_mouseLock);
    // The point is stored in screen coordinates exactly as given, with no truncation.
    g_mouseLocation = screenPoint;
}

namespace Private
{

void InstallEventClasses()
{
    // Each getter is added with its Objective-C type encoding. mouseLocation is a class method, so
    // it reads the shared location rather than any one event's.
    Class cls = TObjectBody<EventBody>::Define(NSObjectClass(), "NSEvent");
    AddMethod(cls, "type", Type, "Q@:");
    AddMethod(cls, "locationInWindow", Location, "{CGPoint=dd}@:");
    AddMethod(cls, "modifierFlags", ModifierFlags, "Q@:");
    AddMethod(cls, "clickCount", ClickCount, "q@:");
    AddMethod(cls, "characters", Characters, "@@:");
    AddMethod(cls, "charactersIgnoringModifiers", CharactersIgnoringModifiers, "@@:");
    AddMethod(cls, "keyCode", KeyCode, "S@:");
    AddMethod(cls, "isARepeat", IsARepeat, "c@:");
    AddMethod(cls, "deltaX", DeltaX, "d@:");
    AddMethod(cls, "deltaY", DeltaY, "d@:");
    AddMethod(cls, "window", Window, "@@:");
    AddMethod(cls, "timestamp", Timestamp, "d@:");
    AddClassMethod(cls, "mouseLocation", MouseLocation, "{CGPoint=dd}@:");
    objc_registerClassPair(cls);
    g_event = cls;
}

} // namespace Private

Class NSEventClass()
{
    // Resolved by name through AppKitClass instead of through g_event.
    return Private::AppKitClass("NSEvent");
}

} // namespace Cocoa
