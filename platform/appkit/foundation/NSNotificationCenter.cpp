/*
 * Implements NSNotification and a process-wide default NSNotificationCenter. Registrations are
 * shared Observer entries kept in a list guarded by a mutex. A post copies the matching entries
 * under the lock, then calls each observer's selector after releasing it, skipping entries removed
 * in between. Names match by their UTF-8 text rather than by identity, and objects match by
 * pointer.
 */
#include "platform/appkit/foundation/NSNotificationCenter.h"

#include "platform/appkit/foundation/Builtins.h"
#include "platform/appkit/foundation/NSString.h"
#include "platform/appkit/foundation/ObjectBody.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Cocoa
{

namespace
{

constexpr TMessage<const char*()> kUTF8String("UTF8String");

// A nil string becomes nullopt, which is distinct from an empty name, so nil can stand for any
// name.
std::optional<std::string> TextOf(id string)
{
    if (!string)
    {
        return std::nullopt;
    }
    const char* text = kUTF8String(string);
    return std::string(text ? text : "");
}

struct NotificationBody
{
    id name = nullptr;
    id object = nullptr;

    // Only the name, a copy, is owned; the object is not retained.
    ~NotificationBody() { Release(name); }
};

using Notification = Private::TObjectBody<NotificationBody>;

struct Observer
{
    id observer;
    SEL selector;
    std::optional<std::string> name;
    id object;
    // Set under the lock when the entry is erased, and read without the lock by posts that copied
    // the entry earlier.
    std::atomic<bool> removed{false};
};

struct CenterBody
{
    std::mutex lock;
    // Held by shared_ptr, so an entry that a post copied stays valid after a removal erases it.
    std::vector<std::shared_ptr<Observer>> observers;
};

using Center = Private::TObjectBody<CenterBody>;

Class g_notification = nullptr;
Class g_center = nullptr;

id NotificationWithNameObject(id cls, SEL, id name, id object)
{
    id notification = class_createInstance(static_cast<Class>(cls), 0);
    constexpr TMessage<id()> kCopy("copy");
    Notification::Of(notification).name = kCopy(name);
    Notification::Of(notification).object = object;
    return Autorelease(notification);
}

id Name(id self, SEL)
{
    return Notification::Of(self).name;
}

id Object(id self, SEL)
{
    return Notification::Of(self).object;
}

id DefaultCenter(id cls, SEL)
{
    // Made once from the class of the first call and kept immortal, so releases never free it.
    static id center = [&]
    {
        id made = class_createInstance(static_cast<Class>(cls), 0);
        made->retainCount.store(Private::kImmortalCount, std::memory_order_relaxed);
        return made;
    }();
    return center;
}

void AddObserver(id self, SEL, id observer, SEL selector, id name, id object)
{
    // A nil observer or selector is ignored. Duplicates are kept, so a repeated registration is
    // called once per registration.
    if (!observer || !selector)
    {
        return;
    }
    auto entry = std::make_shared<Observer>();
    entry->observer = observer;
    entry->selector = selector;
    entry->name = TextOf(name);
    entry->object = object;
    CenterBody& center = Center::Of(self);
    std::lock_guard guard(center.lock);
    center.observers.push_back(std::move(entry));
}

// Removes the observer's registrations that match: a nil name or object matches any.
void RemoveObserverNameObject(id self, SEL, id observer, id name, id object)
{
    std::optional<std::string> text = TextOf(name);
    CenterBody& center = Center::Of(self);
    std::lock_guard guard(center.lock);
    std::erase_if(center.observers,
                  [&](const std::shared_ptr<Observer>& entry)
                  {
                      bool match = entry->observer == observer && (!text || entry->name == text) &&
                                   (!object || entry->object == object);
                      if (match)
                      {
                          entry->removed.store(true, std::memory_order_release);
                      }
                      return match;
                  });
}

void RemoveObserver(id self, SEL sel, id observer)
{
    RemoveObserverNameObject(self, sel, observer, nullptr, nullptr);
}

// Observers added while a post runs miss it; observers removed while it runs are not called any more.
void PostNotification(id self, SEL, id notification)
{
    if (!notification)
    {
        return;
    }
    std::optional<std::string> name = TextOf(Notification::Of(notification).name);
    id object = Notification::Of(notification).object;
    std::vector<std::shared_ptr<Observer>> matching;
    {
        CenterBody& center = Center::Of(self);
        std::lock_guard guard(center.lock);
        for (const auto& entry : center.observers)
        {
            // A registration with no name or no object accepts every notification on that part:
            // one for name X with a nil object hears X from any sender.
            if ((!entry->name || entry->name == name) && (!entry->object || entry->object == object))
            {
                // Entries are collected under the lock and called outside it, so observers may
                // add, remove or post without deadlocking on the mutex.
                matching.push_back(entry);
            }
        }
    }
    for (const auto& entry : matching)
    {
        if (!entry->removed.load(std::memory_order_acquire))
        {
            // Each observer gets the notification as its one argument.
            objc_msgSend<void, id>(entry->observer, entry->selector, notification);
        }
    }
}

void PostNotificationNameObject(id self, SEL sel, id name, id object)
{
    id notification = NotificationWithNameObject(static_cast<id>(g_notification), sel, name, object);
    // The notification is autoreleased; this retain keeps it alive through every observer call.
    Retain(notification);
    PostNotification(self, sel, notification);
    Release(notification);
}

} // namespace

namespace Private
{

void InstallNSNotificationCenter()
{
    Class notification = Notification::Define(NSObjectClass(), "NSNotification");
    AddClassMethod(notification, "notificationWithName:object:", NotificationWithNameObject, "@@:@@");
    AddMethod(notification, "name", Name, "@@:");
    AddMethod(notification, "object", Object, "@@:");
    objc_registerClassPair(notification);

    Class center = Center::Define(NSObjectClass(), "NSNotificationCenter");
    AddClassMethod(center, "defaultCenter", DefaultCenter, "@@:");
    AddMethod(center, "addObserver:selector:name:object:", AddObserver, "v@:@:@@");
    AddMethod(center, "removeObserver:", RemoveObserver, "v@:@");
    AddMethod(center, "removeObserver:name:object:", RemoveObserverNameObject, "v@:@@@");
    AddMethod(center, "postNotification:", PostNotification, "v@:@");
    AddMethod(center, "postNotificationName:object:", PostNotificationNameObject, "v@:@@");
    objc_registerClassPair(center);
    // Both classes are registered before the globals are set.
    g_notification = notification;
    g_center = center;
}

} // namespace Private

Class NSNotificationClass()
{
    Private::InstallBuiltinClasses();
    return g_notification;
}

Class NSNotificationCenterClass()
{
    Private::InstallBuiltinClasses();
    return g_center;
}

} // namespace Cocoa
