/*
 * Reads Mach absolute time as ticks and hands out one shared clock.
 */
#include "datamodel/animation/TickClock.h"

#include "platform/system/MachTime.h"

namespace Orvik::DataModel
{

uint64_t CMachTickClock::GetTicks() const
{
    return mach_absolute_time();
}

const CMachTickClock* CMachTickClock::GetInstance()
{
    // Built once on first call; lives until program exit.
    static const CMachTickClock instance;
    return &instance;
}

} // namespace Orvik::DataModel
