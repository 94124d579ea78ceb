#pragma once

#include "platform/appkit/runtime/Message.h"
#include "platform/appkit/views/AppKit.h"

// The typed messages that several AppKit test files send, declared once so that the files of a suite can
// share one compilation unit, and an autoreleased string maker for their arguments.

namespace AppKitFixtures
{

using namespace Cocoa;

inline constexpr TMessage<id()> kAlloc("alloc");
inline constexpr TMessage<id(const char*)> kInitWithUTF8String("initWithUTF8String:");
inline constexpr TMessage<const char*()> kUTF8String("UTF8String");
inline constexpr TMessage<NSUInteger()> kCount("count");
inline constexpr TMessage<id(NSUInteger)> kObjectAtIndex("objectAtIndex:");

inline constexpr TMessage<void(id, SEL, id, id)> kAddObserver("addObserver:selector:name:object:");
inline constexpr TMessage<void(id)> kRemoveObserver("removeObserver:");
inline constexpr TMessage<id()> kDefaultCenter("defaultCenter");

inline constexpr TMessage<id()> kWindow("window");
inline constexpr TMessage<id()> kSuperview("superview");
inline constexpr TMessage<NSRect()> kFrame("frame");
inline constexpr TMessage<void(id)> kSetTitle("setTitle:");
inline constexpr TMessage<id()> kFirstResponder("firstResponder");
inline constexpr TMessage<BOOL(id)> kMakeFirstResponder("makeFirstResponder:");
inline constexpr TMessage<BOOL()> kIsKeyWindow("isKeyWindow");
inline constexpr TMessage<void(id)> kSetParentWindow("setParentWindow:");
inline constexpr TMessage<NSModalResponse(id)> kRunModalForWindow("runModalForWindow:");

inline constexpr TMessage<void(id)> kPerformClick("performClick:");
inline constexpr TMessage<id()> kStringValue("stringValue");
inline constexpr TMessage<void(id)> kAddItemWithTitle("addItemWithTitle:");
inline constexpr TMessage<NSInteger()> kIndexOfSelectedItem("indexOfSelectedItem");

inline constexpr TMessage<void(id)> kSetMessageText("setMessageText:");
inline constexpr TMessage<void(id)> kSetInformativeText("setInformativeText:");
inline constexpr TMessage<NSModalResponse()> kRunModal("runModal");
inline constexpr TMessage<void(id)> kSetAllowedFileTypes("setAllowedFileTypes:");
inline constexpr TMessage<id()> kFilename("filename");

// A new NSString of the UTF-8 text, owned by the current autorelease pool.
inline id Str(const char* text)
{
    return Autorelease(kInitWithUTF8String(kAlloc(static_cast<id>(NSStringClass())), text));
}

} // namespace AppKitFixtures
