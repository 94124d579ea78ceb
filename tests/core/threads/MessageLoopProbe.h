#pragma once

#include "core/threads/AutoLock.h"
#include "core/threads/MessageLoop.h"

namespace Orvik::System
{

// Read-only views of a loop's state, each taken under the lock that guards it.
class CMessageLoopProbe
{
public:
    static int QueuedCount(CMessageLoop& loop)
    {
        Core::CAutoLock lock(&loop.m_queueLock);
        return static_cast<int>(loop.m_queue.size());
    }

    static int TimerCount(CMessageLoop& loop)
    {
        Core::CAutoLock lock(&loop.m_timerLock);
        return static_cast<int>(loop.m_timers.size());
    }

    static bool IsStarted(CMessageLoop& loop) { return loop.m_started; }
};

} // namespace Orvik::System
