#include "math/swept/SweptValues.h"

#include "core/runtime/FactoryRegistrar.h"
#include "math/swept/SweptRing.h"
#include "serialization/containers/ContainerSerializer.h"

#include <algorithm>

namespace Orvik::Math
{

namespace
{

const Runtime::TFactoryRegistrar<CSweptValues, IFunction> s_sweptValuesRegistrar;

} // namespace

CSweptValues::CSweptValues() = default;

bool CSweptValues::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteInt("version", 1);
    written = stream.WriteObject("values", Serialization::TVectorSerializer(m_values, "value")) && written;
    written = stream.WriteObject("times", Serialization::TVectorSerializer(m_times, "time")) && written;
    written = stream.WriteInt("currentIndex", m_currentIndex) && written;
    written = stream.WriteInt("mask", m_mask) && written;
    written = stream.WriteInt("pointsCount", m_pointsCount) && written;
    written = stream.WriteFloat("duration", m_duration) && written;
    written = stream.WriteFloat("pointsPerSecond", m_pointsPerSecond) && written;
    written = stream.WriteFloat("defaultValue", m_defaultValue) && written;
    return written;
}

float CSweptValues::Evaluate(float t) const
{
    if (m_pointsCount <= 0 || m_values.GetSize() == 0)
        return m_defaultValue;
    if (t >= 0.0f)
        return ValueAt(m_currentIndex);
    if (m_pointsCount == 1)
        return m_defaultValue;

    const auto timeAt = [this](int64_t index) { return TimeAt(index); };
    int64_t j = 0;
    if (!SweptRing::FindRecordBefore(timeAt, m_currentIndex, m_pointsCount, t, m_pointsPerSecond, j))
        return m_defaultValue;
    const float target = TimeAt(m_currentIndex) + t;
    const float t0 = TimeAt(j);
    const float t1 = TimeAt(j + 1);
    const float a = ValueAt(j);
    const float b = ValueAt(j + 1);
    return (target - t0) / (t1 - t0) * (b - a) + a;
}

bool CSweptValues::DeSerialize(const Serialization::IReadDataStream& stream)
{
    m_values.SetSize(0, true);
    m_times.SetSize(0, true);

    int version = 0;
    bool read = stream.ReadInt("version", version);
    Serialization::TDynamicVectorDeSerializer values(m_values, "value");
    read = stream.ReadObject("values", values) && read;
    Serialization::TDynamicVectorDeSerializer times(m_times, "time");
    read = stream.ReadObject("times", times) && read;
    read = stream.ReadInt("currentIndex", m_currentIndex) && read;
    read = stream.ReadInt("mask", m_mask) && read;
    read = stream.ReadInt("pointsCount", m_pointsCount) && read;
    read = stream.ReadFloat("duration", m_duration) && read;
    read = stream.ReadFloat("pointsPerSecond", m_pointsPerSecond) && read;
    read = stream.ReadFloat("defaultValue", m_defaultValue) && read;

    if (!SweptRing::IsConsistent(m_values.GetSize(), m_times.GetSize(), m_mask, m_currentIndex, m_pointsCount,
                                 m_pointsPerSecond, m_duration))
    {
        Reject();
        return false;
    }
    return read;
}

void CSweptValues::SetPointsCount(uint32_t count)
{
    const int capacity = static_cast<int>(SweptRing::Capacity(count));
    m_values.SetSize(0, true);
    m_times.SetSize(0, true);
    m_values.SetSize(capacity, true);
    m_times.SetSize(capacity, true);
    std::fill_n(m_values.GetArray(), capacity, 0.0f);
    std::fill_n(m_times.GetArray(), capacity, 0.0f);
    m_mask = capacity - 1;
    m_currentIndex = -1;
    m_pointsCount = 0;
}

bool CSweptValues::AddPoint(float time, float value)
{
    if (m_values.GetSize() == 0)
        return false;
    if (m_currentIndex != -1 && !(time > TimeAt(m_currentIndex)))
        return false;
    m_currentIndex = (m_currentIndex + 1) & m_mask;
    m_pointsCount = std::min(m_pointsCount + 1, m_mask + 1);
    m_values[m_currentIndex] = value;
    m_times[m_currentIndex] = time;
    if (m_pointsCount > 1)
    {
        const float oldestTime = TimeAt(static_cast<int64_t>(m_currentIndex) + 1 - m_pointsCount);
        m_pointsPerSecond = SweptRing::Rate(m_pointsCount, oldestTime, time);
    }
    return true;
}

void CSweptValues::Reject()
{
    m_values.SetSize(0, true);
    m_times.SetSize(0, true);
    m_mask = 0;
    m_currentIndex = 0;
    m_pointsCount = 0;
    m_defaultValue = 0.0f;
}

} // namespace Orvik::Math
