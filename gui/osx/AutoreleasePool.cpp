/*
 * Creates an NSAutoreleasePool for the object's lifetime, loading the Cocoa application first, and
 * releases it on destruction.
 */
#include "gui/osx/AutoreleasePool.h"

#include "gui/osx/CocoaMessages.h"

namespace Orvik::GUI
{

CAutoreleasePool::CAutoreleasePool()
{
    Cocoa::NSApplicationLoad();
    m_pool = OSX::kInit(OSX::kAlloc(reinterpret_cast<Cocoa::id>(Cocoa::objc_getClass("NSAutoreleasePool"))));
}

CAutoreleasePool::~CAutoreleasePool()
{
    OSX::kRelease(m_pool);
}

} // namespace Orvik::GUI
