#pragma once

#include "core/numbers/FloatToInt.h"

#include <bit>
#include <cmath>
#include <cstdint>

// Ring arithmetic shared by the swept histories. Logical indexes may be negative; a slot is the logical index
// AND the mask.
namespace Orvik::Math::SweptRing
{

// Largest capacity a history takes.
inline constexpr uint32_t kMaxCount = 1u << 20;

// The capacity for count records: count itself when it is a power of two of at least 2, otherwise the next
// power of two above it (0 gives 1, 1 gives 2). Counts above 2^20 are taken as 2^20.
inline uint32_t Capacity(uint32_t count)
{
    if (count > kMaxCount)
        count = kMaxCount;
    if (count >= 2 && std::has_single_bit(count))
        return count;
    return uint32_t{1} << std::bit_width(count);
}

// Whether a loaded ring can be used: arrays of one size, mask + 1 slots, at least 2 and a power of two, a
// current index and a count inside the ring, and a finite, non-negative rate and duration.
inline bool IsConsistent(int size, int timesSize, int32_t mask, int32_t current, int32_t count,
                         float pointsPerSecond, float duration)
{
    if (size != timesSize || size < 2 || !std::has_single_bit(static_cast<uint32_t>(size)))
        return false;
    if (static_cast<int64_t>(mask) + 1 != size)
        return false;
    if (current < -1 || current > mask || count < 0 || count > size)
        return false;
    return std::isfinite(pointsPerSecond) && pointsPerSecond >= 0.0f && std::isfinite(duration) &&
           duration >= 0.0f;
}

// Records per time unit over the stored records, oldest to newest, in single precision.
inline float Rate(int32_t count, float oldestTime, float newestTime)
{
    return static_cast<float>(count - 1) / (newestTime - oldestTime);
}

// For a history of count >= 2 records whose newest is at logical index current, finds the newest record older
// than the target time newest + t (t < 0): its logical index j, so that j + 1 is also a record. False when
// the target lies at or before the oldest record. The search starts where the recording rate puts the answer.
template <class TimeAt>
bool FindRecordBefore(const TimeAt& timeAt, int32_t current, int32_t count, float t, float pointsPerSecond,
                      int64_t& j)
{
    const float target = timeAt(current) + t;
    const int64_t oldest = static_cast<int64_t>(current) - count + 1;
    const float offset = t * pointsPerSecond;
    int64_t s = static_cast<int64_t>(current) + Core::FloatToInt(static_cast<double>(offset) + 0.5);
    if (s < oldest)
        s = oldest;
    if (s > current)
        s = current;
    while (s < current - 1 && target > timeAt(s))
        ++s;
    for (int64_t k = s;; --k)
    {
        if (k < oldest)
            return false;
        if (timeAt(k) < target)
        {
            j = k;
            return k < current;
        }
    }
}

} // namespace Orvik::Math::SweptRing
