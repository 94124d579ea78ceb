#pragma once

#include "platform/appkit/runtime/Runtime.h"

namespace Orvik::GUI
{

// Wraps an entry into the Cocoa layer that creates Cocoa objects: makes the application ready and opens an
// autorelease pool, released on every exit path by the destructor.
class CAutoreleasePool
{
public:
    CAutoreleasePool();
    ~CAutoreleasePool();
    CAutoreleasePool(const CAutoreleasePool&) = delete;
    CAutoreleasePool& operator=(const CAutoreleasePool&) = delete;

private:
    Cocoa::id m_pool;
};

} // namespace Orvik::GUI
