#pragma once

#include "core/containers/DynamicVector.h"
#include "core/containers/GrowthStrategy.h"
#include "math/functions/BinaryFunction.h"
#include "math/functions/Function.h"
#include "math/swept/SweptRing.h"

#include <cstdint>

namespace Orvik::Math
{

// A recent history of time-stamped curve snapshots, read as a surface: Evaluate(t, x) interpolates, at the
// time offset t from the newest record, between the recorded curves evaluated at x; t >= 0 gives the newest
// curve, and where the history has no answer the default curve answers. It owns clones of the default curve
// and of every snapshot. The ring works as in CSweptValues. Not synchronised: the owner keeps recording and
// evaluation apart.
class CSweptCurvesFunction : public virtual IBinaryFunction
{
public:
    static constexpr const char* s_classId = "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}";

    // Without capacity; the default curve is the constant 0.
    CSweptCurvesFunction();
    CSweptCurvesFunction(const CSweptCurvesFunction& source);
    CSweptCurvesFunction& operator=(const CSweptCurvesFunction&) = delete;

    // Writes the items of CSweptValues; the snapshots and the default curve as typed objects, an empty slot
    // as a null object.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CSweptCurvesFunction() override;
    const char* GetClassId() const override { return s_classId; }
    // The first argument is the time offset, the second the abscissa of the curves.
    float Evaluate(float t, float x) const override;
    IBinaryFunction* Clone() const override { return new CSweptCurvesFunction(*this); }
    // Loads what the stream holds, snapshots created through the object factory. An inconsistent ring is
    // refused as in CSweptValues: no capacity, default curve the constant 0, result false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Deletes every snapshot, then sets the capacity as CSweptValues does and clears the history.
    void SetPointsCount(uint32_t count);
    // Stored with the history only; evaluation does not use it.
    void SetDuration(float duration) { m_ring.SetDuration(duration); }
    // Keeps a clone of the curve as the default; the curve may be the current default itself.
    void SetDefaultCurve(const IFunction& curve);
    // Records a clone of the curve; false, changing nothing, when the time is not later than the newest
    // record's or there is no capacity. A full ring deletes the snapshot it replaces.
    bool AddCurve(const IFunction& curve, float time);

private:
    using Snapshots =
        Core::TDynamicVector<const IFunction*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    // A slot read back as empty answers like the default curve.
    float ValueAt(int64_t logicalIndex, float x) const;
    void DeleteSnapshots();
    void Reject();

    const IFunction* m_defaultCurve;
    Snapshots m_snapshots;
    CSweptRing m_ring;
};

} // namespace Orvik::Math
