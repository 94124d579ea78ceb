#pragma once

#include "core/events/EventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"

namespace Orvik::DataModel
{

// The fields of a parameter description that a model can show as objects of their own, next to the
// parameter: its default, its minimum and its maximum.
enum class EParamRangeField
{
    Default,
    Min,
    Max,
};

// A settable view of one field of a parameter description: reading gives the description's field,
// writing sets it (and so, for the minimum and maximum, the parameter's clamping range). Its own
// description is named after the parameter's with " Default", " Min" or " Max" appended and accepts any
// float. The owner is the description of a parameter the model itself holds.
using CParamRangeWrapper = TCaptureValueWrapper<Objects::CParamInfo, Objects::IConstParamInfo,
                                                Objects::CParamInfo, float, float, Core::CEventProvider>;

// The read-only view of one field of any parameter's description. Its own description keeps the
// parameter's range for the default; for the minimum (maximum) the range and default collapse to the
// parameter's minimum (maximum).
using CConstParamRangeWrapper = TConstCaptureValueWrapper<Objects::IConstParamInfo, Objects::IConstParamInfo,
                                                          Objects::CParamInfo, float, Core::CEventProvider>;

// Both follow every change notification of the description (not only of their own field) and have no
// gesture of the owner's. Each must be destroyed or disconnected before the description goes. The caller
// owns the new wrapper.
CParamRangeWrapper* CreateParamRangeWrapper(Objects::CParamInfo& info, EParamRangeField field);
CConstParamRangeWrapper* CreateConstParamRangeWrapper(Objects::IConstParamInfo& info, EParamRangeField field);

} // namespace Orvik::DataModel
