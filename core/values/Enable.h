#pragma once

#include "core/events/EventProvider.h"

namespace Orvik::Core
{

// A readable enabled state.
class IConstEnable
{
public:
    virtual bool IsEnabled() const = 0;
    // The event fired after the enabled state changed; never null, living as long as the object.
    virtual IEventProvider* GetEnableChangedEvent() = 0;
    virtual ~IConstEnable() = default;
};

// A settable enabled state.
class IEnable : public virtual IConstEnable
{
public:
    // Declared again so that a member pointer to it can be taken on this class.
    bool IsEnabled() const override = 0;
    virtual void Enable(bool enabled) = 0;
};

// A stored enabled state that notifies only when it changes.
class CEnable : public virtual IEnable
{
public:
    explicit CEnable(bool enabled) : m_enabled(enabled) {}

    bool IsEnabled() const override { return m_enabled; }
    IEventProvider* GetEnableChangedEvent() override { return &m_enableChanged; }
    // Stores a different state, then notifies; the same state does nothing.
    void Enable(bool enabled) override;

private:
    bool m_enabled;
    CEventProvider m_enableChanged;
};

} // namespace Orvik::Core
