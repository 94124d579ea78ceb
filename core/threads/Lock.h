#pragma once

namespace Orvik::Core
{

// A lock that one thread holds at a time. Every lock of the framework is recursive: the holder may lock it
// again and then unlocks it as many times. Implementations inherit this interface virtually.
class ILock
{
public:
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual ~ILock() = default;
};

} // namespace Orvik::Core
