#pragma once

#include "platform/appkit/runtime/ClassLayout.h"
#include "platform/appkit/runtime/Message.h"

#include <new>
#include <string>

// Provides: TObjectBody, the C++ state a built-in class keeps inside each of its instances; AddMethod,
// AddClassMethod.

namespace Cocoa::Private
{

// Body is constructed when an instance is created and destroyed when it is disposed; subclasses share it.
template <class Body> class TObjectBody
{
public:
    // Allocates the class with the body as an instance variable; the caller adds methods and registers it.
    static Class Define(Class superclass, const char* name)
    {
        Class cls = objc_allocateClassPair(superclass, name, 0);
        if (!cls)
        {
            return nullptr;
        }
        std::string ivarName = "_";
        ivarName.append(name).append("Body");
        uint8_t alignment = 0;
        while ((size_t{1} << alignment) < alignof(Body))
        {
            ++alignment;
        }
        class_addIvar(cls, ivarName.c_str(), sizeof(Body), alignment, "?");
        s_offset = ivar_getOffset(class_getInstanceVariable(cls, ivarName.c_str()));
        SetCxxHooks(
            cls, [](id obj) { new (&Of(obj)) Body(); }, [](id obj) { Of(obj).~Body(); });
        return cls;
    }

    static Body& Of(id obj) { return *reinterpret_cast<Body*>(reinterpret_cast<char*>(obj) + s_offset); }

private:
    static inline ptrdiff_t s_offset = 0;
};

// Adds an instance method (or, with a metaclass, a class method) implemented by a C++ function.
template <class R, class... Args>
void AddMethod(Class cls, const char* name, R (*function)(id, SEL, Args...), const char* types)
{
    class_addMethod(cls, sel_registerName(name), imp_implementationWithFunction(function), types);
}

// Adds a class method: an instance method of the class's metaclass.
template <class R, class... Args>
void AddClassMethod(Class cls, const char* name, R (*function)(id, SEL, Args...), const char* types)
{
    AddMethod(object_getClass(cls), name, function, types);
}

} // namespace Cocoa::Private
