/*
 * Implements NSArray and NSMutableArray over one vector of retained ids kept in each instance's
 * ArrayBody. Readers answer nil or NSNotFound on a bad index rather than failing. Mutators ignore
 * nil objects and out-of-range indexes, retain what they insert and release what they remove.
 * Lookups compare by identity first, then by isEqual:.
 */
#include "platform/appkit/foundation/NSArray.h"

#include "platform/appkit/foundation/Builtins.h"
#include "platform/appkit/foundation/ObjectBody.h"

#include <algorithm>
#include <vector>

namespace Cocoa
{

namespace
{

struct ArrayBody
{
    std::vector<id> objects;

    ~ArrayBody() { ReleaseAll(); }

    // Empties the array before releasing, so a dealloc that reaches back into it finds it consistent.
    void ReleaseAll()
    {
        std::vector<id> held;
        held.swap(objects);
        for (id obj : held)
        {
            Release(obj);
        }
    }
};

using Body = Private::TObjectBody<ArrayBody>;

Class g_nsArray = nullptr;
Class g_nsMutableArray = nullptr;

id ArrayNew(id cls, SEL)
{
    // The receiving class is used, so +array sent to NSMutableArray makes a mutable instance.
    return Autorelease(class_createInstance(static_cast<Class>(cls), 0));
}

id InitWithCapacity(id self, SEL, NSUInteger capacity)
{
    // A reservation only: a huge capacity must not allocate.
    Body::Of(self).objects.reserve(std::min<NSUInteger>(capacity, 1024));
    return self;
}

id ArrayWithCapacity(id cls, SEL sel, NSUInteger capacity)
{
    return Autorelease(InitWithCapacity(class_createInstance(static_cast<Class>(cls), 0), sel, capacity));
}

NSUInteger Count(id self, SEL)
{
    return Body::Of(self).objects.size();
}

// Out of range gives nil.
id ObjectAtIndex(id self, SEL, NSUInteger index)
{
    const std::vector<id>& objects = Body::Of(self).objects;
    return index < objects.size() ? objects[index] : nullptr;
}

NSUInteger IndexOfObject(id self, SEL, id obj)
{
    const std::vector<id>& objects = Body::Of(self).objects;
    constexpr TMessage<BOOL(id)> kIsEqual("isEqual:");
    for (size_t i = 0; i < objects.size(); ++i)
    {
        // Identity is tried first, so an element is found even when its isEqual: would answer no.
        if (objects[i] == obj || kIsEqual(objects[i], obj))
        {
            return i;
        }
    }
    return static_cast<NSUInteger>(NSNotFound);
}

BOOL ContainsObject(id self, SEL sel, id obj)
{
    return IndexOfObject(self, sel, obj) != static_cast<NSUInteger>(NSNotFound) ? YES : NO;
}

// Inserting nil or beyond the end is ignored.
void InsertObjectAtIndex(id self, SEL, id obj, NSUInteger index)
{
    std::vector<id>& objects = Body::Of(self).objects;
    if (!obj || index > objects.size())
    {
        return;
    }
    // The array's retain on each element is dropped on removal or in ReleaseAll. An index equal to
    // the count appends.
    objects.insert(objects.begin() + static_cast<ptrdiff_t>(index), Retain(obj));
}

void AddObject(id self, SEL sel, id obj)
{
    InsertObjectAtIndex(self, sel, obj, Body::Of(self).objects.size());
}

void RemoveObjectAtIndex(id self, SEL, NSUInteger index)
{
    std::vector<id>& objects = Body::Of(self).objects;
    if (index >= objects.size())
    {
        return;
    }
    id obj = objects[index];
    // The element is erased before it is released, so a dealloc that reaches back into the array
    // no longer sees it.
    objects.erase(objects.begin() + static_cast<ptrdiff_t>(index));
    Release(obj);
}

void RemoveObject(id self, SEL sel, id obj)
{
    // Each pass rescans from the start, so every equal element goes: [a, b, a] loses index 0, then
    // index 1, leaving [b].
    for (NSUInteger index; (index = IndexOfObject(self, sel, obj)) != static_cast<NSUInteger>(NSNotFound);)
    {
        RemoveObjectAtIndex(self, sel, index);
    }
}

void RemoveAllObjects(id self, SEL)
{
    Body::Of(self).ReleaseAll();
}

} // namespace

namespace Private
{

void InstallNSArray()
{
    Class array = Body::Define(NSObjectClass(), "NSArray");
    AddClassMethod(array, "array", ArrayNew, "@@:");
    AddMethod(array, "count", Count, "Q@:");
    AddMethod(array, "objectAtIndex:", ObjectAtIndex, "@@:Q");
    AddMethod(array, "indexOfObject:", IndexOfObject, "Q@:@");
    AddMethod(array, "containsObject:", ContainsObject, "c@:@");
    objc_registerClassPair(array);

    // NSMutableArray adds no storage of its own, so its mutators work on the ArrayBody that
    // NSArray defines.
    Class mutableArray = objc_allocateClassPair(array, "NSMutableArray", 0);
    AddClassMethod(mutableArray, "arrayWithCapacity:", ArrayWithCapacity, "@@:Q");
    AddMethod(mutableArray, "initWithCapacity:", InitWithCapacity, "@@:Q");
    AddMethod(mutableArray, "addObject:", AddObject, "v@:@");
    AddMethod(mutableArray, "insertObject:atIndex:", InsertObjectAtIndex, "v@:@Q");
    AddMethod(mutableArray, "removeObjectAtIndex:", RemoveObjectAtIndex, "v@:Q");
    AddMethod(mutableArray, "removeObject:", RemoveObject, "v@:@");
    AddMethod(mutableArray, "removeAllObjects", RemoveAllObjects, "v@:");
    objc_registerClassPair(mutableArray);
    g_nsArray = array;
    g_nsMutableArray = mutableArray;
}

} // namespace Private

Class NSArrayClass()
{
    // Running the once-only installer first means the global is set before it is read.
    Private::InstallBuiltinClasses();
    return g_nsArray;
}

Class NSMutableArrayClass()
{
    Private::InstallBuiltinClasses();
    return g_nsMutableArray;
}

} // namespace Cocoa
