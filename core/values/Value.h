#pragma once

#include "core/events/EventProvider.h"

#include <type_traits>

namespace Orvik::Core
{

// An object whose value announces its changes.
class IValueChangedEventProvider
{
public:
    // The event fired after the value changed; never null, living as long as the object.
    virtual IEventProvider* GetValueChangedEvent() = 0;
    virtual ~IValueChangedEventProvider() = default;
};

// A readable value. For a reference type T the value is a reference to the object's current one; for a text
// (char const*) it points to the current characters.
template <class T> class TIConstValue : public virtual IValueChangedEventProvider
{
public:
    virtual T GetValue() const = 0;
};

// A settable value.
template <class T> class TIValue : public virtual TIConstValue<T>
{
public:
    virtual void SetValue(T value) = 0;
};

// A stored value that notifies its value-changed event when, and only when, a different value is set. Floats
// compare as ordered values: 0 equals -0, and a NaN counts as equal to anything, so it is never stored.
template <class T, class EventProvider> class TValue : public virtual TIValue<T>
{
public:
    // Construction fires nothing.
    explicit TValue(T initialValue) : m_value(initialValue) {}

    IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }

    T GetValue() const override { return m_value; }

    // Stores the value, then notifies, so listeners read the new value.
    void SetValue(T value) override
    {
        if (Equal(value, m_value))
            return;
        m_value = value;
        m_valueChanged.Notify();
    }

private:
    static bool Equal(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>)
            return !(a < b) && !(a > b);
        else
            return a == b;
    }

    T m_value;
    EventProvider m_valueChanged;
};

} // namespace Orvik::Core
