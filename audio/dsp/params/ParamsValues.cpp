/*
 * Holds an owned array of float parameter values and provides comparison, copying, and conversion
 * of target values into per-sample increments. Each operation that takes another set first checks
 * that the counts match; if they don't, it does nothing or answers false. The overloads that take
 * a CParamsValues read its array directly. The MakeIncrement overload also handles four values per
 * SSE2 instruction when SSE2 is available.
 */
#include "audio/dsp/params/ParamsValues.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Orvik::Audio::DSP
{

CParamsValues::CParamsValues(int count, const float* initial)
{
    // A count of zero or less allocates nothing. Without initial values, every entry starts at 0.
    if (count <= 0)
    {
        return;
    }
    m_pValues = new float[static_cast<size_t>(count)];
    m_count = count;
    for (int i = 0; i < count; ++i)
    {
        m_pValues[i] = initial ? initial[i] : 0.0f;
    }
}

CParamsValues::CParamsValues(const IConstParamsValues& source) : CParamsValues(source.GetCount())
{
    for (int i = 0; i < m_count; ++i)
    {
        m_pValues[i] = source.GetValue(i);
    }
}

CParamsValues::CParamsValues(const CParamsValues& other) : CParamsValues(other.m_count, other.m_pValues) {}

CParamsValues::~CParamsValues()
{
    delete[] m_pValues;
}

bool CParamsValues::Equals(const IConstParamsValues& other) const noexcept
{
    // A set with no array never equals anything, not even another empty set. Because the test is
    // written as !(a == b), a NaN on either side also makes the sets differ.
    if (!m_pValues || other.GetCount() != m_count)
    {
        return false;
    }
    for (int i = 0; i < m_count; ++i)
    {
        if (!(m_pValues[i] == other.GetValue(i)))
        {
            return false;
        }
    }
    return true;
}

void CParamsValues::MakeIncrement(const IConstParamsValues& previous, int n) noexcept
{
    if (previous.GetCount() != m_count)
    {
        return;
    }
    // Replaces each value with its per-sample step from previous. For example, a target of 1.0
    // with previous 0.5 and n 4 gives 0.125; n 0 gives steps of 0.
    const float factor = n != 0 ? 1.0f / static_cast<float>(n) : 0.0f;
    for (int i = 0; i < m_count; ++i)
    {
        const float difference = m_pValues[i] - previous.GetValue(i);
        m_pValues[i] = difference * factor;
    }
}

void CParamsValues::Assign(const IConstParamsValues& other) noexcept
{
    // An empty set or a source of a different size leaves the values unchanged.
    if (m_count < 1 || other.GetCount() != m_count)
    {
        return;
    }
    for (int i = 0; i < m_count; ++i)
    {
        m_pValues[i] = other.GetValue(i);
    }
}

bool CParamsValues::Equals(const CParamsValues& other) const noexcept
{
    if (!m_pValues || other.m_count != m_count)
    {
        return false;
    }
    for (int i = 0; i < m_count; ++i)
    {
        if (!(m_pValues[i] == other.m_pValues[i]))
        {
            return false;
        }
    }
    return true;
}

void CParamsValues::MakeIncrement(const CParamsValues& previous, int n) noexcept
{
    if (previous.m_count != m_count)
    {
        return;
    }
    const float factor = n != 0 ? 1.0f / static_cast<float>(n) : 0.0f;
    int i = 0;
#if defined(__SSE2__)
    // Four at a time, each lane with the arithmetic of the loop below.
    const __m128 factors = _mm_set1_ps(factor);
    for (; i + 4 <= m_count; i += 4)
    {
        const __m128 difference =
            _mm_sub_ps(_mm_loadu_ps(m_pValues + i), _mm_loadu_ps(previous.m_pValues + i));
        _mm_storeu_ps(m_pValues + i, _mm_mul_ps(difference, factors));
    }
#endif
    for (; i < m_count; ++i)
    {
        m_pValues[i] = (m_pValues[i] - previous.m_pValues[i]) * factor;
    }
}

void CParamsValues::Assign(const CParamsValues& other) noexcept
{
    if (m_count < 1 || other.m_count != m_count)
    {
        return;
    }
    std::copy(other.m_pValues, other.m_pValues + m_count, m_pValues);
}

} // namespace Orvik::Audio::DSP
