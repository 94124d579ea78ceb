#include "platform/appkit/foundation/AutoreleasePool.h"

#include "platform/appkit/foundation/Builtins.h"
#include "platform/appkit/foundation/NSObject.h"
#include "platform/appkit/foundation/ObjectBody.h"

#include <vector>

namespace Cocoa::Private
{

namespace
{

// Released when the thread ends, so objects autoreleased outside any run-loop pass are not lost.
struct AutoreleaseList
{
    std::vector<id> objects;

    ~AutoreleaseList() { ReleaseSince(0); }

    void ReleaseSince(size_t mark)
    {
        // A dealloc may autorelease more objects: take them in turn.
        while (objects.size() > mark)
        {
            id obj = objects.back();
            objects.pop_back();
            Release(obj);
        }
    }
};

AutoreleaseList& ThisThreadList()
{
    thread_local AutoreleaseList list;
    return list;
}

id PoolAlloc(id self, SEL)
{
    static id pool = class_createInstance(reinterpret_cast<Class>(self), 0);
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
    ThisThreadList().objects.push_back(obj);
}

size_t AutoreleaseMark()
{
    return ThisThreadList().objects.size();
}

void ReleaseAutoreleasedSince(size_t mark)
{
    ThisThreadList().ReleaseSince(mark);
}

void InstallNSAutoreleasePool()
{
    Class cls = objc_allocateClassPair(NSObjectClass(), "NSAutoreleasePool", 0);
    AddMethod(object_getClass(reinterpret_cast<id>(cls)), "alloc", PoolAlloc, "@@:");
    AddMethod(cls, "init", PoolSelf, "@@:");
    AddMethod(cls, "retain", PoolSelf, "@@:");
    AddMethod(cls, "release", PoolNothing, "v@:");
    AddMethod(cls, "drain", PoolNothing, "v@:");
    objc_registerClassPair(cls);
}

} // namespace Cocoa::Private
