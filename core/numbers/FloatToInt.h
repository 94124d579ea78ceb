#pragma once

#include <cstdint>

namespace Orvik::Core
{

// Truncates toward zero, saturating where a plain cast would be undefined: NaN gives 0, values at or above
// 2^31 give INT32_MAX, values below -2^31 give INT32_MIN. Floats convert exactly to double, so this one
// routine serves both.
constexpr int32_t FloatToInt(double value)
{
    if (value != value)
        return 0;
    if (value >= 2147483648.0)
        return INT32_MAX;
    if (value < -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Narrows a 64-bit integer with the same saturation: values beyond int32_t's range give its nearest end.
constexpr int32_t Int64ToInt(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

} // namespace Orvik::Core
