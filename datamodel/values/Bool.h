#pragma once

#include "core/events/EventProvider.h"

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

// A bool that notifies only when it changes.
class CBool : public virtual IBool
{
public:
    explicit CBool(bool value) : m_value(value) {}
    ~CBool() override = default;

    CBool(const CBool&) = delete;
    CBool& operator=(const CBool&) = delete;

    bool GetValue() const override { return m_value; }
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }

    void SetValue(bool value) override
    {
        if (value == m_value)
            return;
        m_value = value;
        m_changed.Notify();
    }

private:
    bool m_value;
    Core::CEventProvider m_changed;
};

} // namespace Orvik::DataModel::Objects
