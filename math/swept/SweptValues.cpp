/*
 * Keeps float samples in a vector whose slots mirror a CSweptRing, which holds the record times
 * and turns logical indexes into slots. SetPointsCount sizes both together, and AddPoint writes
 * into the slot the ring advances to. Evaluate has the ring locate a past offset and blends the
 * two records around it. The stream methods handle values, ring and default as one unit and refuse
 * a ring that does not fit the value count.
 */
#include "math/swept/SweptValues.h"

#include "core/runtime/FactoryRegistrar.h"
#include "serialization/containers/ContainerSerializer.h"

#include <algorithm>

namespace Orvik::Math
{

namespace
{

// Built during static initialisation so the factory can create CSweptValues as an IFunction.
const Runtime::TFactoryRegistrar<CSweptValues, IFunction> s_sweptValuesRegistrar;

} // namespace

CSweptValues::CSweptValues() = default;

bool CSweptValues::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteInt("version", 1);
    written = stream.WriteObject("values", Serialization::TVectorSerializer(m_values, "value")) && written;
    written = m_ring.Write(stream) && written;
    written = stream.WriteFloat("defaultValue", m_defaultValue) && written;
    return written;
}

float CSweptValues::Evaluate(float t) const
{
    if (m_ring.GetCount() <= 0 || m_values.GetSize() == 0)
        return m_defaultValue;
    if (t >= 0.0f)
        return ValueAt(m_ring.GetCurrentIndex());

    // For a negative offset the ring finds record j before t and the fraction towards j+1: with
    // a=2, b=6 and fraction 0.25 the result is 0.25*(6-2)+2 = 3.
    int64_t j = 0;
    float fraction = 0.0f;
    if (!m_ring.Locate(t, j, fraction))
        return m_defaultValue;
    const float a = ValueAt(j);
    const float b = ValueAt(j + 1);
    return fraction * (b - a) + a;
}

bool CSweptValues::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // Both halves are emptied first, so a stream that lacks entries does not leave old samples
    // beside new times.
    m_values.SetSize(0, true);
    m_ring.ClearTimes();

    int version = 0;
    bool read = stream.ReadInt("version", version);
    Serialization::TDynamicVectorDeSerializer values(m_values, "value");
    read = stream.ReadObject("values", values) && read;
    read = m_ring.Read(stream) && read;
    read = stream.ReadFloat("defaultValue", m_defaultValue) && read;

    // Checked even after a failed read; only an inconsistent ring triggers Reject, while other
    // failures keep what was read and return false.
    if (!m_ring.IsConsistent(m_values.GetSize()))
    {
        Reject();
        return false;
    }
    return read;
}

void CSweptValues::SetPointsCount(uint32_t count)
{
    const int capacity = m_ring.Reset(count);
    m_values.SetSize(0, true);
    m_values.SetSize(capacity, true);
    std::fill_n(m_values.GetArray(), capacity, 0.0f);
}

bool CSweptValues::AddPoint(float time, float value)
{
    int slot = 0;
    if (m_values.GetSize() == 0 || !m_ring.Advance(time, slot))
        return false;
    m_values[slot] = value;
    return true;
}

void CSweptValues::Reject()
{
    m_values.SetSize(0, true);
    m_ring.Reject();
    m_defaultValue = 0.0f;
}

} // namespace Orvik::Math
