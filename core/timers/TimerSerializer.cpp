/*
 * Multiplexes many client periods onto one base timer. Each period is rounded up to a multiple of
 * 10 ms, and the base tick is the greatest common divisor of the live periods. Each tick adds the
 * tick to every entry's elapsed count and runs the entries whose count has reached their period.
 * Adding or removing an entry recomputes the tick and, when enabled, re-registers it with the
 * base. A chain of walk records tracks running ticks, so a removal made during a tick only marks
 * its entry.
 */
#include "core/timers/TimerSerializer.h"

namespace Orvik::System
{

using Core::ICommand;

namespace
{

constexpr int kResolutionMs = 10;

int RoundPeriod(int periodMs)
{
    if (periodMs < kResolutionMs)
        return kResolutionMs;
    // Rounds up to the next multiple of 10, so 25 becomes 30 and 30 stays 30. The cap is the
    // largest multiple of 10 that an int holds.
    const long long rounded = (static_cast<long long>(periodMs) + 9) / 10 * 10;
    return rounded > 2147483640LL ? 2147483640 : static_cast<int>(rounded);
}

int GreatestCommonDivisor(int a, int b)
{
    // This is Euclid's algorithm: for 30 and 50 the remainders run 30, 20, 10, 0, which gives 10.
    while (b != 0)
    {
        const int rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

} // namespace

CTimerSerializer::CTimerSerializer(ITimerProvider* base) : m_base(base) {}

CTimerSerializer::~CTimerSerializer()
{
    // Each running Execute frame is told to return at once, because the entries it walks go away
    // with this object.
    for (CWalk* walk = m_walks; walk != nullptr; walk = walk->outer)
        walk->destroyed = true;
    if (m_enabled && m_tick != -1)
        RemoveFromBase();
}

void CTimerSerializer::Execute()
{
    CWalk walk{m_walks, false};
    m_walks = &walk;
    const int tick = m_tick;
    // Only the entries present when the tick began: later ones are appended behind them, and removed ones
    // stay linked until the outermost tick ends.
    std::size_t count = m_entries.size();
    for (auto it = m_entries.begin(); count > 0; ++it, --count)
    {
        if (it->removed)
            continue;
        // With a 10 ms tick, a 30 ms entry fires on every third tick. The count restarts at 0
        // instead of carrying over the excess.
        it->elapsedMs += tick;
        if (it->elapsedMs < it->periodMs)
            continue;
        it->elapsedMs = 0;
        it->command->Execute();
        // The command destroyed the serializer, so nothing of it may be touched.
        if (walk.destroyed)
            return;
    }
    m_walks = walk.outer;
    if (m_walks == nullptr && m_hasRemoved)
        PurgeRemoved();
}

bool CTimerSerializer::AddTimer(int periodMs, ICommand* command)
{
    const int period = RoundPeriod(periodMs);
    m_entries.push_back(CEntry{command, 0, period, false});
    // The first entry sets the tick to its own period, and later ones shrink it to the common
    // divisor: 30 and then 50 gives 10.
    ChangeTick(m_tick == -1 ? period : GreatestCommonDivisor(m_tick, period));
    return true;
}

void CTimerSerializer::RemoveTimer(ICommand*& command, bool destroy)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    {
        if (it->removed || it->command != command)
            continue;
        // Inside a tick the entry is only marked, which keeps the walk's iterator valid.
        // PurgeRemoved erases it once the outermost tick ends.
        if (m_walks != nullptr)
        {
            it->removed = true;
            m_hasRemoved = true;
        }
        else
        {
            m_entries.erase(it);
        }
        break;
    }
    // The command is destroyed even when it was not registered.
    if (destroy && command != nullptr)
    {
        delete command;
        command = nullptr;
    }

    int tick = -1;
    for (const CEntry& entry : m_entries)
    {
        if (!entry.removed)
            tick = tick == -1 ? entry.periodMs : GreatestCommonDivisor(tick, entry.periodMs);
    }
    // No live entry remains, so the base timer is released and the tick goes back to -1.
    if (tick == -1)
    {
        RemoveFromBase();
        m_tick = -1;
        return;
    }
    ChangeTick(tick < kResolutionMs ? kResolutionMs : tick);
}

void CTimerSerializer::Enable(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Disabling, or enabling while no entry exists, leaves nothing registered with the base.
    if (enabled && m_tick != -1)
    {
        if (m_base != nullptr)
            m_base->AddTimer(m_tick, this);
    }
    else
    {
        RemoveFromBase();
    }
    m_enableChanged.Notify();
}

void CTimerSerializer::SetTimerProvider(ITimerProvider* base)
{
    Enable(false);
    m_base = base;
    Enable(true);
}

void CTimerSerializer::ResetElapsed()
{
    for (CEntry& entry : m_entries)
        entry.elapsedMs = 0;
}

void CTimerSerializer::ChangeTick(int tick)
{
    if (tick == 0)
        tick = kResolutionMs;
    if (tick == m_tick)
        return;
    m_tick = tick;
    if (m_enabled)
    {
        // Unregistering and then registering again is how the base learns the new tick.
        Enable(false);
        Enable(true);
    }
}

void CTimerSerializer::RemoveFromBase()
{
    if (m_base == nullptr)
        return;
    // A local copy is passed, because RemoveTimer may null the pointer it is given; destroy false
    // keeps this object alive.
    ICommand* self = this;
    m_base->RemoveTimer(self, false);
}

void CTimerSerializer::PurgeRemoved()
{
    // This is only called once no tick is walking the entries, so erasing them invalidates no
    // iterator.
    m_entries.remove_if([](const CEntry& entry) { return entry.removed; });
    m_hasRemoved = false;
}

} // namespace Orvik::System
