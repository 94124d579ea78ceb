#pragma once

#include "core/containers/Count.h"

namespace Orvik::Containers
{

// Read-only indexed access to items seen as I. Valid indexes run from 0 to the count less one and are not
// checked. The items belong to the implementation; a reference stays valid until the count changes or the
// vector is destroyed.
template <class I> class TIConstVector : public virtual IConstCount
{
public:
    virtual const I& GetConstItem(int index) const = 0;
};

// Writable indexed access; GetItem and GetConstItem of one object designate the same item.
template <class I> class TIVector : public virtual TIConstVector<I>
{
public:
    virtual I& GetItem(int index) = 0;
};

} // namespace Orvik::Containers
