/*
 * Implements the ring the swept histories share. Reset sizes it to a power of two, and Advance
 * stamps each new record and measures the rate. Locate turns a negative time offset into two
 * neighbouring records and a fraction, and Read followed by IsConsistent loads and checks it.
 * Reset or a consistent load must come first, or Advance refuses every record.
 */
#include "math/swept/SweptRing.h"

#include "serialization/containers/ContainerSerializer.h"

#include <algorithm>

namespace Orvik::Math
{

int CSweptRing::Reset(uint32_t count)
{
    // Count 5 gives capacity 8 and mask 7; m_currentIndex -1 marks an empty ring.
    const int capacity = static_cast<int>(SweptRing::Capacity(count));
    m_times.SetSize(0, true);
    m_times.SetSize(capacity, true);
    std::fill_n(m_times.GetArray(), capacity, 0.0f);
    m_mask = capacity - 1;
    m_currentIndex = -1;
    m_pointsCount = 0;
    return capacity;
}

void CSweptRing::Reject()
{
    m_times.SetSize(0, true);
    m_mask = 0;
    m_currentIndex = 0;
    m_pointsCount = 0;
}

bool CSweptRing::Advance(float time, int& slot)
{
    if (m_times.GetSize() == 0)
        return false;
    // Times must strictly increase, which keeps t1 - t0 positive in Locate.
    if (m_currentIndex != -1 && !(time > TimeAt(m_currentIndex)))
        return false;
    // With mask 7, index 7 wraps to 0; an empty ring's -1 moves to 0.
    m_currentIndex = (m_currentIndex + 1) & m_mask;
    m_pointsCount = std::min(m_pointsCount + 1, m_mask + 1);
    m_times[m_currentIndex] = time;
    if (m_pointsCount > 1)
    {
        // The oldest logical index may be negative: current 2 with 8 records gives -5, which is
        // slot 3. Eight records spanning 3.5 time units give a rate of 7 / 3.5 = 2.
        const float oldestTime = TimeAt(static_cast<int64_t>(m_currentIndex) + 1 - m_pointsCount);
        m_pointsPerSecond = SweptRing::Rate(m_pointsCount, oldestTime, time);
    }
    slot = m_currentIndex;
    return true;
}

bool CSweptRing::Locate(float t, int64_t& j, float& fraction) const
{
    if (m_pointsCount < 2)
        return false;
    const auto timeAt = [this](int64_t index) { return TimeAt(index); };
    if (!SweptRing::FindRecordBefore(timeAt, m_currentIndex, m_pointsCount, t, m_pointsPerSecond, j))
        return false;
    const float target = TimeAt(m_currentIndex) + t;
    const float t0 = TimeAt(j);
    const float t1 = TimeAt(j + 1);
    // Times 1.0 and 1.5 around a target of 1.2 give a fraction of 0.2 / 0.5 = 0.4.
    fraction = (target - t0) / (t1 - t0);
    return true;
}

bool CSweptRing::Write(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteObject("times", Serialization::TVectorSerializer(m_times, "time"));
    // Each write runs before its &&, so one failure does not skip the items after it.
    written = stream.WriteInt("currentIndex", m_currentIndex) && written;
    written = stream.WriteInt("mask", m_mask) && written;
    written = stream.WriteInt("pointsCount", m_pointsCount) && written;
    written = stream.WriteFloat("duration", m_duration) && written;
    written = stream.WriteFloat("pointsPerSecond", m_pointsPerSecond) && written;
    return written;
}

bool CSweptRing::Read(const Serialization::IReadDataStream& stream)
{
    Serialization::TDynamicVectorDeSerializer times(m_times, "time");
    bool read = stream.ReadObject("times", times);
    // Nothing is validated here; the owner calls IsConsistent after the load.
    read = stream.ReadInt("currentIndex", m_currentIndex) && read;
    read = stream.ReadInt("mask", m_mask) && read;
    read = stream.ReadInt("pointsCount", m_pointsCount) && read;
    read = stream.ReadFloat("duration", m_duration) && read;
    read = stream.ReadFloat("pointsPerSecond", m_pointsPerSecond) && read;
    return read;
}

bool CSweptRing::IsConsistent(int itemsSize) const
{
    return SweptRing::IsConsistent(itemsSize, m_times.GetSize(), m_mask, m_currentIndex, m_pointsCount,
                                   m_pointsPerSecond, m_duration);
}

} // namespace Orvik::Math
