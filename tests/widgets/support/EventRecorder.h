#pragma once

#include "core/events/EventProvider.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::Widgets::Testing
{

// Records, in order and by name, the notifications of every event it watches, so that a test can check
// which events an operation fired and in which order. Watched events must outlive the recorder.
class CEventRecorder
{
public:
    CEventRecorder() = default;
    ~CEventRecorder()
    {
        for (auto& entry : m_entries)
            entry->event->RemoveListener(entry.get());
    }

    CEventRecorder(const CEventRecorder&) = delete;
    CEventRecorder& operator=(const CEventRecorder&) = delete;

    void Watch(Core::IEventProvider* event, const char* name)
    {
        m_entries.push_back(std::make_unique<CEntry>(event, name, &m_log));
        event->AddListener(m_entries.back().get());
    }

    const std::vector<std::string>& Log() const { return m_log; }
    void Clear() { m_log.clear(); }

private:
    struct CEntry : Core::ICommand
    {
        CEntry(Core::IEventProvider* e, const char* n, std::vector<std::string>* l)
            : event(e), name(n), log(l)
        {
        }
        void Execute() override { log->push_back(name); }

        Core::IEventProvider* event;
        const char* name;
        std::vector<std::string>* log;
    };

    std::vector<std::unique_ptr<CEntry>> m_entries;
    std::vector<std::string> m_log;
};

} // namespace Orvik::Widgets::Testing
