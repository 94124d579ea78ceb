#pragma once

#include "core/memory/SingletonInstance.h"
#include "core/threads/CriticalSection.h"
#include "core/threads/MessageLoop.h"

namespace Orvik::System
{

// The process-wide shared loop thread, reached through a TSingletonInstance<CMessageLoopThread,
// CCriticalSection> holder: created and started by the first holder that asks, stopped and destroyed with the
// last one.
class CMessageLoopThread : public CMessageLoop
{
public:
    CMessageLoopThread() = default;
    ~CMessageLoopThread() override = default;
};

} // namespace Orvik::System

namespace Orvik::Core
{

// The shared loop thread is started before the first holder receives it.
template <>
System::CMessageLoopThread*
TSingletonInstance<System::CMessageLoopThread, System::CCriticalSection>::CreateInstance();

} // namespace Orvik::Core
