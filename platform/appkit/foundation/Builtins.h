#pragma once

// Provides: the installers of the stand-in's own classes, run once by InstallBuiltinClasses (Message.h).

namespace Cocoa::Private
{

void InstallNSObject();
void InstallNSAutoreleasePool();
void InstallNSString();
void InstallNSNumber();
void InstallNSArray();
void InstallNSNotificationCenter();
void InstallNSThread();
void InstallRunLoop();
// The AppKit classes, above the Foundation ones.
void InstallAppKit();

} // namespace Cocoa::Private
