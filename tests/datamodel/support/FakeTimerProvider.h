#pragma once

#include "core/threads/TimerProvider.h"

#include <map>

namespace Orvik::DataModel::Testing
{

// A timer provider ticked by hand: Tick runs every registered command once, on the calling thread. It records
// each command's period and destroys commands removed with the destroy flag, as a real provider does.
class CFakeTimerProvider : public System::ITimerProvider
{
public:
    ~CFakeTimerProvider() override = default;

    bool AddTimer(int periodMs, Core::ICommand* command) override
    {
        if (!command)
            return false;
        m_timers[command] = periodMs;
        ++m_registrations;
        return true;
    }

    void RemoveTimer(Core::ICommand*& command, bool destroy) override
    {
        m_timers.erase(command);
        if (destroy && command)
        {
            delete command;
            command = nullptr;
        }
    }

    void Tick()
    {
        const std::map<Core::ICommand*, int> timers = m_timers;
        for (const auto& timer : timers)
            if (m_timers.count(timer.first))
                timer.first->Execute();
    }

    int TimerCount() const { return static_cast<int>(m_timers.size()); }
    // The period of the only registered timer; -1 when there is not exactly one.
    int Period() const { return m_timers.size() == 1 ? m_timers.begin()->second : -1; }
    int Registrations() const { return m_registrations; }

private:
    std::map<Core::ICommand*, int> m_timers;
    int m_registrations = 0;
};

} // namespace Orvik::DataModel::Testing
