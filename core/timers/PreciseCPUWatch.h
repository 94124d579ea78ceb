#pragma once

#include "platform/system/MachTime.h"

#include <cstdint>

namespace Orvik::System
{

// A stopwatch over the monotonic tick counter; the clock of every timer. Ticks convert to milliseconds
// through the time base read at construction. Not thread-safe: its owner guards it.
class CPreciseCPUWatch
{
public:
    CPreciseCPUWatch() { mach_timebase_info(&m_timeBase); }
    virtual ~CPreciseCPUWatch() = default;

    void Start()
    {
        m_running = true;
        m_start = mach_absolute_time();
    }

    void Stop()
    {
        m_stop = mach_absolute_time();
        m_running = false;
    }

    // Ticks from the start to now while running, to the stop otherwise.
    uint64_t GetElapsedTicks() const { return (m_running ? mach_absolute_time() : m_stop) - m_start; }

    // A negative or NaN duration gives 0 ticks.
    uint64_t MillisecondsToTicks(double milliseconds) const
    {
        const double ticks = milliseconds * 1000000.0 * m_timeBase.denom / m_timeBase.numer;
        return ticks > 0.0 ? static_cast<uint64_t>(ticks) : 0;
    }

    double TicksToMilliseconds(uint64_t ticks) const
    {
        return static_cast<double>(ticks) * m_timeBase.numer / (m_timeBase.denom * 1000000.0);
    }

    // Freezes the watch at zero elapsed ticks: start and stop both now, not running.
    void Freeze()
    {
        m_start = m_stop = mach_absolute_time();
        m_running = false;
    }

private:
    uint64_t m_start = 0;
    uint64_t m_stop = 0;
    bool m_running = false;
    mach_timebase_info_data_t m_timeBase;
};

} // namespace Orvik::System
