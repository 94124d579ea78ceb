#pragma once

#include "core/threads/CriticalSection.h"

#include <atomic>

namespace Orvik::System
{

// A boolean guarded by its own lock: take the lock, read or write value, release the lock. The value is an
// atomic, so a thread may also look at it without the lock (to skip taking it).
class CLockableBool : public CCriticalSection
{
public:
    std::atomic<bool> value{false};
};

} // namespace Orvik::System
