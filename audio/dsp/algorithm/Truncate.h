#pragma once

#include "core/numbers/FloatToInt.h"

#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Orvik::Audio::DSP::Algorithm
{

// Truncation toward zero with exactly the results of the saturating Core::FloatToInt, for the per-sample
// loops: the processor's conversion instruction does the work and answers INT32_MIN for everything it cannot
// convert (NaN, values outside the int range); only that rare answer takes the saturating routine, which
// also gives the right result for -2^31 itself.
inline int32_t Truncate(double value) noexcept
{
#if defined(__SSE2__)
    const int32_t converted = _mm_cvttsd_si32(_mm_set_sd(value));
    if (converted != INT32_MIN) [[likely]]
    {
        return converted;
    }
#endif
    return Core::FloatToInt(value);
}

inline int32_t Truncate(float value) noexcept
{
#if defined(__SSE2__)
    const int32_t converted = _mm_cvttss_si32(_mm_set_ss(value));
    if (converted != INT32_MIN) [[likely]]
    {
        return converted;
    }
#endif
    return Core::FloatToInt(value);
}

} // namespace Orvik::Audio::DSP::Algorithm
