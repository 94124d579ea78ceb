#pragma once

#include "core/values/RefreshTime.h"

namespace Orvik::DataModel
{

// An object that stands in for another one and can apply, on demand, what changed on the other side.
class IProxyValueUpdate
{
public:
    // Applies the pending change, if any, and notifies it now on the calling thread.
    virtual void UpdateValue() = 0;
    virtual ~IProxyValueUpdate() = default;
};

// A read-only capture object C that stands in for a source capture object of the same kind.
template <class C> class TIConstCaptureObjectProxy : public virtual C, public virtual IProxyValueUpdate
{
public:
    ~TIConstCaptureObjectProxy() override = default;
};

// A settable proxy: M is the settable capture-object interface that matches C.
template <class C, class M>
class TICaptureObjectProxy : public virtual TIConstCaptureObjectProxy<C>, public virtual M
{
public:
    ~TICaptureObjectProxy() override = default;
};

// A read-only proxy whose events fire from a timer tick, at the refresh period.
template <class C>
class TIConstCaptureObjectTimerProxy : public virtual TIConstCaptureObjectProxy<C>,
                                       public virtual Core::IRefreshTime
{
public:
    ~TIConstCaptureObjectTimerProxy() override = default;
};

// The settable timer proxy.
template <class C, class M>
class TICaptureObjectTimerProxy : public virtual TIConstCaptureObjectTimerProxy<C>,
                                  public virtual TICaptureObjectProxy<C, M>
{
public:
    ~TICaptureObjectTimerProxy() override = default;
};

} // namespace Orvik::DataModel
