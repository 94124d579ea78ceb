#include "platform/appkit/windows/NSWindow.h"

#include <mutex>

namespace Cocoa
{

namespace
{

// Set on a host's thread (when the plug-in connects its editor), read on the main thread, perhaps while the
// process exits: never destroyed.
struct DisplayName
{
    std::mutex lock;
    std::string text;
};

DisplayName& TheDisplayName()
{
    static DisplayName* name = new DisplayName();
    return *name;
}

} // namespace

void NSApplicationSetDisplayName(const char* name)
{
    DisplayName& shared = TheDisplayName();
    const std::lock_guard<std::mutex> guard(shared.lock);
    shared.text = name != nullptr ? name : "";
}

std::string NSApplicationDisplayName()
{
    DisplayName& shared = TheDisplayName();
    const std::lock_guard<std::mutex> guard(shared.lock);
    return shared.text;
}

} // namespace Cocoa
