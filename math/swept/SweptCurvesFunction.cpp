#include "math/swept/SweptCurvesFunction.h"

#include "core/runtime/FactoryRegistrar.h"
#include "math/composites/TypedMember.h"
#include "math/functions/ConstantFunction.h"
#include "math/swept/SweptRing.h"
#include "serialization/containers/ContainerSerializer.h"
#include "serialization/typed/RuntimeDeSerializer.h"
#include "serialization/typed/TypeSerializer.h"

#include <algorithm>

namespace Orvik::Math
{

namespace
{

const Runtime::TFactoryRegistrar<CSweptCurvesFunction, IBinaryFunction> s_sweptCurvesRegistrar;

} // namespace

CSweptCurvesFunction::CSweptCurvesFunction() : m_defaultCurve(new CConstantFunction(0.0f)) {}

CSweptCurvesFunction::CSweptCurvesFunction(const CSweptCurvesFunction& source)
    : m_defaultCurve(source.m_defaultCurve->Clone()), m_times(source.m_times),
      m_currentIndex(source.m_currentIndex), m_mask(source.m_mask), m_pointsCount(source.m_pointsCount),
      m_duration(source.m_duration), m_pointsPerSecond(source.m_pointsPerSecond)
{
    const int size = source.m_snapshots.GetSize();
    m_snapshots.SetSize(size, true);
    for (int i = 0; i < size; ++i)
        m_snapshots[i] = source.m_snapshots[i] ? source.m_snapshots[i]->Clone() : nullptr;
}

CSweptCurvesFunction::~CSweptCurvesFunction()
{
    DeleteSnapshots();
    delete m_defaultCurve;
}

bool CSweptCurvesFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    const int size = m_snapshots.GetSize();
    Core::TDynamicVector<Serialization::CTypeSerializer, Core::CStepGrowthStrategy,
                         Core::TEqualOperatorCopier>
        snapshots(size);
    for (int i = 0; i < size; ++i)
        snapshots[i] = Serialization::CTypeSerializer(m_snapshots[i]);

    bool written = stream.WriteInt("version", 1);
    written = stream.WriteObject("values", Serialization::TVectorSerializer(snapshots, "value")) && written;
    written = stream.WriteObject("times", Serialization::TVectorSerializer(m_times, "time")) && written;
    written = stream.WriteInt("currentIndex", m_currentIndex) && written;
    written = stream.WriteInt("mask", m_mask) && written;
    written = stream.WriteInt("pointsCount", m_pointsCount) && written;
    written = stream.WriteFloat("duration", m_duration) && written;
    written = stream.WriteFloat("pointsPerSecond", m_pointsPerSecond) && written;
    written = WriteTypedMember<IFunction>(stream, "defaultValue", m_defaultCurve) && written;
    return written;
}

float CSweptCurvesFunction::ValueAt(int64_t logicalIndex, float x) const
{
    const IFunction* snapshot = m_snapshots[Slot(logicalIndex)];
    return snapshot ? snapshot->Evaluate(x) : m_defaultCurve->Evaluate(x);
}

float CSweptCurvesFunction::Evaluate(float t, float x) const
{
    if (m_pointsCount <= 0 || m_snapshots.GetSize() == 0)
        return m_defaultCurve->Evaluate(x);
    if (t >= 0.0f)
        return ValueAt(m_currentIndex, x);
    if (m_pointsCount == 1)
        return m_defaultCurve->Evaluate(x);

    const auto timeAt = [this](int64_t index) { return TimeAt(index); };
    int64_t j = 0;
    if (!SweptRing::FindRecordBefore(timeAt, m_currentIndex, m_pointsCount, t, m_pointsPerSecond, j))
        return m_defaultCurve->Evaluate(x);
    const float target = TimeAt(m_currentIndex) + t;
    const float t0 = TimeAt(j);
    const float t1 = TimeAt(j + 1);
    const float b = ValueAt(j + 1, x);
    const float a = ValueAt(j, x);
    return (b - a) * ((target - t0) / (t1 - t0)) + a;
}

bool CSweptCurvesFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    DeleteSnapshots();
    m_snapshots.SetSize(0, true);
    delete m_defaultCurve;
    m_defaultCurve = nullptr;

    // The version is read for the record only; its outcome does not count.
    int version = 0;
    stream.ReadInt("version", version);

    Core::TDynamicVector<Serialization::TRuntimeDeSerializer<IFunction>, Core::CStepGrowthStrategy,
                         Core::TEqualOperatorCopier>
        snapshots;
    Serialization::TDynamicVectorDeSerializer snapshotsReader(snapshots, "value");
    bool read = stream.ReadObject("values", snapshotsReader);
    m_snapshots.SetSize(snapshots.GetSize(), true);
    for (int i = 0; i < snapshots.GetSize(); ++i)
        m_snapshots[i] = snapshots[i].GetObject();

    Serialization::TDynamicVectorDeSerializer times(m_times, "time");
    read = stream.ReadObject("times", times) && read;
    read = stream.ReadInt("currentIndex", m_currentIndex) && read;
    read = stream.ReadInt("mask", m_mask) && read;
    read = stream.ReadInt("pointsCount", m_pointsCount) && read;
    read = stream.ReadFloat("duration", m_duration) && read;
    read = stream.ReadFloat("pointsPerSecond", m_pointsPerSecond) && read;
    IFunction* defaultCurve = nullptr;
    read = ReadTypedMember(stream, "defaultValue", defaultCurve) && read;
    m_defaultCurve = defaultCurve ? defaultCurve : new CConstantFunction(0.0f);

    if (!SweptRing::IsConsistent(m_snapshots.GetSize(), m_times.GetSize(), m_mask, m_currentIndex,
                                 m_pointsCount, m_pointsPerSecond, m_duration))
    {
        Reject();
        return false;
    }
    return read;
}

void CSweptCurvesFunction::SetPointsCount(uint32_t count)
{
    const int capacity = static_cast<int>(SweptRing::Capacity(count));
    DeleteSnapshots();
    m_snapshots.SetSize(0, true);
    m_times.SetSize(0, true);
    m_snapshots.SetSize(capacity, true);
    m_times.SetSize(capacity, true);
    std::fill_n(m_snapshots.GetArray(), capacity, nullptr);
    std::fill_n(m_times.GetArray(), capacity, 0.0f);
    m_mask = capacity - 1;
    m_currentIndex = -1;
    m_pointsCount = 0;
}

void CSweptCurvesFunction::SetDefaultCurve(const IFunction& curve)
{
    const IFunction* copy = curve.Clone();
    delete m_defaultCurve;
    m_defaultCurve = copy;
}

bool CSweptCurvesFunction::AddCurve(const IFunction& curve, float time)
{
    if (m_snapshots.GetSize() == 0)
        return false;
    if (m_currentIndex != -1 && !(time > TimeAt(m_currentIndex)))
        return false;
    m_currentIndex = (m_currentIndex + 1) & m_mask;
    m_pointsCount = std::min(m_pointsCount + 1, m_mask + 1);
    delete m_snapshots[m_currentIndex];
    m_snapshots[m_currentIndex] = curve.Clone();
    m_times[m_currentIndex] = time;
    if (m_pointsCount > 1)
    {
        const float oldestTime = TimeAt(static_cast<int64_t>(m_currentIndex) + 1 - m_pointsCount);
        m_pointsPerSecond = SweptRing::Rate(m_pointsCount, oldestTime, time);
    }
    return true;
}

void CSweptCurvesFunction::DeleteSnapshots()
{
    for (int i = 0; i < m_snapshots.GetSize(); ++i)
    {
        delete m_snapshots[i];
        m_snapshots[i] = nullptr;
    }
}

void CSweptCurvesFunction::Reject()
{
    DeleteSnapshots();
    m_snapshots.SetSize(0, true);
    m_times.SetSize(0, true);
    m_mask = 0;
    m_currentIndex = 0;
    m_pointsCount = 0;
    delete m_defaultCurve;
    m_defaultCurve = new CConstantFunction(0.0f);
}

} // namespace Orvik::Math
