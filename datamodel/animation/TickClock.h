#pragma once

#include <cstdint>

namespace Orvik::DataModel
{

// The tick counter that timed links measure their glides with. Ticks convert to time through the Mach time
// base, so a clock counts in the units of mach_absolute_time (nanoseconds on this platform).
class ITickClock
{
public:
    virtual uint64_t GetTicks() const = 0;
    virtual ~ITickClock() = default;
};

// The monotonic Mach clock, the one every timed link uses unless it is given another.
class CMachTickClock : public ITickClock
{
public:
    uint64_t GetTicks() const override;

    // Shared by all users, never destroyed by them.
    static const CMachTickClock* GetInstance();
};

} // namespace Orvik::DataModel
