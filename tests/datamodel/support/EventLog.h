/*
 * Attaches one named listener command to each of a capture object's value, begin and end event
 * providers, and detaches them in the destructor. Each notification appends its name to one shared
 * list, which a test reads with Entries and empties with Clear. The log keeps only raw pointers to
 * the providers, so the watched object must outlive the log.
 */
#pragma once

#include "core/events/Command.h"
#include "core/values/Capture.h"
#include "core/values/Value.h"

#include <string>
#include <vector>

namespace Orvik::DataModel::Testing
{

// Records, in order, the value-changed ("value"), begin-capture ("begin") and end-capture ("end")
// notifications of one capture object while it lives.
class CEventLog
{
public:
    // Object needs only the three Get...Event methods, so any type that offers them can be logged.
    template <class Object>
    explicit CEventLog(Object& object)
        : m_valueEvent(object.GetValueChangedEvent()), m_beginEvent(object.GetBeginCaptureEvent()),
          m_endEvent(object.GetEndCaptureEvent())
    {
        m_valueEvent->AddListener(&m_value);
        m_beginEvent->AddListener(&m_begin);
        m_endEvent->AddListener(&m_end);
    }
    // Detaches through the stored provider pointers, so it must run while the watched object still
    // exists.
    ~CEventLog()
    {
        m_valueEvent->RemoveListener(&m_value);
        m_beginEvent->RemoveListener(&m_begin);
        m_endEvent->RemoveListener(&m_end);
    }

    // Copying is refused: each CEntry points at this log's own entry list, and a copy would remove
    // the same listeners a second time.
    CEventLog(const CEventLog&) = delete;
    CEventLog& operator=(const CEventLog&) = delete;

    const std::vector<std::string>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

private:
    class CEntry : public Core::ICommand
    {
    public:
        CEntry(std::vector<std::string>* entries, const char* name) : m_entries(entries), m_name(name) {}
        void Execute() override { m_entries->push_back(m_name); }

    private:
        std::vector<std::string>* m_entries;
        // Always one of the string literals given in the member initialisers below, which last for
        // the whole program.
        const char* m_name;
    };

    std::vector<std::string> m_entries;
    Core::IEventProvider* m_valueEvent;
    Core::IEventProvider* m_beginEvent;
    Core::IEventProvider* m_endEvent;
    CEntry m_value{&m_entries, "value"};
    CEntry m_begin{&m_entries, "begin"};
    CEntry m_end{&m_entries, "end"};
};

} // namespace Orvik::DataModel::Testing
