#pragma once

#include "platform/appkit/runtime/Runtime.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Provides: the layout of classes, selectors, methods and instance variables, and the per-class message cache
// that objc_msgSend probes without locking; SetCxxHooks; kImmortalCount.

namespace Cocoa
{

struct objc_selector
{
    std::string name;
};

struct objc_method
{
    SEL name;
    IMP imp;
    std::string types;
};

struct objc_ivar
{
    std::string name;
    std::string types;
    ptrdiff_t offset;
    size_t size;
};

namespace Private
{

// Open-addressed table from selector to implementation (null for "no method"), probed by any thread while
// holding no lock. An entry, once written, never changes: the implementation is stored before the selector
// (release), so a reader that sees the selector sees its implementation. A table never fills beyond three
// quarters, so every probe reaches an empty slot. Tables are replaced, never freed, while their class lives.
struct MessageCache
{
    struct Bucket
    {
        std::atomic<SEL> sel{nullptr};
        std::atomic<IMP> imp{nullptr};
    };

    explicit MessageCache(uint32_t capacity) : mask(capacity - 1), buckets(new Bucket[capacity]) {}

    static size_t Slot(SEL sel)
    {
        return (reinterpret_cast<uintptr_t>(sel) >> 4) ^ (reinterpret_cast<uintptr_t>(sel) >> 12);
    }

    // True and the cached implementation when the selector is in the table.
    bool Find(SEL sel, IMP& imp) const
    {
        for (size_t i = Slot(sel) & mask;; i = (i + 1) & mask)
        {
            SEL s = buckets[i].sel.load(std::memory_order_acquire);
            if (s == sel)
            {
                imp = buckets[i].imp.load(std::memory_order_relaxed);
                return true;
            }
            if (s == nullptr)
            {
                return false;
            }
        }
    }

    const uint32_t mask;
    uint32_t occupied = 0;
    std::unique_ptr<Bucket[]> buckets;
};

using CxxHook = void (*)(id);

} // namespace Private

struct objc_class : objc_object
{
    std::atomic<const Private::MessageCache*> cache{nullptr};
    Class superclass = nullptr;
    std::string name;
    bool isMeta = false;
    bool registered = false;
    std::unordered_map<SEL, std::unique_ptr<objc_method>> methods;
    std::vector<std::unique_ptr<objc_ivar>> ivars;
    size_t instanceSize = sizeof(objc_object);
    size_t instanceAlign = alignof(objc_object);
    // Constructs and destroys the C++ state that built-in classes keep in their instances.
    Private::CxxHook cxxConstruct = nullptr;
    Private::CxxHook cxxDestruct = nullptr;
    // Every cache table this class ever published, freed with the class.
    std::vector<std::unique_ptr<Private::MessageCache>> cacheTables;
};

namespace Private
{

// Gives built-in classes C++ state: construct runs in class_createInstance (superclass first), destruct in
// object_dispose (subclass first).
void SetCxxHooks(Class cls, CxxHook construct, CxxHook destruct);

// True when the memory is an object of the runtime (its first word is a class of the registry).
bool IsRuntimeObject(const void* object);

// Runs work(context) with the class lock held, as a change of a class holds it: for a test that needs a
// thread to hold the lock at a given moment (a fork). Nothing in the runtime or the library calls it.
void RunWithClassLockHeld(void (*work)(void*), void* context);

// Objects whose reference count is at least this are never deallocated (classes, constant strings).
inline constexpr intptr_t kImmortalCount = INTPTR_MAX / 2;

} // namespace Private

} // namespace Cocoa
