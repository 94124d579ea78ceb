#pragma once

#include "datamodel/capture/CaptureParam.h"

namespace Orvik::DataModel::Testing
{

// Gives a parameter its range, then its value.
inline void SetUpParam(Objects::CCaptureParam& param, float min, float max, float value)
{
    param.SetMin(min);
    param.SetMax(max);
    param.SetValue(value);
}

} // namespace Orvik::DataModel::Testing
