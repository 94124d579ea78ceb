/*
 * Builds Objective-C class names that are unique to the loaded image, creates and registers
 * run-time classes, and checks objects against AppKit classes. A name is the image prefix (this
 * image's load address formatted once) followed by a base name. AllocateObjCClass makes an
 * unregistered class pair. RegisterObjCClass hands it to the singleton registry, which registers
 * it with the runtime, records it by name, and disposes of every recorded class when the registry
 * is destroyed. CObjectAdapterList keeps raw adapter pointers under its lock until
 * DetachAndDeleteAll takes them all out.
 */
#include "gui/osx/ObjCClasses.h"

#include "core/threads/AutoLock.h"
#include "gui/osx/CocoaMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <memory>

namespace Orvik::GUI
{

std::string FormatImagePrefix(const void* loadAddress)
{
    // Fifty characters is more than a pointer's text plus the underscore and terminator need, and
    // snprintf truncates rather than overflows.
    char text[50];
    std::snprintf(text, sizeof(text), "%p_", loadAddress);
    return text;
}

const char* GetImagePrefix()
{
    // The lambda runs once, on first use, under the language's guarded static initialisation.
    // dladdr on this function's own address yields the base of the image holding it. When dladdr
    // fails, the base stays null and the prefix is that of a null pointer.
    static const std::string prefix = []
    {
        Dl_info info{};
        const void* base = nullptr;
        if (dladdr(reinterpret_cast<const void*>(&GetImagePrefix), &info) != 0)
        {
            base = info.dli_fbase;
        }
        return FormatImagePrefix(base);
    }();
    return prefix.c_str();
}

char* MakeUniqueClassName(const char* prefix, const char* name)
{
    if (!name)
    {
        return nullptr;
    }
    if (!prefix)
    {
        prefix = "";
    }
    size_t prefixLength = std::strlen(prefix);
    size_t nameLength = std::strlen(name);
    // For example, prefix "ab_" (3) and name "View" (4) need 8 bytes. The second copy takes the
    // name's terminator along, giving "ab_View".
    char* result = new char[prefixLength + nameLength + 1];
    std::memcpy(result, prefix, prefixLength);
    std::memcpy(result + prefixLength, name, nameLength + 1);
    return result;
}

char* MakeUniqueClassName(const char* name)
{
    return MakeUniqueClassName(GetImagePrefix(), name);
}

Cocoa::Class AllocateObjCClass(const char* name, const char* superclassName)
{
    if (!name)
    {
        return nullptr;
    }
    // This runs before the superclass is looked up by name, so that AppKit is loaded and
    // initialised first.
    Cocoa::NSApplicationLoad();
    Cocoa::Class superclass = superclassName ? Cocoa::objc_getClass(superclassName) : Cocoa::NSObjectClass();
    // The runtime answers null here when a class of that name already exists.
    return Cocoa::objc_allocateClassPair(superclass, name, 0);
}

bool RegisterObjCClass(Cocoa::Class cls)
{
    return CObjCClassRegistry::Instance().Register(cls);
}

Cocoa::Class GetClassByName(const char* name)
{
    return name ? Cocoa::objc_getClass(name) : nullptr;
}

std::string MakeSubclassName(Cocoa::Class superclass, const char* baseName)
{
    std::unique_ptr<char[]> unique(MakeUniqueClassName(baseName));
    // Base "View" under NSButton gives the unique "View" name plus "_NSButton". A null superclass
    // leaves nothing after the underscore.
    return std::string(unique ? unique.get() : "") + "_" + (superclass ? GetClassName(superclass) : "");
}

const char* GetClassName(Cocoa::Class cls)
{
    return Cocoa::class_getName(cls);
}

Cocoa::Class SetObjectClass(Cocoa::id object, Cocoa::Class cls)
{
    return object ? Cocoa::object_setClass(object, cls) : nullptr;
}

Cocoa::id IsKindOf(Cocoa::id object, Cocoa::Class cls)
{
    // Returning the object itself rather than a bool lets callers test and use the result in one
    // expression.
    return object && cls && OSX::kIsKindOfClass(object, cls) ? object : nullptr;
}

Cocoa::id AsNSView(Cocoa::id object)
{
    return object ? GUI::IsKindOf(object, Cocoa::NSViewClass()) : nullptr;
}

Cocoa::id AsNSWindow(Cocoa::id object)
{
    return object ? GUI::IsKindOf(object, Cocoa::NSWindowClass()) : nullptr;
}

Cocoa::id AsNSEvent(Cocoa::id object)
{
    return object ? GUI::IsKindOf(object, Cocoa::NSEventClass()) : nullptr;
}

Cocoa::id AsNSCursor(Cocoa::id object)
{
    // NSCursor and NSFont are looked up by name on each call. When the class is absent, IsKindOf
    // receives null and answers null.
    return object ? GUI::IsKindOf(object, GetClassByName("NSCursor")) : nullptr;
}

Cocoa::id AsNSFont(Cocoa::id object)
{
    return object ? GUI::IsKindOf(object, GetClassByName("NSFont")) : nullptr;
}

CObjCClassRegistry::~CObjCClassRegistry()
{
    DisposeAll();
}

CObjCClassRegistry& CObjCClassRegistry::Instance()
{
    // The function-local static is built on first use and destroyed at static destruction. Its
    // destructor is what disposes of the recorded classes.
    static CObjCClassRegistry registry;
    return registry;
}

bool CObjCClassRegistry::Register(Cocoa::Class cls)
{
    if (!cls)
    {
        return false;
    }
    // The runtime registration happens before the lock is taken; only the map is guarded. emplace
    // leaves an existing entry under the same name untouched.
    Cocoa::objc_registerClassPair(cls);
    Core::CAutoLock lock(&m_lock);
    m_classes.emplace(Cocoa::class_getName(cls), cls);
    return true;
}

bool CObjCClassRegistry::Contains(Cocoa::Class cls)
{
    Core::CAutoLock lock(&m_lock);
    // The map is keyed by name, so finding a class by value takes a linear scan.
    return std::any_of(m_classes.begin(), m_classes.end(),
                       [cls](const auto& entry) { return entry.second == cls; });
}

void CObjCClassRegistry::DisposeAll()
{
    Core::CAutoLock lock(&m_lock);
    for (auto& entry : m_classes)
    {
        Cocoa::objc_disposeClassPair(entry.second);
    }
    m_classes.clear();
}

CObjectAdapterList::~CObjectAdapterList()
{
    DetachAndDeleteAll();
}

void CObjectAdapterList::Add(IObjectAdapter* adapter)
{
    Core::CAutoLock lock(&m_lock);
    m_adapters.push_back(adapter);
}

void CObjectAdapterList::Remove(IObjectAdapter* adapter)
{
    Core::CAutoLock lock(&m_lock);
    // std::erase removes every equal pointer, so an adapter added twice leaves no entry behind.
    std::erase(m_adapters, adapter);
}

void CObjectAdapterList::DetachAndDeleteAll()
{
    Core::CAutoLock lock(&m_lock);
    // Taken out first, so that an adapter removing itself during the walk changes nothing we iterate.
    std::vector<IObjectAdapter*> adapters;
    adapters.swap(m_adapters);
    for (IObjectAdapter* adapter : adapters)
    {
        if (adapter)
        {
            // Detach runs while the adapter is still whole, before it is deleted.
            adapter->Detach();
            delete adapter;
        }
    }
}

size_t CObjectAdapterList::GetCount()
{
    Core::CAutoLock lock(&m_lock);
    return m_adapters.size();
}

} // namespace Orvik::GUI
