#pragma once

#include "core/events/EventProvider.h"
#include "core/values/Connect.h"

namespace Orvik::Core
{

// A re-connectable pointer to a T (not owned) that announces each connection before and after it happens, so
// listeners can detach from the old object and attach to the new one. Its holder reads the fields directly.
// Destruction fires nothing and does not touch the connected object.
template <class T> class TConnectablePointer : public virtual TIConnect<T>
{
public:
    // Construction fires nothing; the initial object may be null.
    explicit TConnectablePointer(T* initialObject) : object(initialObject) {}

    // Fires both events every time, even when the object is already connected: beforeChange while the old
    // object is still connected, afterChange once the new one is.
    void Connect(T& newObject) override
    {
        beforeChange.Notify();
        object = &newObject;
        afterChange.Notify();
    }

    T* object;
    CEventProvider beforeChange;
    CEventProvider afterChange;
};

} // namespace Orvik::Core
