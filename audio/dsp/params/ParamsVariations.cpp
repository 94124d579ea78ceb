/*
 * Keeps a fixed set of equal-sized value vectors as the orders of a block's parameter changes.
 * They are made at construction and refilled through SetOrder or Assign, and Integrate steps them
 * forward by adding each order into the one below it once per sample. GetOrder falls back to a
 * shared empty vector outside the capacity, so it always returns a reference.
 */
#include "audio/dsp/params/ParamsVariations.h"

#include <algorithm>
#include <new>

namespace Orvik::Audio::DSP
{

namespace
{

// Built at load time, so that no audio-thread call ever initialises it.
const CParamsValues s_emptyOrder;

} // namespace

CParamsVariations::CParamsVariations(int capacity, int valuesPerOrder)
{
    if (capacity <= 0)
    {
        return;
    }
    // Nothrow, so a failed allocation leaves capacity and count at 0 instead of throwing.
    m_ppOrders = new (std::nothrow) CParamsValues*[static_cast<size_t>(capacity)];
    if (!m_ppOrders)
    {
        return;
    }
    for (int k = 0; k < capacity; ++k)
    {
        m_ppOrders[k] = new CParamsValues(valuesPerOrder);
    }
    m_capacity = capacity;
    m_count = capacity;
}

CParamsVariations::~CParamsVariations()
{
    for (int k = 0; k < m_capacity; ++k)
    {
        delete m_ppOrders[k];
    }
    delete[] m_ppOrders;
}

const IConstParamsValues& CParamsVariations::GetOrder(int k) const noexcept
{
    if (k < 0 || k >= m_capacity)
    {
        return s_emptyOrder;
    }
    return *m_ppOrders[k];
}

void CParamsVariations::SetOrder(int k, const IConstParamsValues& values) noexcept
{
    if (k < 0 || k >= m_capacity)
    {
        return;
    }
    m_ppOrders[k]->Assign(values);
}

void CParamsVariations::SetOrder(int k, const CParamsValues& values) noexcept
{
    if (k < 0 || k >= m_capacity)
    {
        return;
    }
    m_ppOrders[k]->Assign(values);
}

void CParamsVariations::SetOrdersCount(int k) noexcept
{
    m_count = std::clamp(k, 0, m_capacity);
}

bool CParamsVariations::Assign(const IParamsVariations& other) noexcept
{
    const int count = std::clamp(other.GetOrdersCount(), 0, m_capacity);
    for (int k = 0; k < count; ++k)
    {
        const IConstParamsValues& order = other.GetOrder(k);
        if (order.GetCount() != m_ppOrders[k]->GetCount())
        {
            // The orders before k already hold the other's values, but none is in force.
            m_count = 0;
            return false;
        }
        m_ppOrders[k]->Assign(order);
    }
    m_count = count;
    return true;
}

void CParamsVariations::Integrate(int samples) noexcept
{
    for (int i = 0; i < samples; ++i)
    {
        // From the top down, each order adds the upper order's value as already updated for this
        // sample. With orders 0, 1, 1, order 0 reads 2 after one sample and 5 after two. A count
        // of 1 or 0 leaves every value unchanged.
        for (int k = m_count - 2; k >= 0; --k)
        {
            CParamsValues& lower = *m_ppOrders[k];
            const CParamsValues& higher = *m_ppOrders[k + 1];
            for (int p = 0; p < lower.GetCount(); ++p)
            {
                lower.SetValue(p, lower.GetValue(p) + higher.GetValue(p));
            }
        }
    }
}

} // namespace Orvik::Audio::DSP
