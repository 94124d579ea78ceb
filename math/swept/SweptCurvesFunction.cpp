/*
 * Keeps a swept history of curves. CSweptRing holds the record times and hands out slots, and
 * m_snapshots holds owned curve clones at those same slots, null where nothing was recorded.
 * AddCurve takes a slot from the ring and replaces its curve, and Evaluate asks the ring where a
 * time offset falls and blends the two neighbouring curves at x. No curve is accepted until
 * SetPointsCount gives capacity.
 */
#include "math/swept/SweptCurvesFunction.h"

#include "core/runtime/FactoryRegistrar.h"
#include "math/composites/TypedMember.h"
#include "math/functions/ConstantFunction.h"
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

// Deep copy: the default curve and every non-null snapshot are cloned and null slots stay null.
// The ring is copied whole, so slots keep their meaning.
CSweptCurvesFunction::CSweptCurvesFunction(const CSweptCurvesFunction& source)
    : m_defaultCurve(source.m_defaultCurve->Clone()), m_ring(source.m_ring)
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
    // Each snapshot, null included, is wrapped as a typed object, so an empty slot is written as a
    // null object.
    Core::TDynamicVector<Serialization::CTypeSerializer, Core::CStepGrowthStrategy,
                         Core::TEqualOperatorCopier>
        snapshots(size);
    for (int i = 0; i < size; ++i)
        snapshots[i] = Serialization::CTypeSerializer(m_snapshots[i]);

    // Each later write runs before its &&, so one failed item does not stop the rest; the result
    // is false if any failed.
    bool written = stream.WriteInt("version", 1);
    written = stream.WriteObject("values", Serialization::TVectorSerializer(snapshots, "value")) && written;
    written = m_ring.Write(stream) && written;
    written = WriteTypedMember<IFunction>(stream, "defaultValue", m_defaultCurve) && written;
    return written;
}

float CSweptCurvesFunction::ValueAt(int64_t logicalIndex, float x) const
{
    const IFunction* snapshot = m_snapshots[m_ring.Slot(logicalIndex)];
    return snapshot ? snapshot->Evaluate(x) : m_defaultCurve->Evaluate(x);
}

float CSweptCurvesFunction::Evaluate(float t, float x) const
{
    // With no records or no capacity, as after a rejected load, the default curve answers for
    // every t.
    if (m_ring.GetCount() <= 0 || m_snapshots.GetSize() == 0)
        return m_defaultCurve->Evaluate(x);
    if (t >= 0.0f)
        return ValueAt(m_ring.GetCurrentIndex(), x);

    int64_t j = 0;
    float fraction = 0.0f;
    if (!m_ring.Locate(t, j, fraction))
        return m_defaultCurve->Evaluate(x);
    const float b = ValueAt(j + 1, x);
    const float a = ValueAt(j, x);
    // Linear blend: curves giving a = 2 and b = 6 at x, with fraction 0.25, give 2 + 4 * 0.25 = 3.
    return (b - a) * fraction + a;
}

bool CSweptCurvesFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // Everything owned is released first, so a load never mixes old snapshots with new ones.
    // m_defaultCurve is null only until it is replaced below.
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

    read = m_ring.Read(stream) && read;
    IFunction* defaultCurve = nullptr;
    read = ReadTypedMember(stream, "defaultValue", defaultCurve) && read;
    // A missing default falls back to the constant 0, so Evaluate never meets a null default.
    m_defaultCurve = defaultCurve ? defaultCurve : new CConstantFunction(0.0f);

    // The ring's mask and count must fit the snapshot array, or Slot could index outside it.
    if (!m_ring.IsConsistent(m_snapshots.GetSize()))
    {
        Reject();
        return false;
    }
    return read;
}

void CSweptCurvesFunction::SetPointsCount(uint32_t count)
{
    DeleteSnapshots();
    // For count 5 the capacity is 8. The array is emptied and regrown, and the fill sets every
    // slot to null.
    const int capacity = m_ring.Reset(count);
    m_snapshots.SetSize(0, true);
    m_snapshots.SetSize(capacity, true);
    std::fill_n(m_snapshots.GetArray(), capacity, nullptr);
}

void CSweptCurvesFunction::SetDefaultCurve(const IFunction& curve)
{
    // The curve is cloned before the old default is deleted, so passing the current default still
    // copies a live object.
    const IFunction* copy = curve.Clone();
    delete m_defaultCurve;
    m_defaultCurve = copy;
}

bool CSweptCurvesFunction::AddCurve(const IFunction& curve, float time)
{
    int slot = 0;
    if (m_snapshots.GetSize() == 0 || !m_ring.Advance(time, slot))
        return false;
    // With a full ring, Advance names the oldest record's slot, and that curve is deleted here.
    delete m_snapshots[slot];
    m_snapshots[slot] = curve.Clone();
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
    m_ring.Reject();
    delete m_defaultCurve;
    m_defaultCurve = new CConstantFunction(0.0f);
}

} // namespace Orvik::Math
