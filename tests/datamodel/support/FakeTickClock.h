#pragma once

#include "datamodel/animation/TickClock.h"

#include <cstdint>

namespace Orvik::DataModel::Testing
{

// A tick clock that only moves when the test advances it; ticks are nanoseconds, like the Mach clock's.
class CFakeTickClock : public ITickClock
{
public:
    uint64_t GetTicks() const override { return m_ticks; }

    void AdvanceMs(double milliseconds) { m_ticks += static_cast<uint64_t>(milliseconds * 1000000.0); }

private:
    // Away from zero, so that a start at "now" is distinguishable from no start.
    uint64_t m_ticks = 1000000000;
};

} // namespace Orvik::DataModel::Testing
