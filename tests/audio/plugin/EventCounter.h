#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"

#include <string>

namespace Orvik::Audio::Plugin::Testing
{

// Counts the notifications of one event and records, in a shared journal, the order of several.
class CEventCounter : public Core::ICommand
{
public:
    CEventCounter(Core::IEventProvider* event, std::string* journal = nullptr, char mark = '.')
        : m_event(event), m_journal(journal), m_mark(mark)
    {
        m_event->AddListener(this);
    }
    ~CEventCounter() override { m_event->RemoveListener(this); }
    CEventCounter(const CEventCounter&) = delete;
    CEventCounter& operator=(const CEventCounter&) = delete;

    void Execute() override
    {
        ++m_count;
        if (m_journal)
            m_journal->push_back(m_mark);
    }
    int Count() const { return m_count; }

private:
    Core::IEventProvider* m_event;
    std::string* m_journal;
    char m_mark;
    int m_count = 0;
};

} // namespace Orvik::Audio::Plugin::Testing
