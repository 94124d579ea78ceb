#pragma once

#include "core/containers/ValueVector.h"

#include <atomic>

namespace Orvik::Audio::DSP
{

// A read-only vector of parameter values in plain units, in the order of a filter's parameter descriptions.
using IConstParamsValues = Containers::TIConstValueVector<float>;

// An owned vector of float parameter values whose count is fixed at construction. Reads outside the vector
// give 0.0 and writes outside it are ignored.
class CParamsValues : public Containers::TIValueVector<float>
{
public:
    // count values copied from initial, or zeros when it is null; no storage for a count of 0 or less.
    explicit CParamsValues(int count = 0, const float* initial = nullptr);
    // As many values as the source, read one by one.
    explicit CParamsValues(const IConstParamsValues& source);
    CParamsValues(const CParamsValues& other);
    CParamsValues& operator=(const CParamsValues&) = delete;
    ~CParamsValues() override;

    int GetCount() const noexcept override { return m_count; }
    // One value is read and written whole (a host's thread reads what the editor's thread writes), without a
    // lock or an ordering cost.
    float GetValue(int index) const noexcept override
    {
        return m_pValues && index >= 0 && index < m_count
                   ? std::atomic_ref<float>(m_pValues[index]).load(std::memory_order_relaxed)
                   : 0.0f;
    }
    void SetValue(int index, float value) noexcept override
    {
        if (m_pValues && index >= 0 && index < m_count)
        {
            std::atomic_ref<float>(m_pValues[index]).store(value, std::memory_order_relaxed);
        }
    }

    // True when both vectors have the same non-zero count and every value compares equal (an empty vector
    // equals nothing).
    bool Equals(const IConstParamsValues& other) const noexcept;

    // Turns these target values into per-sample increments towards them from previous over n samples:
    // v = (v - previous) x (1 / n), with a factor of 0 when n is 0. Ignored when the counts differ.
    void MakeIncrement(const IConstParamsValues& previous, int n) noexcept;

    // Copies the other's values when the counts are equal and at least 1.
    void Assign(const IConstParamsValues& other) noexcept;

    // The same three for another vector of this kind, read straight from its array: the audio thread builds
    // every block's variations with them.
    bool Equals(const CParamsValues& other) const noexcept;
    void MakeIncrement(const CParamsValues& previous, int n) noexcept;
    void Assign(const CParamsValues& other) noexcept;

private:
    float* m_pValues = nullptr;
    int m_count = 0;
};

// Two read-only vectors shown as one: the left values, then the right ones. Owns neither source, which must
// outlive it.
class CConstParamsValuesMux : public IConstParamsValues
{
public:
    CConstParamsValuesMux(const IConstParamsValues* left, const IConstParamsValues* right) noexcept
        : m_pLeft(left), m_pRight(right)
    {
    }

    void SetSources(const IConstParamsValues* left, const IConstParamsValues* right) noexcept
    {
        m_pLeft = left;
        m_pRight = right;
    }

    int GetCount() const noexcept override { return m_pLeft->GetCount() + m_pRight->GetCount(); }
    float GetValue(int index) const noexcept override
    {
        const int leftCount = m_pLeft->GetCount();
        return index < leftCount ? m_pLeft->GetValue(index) : m_pRight->GetValue(index - leftCount);
    }

private:
    const IConstParamsValues* m_pLeft;
    const IConstParamsValues* m_pRight;
};

} // namespace Orvik::Audio::DSP
