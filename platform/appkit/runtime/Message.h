#pragma once

#include "platform/appkit/runtime/ClassLayout.h"
#include "platform/appkit/runtime/Runtime.h"

// Provides: objc_msgSend and objc_msgSendSuper as typed templates, imp_implementationWithFunction for
// registering C++ functions as methods, and TMessage, a selector interned once with its signature.

namespace Cocoa
{

namespace Private
{

IMP LookUpSlow(Class cls, SEL sel);
void ReportUnrecognizedSelector(id receiver, SEL sel);
// Registers the root class and the Foundation classes once per process; later calls return at once.
void InstallBuiltinClasses();

// The implementation that answers sel for instances of cls (null for none): a probe of the class's cache,
// filled from the method tables on a miss.
inline IMP LookUp(Class cls, SEL sel)
{
    const MessageCache* cache = cls->cache.load(std::memory_order_acquire);
    IMP imp;
    if (cache && cache->Find(sel, imp))
    {
        return imp;
    }
    return LookUpSlow(cls, sel);
}

template <class R, class... Args> R Call(IMP imp, id receiver, SEL sel, Args... args)
{
    return reinterpret_cast<R (*)(id, SEL, Args...)>(imp)(receiver, sel, args...);
}

} // namespace Private

// Sends a message: runs the receiver's implementation of sel with the arguments. A message to nil, or one
// that no method answers (reported on stderr), returns a zero R. The argument types must be those the method
// was written with: spell them out (objc_msgSend<void, BOOL>(view, sel, YES)) where a literal would deduce
// another.
template <class R = void, class... Args> R objc_msgSend(id receiver, SEL sel, Args... args)
{
    if (!receiver)
    {
        return R();
    }
    IMP imp = Private::LookUp(receiver->isa.load(std::memory_order_acquire), sel);
    if (!imp)
    {
        Private::ReportUnrecognizedSelector(receiver, sel);
        return R();
    }
    return Private::Call<R, Args...>(imp, receiver, sel, args...);
}

// Sends a message to super: the lookup starts at super->super_class and the receiver stays super->receiver.
template <class R = void, class... Args> R objc_msgSendSuper(const objc_super* super, SEL sel, Args... args)
{
    if (!super || !super->receiver || !super->super_class)
    {
        return R();
    }
    IMP imp = Private::LookUp(super->super_class, sel);
    if (!imp)
    {
        Private::ReportUnrecognizedSelector(super->receiver, sel);
        return R();
    }
    return Private::Call<R, Args...>(imp, super->receiver, sel, args...);
}

// A C++ function as a method implementation for class_addMethod: its first two parameters are self and _cmd.
template <class R, class... Args> IMP imp_implementationWithFunction(R (*function)(id, SEL, Args...))
{
    return reinterpret_cast<IMP>(function);
}

// A selector interned on first use, with the signature of its method, for call sites that send it often. Its
// constructor is constexpr, so namespace-scope messages need no dynamic initialisation:
//   constexpr TMessage<id(NSPoint)> kHitTest("hitTest:");  id view = kHitTest(root, point);
template <class Signature> class TMessage;

template <class R, class... Args> class TMessage<R(Args...)>
{
public:
    constexpr explicit TMessage(const char* name) : m_name(name) {}
    TMessage(const TMessage&) = delete;
    TMessage& operator=(const TMessage&) = delete;

    SEL Selector() const
    {
        SEL sel = m_sel.load(std::memory_order_relaxed);
        if (!sel)
        {
            sel = sel_registerName(m_name);
            m_sel.store(sel, std::memory_order_relaxed);
        }
        return sel;
    }
    R operator()(id receiver, Args... args) const
    {
        return objc_msgSend<R, Args...>(receiver, Selector(), args...);
    }
    R Super(id receiver, Class superclass, Args... args) const
    {
        objc_super super{receiver, superclass};
        return objc_msgSendSuper<R, Args...>(&super, Selector(), args...);
    }

private:
    const char* m_name;
    mutable std::atomic<SEL> m_sel{nullptr};
};

} // namespace Cocoa
