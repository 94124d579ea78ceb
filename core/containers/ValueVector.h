#pragma once

#include "core/containers/Count.h"

namespace Orvik::Containers
{

// Read-only indexed vector of values of type T (a plain value, or a reference to an object). Indexes are
// not checked.
template <class T> class TIConstValueVector : public virtual IConstCount
{
public:
    virtual T GetValue(int index) const = 0;
};

// Indexed vector of values that can be set one by one.
template <class T> class TIValueVector : public virtual TIConstValueVector<T>
{
public:
    virtual void SetValue(int index, T value) = 0;
};

} // namespace Orvik::Containers
