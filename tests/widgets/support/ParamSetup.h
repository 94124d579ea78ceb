#pragma once

#include "datamodel/capture/CaptureParam.h"
#include "datamodel/descriptions/ParamInfo.h"

namespace Orvik::Widgets::Testing
{

// A parameter of the given kind, range, value and default.
inline void Configure(DataModel::Objects::CCaptureParam& param, int type, float min, float max, float value,
                      float defaultValue = 0.0f)
{
    param.SetType(type);
    param.SetMin(min);
    param.SetMax(max);
    param.SetDefault(defaultValue);
    param.SetValue(value);
}

// A parameter of the given kind, range, value and unit (none unless given); its default is left as it was.
inline void ConfigureWithUnit(DataModel::Objects::CCaptureParam& param, int type, float min, float max,
                              float value, const char* unit = "")
{
    param.SetType(type);
    param.SetUnit(unit);
    param.SetMin(min);
    param.SetMax(max);
    param.SetValue(value);
}

// A float axis named "axis" from min to max with the given default.
inline DataModel::Objects::CParamInfo Axis(float min, float max, float defaultValue = 0.0f)
{
    return DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeFloat, "axis", "", "", nullptr, min,
                                          max, defaultValue);
}

// An axis named "axis" of the given parameter kind from min to max, its default 0.
inline DataModel::Objects::CParamInfo AxisOfType(int type, float min, float max)
{
    return DataModel::Objects::CParamInfo(type, "axis", "", "", nullptr, min, max, 0.0f);
}

} // namespace Orvik::Widgets::Testing
