#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Provides: the class runtime's types (id, Class, SEL, IMP, Ivar, Method, BOOL, YES, NO, nil, objc_super) and
// functions sel_registerName, sel_getName, objc_getClass, objc_lookUpClass, objc_allocateClassPair,
// objc_registerClassPair, objc_disposeClassPair, class_getName, class_getSuperclass, class_isMetaClass,
// class_addMethod, class_replaceMethod, class_getMethodImplementation, class_respondsToSelector,
// class_addIvar, class_getInstanceVariable, class_getInstanceSize, class_createInstance, object_dispose,
// object_getClass, object_setClass, object_getClassName, object_setInstanceVariable,
// object_getInstanceVariable, ivar_getName, ivar_getOffset, ivar_getTypeEncoding, method_getImplementation,
// method_getTypeEncoding, class_getInstanceMethod.

namespace Cocoa
{

struct objc_class;
struct objc_selector;
struct objc_ivar;
struct objc_method;

// The header every object of the runtime starts with. Classes are objects too: their isa is their metaclass.
// The reference count lives here; `retain`, `release` and `dealloc` are messages (see NSObject.h).
struct objc_object
{
    std::atomic<objc_class*> isa{nullptr};
    std::atomic<intptr_t> retainCount{1};
};

using id = objc_object*;
using Class = objc_class*;
using SEL = const objc_selector*;
using IMP = void (*)();
using Ivar = const objc_ivar*;
using Method = const objc_method*;
using BOOL = signed char;

inline constexpr BOOL YES = 1;
inline constexpr BOOL NO = 0;
inline constexpr std::nullptr_t nil = nullptr;
inline constexpr std::nullptr_t Nil = nullptr;

// The receiver of a message to super and the class where the method lookup starts.
struct objc_super
{
    id receiver;
    Class super_class;
};

// Selectors are interned: one SEL per distinct name for the life of the process. Null for a null name.
SEL sel_registerName(const char* name);
const char* sel_getName(SEL sel);

// The registered class of that name, or null. objc_lookUpClass is the same lookup.
Class objc_getClass(const char* name);
Class objc_lookUpClass(const char* name);

// A new class and its metaclass, not yet registered. Null when the name is null or already taken by a class
// that is registered or being built (so the first class of a name is the one the process keeps). A null
// superclass makes a new root class. extraBytes is added to every instance's size.
Class objc_allocateClassPair(Class superclass, const char* name, size_t extraBytes);
// Makes the class visible to objc_getClass. Classes of a name already registered are ignored.
void objc_registerClassPair(Class cls);
// Removes a class made by objc_allocateClassPair, and its metaclass. No instance and no subclass may remain.
void objc_disposeClassPair(Class cls);

const char* class_getName(Class cls);
Class class_getSuperclass(Class cls);
BOOL class_isMetaClass(Class cls);

// Adds a method to the class: NO when the class itself already has one of that selector (a superclass's
// method is overridden). The type encoding is stored, not interpreted. Works on registered classes too; every
// message cache sees the change.
BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types);
// Sets the method's implementation whether it existed or not; returns the one it replaced, or null.
IMP class_replaceMethod(Class cls, SEL name, IMP imp, const char* types);
// The implementation a message to an instance of the class runs, or null when none answers.
IMP class_getMethodImplementation(Class cls, SEL name);
BOOL class_respondsToSelector(Class cls, SEL sel);

// Adds a named instance variable before registration (not to a metaclass): size bytes aligned to 2^alignment.
// NO after registration, for a name the class or a superclass already has, or for a null class or name.
BOOL class_addIvar(Class cls, const char* name, size_t size, uint8_t alignment, const char* types);
// The instance variable of that name, searched from the class up through its superclasses.
Ivar class_getInstanceVariable(Class cls, const char* name);
size_t class_getInstanceSize(Class cls);

// A new instance with every instance variable zeroed and a reference count of 1; null for a null class.
id class_createInstance(Class cls, size_t extraBytes);
// Frees an instance without sending it any message (NSObject's dealloc ends here). Returns null.
id object_dispose(id obj);

Class object_getClass(id obj);
// Re-classes a live object; returns the class it had (null and no change for a null object). The new class
// must lay out its instance variables like the old one (a subclass without instance variables of its own).
Class object_setClass(id obj, Class cls);
const char* object_getClassName(id obj);

// Reads and writes pointer-sized instance variables by name, searched through the object's class hierarchy.
// Return the instance variable, or null (and *outValue null) when the object has none of that name.
Ivar object_setInstanceVariable(id obj, const char* name, void* value);
Ivar object_getInstanceVariable(id obj, const char* name, void** outValue);

const char* ivar_getName(Ivar ivar);
ptrdiff_t ivar_getOffset(Ivar ivar);
const char* ivar_getTypeEncoding(Ivar ivar);

IMP method_getImplementation(Method method);
const char* method_getTypeEncoding(Method method);
Method class_getInstanceMethod(Class cls, SEL name);

} // namespace Cocoa
