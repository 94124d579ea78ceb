#pragma once

#include "core/containers/Count.h"
#include "core/containers/DynamicVector.h"
#include "core/containers/GrowthStrategy.h"
#include "core/numbers/FloatToInt.h"

namespace Orvik::Core
{

// Linear interpolation between two neighbouring values a and b at the fraction r in [0, 1).
template <class T, class R> struct TLinearInterpolator
{
    static T Interpolate(const T& a, const T& b, R r) { return a + (b - a) * r; }
};

// Replaces an expensive function of one float by N samples taken at equal steps over [minimum, maximum],
// read back with clamping and interpolation. A guard copy of the last sample follows the N samples so that a
// lookup at the maximum can read one value further. Fewer than two samples make a one-sample table that
// answers its single value everywhere. A built table is only read by GetValue, so several threads may read it
// at once; SetCount must not run concurrently with lookups.
template <class T, class Interpolator> class TLookupTable : public virtual Containers::ICount
{
public:
    using Function = T (*)(float);

    // Samples function at N points from minimum to maximum, in single precision; a null function makes a
    // table of zeros.
    TLookupTable(int count, Function function, float minimum, float maximum)
        : m_count(SampleCount(count)), m_values(m_count + 1, CStepGrowthStrategy(1)),
          m_pValues(m_values.GetArray()), m_minimum(minimum), m_maximum(maximum)
    {
        UpdateScale();
        if (!function)
        {
            for (int i = 0; i <= m_count; ++i)
            {
                m_pValues[i] = T(0);
            }
            return;
        }
        if (m_count == 1)
        {
            m_pValues[0] = function(minimum);
            m_pValues[1] = m_pValues[0];
            return;
        }
        const float step = (maximum - minimum) * (1.0f / static_cast<float>(m_count - 1));
        for (int i = 0; i < m_count; ++i)
        {
            m_pValues[i] = function(step * static_cast<float>(i) + minimum);
        }
        m_pValues[m_count] = function(maximum);
    }

    // The cached element pointer would dangle in a copy.
    TLookupTable(const TLookupTable&) = delete;
    TLookupTable& operator=(const TLookupTable&) = delete;

    ~TLookupTable() override = default;

    // The interpolated value at x, which is first clamped to [minimum, maximum] (a NaN counts as the
    // minimum). Constant time, no allocation.
    T GetValue(float x) const
    {
        float clamped = x;
        if (x > m_maximum)
        {
            clamped = m_maximum;
        }
        else if (!(x >= m_minimum))
        {
            clamped = m_minimum;
        }
        const float t = (clamped - m_minimum) * m_scale;
        int i = FloatToInt(t);
        // Past about 2^24 samples t can round up beyond the last sample.
        if (i >= m_count)
        {
            i = m_count - 1;
        }
        return Interpolator::Interpolate(m_pValues[i], m_pValues[i + 1], t - static_cast<float>(i));
    }

    // N, not counting the guard value.
    int GetCount() const override { return m_count; }

    // Resizes to count samples plus the guard, keeping the first values; the function is not stored, so the
    // caller fills the values that the new count brings in (GetValues). Below two samples the table keeps
    // one.
    void SetCount(int count) override
    {
        m_count = SampleCount(count);
        m_values.SetSize(m_count + 1, true);
        m_pValues = m_values.GetArray();
        UpdateScale();
    }

    // The GetCount() + 1 values: the samples and the guard copy of the last one.
    T* GetValues() { return m_pValues; }
    const T* GetValues() const { return m_pValues; }

private:
    static int SampleCount(int count) { return count < 2 ? 1 : count; }

    // Sample steps per unit of x; 0 for an empty range or a single sample.
    void UpdateScale()
    {
        m_scale = 0.0f;
        if (m_count > 1 && m_minimum != m_maximum)
        {
            m_scale = static_cast<float>(m_count - 1) / (m_maximum - m_minimum);
        }
    }

    int m_count;
    TDynamicVector<T, CStepGrowthStrategy, TMemoryCopier> m_values;
    T* m_pValues;
    float m_minimum;
    float m_maximum;
    float m_scale = 0.0f;
};

} // namespace Orvik::Core
