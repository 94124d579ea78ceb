/*
 * Leaves the control, menu, container and panel installers empty, and looks up NSButton's class by
 * name.
 */
#include "platform/appkit/views/Internals.h"
namespace Cocoa::Private
{
void InstallControlClasses() {}
void InstallMenuClasses() {}
void InstallContainerClasses() {}
void InstallPanelClasses() {}
} // namespace Cocoa::Private
namespace Cocoa
{
Class NSButtonClass()
{
    return Private::AppKitClass("NSButton");
}
} // namespace Cocoa
