#pragma once

#include "core/values/Disconnect.h"
#include "datamodel/capture/CaptureObject.h"

namespace Orvik::DataModel
{

// A read-only capture object that observes something else and can be detached from it for good.
template <class V, class IInfo>
class TIConstCaptureObjectWrapper : public virtual Core::IDisconnect,
                                    public virtual TIConstCaptureObject<V, IInfo>
{
public:
    ~TIConstCaptureObjectWrapper() override = default;
};

// The settable counterpart.
template <class V, class IInfo>
class TICaptureObjectWrapper : public virtual TIConstCaptureObjectWrapper<V, IInfo>,
                               public virtual TICaptureObject<V, IInfo>
{
public:
    ~TICaptureObjectWrapper() override = default;
};

} // namespace Orvik::DataModel
