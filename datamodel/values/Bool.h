#pragma once

#include "core/events/EventProvider.h"

#include <atomic>

namespace Orvik::DataModel::Objects
{

// A readable bool with a change event.
class IConstBool
{
public:
    virtual bool GetValue() const = 0;
    // Notified after the value changed.
    virtual Core::IEventProvider* GetChangedEvent() = 0;
    virtual ~IConstBool() = default;
};

class IBool : public virtual IConstBool
{
public:
    virtual void SetValue(bool value) = 0;
};

// A bool that notifies only when it changes. The value may be read on any thread while one thread sets it;
// the event is a plain one, for listeners on the setting thread.
class CBool : public virtual IBool
{
public:
    explicit CBool(bool value) : m_value(value) {}
    ~CBool() override = default;

    CBool(const CBool&) = delete;
    CBool& operator=(const CBool&) = delete;

    bool GetValue() const override { return m_value.load(); }
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }

    void SetValue(bool value) override
    {
        if (m_value.exchange(value) == value)
            return;
        m_changed.Notify();
    }

private:
    std::atomic<bool> m_value;
    Core::CEventProvider m_changed;
};

} // namespace Orvik::DataModel::Objects
