#pragma once

#include "core/memory/Destroy.h"

namespace Orvik::Core
{

// Untyped holder: lets holders of different types live side by side; the caller knows the held type.
class IVoid : public virtual IDestroy
{
public:
    // The held object as an untyped pointer (possibly null); ownership stays with the holder.
    virtual const void* GetPointer() const = 0;
    virtual void* GetPointer() = 0;
};

} // namespace Orvik::Core
