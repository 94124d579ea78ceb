#pragma once

#include "core/containers/Count.h"
#include "core/events/ArgEventProvider.h"
#include "core/events/EventProvider.h"
#include "core/values/Disconnect.h"

namespace Orvik::DataModel
{

// A model object made of a run-time number of items (a skin collection). The count-changing event carries
// the new count before any item changes; the count-changed event fires after the items changed.
// Disconnect detaches the collection and its items from everything they observe.
class IConstCollection : public virtual Containers::IConstCount, public virtual Core::IDisconnect
{
public:
    ~IConstCollection() override = default;
    virtual Core::TIArgEventProvider<int>& GetCountChangingEvent() = 0;
    virtual Core::IEventProvider& GetCountChangedEvent() = 0;
};

// A collection whose number of items can be set.
class ICollection : public virtual IConstCollection, public virtual Containers::ICount
{
public:
    ~ICollection() override = default;
};

} // namespace Orvik::DataModel
