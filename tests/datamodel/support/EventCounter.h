#pragma once

#include "core/events/EventProvider.h"

#include <functional>

namespace Orvik::DataModel::Testing
{

// Counts the notifications of one event provider while it is attached; an optional probe runs inside each
// notification (to look at the notifying object's state at that moment).
class CEventCounter : public Core::ICommand
{
public:
    explicit CEventCounter(Core::IEventProvider* event, std::function<void()> probe = nullptr)
        : m_event(event), m_probe(std::move(probe))
    {
        m_event->AddListener(this);
    }
    ~CEventCounter() override { Detach(); }

    CEventCounter(const CEventCounter&) = delete;
    CEventCounter& operator=(const CEventCounter&) = delete;

    void Execute() override
    {
        ++m_count;
        if (m_probe)
            m_probe();
    }

    void Detach()
    {
        if (m_event)
            m_event->RemoveListener(this);
        m_event = nullptr;
    }

    int Count() const { return m_count; }
    void Reset() { m_count = 0; }

private:
    Core::IEventProvider* m_event;
    std::function<void()> m_probe;
    int m_count = 0;
};

} // namespace Orvik::DataModel::Testing
