/*
 * Each constant pairs a selector with the C++ signature of its message, so a call sends it with
 * typed arguments and a typed result. Being inline constinit, each is one instance shared by every
 * file that includes it.
 */
#pragma once

#include "gui/osx/CocoaMessages.h"

// The NSWindow, NSApplication and notification messages that the windows send.

namespace Orvik::GUI::OSX
{

inline constinit const TMessage<NSRect(NSRect, NSUInteger)>
    kContentRectForFrameRectStyle("contentRectForFrameRect:styleMask:");
// Sent to a freshly allocated instance, with the content rect, the style mask, the backing store
// and whether to defer the window device.
inline constinit const TMessage<id(NSRect, NSUInteger, NSUInteger, BOOL)>
    kInitWithContentRect("initWithContentRect:styleMask:backing:defer:");
inline constinit const TMessage<void(BOOL)>
    kSetAutorecalculatesKeyViewLoop("setAutorecalculatesKeyViewLoop:");
inline constinit const TMessage<void()> kRecalculateKeyViewLoop("recalculateKeyViewLoop");
inline constinit const TMessage<void(id)> kSetParentWindow("setParentWindow:");
inline constinit const TMessage<NSInteger()> kLevel("level");
inline constinit const TMessage<void(BOOL)> kSetReleasedWhenClosed("setReleasedWhenClosed:");
inline constinit const TMessage<void(id)> kSetContentView("setContentView:");
inline constinit const TMessage<void(NSSize)> kSetContentSize("setContentSize:");
// Sent to the application; it returns only when the modal run is stopped, for instance by
// stopModal.
inline constinit const TMessage<NSInteger(id)> kRunModalForWindow("runModalForWindow:");
inline constinit const TMessage<void()> kStopModal("stopModal");
inline constinit const TMessage<void()> kCenter("center");
inline constinit const TMessage<id(NSUInteger)> kStandardWindowButton("standardWindowButton:");
inline constinit const TMessage<id()> kDefaultCenter("defaultCenter");
inline constinit const TMessage<void(id, SEL, id, id)> kAddObserver("addObserver:selector:name:object:");
inline constinit const TMessage<void(id, id, id)> kRemoveObserver("removeObserver:name:object:");

} // namespace Orvik::GUI::OSX
