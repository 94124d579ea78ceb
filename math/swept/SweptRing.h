#pragma once

#include "core/containers/DynamicVector.h"
#include "core/containers/GrowthStrategy.h"
#include "core/numbers/FloatToInt.h"
#include "serialization/streams/DataStream.h"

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

namespace Orvik::Math
{

// The time side of a swept history: the record times in a ring whose capacity is a power of two, the newest
// record's logical index, the record count, the measured recording rate and the stored duration. The owner
// keeps what it records in an array of the same capacity, at the slots this ring hands out. Not synchronised.
class CSweptRing
{
public:
    // Without capacity: no record is accepted.
    CSweptRing() = default;

    int GetCapacity() const { return m_times.GetSize(); }
    int32_t GetCurrentIndex() const { return m_currentIndex; }
    int32_t GetCount() const { return m_pointsCount; }
    int Slot(int64_t logicalIndex) const { return static_cast<int>(logicalIndex & m_mask); }
    float TimeAt(int64_t logicalIndex) const { return m_times[Slot(logicalIndex)]; }
    // Stored with the history only; evaluation does not use it.
    void SetDuration(float duration) { m_duration = duration; }

    // Sets the capacity for count records (see SweptRing::Capacity), zeroes the times and empties the history;
    // duration and rate stay. Returns the capacity.
    int Reset(uint32_t count);
    // Drops the capacity and the history; duration and rate stay.
    void Reject();
    // Empties the times array only, before a load.
    void ClearTimes() { m_times.SetSize(0, true); }
    // Takes a record at the given time: false, changing nothing, when there is no capacity or the time is not
    // later than the newest record's. Otherwise the newest index moves on (a full ring overwrites its oldest
    // record), the rate is measured again and slot names where the owner stores the record.
    bool Advance(float time, int& slot);
    // For a time offset t < 0 from the newest record, the newest record j older than that moment and the
    // fraction of the way from j to j + 1 where it lies. False when the history holds fewer than two records or
    // the moment lies at or before the oldest record.
    bool Locate(float t, int64_t& j, float& fraction) const;

    // Writes "times", "currentIndex", "mask", "pointsCount", "duration" and "pointsPerSecond", in that order.
    bool Write(Serialization::IWriteDataStream& stream) const;
    // Reads the items Write writes; the outcome is false when any of them could not be read.
    bool Read(const Serialization::IReadDataStream& stream);
    // Whether the ring as loaded can be used beside an owner's array of itemsSize slots.
    bool IsConsistent(int itemsSize) const;

private:
    using Floats = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    Floats m_times;
    int32_t m_currentIndex = -1;
    int32_t m_mask = 0;
    int32_t m_pointsCount = 0;
    float m_duration = 0.0f;
    float m_pointsPerSecond = 0.0f;
};

} // namespace Orvik::Math
