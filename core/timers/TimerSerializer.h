#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/threads/TimerProvider.h"
#include "core/values/Enable.h"

#include <list>

namespace Orvik::System
{

// Runs any number of periodic commands on ONE timer of a base provider: every period is rounded up to a
// multiple of 10 ms (at least 10) and the base timer ticks at their greatest common divisor. It registers
// itself with the base only while it is enabled and has entries. Neither the base nor the client commands are
// owned. No lock: adding, removing, enabling and the tick all happen on the base provider's thread. A client
// command may add or remove timers of the serializer, or destroy it, from within its tick.
class CTimerSerializer : public virtual Core::ICommand,
                         public virtual ITimerProvider,
                         public virtual Core::IEnable
{
public:
    explicit CTimerSerializer(ITimerProvider* base);
    // Unregisters from the base when still registered; destroys no client command.
    ~CTimerSerializer() override;

    CTimerSerializer(const CTimerSerializer&) = delete;
    CTimerSerializer& operator=(const CTimerSerializer&) = delete;

    // The base timer's tick: every entry's elapsed time grows by the tick, and each entry whose period is
    // reached restarts at 0 and runs. Entries added during the tick start counting at the next one; entries
    // removed during the tick no longer run in it.
    void Execute() override;

    // Appends an entry; the same command added twice has two entries. Always true.
    bool AddTimer(int periodMs, Core::ICommand* command) override;
    // Removes the first entry of the command; with destroy true destroys a non-null command and nulls the
    // caller's pointer.
    void RemoveTimer(Core::ICommand*& command, bool destroy) override;

    // Registers with the base at the current tick when enabling with entries, unregisters otherwise; fires
    // the enable-changed event on a change. Entries and their elapsed times are kept while disabled.
    void Enable(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChanged; }

    // Moves the registration to another base: disables, replaces the base, enables.
    void SetTimerProvider(ITimerProvider* base);
    // Restarts every period: each entry next runs a full period after the next tick.
    void ResetElapsed();

private:
    struct CEntry
    {
        Core::ICommand* command;
        int elapsedMs;
        int periodMs;
        bool removed;
    };

    // One tick in progress; lives on the ticking thread's stack.
    struct CWalk
    {
        CWalk* outer;
        bool destroyed;
    };

    void ChangeTick(int tick);
    void RemoveFromBase();
    void PurgeRemoved();

    std::list<CEntry> m_entries;
    int m_tick = -1;
    ITimerProvider* m_base;
    bool m_enabled = true;
    Core::CEventProvider m_enableChanged;
    CWalk* m_walks = nullptr;
    bool m_hasRemoved = false;
};

} // namespace Orvik::System
