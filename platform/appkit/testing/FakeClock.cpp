/*
 * A test clock whose time changes only through SkipTo and Advance, each under a mutex, and never
 * moves backward.
 */
#include "platform/appkit/testing/FakeClock.h"

namespace Cocoa::Testing
{

CFakeClock::CFakeClock(CFAbsoluteTime start) : m_now(start)
{
    SetRunLoopClock(this);
}

CFakeClock::~CFakeClock()
{
    SetRunLoopClock(nullptr);
}

CFAbsoluteTime CFakeClock::Now() const
{
    std::lock_guard guard(m_lock);
    return m_now;
}

bool CFakeClock::SkipTo(CFAbsoluteTime until)
{
    std::lock_guard guard(m_lock);
    // An earlier target leaves the time unchanged; the call still reports true.
    if (until > m_now)
    {
        m_now = until;
    }
    return true;
}

void CFakeClock::Advance(CFTimeInterval seconds)
{
    std::lock_guard guard(m_lock);
    if (seconds > 0.0)
    {
        m_now += seconds;
    }
}

} // namespace Cocoa::Testing
