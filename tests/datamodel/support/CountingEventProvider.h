#pragma once

#include "core/events/EventProvider.h"

#include <map>

namespace Orvik::DataModel::Testing
{

// Forwards to another event provider (not owned) and keeps count of the listeners attached through it, so
// that a test can check that an object it destroyed left no listener behind. Used on one thread at a time.
class CCountingEventProvider : public virtual Core::IEventProvider
{
public:
    explicit CCountingEventProvider(Core::IEventProvider* inner) : m_inner(inner) {}

    void AddListener(Core::ICommand* listener) override
    {
        ++m_attached[listener];
        m_inner->AddListener(listener);
    }
    void AddListenerRef(Core::ICommand* listener) override
    {
        ++m_attached[listener];
        m_inner->AddListenerRef(listener);
    }
    void RemoveListenerRef(Core::ICommand*& listener, bool destroy) override
    {
        m_attached.erase(listener);
        m_inner->RemoveListenerRef(listener, destroy);
    }
    void RemoveListener(Core::ICommand* listener) override
    {
        m_attached.erase(listener);
        m_inner->RemoveListener(listener);
    }

    int ListenerCount() const
    {
        int count = 0;
        for (const auto& entry : m_attached)
            count += entry.second;
        return count;
    }

private:
    Core::IEventProvider* m_inner;
    std::map<Core::ICommand*, int> m_attached;
};

// A capture object (a parameter, a curve) whose value and gesture events count their listeners.
template <class Source> class TCountedEvents : public Source
{
public:
    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }

    int ListenerCount() const
    {
        return m_valueChanged.ListenerCount() + m_beginCapture.ListenerCount() + m_endCapture.ListenerCount();
    }

private:
    CCountingEventProvider m_valueChanged{Source::GetValueChangedEvent()};
    CCountingEventProvider m_beginCapture{Source::GetBeginCaptureEvent()};
    CCountingEventProvider m_endCapture{Source::GetEndCaptureEvent()};
};

} // namespace Orvik::DataModel::Testing
