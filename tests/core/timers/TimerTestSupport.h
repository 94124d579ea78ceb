#pragma once

#include "core/events/Command.h"
#include "core/threads/ThreadInvoker.h"
#include "core/threads/TimerProvider.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace Orvik::Testing
{

// A base timer that ticks only when the test says so: Tick runs every registered command once, in
// registration order, on the calling thread. A command registered during a tick waits for the next one; a
// command removed during a tick does not run in it. It refuses a null command, and destroys commands removed
// with the destroy flag, as a real provider does.
class CFakeTimerProvider : public System::ITimerProvider
{
public:
    bool AddTimer(int periodMs, Core::ICommand* command) override
    {
        if (!command)
            return false;
        ++m_adds;
        auto entry = Find(command);
        if (entry != m_timers.end())
            entry->second = periodMs;
        else
            m_timers.emplace_back(command, periodMs);
        return true;
    }

    void RemoveTimer(Core::ICommand*& command, bool destroy) override
    {
        ++m_removes;
        auto entry = Find(command);
        if (entry != m_timers.end())
            m_timers.erase(entry);
        if (destroy)
        {
            delete command;
            command = nullptr;
        }
    }

    void Tick()
    {
        std::vector<Core::ICommand*> commands;
        for (const auto& timer : m_timers)
            commands.push_back(timer.first);
        for (Core::ICommand* command : commands)
        {
            if (Find(command) != m_timers.end())
                command->Execute();
        }
    }

    // The registered period, -1 when the command is not registered.
    int PeriodOf(const Core::ICommand* command) const
    {
        for (const auto& timer : m_timers)
        {
            if (timer.first == command)
                return timer.second;
        }
        return -1;
    }

    // The period of the only registered timer; -1 when there is not exactly one.
    int Period() const { return m_timers.size() == 1 ? m_timers.front().second : -1; }

    int Count() const { return static_cast<int>(m_timers.size()); }
    // The accepted AddTimer calls, new registrations and period changes alike.
    int Adds() const { return m_adds; }
    int Removes() const { return m_removes; }

private:
    std::vector<std::pair<Core::ICommand*, int>>::iterator Find(const Core::ICommand* command)
    {
        return std::find_if(m_timers.begin(), m_timers.end(),
                            [command](const auto& timer) { return timer.first == command; });
    }

    std::vector<std::pair<Core::ICommand*, int>> m_timers;
    int m_adds = 0;
    int m_removes = 0;
};

// An invoker for a "target thread" that the test drives: asynchronous commands wait until RunPending, which
// runs them in order on the calling thread; synchronous ones run at once and are counted. Any thread may
// post.
class CFakeThreadInvoker : public System::IThreadInvoker
{
public:
    ~CFakeThreadInvoker() override { DropPending(); }

    bool Invoke(Core::ICommand* command, bool owned) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_invokes;
        }
        command->Execute();
        if (owned)
            delete command;
        return true;
    }

    bool InvokeAsync(Core::ICommand* command, bool owned) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.emplace_back(command, owned);
        return true;
    }

    // Runs what is pending now, and what those commands post meanwhile; answers how many ran.
    int RunPending()
    {
        int ran = 0;
        for (;;)
        {
            std::pair<Core::ICommand*, bool> next;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_pending.empty())
                    return ran;
                next = m_pending.front();
                m_pending.pop_front();
            }
            next.first->Execute();
            if (next.second)
                delete next.first;
            ++ran;
        }
    }

    // Destroys the pending owned commands without running them.
    void DropPending()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_pending)
        {
            if (entry.second)
                delete entry.first;
        }
        m_pending.clear();
    }

    int PendingCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_pending.size());
    }

    int Invokes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_invokes;
    }

private:
    std::mutex m_mutex;
    std::deque<std::pair<Core::ICommand*, bool>> m_pending;
    int m_invokes = 0;
};

} // namespace Orvik::Testing
