#pragma once

#include "core/events/Command.h"
#include "core/numbers/FloatToInt.h"
#include "datamodel/wrappers/CaptureObjectWrapper.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace Orvik::DataModel
{

namespace WrapperDetail
{

// The model's value type: a text stays a text, every other owner type is shown as a float.
template <class T> using TModelValue = std::conditional_t<std::is_same_v<T, const char*>, const char*, float>;

// An enumeration reads as its value taken as an unsigned 32-bit number, so never as a negative one.
template <class V, class T> V ToModel(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? 1.0f : 0.0f;
    else if constexpr (std::is_enum_v<T>)
        return static_cast<float>(static_cast<uint32_t>(static_cast<std::underlying_type_t<T>>(value)));
    else
        return static_cast<V>(value);
}

// bool is true exactly for a value other than 0 and NaN; integers truncate toward zero, saturating.
template <class TSet, class V> TSet ToOwner(V value)
{
    if constexpr (std::is_same_v<TSet, bool>)
        return value == value && value != 0.0f;
    else if constexpr (std::is_integral_v<TSet> || std::is_enum_v<TSet>)
        return static_cast<TSet>(Core::FloatToInt(value));
    else
        return static_cast<TSet>(value);
}

} // namespace WrapperDetail

// A read-only capture object over one property of an owner: the owner's getter gives the value (bool, int,
// an enumeration or float shown as a float, or a text), and the owner's value-changed, begin-capture and
// end-capture events (each optional) are relayed as the wrapper's own. The wrapper starts with a blank
// description that its creator fills through GetInfo. It never owns its owner: an owner must outlive the
// wrapper or be detached first with Disconnect, after which the value is the description's default.
// EventProvider is the type of the wrapper's own events: an owner whose events fire on another thread than
// the one where the wrapper's listeners come and go needs System::CMTEventProvider there. The relays run on
// whichever thread notifies the owner's events.
template <class Owner, class IInfo, class CInfo, class T, class EventProvider>
class TConstCaptureValueWrapper
    : public virtual TIConstCaptureObjectWrapper<WrapperDetail::TModelValue<T>, IInfo>
{
public:
    using V = WrapperDetail::TModelValue<T>;
    using Getter = T (Owner::*)() const;

    TConstCaptureValueWrapper(Owner* owner, Getter getter, Core::IEventProvider* ownerValueChanged,
                              Core::IEventProvider* ownerBeginCapture, Core::IEventProvider* ownerEndCapture)
        : m_owner(owner), m_getter(getter), m_ownerBeginCapture(ownerBeginCapture),
          m_ownerEndCapture(ownerEndCapture), m_ownerValueChanged(ownerValueChanged),
          m_valueListener(this, &TConstCaptureValueWrapper::OnOwnerValueChanged),
          m_beginListener(this, &TConstCaptureValueWrapper::OnOwnerBeginCapture),
          m_endListener(this, &TConstCaptureValueWrapper::OnOwnerEndCapture)
    {
        if (m_ownerBeginCapture)
            m_ownerBeginCapture->AddListener(&m_beginListener);
        if (m_ownerEndCapture)
            m_ownerEndCapture->AddListener(&m_endListener);
        if (m_ownerValueChanged)
            m_ownerValueChanged->AddListener(&m_valueListener);
    }

    ~TConstCaptureValueWrapper() override { RemoveListeners(); }

    TConstCaptureValueWrapper(const TConstCaptureValueWrapper&) = delete;
    TConstCaptureValueWrapper& operator=(const TConstCaptureValueWrapper&) = delete;

    // Detaches from the owner and its events for good, without notifying anything.
    void Disconnect() override
    {
        RemoveListeners();
        m_owner = nullptr;
        m_ownerBeginCapture = nullptr;
        m_ownerEndCapture = nullptr;
        m_ownerValueChanged = nullptr;
        m_capturing = false;
    }

    // The embedded description, writable by the creator.
    CInfo& GetInfo() override { return m_info; }
    const CInfo& GetInfo() const override { return m_info; }

    // Read through on every call.
    V GetValue() const override
    {
        if (m_owner == nullptr)
            return m_info.GetDefault();
        return WrapperDetail::ToModel<V>((m_owner->*m_getter)());
    }

    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }

protected:
    Owner* GetOwner() const { return m_owner; }
    bool HasOwnerValueChanged() const { return m_ownerValueChanged != nullptr; }
    bool HasOwnerBeginCapture() const { return m_ownerBeginCapture != nullptr; }
    bool HasOwnerEndCapture() const { return m_ownerEndCapture != nullptr; }

    void NotifyValueChanged() { m_valueChanged.Notify(); }
    // Move the capturing state and notify, unless it is already there.
    void RaiseCapture()
    {
        if (m_capturing)
            return;
        m_capturing = true;
        m_beginCapture.Notify();
    }
    void LowerCapture()
    {
        if (!m_capturing)
            return;
        m_capturing = false;
        m_endCapture.Notify();
    }

private:
    void RemoveListeners()
    {
        if (m_ownerBeginCapture)
            m_ownerBeginCapture->RemoveListener(&m_beginListener);
        if (m_ownerEndCapture)
            m_ownerEndCapture->RemoveListener(&m_endListener);
        if (m_ownerValueChanged)
            m_ownerValueChanged->RemoveListener(&m_valueListener);
    }

    // Every notification of the owner is relayed, whatever the previous state.
    void OnOwnerValueChanged() { m_valueChanged.Notify(); }
    void OnOwnerBeginCapture()
    {
        m_capturing = true;
        m_beginCapture.Notify();
    }
    void OnOwnerEndCapture()
    {
        m_capturing = false;
        m_endCapture.Notify();
    }

    CInfo m_info;
    Owner* m_owner;
    Getter m_getter;
    Core::IEventProvider* m_ownerBeginCapture;
    Core::IEventProvider* m_ownerEndCapture;
    Core::IEventProvider* m_ownerValueChanged;
    EventProvider m_valueChanged;
    EventProvider m_beginCapture;
    EventProvider m_endCapture;
    Core::TCommand<TConstCaptureValueWrapper> m_valueListener;
    Core::TCommand<TConstCaptureValueWrapper> m_beginListener;
    Core::TCommand<TConstCaptureValueWrapper> m_endListener;
    std::atomic<bool> m_capturing{false};
};

// The settable counterpart: SetValue hands the value, converted to the owner's setter type, to the owner's
// setter, and the gesture goes to the owner's optional begin and end members. Where the owner announces a
// change or a gesture itself, the wrapper leaves the notification to the relay; otherwise it notifies on its
// own, SetValue on every call. No range is enforced.
template <class Owner, class IInfo, class CInfo, class T, class TSet, class EventProvider>
class TCaptureValueWrapper : public TConstCaptureValueWrapper<Owner, IInfo, CInfo, T, EventProvider>,
                             public virtual TICaptureObjectWrapper<WrapperDetail::TModelValue<T>, IInfo>
{
    using Base = TConstCaptureValueWrapper<Owner, IInfo, CInfo, T, EventProvider>;

public:
    using V = typename Base::V;
    using Getter = typename Base::Getter;
    using Setter = void (Owner::*)(TSet);
    using GestureMember = void (Owner::*)();

    TCaptureValueWrapper(Owner* owner, Getter getter, Setter setter, GestureMember beginCapture,
                         GestureMember endCapture, Core::IEventProvider* ownerValueChanged,
                         Core::IEventProvider* ownerBeginCapture, Core::IEventProvider* ownerEndCapture)
        : Base(owner, getter, ownerValueChanged, ownerBeginCapture, ownerEndCapture), m_setter(setter),
          m_beginCaptureMember(beginCapture), m_endCaptureMember(endCapture)
    {
    }

    ~TCaptureValueWrapper() override = default;

    void SetValue(V value) override
    {
        if (Owner* owner = this->GetOwner())
            (owner->*m_setter)(WrapperDetail::ToOwner<TSet>(value));
        if (!this->HasOwnerValueChanged())
            this->NotifyValueChanged();
    }

    void BeginCapture() override
    {
        if (m_beginCaptureMember && this->GetOwner())
            (this->GetOwner()->*m_beginCaptureMember)();
        if (this->HasOwnerBeginCapture() && m_beginCaptureMember)
            return;
        this->RaiseCapture();
    }

    void EndCapture() override
    {
        if (m_endCaptureMember && this->GetOwner())
            (this->GetOwner()->*m_endCaptureMember)();
        if (this->HasOwnerEndCapture() && m_endCaptureMember)
            return;
        this->LowerCapture();
    }

private:
    Setter m_setter;
    GestureMember m_beginCaptureMember;
    GestureMember m_endCaptureMember;
};

} // namespace Orvik::DataModel
