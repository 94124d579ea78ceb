#pragma once

#include "core/events/EventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/proxies/CaptureCurveTimerProxy.h"
#include "datamodel/proxies/CaptureParamTimerProxy.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"

namespace Orvik::DataModel
{

// The "paused" switches of the timer proxies that show a plug-in's parameters and curves to a skin model: a
// boolean parameter over the proxy's pause flag. They have no owner events, so they notify on every SetValue,
// on the caller's thread. The proxy must outlive its switch (or the switch be disconnected first).
using CInputPausedSwitch = TCaptureValueWrapper<Objects::CCaptureParamTimerProxy, Objects::IConstParamInfo,
                                                Objects::CParamInfo, bool, bool, Core::CEventProvider>;
using COutputPausedSwitch =
    TCaptureValueWrapper<Objects::CConstCaptureParamTimerProxy, Objects::IConstParamInfo, Objects::CParamInfo,
                         bool, bool, Core::CEventProvider>;
using CCurvePausedSwitch =
    TCaptureValueWrapper<Objects::CConstCaptureCurveTimerProxy, Objects::IConstParamInfo, Objects::CParamInfo,
                         bool, bool, Core::CEventProvider>;

// A new switch over the proxy's pause flag, described as a boolean named name (range 0 to 1, default 0, the
// float formatting "%.2f").
template <class Switch, class Proxy> Switch* CreatePausedSwitch(Proxy* proxy, const char* name)
{
    Objects::CParamInfo info;
    info.SetName(name);
    info.SetMin(0.0f);
    info.SetMax(1.0f);
    info.SetType(Objects::kParamTypeBool);
    auto* pausedSwitch =
        new Switch(proxy, &Proxy::IsPaused, &Proxy::SetPaused, nullptr, nullptr, nullptr, nullptr, nullptr);
    pausedSwitch->GetInfo().CopyFrom(info);
    return pausedSwitch;
}

} // namespace Orvik::DataModel
