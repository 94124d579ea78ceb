#pragma once

#include "core/numbers/FloatToInt.h"

#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Orvik::Audio::DSP::Algorithm
{

// Truncation toward zero with exactly the results of the saturating Core::FloatToInt, for the per-sample
// loops: the processor's conversion instruction does the work and answers INT32_MIN for everything it cannot
// convert (NaN, values outside the int range); only that rare answer takes the saturating routine, which
// also gives the right result for -2^31 itself.
template <class T>
requires std::is_same_v<T, float> || std::is_same_v<T, double>
inline int32_t Truncate(T value) noexcept
{
#if defined(__SSE2__)
    int32_t converted;
    if constexpr (std::is_same_v<T, double>)
    {
        converted = _mm_cvttsd_si32(_mm_set_sd(value));
    }
    else
    {
        converted = _mm_cvttss_si32(_mm_set_ss(value));
    }
    if (converted != INT32_MIN) [[likely]]
    {
        return converted;
    }
#endif
    return Core::FloatToInt(value);
}

} // namespace Orvik::Audio::DSP::Algorithm
