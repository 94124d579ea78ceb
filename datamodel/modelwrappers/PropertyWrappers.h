#pragma once

#include "core/containers/Count.h"
#include "core/events/EventProvider.h"
#include "core/values/Enable.h"
#include "core/values/RefreshTime.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/links/Reverse.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"

#include <type_traits>

namespace Orvik::DataModel::Objects
{

// Non-virtual views of the interface properties that the model publishes as parameters, so that the value
// wrappers can bind member functions of one class while the calls still dispatch through the interface.
// Each view borrows its object.
class CEnableAccess
{
public:
    explicit CEnableAccess(Core::IEnable& owner) : m_owner(&owner) {}
    bool IsEnabled() const { return m_owner->IsEnabled(); }
    void Enable(bool enabled) { m_owner->Enable(enabled); }
    Core::IEventProvider* GetChangedEvent() { return m_owner->GetEnableChangedEvent(); }

private:
    Core::IEnable* m_owner;
};

class CConstEnableAccess
{
public:
    explicit CConstEnableAccess(Core::IConstEnable& owner) : m_owner(&owner) {}
    bool IsEnabled() const { return m_owner->IsEnabled(); }
    Core::IEventProvider* GetChangedEvent() { return m_owner->GetEnableChangedEvent(); }

private:
    Core::IConstEnable* m_owner;
};

class CReverseAccess
{
public:
    explicit CReverseAccess(IReverse& owner) : m_owner(&owner) {}
    bool IsReverse() const { return m_owner->IsReverse(); }
    void SetReverse(bool reverse) { m_owner->SetReverse(reverse); }
    Core::IEventProvider* GetChangedEvent() { return m_owner->GetReverseChangedEvent(); }

private:
    IReverse* m_owner;
};

class CRefreshTimeAccess
{
public:
    explicit CRefreshTimeAccess(Core::IRefreshTime& owner) : m_owner(&owner) {}
    int GetRefreshTime() const { return m_owner->GetRefreshTime(); }
    void SetRefreshTime(int milliseconds) { m_owner->SetRefreshTime(milliseconds); }
    Core::IEventProvider* GetChangedEvent() { return nullptr; }

private:
    Core::IRefreshTime* m_owner;
};

// A count whose change event is passed in (the collection's count-changed event).
class CCountAccess
{
public:
    CCountAccess(Containers::ICount& owner, Core::IEventProvider* changed)
        : m_owner(&owner), m_changed(changed)
    {
    }
    int GetCount() const { return m_owner->GetCount(); }
    void SetCount(int count) { m_owner->SetCount(count); }
    Core::IEventProvider* GetChangedEvent() { return m_changed; }

private:
    Containers::ICount* m_owner;
    Core::IEventProvider* m_changed;
};

class CConstCountAccess
{
public:
    CConstCountAccess(const Containers::IConstCount& owner, Core::IEventProvider* changed)
        : m_owner(&owner), m_changed(changed)
    {
    }
    int GetCount() const { return m_owner->GetCount(); }
    Core::IEventProvider* GetChangedEvent() { return m_changed; }

private:
    const Containers::IConstCount* m_owner;
    Core::IEventProvider* m_changed;
};

// An enumerated property that its owner stores as a plain int, seen as the enumeration E, which must have a
// fixed underlying type so that every int the owner holds is one of its values. The getter and setter are
// bound at compile time; a virtual one still dispatches through the owner's interface.
template <class Owner, class E, int (Owner::*Get)() const, void (Owner::*Set)(int)> class TIntEnumAccess
{
    static_assert(std::is_enum_v<E> && std::is_same_v<std::underlying_type_t<E>, int>,
                  "an enumeration whose underlying type is fixed to int");

public:
    explicit TIntEnumAccess(Owner& owner) : m_owner(&owner) {}
    E GetValue() const { return static_cast<E>((m_owner->*Get)()); }
    void SetValue(int value) { (m_owner->*Set)(value); }
    Core::IEventProvider* GetChangedEvent() { return nullptr; }

private:
    Owner* m_owner;
};

namespace Detail
{
// Keeps the view alive ahead of the wrapper that points at it.
template <class Access> struct TAccessHolder
{
    explicit TAccessHolder(const Access& access) : m_access(access) {}
    Access m_access;
};
} // namespace Detail

// A settable model parameter over one property of an owner (through its view): the owner's change event,
// when it has one, drives the parameter's; otherwise every SetValue notifies. TSet is the type the view's
// setter takes. No range is enforced. The owner must outlive the wrapper or the wrapper must be disconnected
// first.
template <class Access, class T, class TSet = T>
class TPropertyWrapper
    : private Detail::TAccessHolder<Access>,
      public TCaptureValueWrapper<Access, IConstParamInfo, CParamInfo, T, TSet, Core::CEventProvider>
{
    using Holder = Detail::TAccessHolder<Access>;
    using Base = TCaptureValueWrapper<Access, IConstParamInfo, CParamInfo, T, TSet, Core::CEventProvider>;

public:
    TPropertyWrapper(const Access& access, typename Base::Getter getter, typename Base::Setter setter)
        : Holder(access), Base(&this->Holder::m_access, getter, setter, nullptr, nullptr,
                               this->Holder::m_access.GetChangedEvent(), nullptr, nullptr)
    {
    }
};

// The parameter over an int-stored enumeration: reads the enumerator's value, writes the value truncated
// (saturating) to an int.
template <class Owner, class E, int (Owner::*Get)() const, void (Owner::*Set)(int)>
class TIntEnumWrapper : public TPropertyWrapper<TIntEnumAccess<Owner, E, Get, Set>, E, int>
{
    using Access = TIntEnumAccess<Owner, E, Get, Set>;

public:
    explicit TIntEnumWrapper(Owner& owner)
        : TPropertyWrapper<Access, E, int>(Access(owner), &Access::GetValue, &Access::SetValue)
    {
    }
};

// The read-only counterpart; a text property takes a text description.
template <class Access, class T, class IInfo = IConstParamInfo, class CInfo = CParamInfo>
class TConstPropertyWrapper : private Detail::TAccessHolder<Access>,
                              public TConstCaptureValueWrapper<Access, IInfo, CInfo, T, Core::CEventProvider>
{
    using Holder = Detail::TAccessHolder<Access>;
    using Base = TConstCaptureValueWrapper<Access, IInfo, CInfo, T, Core::CEventProvider>;

public:
    TConstPropertyWrapper(const Access& access, typename Base::Getter getter)
        : Holder(access),
          Base(&this->Holder::m_access, getter, this->Holder::m_access.GetChangedEvent(), nullptr, nullptr)
    {
    }
};

// The published properties of the model language.
using CEnableWrapper = TPropertyWrapper<CEnableAccess, bool>;
using CReverseWrapper = TPropertyWrapper<CReverseAccess, bool>;
using CRefreshTimeWrapper = TPropertyWrapper<CRefreshTimeAccess, int>;
using CCountWrapper = TPropertyWrapper<CCountAccess, int>;
using CConstCountWrapper = TConstPropertyWrapper<CConstCountAccess, int>;
using CAliveWrapper = TConstPropertyWrapper<CConstEnableAccess, bool>;

// A boolean property of a concrete class without change event (link modes, recorder pauses).
template <class Owner>
using TBoolMemberWrapper =
    TCaptureValueWrapper<Owner, IConstParamInfo, CParamInfo, bool, bool, Core::CEventProvider>;

} // namespace Orvik::DataModel::Objects
