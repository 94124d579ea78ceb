/*
 * Joins the AppKit class installers into one entry point and supplies the string, array and
 * notification-name helpers the AppKit files share. AppKitClass runs NSApplicationLoad before each
 * lookup, so a class is always registered before anyone asks for it by name.
 */
#include "platform/appkit/views/AppKit.h"

#include "platform/appkit/foundation/Builtins.h"
#include "platform/appkit/foundation/NSArray.h"
#include "platform/appkit/views/Internals.h"

namespace Cocoa
{

namespace Private
{

void InstallAppKit()
{
    // The view installer runs first; it registers NSResponder and NSView.
    InstallViewClasses();
    InstallEventClasses();
    InstallWindowClasses();
    InstallControlClasses();
    InstallTextFieldClasses();
    InstallMenuClasses();
    InstallContainerClasses();
    InstallPanelClasses();
}

Class AppKitClass(const char* name)
{
    // Loading is requested on every lookup; the header says the installers run only once.
    NSApplicationLoad();
    return objc_getClass(name);
}

id NewString(const char* text)
{
    // A nil pointer becomes an empty string, so this never returns a string built from null text.
    return kInitWithUTF8String(kAllocMsg(static_cast<id>(NSStringClass())), text ? text : "");
}

id MakeString(const char* text)
{
    return Autorelease(NewString(text));
}

id ArrayOf(const std::vector<id>& objects)
{
    // The capacity is preset to the element count; the array is autoreleased, so a caller that
    // keeps it must retain it.
    id array = kInitWithCapacity(kAllocMsg(static_cast<id>(NSMutableArrayClass())), objects.size());
    for (id object : objects)
    {
        kAddObject(array, object);
    }
    return Autorelease(array);
}

std::string TextOf(id string)
{
    // Both a nil string and a null UTF8String result come back as an empty std::string.
    const char* text = string ? kUTF8String(string) : nullptr;
    return text ? text : "";
}

} // namespace Private

id NSViewFrameDidChangeNotification()
{
    // Each name is a constant string built from the literal, so observers and posters compare the
    // same value.
    return NSConstantString("NSViewFrameDidChangeNotification");
}

id NSWindowDidResizeNotification()
{
    return NSConstantString("NSWindowDidResizeNotification");
}

id NSWindowWillCloseNotification()
{
    return NSConstantString("NSWindowWillCloseNotification");
}

id NSWindowDidBecomeKeyNotification()
{
    return NSConstantString("NSWindowDidBecomeKeyNotification");
}

id NSWindowDidResignKeyNotification()
{
    return NSConstantString("NSWindowDidResignKeyNotification");
}

id NSControlTextDidBeginEditingNotification()
{
    return NSConstantString("NSControlTextDidBeginEditingNotification");
}

id NSControlTextDidChangeNotification()
{
    return NSConstantString("NSControlTextDidChangeNotification");
}

id NSControlTextDidEndEditingNotification()
{
    return NSConstantString("NSControlTextDidEndEditingNotification");
}

} // namespace Cocoa
