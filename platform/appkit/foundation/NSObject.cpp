/*
 * Defines the root class NSObject in the runtime: allocation and class queries on the class side,
 * and reference counting, identity equality, type tests and dynamic sends on instances. Retain
 * counts live in the object and change atomically. A count at Private::kImmortalCount is never
 * changed, which keeps constant objects alive. The free functions at the end send ordinary
 * messages, so subclass overrides apply to C++ callers too.
 */
#include "platform/appkit/foundation/NSObject.h"

#include "platform/appkit/foundation/AutoreleasePool.h"
#include "platform/appkit/foundation/Builtins.h"
#include "platform/appkit/foundation/ObjectBody.h"

namespace Cocoa
{

namespace
{

Class g_nsObject = nullptr;

// Sending through these messages, rather than calling the functions below directly, lets a
// subclass's dealloc or init override take effect.
constinit const TMessage<void()> kDealloc("dealloc");
constinit const TMessage<id()> kRetain("retain");
constinit const TMessage<void()> kRelease("release");
constinit const TMessage<id()> kAutorelease("autorelease");
constinit const TMessage<id()> kAlloc("alloc");
constinit const TMessage<id()> kInit("init");
constinit const TMessage<BOOL(Class)> kIsKindOfClass("isKindOfClass:");

id ClassAlloc(id self, SEL)
{
    return class_createInstance(static_cast<Class>(self), 0);
}

id ClassNew(id self, SEL)
{
    return kInit(kAlloc(self));
}

Class ClassSelf(id self, SEL)
{
    return static_cast<Class>(self);
}

Class ClassSuperclass(id self, SEL)
{
    return class_getSuperclass(static_cast<Class>(self));
}

BOOL ClassInstancesRespond(id self, SEL, SEL sel)
{
    return class_respondsToSelector(static_cast<Class>(self), sel);
}

BOOL ClassIsSubclass(id self, SEL, Class other)
{
    // Walks from the class itself up to the root, so a class counts as a subclass of itself. A nil
    // other is never matched and gives NO.
    for (Class c = static_cast<Class>(self); c; c = class_getSuperclass(c))
    {
        if (c == other)
        {
            return YES;
        }
    }
    return NO;
}

id Init(id self, SEL)
{
    return self;
}

void Dealloc(id self, SEL)
{
    object_dispose(self);
}

id RetainImp(id self, SEL)
{
    // Immortal objects keep a fixed count, so retain and release do nothing to them.
    if (self->retainCount.load(std::memory_order_relaxed) < Private::kImmortalCount)
    {
        self->retainCount.fetch_add(1, std::memory_order_relaxed);
    }
    return self;
}

void ReleaseImp(id self, SEL)
{
    if (self->retainCount.load(std::memory_order_relaxed) >= Private::kImmortalCount)
    {
        return;
    }
    // fetch_sub returns the count from before the decrement, so only the release that takes it
    // from 1 to 0 sends dealloc. acq_rel makes other threads' earlier writes visible to that
    // dealloc.
    if (self->retainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        kDealloc(self);
    }
}

id AutoreleaseImp(id self, SEL)
{
    Private::AddToAutoreleaseList(self);
    return self;
}

uintptr_t RetainCount(id self, SEL)
{
    return static_cast<uintptr_t>(self->retainCount.load(std::memory_order_relaxed));
}

Class InstanceClass(id self, SEL)
{
    return object_getClass(self);
}

Class InstanceSuperclass(id self, SEL)
{
    return class_getSuperclass(object_getClass(self));
}

BOOL IsKindOfClass(id self, SEL, Class cls)
{
    // Reuses the class-side superclass walk on the instance's class; the selector argument is
    // unused there.
    return ClassIsSubclass(static_cast<id>(object_getClass(self)), nullptr, cls);
}

BOOL IsMemberOfClass(id self, SEL, Class cls)
{
    return object_getClass(self) == cls ? YES : NO;
}

BOOL RespondsToSelector(id self, SEL, SEL sel)
{
    return class_respondsToSelector(object_getClass(self), sel);
}

BOOL IsEqual(id self, SEL, id other)
{
    return self == other ? YES : NO;
}

uintptr_t Hash(id self, SEL)
{
    // The address is used, matching the identity test in IsEqual, so equal objects hash alike.
    return reinterpret_cast<uintptr_t>(self);
}

id PerformSelector(id self, SEL, SEL sel)
{
    return objc_msgSend<id>(self, sel);
}

id PerformSelectorWithObject(id self, SEL, SEL sel, id object)
{
    return objc_msgSend<id>(self, sel, object);
}

} // namespace

namespace Private
{

void InstallNSObject()
{
    using Private::AddMethod;
    // A nil superclass makes NSObject a root class. Class and instance methods that share a name,
    // such as class and superclass, are registered separately.
    Class cls = objc_allocateClassPair(nullptr, "NSObject", 0);
    AddClassMethod(cls, "alloc", ClassAlloc, "@@:");
    AddClassMethod(cls, "new", ClassNew, "@@:");
    AddClassMethod(cls, "class", ClassSelf, "#@:");
    AddClassMethod(cls, "superclass", ClassSuperclass, "#@:");
    AddClassMethod(cls, "instancesRespondToSelector:", ClassInstancesRespond, "c@::");
    AddClassMethod(cls, "isSubclassOfClass:", ClassIsSubclass, "c@:#");
    AddMethod(cls, "init", Init, "@@:");
    AddMethod(cls, "dealloc", Dealloc, "v@:");
    AddMethod(cls, "retain", RetainImp, "@@:");
    AddMethod(cls, "release", ReleaseImp, "v@:");
    AddMethod(cls, "autorelease", AutoreleaseImp, "@@:");
    AddMethod(cls, "retainCount", RetainCount, "Q@:");
    AddMethod(cls, "class", InstanceClass, "#@:");
    AddMethod(cls, "superclass", InstanceSuperclass, "#@:");
    AddMethod(cls, "isKindOfClass:", IsKindOfClass, "c@:#");
    AddMethod(cls, "isMemberOfClass:", IsMemberOfClass, "c@:#");
    AddMethod(cls, "respondsToSelector:", RespondsToSelector, "c@::");
    AddMethod(cls, "isEqual:", IsEqual, "c@:@");
    AddMethod(cls, "hash", Hash, "Q@:");
    AddMethod(cls, "performSelector:", PerformSelector, "@@::");
    AddMethod(cls, "performSelector:withObject:", PerformSelectorWithObject, "@@::@");
    objc_registerClassPair(cls);
    g_nsObject = cls;
}

} // namespace Private

BOOL NSApplicationLoad()
{
    Private::InstallBuiltinClasses();
    return YES;
}

Class NSObjectClass()
{
    Private::InstallBuiltinClasses();
    return g_nsObject;
}

id Retain(id obj)
{
    return kRetain(obj);
}

void Release(id obj)
{
    kRelease(obj);
}

id Autorelease(id obj)
{
    return kAutorelease(obj);
}

id AllocInit(Class cls)
{
    return kInit(kAlloc(static_cast<id>(cls)));
}

bool IsKindOf(id obj, Class cls)
{
    // A nil object or nil class gives false without sending any message.
    return obj && cls && kIsKindOfClass(obj, cls) == YES;
}

} // namespace Cocoa
