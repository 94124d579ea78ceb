/*
 * Builds the process-wide loop for its singleton holder, so the holder receives a loop whose
 * thread is already running.
 */
#include "core/threads/MessageLoopThread.h"

namespace Orvik::Core
{

template <>
System::CMessageLoopThread*
TSingletonInstance<System::CMessageLoopThread, System::CCriticalSection>::CreateInstance()
{
    System::CMessageLoopThread* thread = new System::CMessageLoopThread();
    thread->Start();
    return thread;
}

} // namespace Orvik::Core
