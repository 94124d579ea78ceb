#pragma once

#include "core/events/EventProvider.h"

namespace Orvik::DataModel
{

// A reversible mapping: when set, values run from the far end of the destination range.
class IReverse
{
public:
    virtual void SetReverse(bool reverse) = 0;
    virtual bool IsReverse() const = 0;
    // Fired after the flag changed; never null, living as long as the object.
    virtual Core::IEventProvider* GetReverseChangedEvent() = 0;
    virtual ~IReverse() = default;
};

} // namespace Orvik::DataModel
