#pragma once

#include <algorithm>
#include <cstdint>

namespace Orvik::Graphics
{

// A coordinate computed in 64 bits, saturated to the 32-bit range. Everything that is cut lies far outside
// any bitmap or image (their sides are at most 16384 pixels), so the answers stay those of exact arithmetic.
inline int32_t SaturateCoordinate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace Orvik::Graphics
