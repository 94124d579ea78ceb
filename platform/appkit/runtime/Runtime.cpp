/*
 * Implements the runtime declared in Runtime.h: interned selectors, class and metaclass pairs,
 * method and instance-variable tables, per-class message caches, and instance allocation. One
 * process-wide registry holds two reader-writer locks, one for selectors and one for everything
 * about classes. Queries take these locks shared, while changes and cache fills take them
 * exclusively. A message send probes the class's cache without locking and, on a miss, falls into
 * LookUpSlow, which searches the method tables up the superclass chain and caches the answer, even
 * a null one. Adding or replacing a method empties the caches of that class and every class below
 * it, and each class keeps every cache table it has published so that a reader in the middle of a
 * probe never touches freed memory.
 */
#include "platform/appkit/runtime/Runtime.h"

#include "platform/appkit/runtime/ClassLayout.h"
#include "platform/appkit/runtime/Message.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string_view>
#include <unordered_set>

namespace Cocoa
{

namespace
{

using Private::MessageCache;

// Process-wide tables of the runtime. Never destroyed: objects and threads may outlive static destruction.
struct Registry
{
    std::shared_mutex selectorLock;
    // Keys are views of the selector's own name string. They stay valid because the unique_ptr
    // keeps each objc_selector at one address, and no entry is ever erased.
    std::unordered_map<std::string_view, std::unique_ptr<objc_selector>> selectors;

    // Guards classes, their methods and instance variables, and writes to message caches.
    std::shared_mutex classLock;
    // Holds registered classes only; this is what objc_getClass searches.
    std::unordered_map<std::string, Class> registeredByName;
    // Holds names of classes that are allocated and not yet disposed, whether registered or not,
    // so a second allocation of the same name fails.
    std::unordered_set<std::string> namesInUse;
    // Holds every class and metaclass; FlushCachesBelow scans this list.
    std::vector<Class> allClasses;
    // The same classes and metaclasses, for telling objects of the runtime from other objects.
    std::unordered_set<const void*> classObjects;
};

Registry& TheRegistry()
{
    // The registry is created on the first call, and function-local static initialisation is
    // thread-safe, so code running during the static initialisation of other files can already use
    // it.
    static Registry* registry = new Registry;
    return *registry;
}

// A cache with no entry and no free slot to write: the first miss replaces it.
const MessageCache& EmptyCache()
{
    static const MessageCache* empty = new MessageCache(1);
    return *empty;
}

// Never returns null, so callers may call Find directly. A class that has no cache yet reads as
// the shared empty table.
const MessageCache* CurrentCache(Class cls)
{
    const MessageCache* cache = cls->cache.load(std::memory_order_acquire);
    return cache ? cache : &EmptyCache();
}

// True when ancestor is cls itself or any superclass of it; a null cls gives false.
bool InheritsFrom(Class cls, Class ancestor)
{
    for (Class c = cls; c; c = c->superclass)
    {
        if (c == ancestor)
        {
            return true;
        }
    }
    return false;
}

// After a method change in cls: empties the caches of cls and of every class below it. The old tables stay
// readable by messages in flight. Caller holds the class lock exclusively.
void FlushCachesBelow(Registry& registry, Class cls)
{
    // Metaclasses are in this list too. A method added to a root class therefore also empties
    // every metaclass cache, because the root metaclass inherits from the root class. Classes with
    // no cache are skipped since they have nothing to drop.
    for (Class c : registry.allClasses)
    {
        if (c->cache.load(std::memory_order_relaxed) && InheritsFrom(c, cls))
        {
            // The cache is set to null rather than deleted: the table stays owned by cacheTables
            // for readers that loaded it before this store.
            c->cache.store(nullptr, std::memory_order_release);
        }
    }
}

// Walks from cls up to the root, and the first class that defines sel wins, so a subclass's method
// hides its superclass's. Methods are never removed, so the returned pointer lives as long as its
// class.
objc_method* FindMethod(Class cls, SEL sel)
{
    for (Class c = cls; c; c = c->superclass)
    {
        auto found = c->methods.find(sel);
        if (found != c->methods.end())
        {
            return found->second.get();
        }
    }
    return nullptr;
}

// Writes an entry into a free slot: the implementation first, then the selector with `order` (release for a
// table readers already see).
void Insert(MessageCache& table, SEL sel, IMP imp, std::memory_order order)
{
    // Uses linear probing. The search starts at the selector's slot and steps by one, wrapping
    // through mask (capacity is mask + 1, a power of two). For example, with capacity 8 and mask
    // 7, an occupied slot 7 moves the search to slot 0.
    size_t j = MessageCache::Slot(sel) & table.mask;
    // This loop needs a free slot to stop. FillCache keeps tables at most three quarters full and
    // never inserts into the empty cache, whose only slot has no room.
    while (table.buckets[j].sel.load(std::memory_order_relaxed))
    {
        j = (j + 1) & table.mask;
    }
    table.buckets[j].imp.store(imp, std::memory_order_relaxed);
    // The implementation is written before the selector, so the release store on the selector
    // publishes an implementation that is already in place to any reader that matches it.
    table.buckets[j].sel.store(sel, order);
    ++table.occupied;
}

// Records sel -> imp in the class's cache, growing it into a new table when three quarters would be used.
// Caller holds the class lock exclusively.
void FillCache(Class cls, SEL sel, IMP imp)
{
    const MessageCache* current = CurrentCache(cls);
    IMP already = nullptr;
    // The entry is already present: a second entry for the same selector would only use up a slot.
    if (current->Find(sel, already))
    {
        return;
    }
    size_t capacity = static_cast<size_t>(current->mask) + 1;
    bool isEmpty = current == &EmptyCache();
    // The table grows when one more entry would take it past three quarters full. With capacity 8
    // holding 5 entries, (5+1)*4 = 24 ≤ 24, so the entry goes in place. With 6 entries, 28 > 24,
    // so a 16-slot table is built.
    if (!isEmpty && (static_cast<size_t>(current->occupied) + 1) * 4 <= capacity * 3)
    {
        // Writing into the published table is serialised by the exclusive class lock. Release
        // order is needed because lock-free readers may be probing this table at the same moment.
        Insert(const_cast<MessageCache&>(*current), sel, imp, std::memory_order_release);
        return;
    }
    // A class's first real table has 8 slots and each later one doubles. The copied entries use
    // relaxed order because no reader can see this table yet.
    auto fresh = std::make_unique<MessageCache>(isEmpty ? 8u : static_cast<uint32_t>(capacity * 2));
    for (size_t i = 0; !isEmpty && i < capacity; ++i)
    {
        SEL s = current->buckets[i].sel.load(std::memory_order_relaxed);
        if (s)
        {
            Insert(*fresh, s, current->buckets[i].imp.load(std::memory_order_relaxed),
                   std::memory_order_relaxed);
        }
    }
    // Filled before it is published: readers see it complete.
    Insert(*fresh, sel, imp, std::memory_order_relaxed);
    // The release store makes the complete table visible. cacheTables owns this table and every
    // earlier one the class published.
    cls->cache.store(fresh.get(), std::memory_order_release);
    cls->cacheTables.push_back(std::move(fresh));
}

// isa is null for a metaclass here; objc_allocateClassPair sets it once the root metaclass is
// known.
Class NewClassObject(Class isa, Class superclass, const char* name, bool isMeta)
{
    Class cls = new objc_class;
    cls->isa.store(isa, std::memory_order_relaxed);
    cls->retainCount.store(Private::kImmortalCount, std::memory_order_relaxed);
    cls->superclass = superclass;
    cls->name = name;
    cls->isMeta = isMeta;
    return cls;
}

void ConstructChain(Class cls, id obj)
{
    if (!cls)
    {
        return;
    }
    // The recursion runs the root class's hook first and cls's hook last, so each constructor sees
    // its superclasses' parts already built. object_dispose runs the destructors in the reverse
    // order.
    ConstructChain(cls->superclass, obj);
    if (cls->cxxConstruct)
    {
        cls->cxxConstruct(obj);
    }
}

} // namespace

namespace Private
{

IMP LookUpSlow(Class cls, SEL sel)
{
    Registry& registry = TheRegistry();
    // The lock is exclusive because a miss writes the cache. The cache is checked again under the
    // lock because another thread may have filled it since the lock-free probe.
    std::unique_lock lock(registry.classLock);
    IMP imp = nullptr;
    if (CurrentCache(cls)->Find(sel, imp))
    {
        return imp;
    }
    objc_method* method = FindMethod(cls, sel);
    imp = method ? method->imp : nullptr;
    // A null implementation is cached too, so a selector that nothing answers skips the
    // method-table walk on later sends.
    FillCache(cls, sel, imp);
    return imp;
}

void ReportUnrecognizedSelector(id receiver, SEL sel)
{
    Class cls = object_getClass(receiver);
    // Prints '+' when the receiver is a class (its class is a metaclass) and '-' for an instance.
    std::fprintf(stderr, "%c[%s %s]: unrecognized selector sent to %p\n", class_isMetaClass(cls) ? '+' : '-',
                 class_getName(cls), sel_getName(sel), static_cast<void*>(receiver));
}

bool IsRuntimeObject(const void* object)
{
    if (!object)
    {
        return false;
    }
    // Every object of the runtime starts with its isa, a class or metaclass of the registry; another object
    // cannot start with the address of one of them.
    const void* isa = nullptr;
    // memcpy reads the first pointer-sized bytes without treating the memory as an objc_object.
    // Those bytes must be readable.
    std::memcpy(&isa, object, sizeof isa);
    Registry& registry = TheRegistry();
    std::shared_lock lock(registry.classLock);
    return registry.classObjects.count(isa) != 0;
}

// work must not call anything that takes the class lock, such as a message send that misses its
// cache or class_addMethod, because std::shared_mutex is not recursive.
void RunWithClassLockHeld(void (*work)(void*), void* context)
{
    std::unique_lock lock(TheRegistry().classLock);
    work(context);
}

// A null hook is skipped by both class_createInstance and object_dispose.
void SetCxxHooks(Class cls, CxxHook construct, CxxHook destruct)
{
    std::unique_lock lock(TheRegistry().classLock);
    cls->cxxConstruct = construct;
    cls->cxxDestruct = destruct;
}

} // namespace Private

SEL sel_registerName(const char* name)
{
    if (!name)
    {
        return nullptr;
    }
    Registry& registry = TheRegistry();
    {
        // Double-checked lookup: a hit needs only the shared lock. After the exclusive lock is
        // taken, the search is repeated because another thread may have added the name in between;
        // without that repeat, one name could get two SELs.
        std::shared_lock lock(registry.selectorLock);
        auto found = registry.selectors.find(name);
        if (found != registry.selectors.end())
        {
            return found->second.get();
        }
    }
    std::unique_lock lock(registry.selectorLock);
    auto found = registry.selectors.find(name);
    if (found != registry.selectors.end())
    {
        return found->second.get();
    }
    auto selector = std::make_unique<objc_selector>();
    // The name is copied into the selector. The map key views this copy, so the caller's buffer
    // need not outlive the call.
    selector->name = name;
    SEL sel = selector.get();
    registry.selectors.emplace(std::string_view(selector->name), std::move(selector));
    return sel;
}

const char* sel_getName(SEL sel)
{
    // A null selector gets placeholder text, so the result can always go to printf.
    return sel ? sel->name.c_str() : "<null selector>";
}

Class objc_getClass(const char* name)
{
    if (!name)
    {
        return nullptr;
    }
    // Installs the built-in classes first, so Foundation names resolve even when nothing has
    // touched the runtime yet.
    Private::InstallBuiltinClasses();
    Registry& registry = TheRegistry();
    std::shared_lock lock(registry.classLock);
    auto found = registry.registeredByName.find(name);
    return found == registry.registeredByName.end() ? nullptr : found->second;
}

Class objc_lookUpClass(const char* name)
{
    return objc_getClass(name);
}

Class objc_allocateClassPair(Class superclass, const char* name, size_t extraBytes)
{
    if (!name || (superclass && superclass->isMeta))
    {
        return nullptr;
    }
    Private::InstallBuiltinClasses();
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.classLock);
    // The name is checked and reserved under the same exclusive lock, so two threads allocating
    // one name cannot both succeed.
    if (!registry.namesInUse.insert(name).second)
    {
        return nullptr;
    }
    // A root class's metaclass is its own isa and inherits from the root class; every other metaclass's isa
    // is the root metaclass and its superclass the superclass's metaclass.
    Class meta = NewClassObject(nullptr, superclass ? superclass->isa.load() : nullptr, name, true);
    Class cls = NewClassObject(meta, superclass, name, false);
    if (superclass)
    {
        // The superclass's metaclass's isa is the root metaclass at any depth. For root R, R.isa =
        // Rm and Rm.isa = Rm. For A under R, Am.isa = Rm. For B under A, A.isa->isa = Am.isa = Rm.
        Class rootMeta = superclass->isa.load()->isa.load();
        meta->isa.store(rootMeta, std::memory_order_relaxed);
        // Instance variables are inherited by position: extraBytes go after the superclass's size,
        // with no alignment padding.
        cls->instanceSize = superclass->instanceSize + extraBytes;
        cls->instanceAlign = superclass->instanceAlign;
    }
    else
    {
        meta->isa.store(meta, std::memory_order_relaxed);
        meta->superclass = cls;
        cls->instanceSize = sizeof(objc_object) + extraBytes;
    }
    registry.allClasses.push_back(cls);
    registry.allClasses.push_back(meta);
    registry.classObjects.insert(cls);
    registry.classObjects.insert(meta);
    return cls;
}

void objc_registerClassPair(Class cls)
{
    if (!cls || cls->isMeta)
    {
        return;
    }
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.classLock);
    // An already registered class, or a name held by another registered class, leaves everything
    // unchanged.
    if (cls->registered || registry.registeredByName.count(cls->name))
    {
        return;
    }
    // The metaclass is flagged too. Because registered is set, class_addIvar refuses this class
    // from now on.
    cls->registered = true;
    cls->isa.load()->registered = true;
    registry.registeredByName.emplace(cls->name, cls);
}

void objc_disposeClassPair(Class cls)
{
    if (!cls || cls->isMeta)
    {
        return;
    }
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.classLock);
    auto found = registry.registeredByName.find(cls->name);
    // The name entry is erased only when it maps to this exact class.
    if (found != registry.registeredByName.end() && found->second == cls)
    {
        registry.registeredByName.erase(found);
    }
    registry.namesInUse.erase(cls->name);
    Class meta = cls->isa.load();
    // The class is taken out of allClasses and classObjects before deletion, so FlushCachesBelow
    // and IsRuntimeObject never see a freed class.
    std::erase_if(registry.allClasses, [&](Class c) { return c == cls || c == meta; });
    registry.classObjects.erase(cls);
    registry.classObjects.erase(meta);
    delete meta;
    delete cls;
}

const char* class_getName(Class cls)
{
    return cls ? cls->name.c_str() : "nil";
}

Class class_getSuperclass(Class cls)
{
    return cls ? cls->superclass : nullptr;
}

BOOL class_isMetaClass(Class cls)
{
    return cls && cls->isMeta ? YES : NO;
}

namespace
{

// Shared by class_addMethod and class_replaceMethod. It returns the previous implementation and
// sets added only when a new entry is created. An existing method with replace false returns early
// without flushing, because nothing changed.
IMP SetMethod(Class cls, SEL name, IMP imp, const char* types, bool replace, bool& added)
{
    added = false;
    if (!cls || !name || !imp)
    {
        return nullptr;
    }
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.classLock);
    auto found = cls->methods.find(name);
    IMP previous = nullptr;
    if (found != cls->methods.end())
    {
        previous = found->second->imp;
        if (!replace)
        {
            return previous;
        }
        // The implementation is replaced in place, so Method pointers obtained earlier see the new
        // implementation.
        found->second->imp = imp;
    }
    else
    {
        auto method = std::make_unique<objc_method>();
        method->name = name;
        method->imp = imp;
        method->types = types ? types : "";
        cls->methods.emplace(name, std::move(method));
        added = true;
    }
    // Flushing is needed after an add as well. Caches of cls and its subclasses may hold a
    // superclass's implementation for this selector, which the new method now overrides.
    FlushCachesBelow(registry, cls);
    return previous;
}

} // namespace

BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types)
{
    bool added = false;
    SetMethod(cls, name, imp, types, false, added);
    return added ? YES : NO;
}

IMP class_replaceMethod(Class cls, SEL name, IMP imp, const char* types)
{
    bool added = false;
    return SetMethod(cls, name, imp, types, true, added);
}

IMP class_getMethodImplementation(Class cls, SEL name)
{
    // Goes through the cache, so a miss takes the class lock exclusively and fills the cache.
    return cls && name ? Private::LookUp(cls, name) : nullptr;
}

BOOL class_respondsToSelector(Class cls, SEL sel)
{
    return class_getMethodImplementation(cls, sel) ? YES : NO;
}

Method class_getInstanceMethod(Class cls, SEL name)
{
    if (!cls || !name)
    {
        return nullptr;
    }
    std::shared_lock lock(TheRegistry().classLock);
    // Inherited methods count: the Method found may belong to a superclass.
    return FindMethod(cls, name);
}

IMP method_getImplementation(Method method)
{
    return method ? method->imp : nullptr;
}

const char* method_getTypeEncoding(Method method)
{
    return method ? method->types.c_str() : nullptr;
}

namespace
{

objc_ivar* FindIvar(Class cls, std::string_view name)
{
    for (Class c = cls; c; c = c->superclass)
    {
        for (auto& ivar : c->ivars)
        {
            if (ivar->name == name)
            {
                return ivar.get();
            }
        }
    }
    return nullptr;
}

} // namespace

BOOL class_addIvar(Class cls, const char* name, size_t size, uint8_t alignment, const char* types)
{
    // alignment is an exponent; values above 12 (alignments above 4096 bytes) are refused.
    if (!cls || !name || cls->isMeta || alignment > 12)
    {
        return NO;
    }
    std::unique_lock lock(TheRegistry().classLock);
    // The layout is fixed once the class is registered.
    if (cls->registered || FindIvar(cls, name))
    {
        return NO;
    }
    size_t align = size_t{1} << alignment;
    auto ivar = std::make_unique<objc_ivar>();
    ivar->name = name;
    ivar->types = types ? types : "";
    ivar->size = size;
    // The offset is rounded up to the alignment. For instanceSize 20 and alignment 3 (8 bytes),
    // (20+7) & ~7 = 24, and instanceSize becomes 24 + size.
    ivar->offset = static_cast<ptrdiff_t>((cls->instanceSize + align - 1) & ~(align - 1));
    cls->instanceSize = static_cast<size_t>(ivar->offset) + size;
    cls->instanceAlign = std::max(cls->instanceAlign, align);
    cls->ivars.push_back(std::move(ivar));
    return YES;
}

Ivar class_getInstanceVariable(Class cls, const char* name)
{
    if (!cls || !name)
    {
        return nullptr;
    }
    std::shared_lock lock(TheRegistry().classLock);
    return FindIvar(cls, name);
}

size_t class_getInstanceSize(Class cls)
{
    return cls ? cls->instanceSize : 0;
}

id class_createInstance(Class cls, size_t extraBytes)
{
    if (!cls || cls->isMeta)
    {
        return nullptr;
    }
    size_t size = cls->instanceSize + extraBytes;
    size_t align = cls->instanceAlign;
    // The nothrow aligned new gives null instead of throwing. The free in object_dispose uses the
    // same class alignment.
    void* memory = ::operator new(size, std::align_val_t(align), std::nothrow);
    if (!memory)
    {
        return nullptr;
    }
    // The whole block is zeroed, extraBytes included, so every instance variable starts at zero.
    std::memset(memory, 0, size);
    // Placement new sets the header's reference count to 1. The hooks then run after isa is
    // stored, so they see the object's real class.
    id obj = new (memory) objc_object;
    obj->isa.store(cls, std::memory_order_release);
    ConstructChain(cls, obj);
    return obj;
}

id object_dispose(id obj)
{
    if (!obj)
    {
        return nullptr;
    }
    Class cls = obj->isa.load(std::memory_order_acquire);
    // Alignment is read from the class the object has at dispose time. The destructor loop runs
    // from that class upward, so subclasses come first.
    size_t align = cls->instanceAlign;
    for (Class c = cls; c; c = c->superclass)
    {
        if (c->cxxDestruct)
        {
            c->cxxDestruct(obj);
        }
    }
    obj->~objc_object();
    ::operator delete(static_cast<void*>(obj), std::align_val_t(align));
    return nullptr;
}

Class object_getClass(id obj)
{
    return obj ? obj->isa.load(std::memory_order_acquire) : nullptr;
}

Class object_setClass(id obj, Class cls)
{
    if (!obj || !cls)
    {
        return obj ? object_getClass(obj) : nullptr;
    }
    // The class is swapped atomically and the previous one returned. A null class leaves the
    // object unchanged and returns its current class.
    return obj->isa.exchange(cls, std::memory_order_acq_rel);
}

const char* object_getClassName(id obj)
{
    return class_getName(object_getClass(obj));
}

Ivar object_setInstanceVariable(id obj, const char* name, void* value)
{
    Ivar ivar = class_getInstanceVariable(object_getClass(obj), name);
    // Instance variables smaller than a pointer are left unwritten, but they are still returned.
    if (ivar && ivar->size >= sizeof(void*))
    {
        std::memcpy(reinterpret_cast<char*>(obj) + ivar->offset, &value, sizeof(void*));
    }
    return ivar;
}

Ivar object_getInstanceVariable(id obj, const char* name, void** outValue)
{
    Ivar ivar = class_getInstanceVariable(object_getClass(obj), name);
    void* value = nullptr;
    // For an instance variable smaller than a pointer, value stays null even though the instance
    // variable is returned.
    if (ivar && ivar->size >= sizeof(void*))
    {
        std::memcpy(&value, reinterpret_cast<char*>(obj) + ivar->offset, sizeof(void*));
    }
    if (outValue)
    {
        *outValue = value;
    }
    return ivar;
}

const char* ivar_getName(Ivar ivar)
{
    return ivar ? ivar->name.c_str() : nullptr;
}

ptrdiff_t ivar_getOffset(Ivar ivar)
{
    return ivar ? ivar->offset : 0;
}

const char* ivar_getTypeEncoding(Ivar ivar)
{
    return ivar ? ivar->types.c_str() : nullptr;
}

} // namespace Cocoa
