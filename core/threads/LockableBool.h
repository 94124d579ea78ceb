#pragma once

#include "core/threads/CriticalSection.h"

namespace Orvik::System
{

// A boolean guarded by its own lock: take the lock, read or write value, release the lock.
class CLockableBool : public CCriticalSection
{
public:
    bool value = false;
};

} // namespace Orvik::System
