#include "platform/appkit/foundation/Builtins.h"

#include "platform/appkit/runtime/Message.h"

#include <mutex>

namespace Cocoa::Private
{

void InstallBuiltinClasses()
{
    // The installers themselves call into the runtime, which calls back here: on the installing thread that
    // inner call returns at once, other threads wait for the installation to finish.
    static std::once_flag once;
    thread_local bool installing = false;
    if (installing)
    {
        return;
    }
    std::call_once(once,
                   []
                   {
                       installing = true;
                       InstallNSObject();
                       InstallNSAutoreleasePool();
                       InstallNSString();
                       InstallNSNumber();
                       InstallNSArray();
                       InstallNSNotificationCenter();
                       InstallNSThread();
                       InstallRunLoop();
                       InstallAppKit();
                       installing = false;
                   });
}

} // namespace Cocoa::Private
