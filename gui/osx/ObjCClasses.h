#pragma once

#include "core/threads/AutoLock.h"
#include "core/threads/CriticalSection.h"
#include "platform/appkit/runtime/Runtime.h"

#include <string>
#include <unordered_map>
#include <vector>

// The classes the Cocoa layer makes at run time. The class name space is shared by the whole process, so
// every name made here starts with a prefix unique to the loaded library image ("%p_" of its load address):
// two images of the library make distinct classes. Every class made is recorded and disposed of when the
// image is unloaded, after the adapters of foreign objects gave those objects back.
//
// The pattern of every user: name = MakeUniqueClassName(base); cls = GetClassByName(name); when null,
// AllocateObjCClass, add methods and instance variables, RegisterObjCClass. Classes are made on the thread
// that first needs them (in practice the main thread); lookup and creation are not one locked step.

namespace Orvik::GUI
{

// "%p_" of the address: the prefix of an image loaded there.
std::string FormatImagePrefix(const void* loadAddress);
// The prefix of the image holding this code, computed once.
const char* GetImagePrefix();

// A new array (freed with delete[]) holding the image prefix followed by the name; null for a null name.
char* MakeUniqueClassName(const char* name);
// The same with an explicit prefix, for callers that know it.
char* MakeUniqueClassName(const char* prefix, const char* name);
// A new unregistered class of the given name under the named superclass (NSObject when null); null for a
// null name or a name already taken.
Cocoa::Class AllocateObjCClass(const char* name, const char* superclassName);
// Registers the class with the process and records it for disposal at unload; false for a null class.
bool RegisterObjCClass(Cocoa::Class cls);
Cocoa::Class GetClassByName(const char* name);
// MakeUniqueClassName(baseName) + "_" + the superclass's name: the name of a run-time subclass made per
// superclass.
std::string MakeSubclassName(Cocoa::Class superclass, const char* baseName);
// The run-time subclass of that name: the one already registered, or the unregistered class that create
// (superclass, name) makes, registered here.
template <class Create>
Cocoa::Class GetOrCreateSubclass(Cocoa::Class superclass, const char* baseName, Create&& create)
{
    std::string name = MakeSubclassName(superclass, baseName);
    Cocoa::Class cls = GetClassByName(name.c_str());
    if (!cls)
    {
        cls = create(superclass, name.c_str());
        RegisterObjCClass(cls);
    }
    return cls;
}
const char* GetClassName(Cocoa::Class cls);
// Re-classes the object and returns its previous class; null and nothing done for a null object.
Cocoa::Class SetObjectClass(Cocoa::id object, Cocoa::Class cls);
// The object when it is not null and is of the class or a subclass, else null.
Cocoa::id IsKindOf(Cocoa::id object, Cocoa::Class cls);

Cocoa::id AsNSView(Cocoa::id object);
Cocoa::id AsNSWindow(Cocoa::id object);
Cocoa::id AsNSEvent(Cocoa::id object);
Cocoa::id AsNSCursor(Cocoa::id object);
Cocoa::id AsNSFont(Cocoa::id object);

// The classes made by one image, by name. One per image (Instance), destroyed at unload, which disposes of
// every recorded class. Thread-safe.
class CObjCClassRegistry
{
public:
    CObjCClassRegistry() = default;
    ~CObjCClassRegistry();
    CObjCClassRegistry(const CObjCClassRegistry&) = delete;
    CObjCClassRegistry& operator=(const CObjCClassRegistry&) = delete;

    static CObjCClassRegistry& Instance();

    // Registers the class with the process and records it; a name already recorded keeps its first class.
    bool Register(Cocoa::Class cls);
    // Whether the class was recorded here.
    bool Contains(Cocoa::Class cls);
    // Disposes of every recorded class and forgets them.
    void DisposeAll();
    // Runs the work with the registry's lock held, as Register and DisposeAll hold it: for a test that needs
    // a thread to hold it at a given moment (a fork). A template, so the library itself carries no code of
    // it.
    template <class Work> void RunLocked(Work&& work)
    {
        Core::CAutoLock lock(&m_lock);
        work();
    }

private:
    std::unordered_map<std::string, Cocoa::Class> m_classes;
    System::CCriticalSection m_lock;
};

// An object that has taken over a Cocoa object made elsewhere and can give it back.
class IObjectAdapter
{
public:
    virtual void Detach() = 0;
    virtual ~IObjectAdapter() = default;
};

// Adapters of foreign objects, given back and deleted together when the library goes away. Listed adapters
// are not owned until DetachAndDeleteAll deletes them. The lock is recursive: an adapter's destructor may
// remove itself while the list is being emptied on the same thread.
class CObjectAdapterList
{
public:
    CObjectAdapterList() = default;
    ~CObjectAdapterList();
    CObjectAdapterList(const CObjectAdapterList&) = delete;
    CObjectAdapterList& operator=(const CObjectAdapterList&) = delete;

    void Add(IObjectAdapter* adapter);
    // Removes every entry of the adapter; an absent one is no error.
    void Remove(IObjectAdapter* adapter);
    // In list order: detaches each adapter and deletes it; the list is empty afterwards.
    void DetachAndDeleteAll();
    size_t GetCount();

private:
    System::CCriticalSection m_lock;
    std::vector<IObjectAdapter*> m_adapters;
};

} // namespace Orvik::GUI
