/*
 * Gives NSAutoreleasePool methods that do nothing, and keeps the real autorelease list per thread.
 * Autoreleased objects are appended to the calling thread's list. Callers take a mark of the
 * list's length and later release everything added after it.
 */
#include "platform/appkit/foundation/AutoreleasePool.h"

#include "platform/appkit/foundation/Builtins.h"
#include "platform/appkit/foundation/NSObject.h"
#include "platform/appkit/foundation/ObjectBody.h"
#include "platform/appkit/foundation/ThreadState.h"

namespace Cocoa::Private
{

namespace
{

id PoolAlloc(id self, SEL)
{
    // Every +alloc answers the same instance, made once and kept immortal, so init, retain,
    // release and drain on it change nothing.
    static id pool = class_createInstance(static_cast<Class>(self), 0);
    pool->retainCount.store(kImmortalCount, std::memory_order_relaxed);
    return pool;
}

id PoolSelf(id self, SEL)
{
    return self;
}

void PoolNothing(id, SEL) {}

} // namespace

void AddToAutoreleaseList(id obj)
{
    ThisThreadState().autoreleased.push_back(obj);
}

size_t AutoreleaseMark()
{
    return ThisThreadState().autoreleased.size();
}

void ReleaseAutoreleasedSince(size_t mark)
{
    ThisThreadState().ReleaseAutoreleasedSince(mark);
}

void InstallNSAutoreleasePool()
{
    Class cls = objc_allocateClassPair(NSObjectClass(), "NSAutoreleasePool", 0);
    AddClassMethod(cls, "alloc", PoolAlloc, "@@:");
    AddMethod(cls, "init", PoolSelf, "@@:");
    AddMethod(cls, "retain", PoolSelf, "@@:");
    AddMethod(cls, "release", PoolNothing, "v@:");
    AddMethod(cls, "drain", PoolNothing, "v@:");
    objc_registerClassPair(cls);
}

} // namespace Cocoa::Private
