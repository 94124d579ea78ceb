#pragma once

#include "core/containers/DynamicVector.h"
#include "core/containers/GrowthStrategy.h"
#include "math/functions/Function.h"
#include "math/swept/SweptRing.h"

#include <cstdint>

namespace Orvik::Math
{

// A recent history of time-stamped values, read as a function of the time offset from the newest record:
// Evaluate(t) for t < 0 interpolates the value recorded at that moment, t >= 0 gives the newest value, and
// where the history has no answer the default value comes back. The records sit in a ring whose capacity is
// a power of two; the measured recording rate lets a whole time axis be evaluated with a few comparisons per
// point. Not synchronised: the owner keeps recording and evaluation apart.
class CSweptValues : public virtual IFunction
{
public:
    static constexpr const char* s_classId = "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}";

    // Without capacity: every evaluation gives the default value 0 and no record is accepted.
    CSweptValues();
    CSweptValues(const CSweptValues& source) = default;
    CSweptValues& operator=(const CSweptValues&) = delete;

    // Writes "version", "values", "times", "currentIndex", "mask", "pointsCount", "duration",
    // "pointsPerSecond" and "defaultValue", the whole ring in slot order.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CSweptValues() override = default;
    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float t) const override;
    IFunction* Clone() const override { return new CSweptValues(*this); }
    // Loads what the stream holds. A stream whose ring is inconsistent (sizes, mask, index, count, rate) is
    // refused: the object is left without capacity, default 0, and the result is false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Sets the capacity to the smallest power of two of at least 2 that holds count records (count is taken
    // at most 2^20) and clears the history; duration, rate and default stay.
    void SetPointsCount(uint32_t count);
    // Stored with the history only; evaluation does not use it.
    void SetDuration(float duration) { m_ring.SetDuration(duration); }
    void SetDefaultValue(float value) { m_defaultValue = value; }
    // Records a value; false, changing nothing, when the time is not later than the newest record's or there
    // is no capacity. A full ring replaces its oldest record.
    bool AddPoint(float time, float value);

private:
    using Floats = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    float ValueAt(int64_t logicalIndex) const { return m_values[m_ring.Slot(logicalIndex)]; }
    void Reject();

    float m_defaultValue = 0.0f;
    Floats m_values;
    CSweptRing m_ring;
};

} // namespace Orvik::Math
