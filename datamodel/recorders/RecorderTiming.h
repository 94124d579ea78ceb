#pragma once

#include "core/numbers/FloatToInt.h"
#include "datamodel/descriptions/ParamInfo.h"

#include <algorithm>
#include <cstdint>

namespace Orvik::DataModel::Objects::RecorderTiming
{

// The largest history a recorder keeps, in samples.
inline constexpr int32_t kMaxPointsCount = 1 << 20;

// A timer period of at least 1 ms.
inline int ClampPeriod(int milliseconds)
{
    return std::max(milliseconds, 1);
}

// A duration of at least 0 ms.
inline int ClampDuration(int milliseconds)
{
    return std::max(milliseconds, 0);
}

// The number of samples of a history, from 0 to kMaxPointsCount.
inline uint32_t ClampPointsCount(float points)
{
    return static_cast<uint32_t>(std::clamp(Core::FloatToInt(points), 0, kMaxPointsCount));
}

// The description of a time axis in seconds, from minus the duration to 0.
inline CParamInfo TimeAxis(int durationMs)
{
    return CParamInfo(kParamTypeFloat, "time", "s", "", nullptr, -static_cast<float>(durationMs) * 0.001f,
                      0.0f, 0.0f);
}

} // namespace Orvik::DataModel::Objects::RecorderTiming
