#pragma once

#include "audio/dsp/params/ParamsValues.h"

namespace Orvik::Audio::DSP
{

// One block's parameter values and their per-sample changes, as orders: order 0 holds the values at the first
// sample, order 1 what is added to order 0 after each sample, order 2 what is added to order 1. A filter
// integrates after every sample from the highest order down (order k += order k + 1).
class IParamsVariations
{
public:
    // Orders in force for this block; 0 means the block carries no parameter values.
    virtual int GetOrdersCount() const noexcept = 0;
    // Order k, for k below the orders count.
    virtual const IConstParamsValues& GetOrder(int k) const noexcept = 0;
    virtual ~IParamsVariations() = default;
};

// Variations with a fixed capacity of orders, each a vector of the same number of values. Built once by the
// audio side and refilled before every block; nothing allocates after construction.
class CParamsVariations : public IParamsVariations
{
public:
    // capacity orders of valuesPerOrder zeros, all in force. Capacity and orders count are 0 when capacity is
    // not positive or the storage cannot be made.
    CParamsVariations(int capacity, int valuesPerOrder);
    CParamsVariations(const CParamsVariations&) = delete;
    CParamsVariations& operator=(const CParamsVariations&) = delete;
    ~CParamsVariations() override;

    int GetOrdersCount() const noexcept override { return m_count; }
    // Order k; outside the capacity an empty vector.
    const IConstParamsValues& GetOrder(int k) const noexcept override;

    // Copies values into order k when it exists and has the same count, at least 1.
    void SetOrder(int k, const IConstParamsValues& values) noexcept;
    // The same from a vector of values of this kind, copied without a call per value.
    void SetOrder(int k, const CParamsValues& values) noexcept;
    // Orders in force: k limited to [0, capacity].
    void SetOrdersCount(int k) noexcept;
    // Takes over the orders in force of other (as many as the capacity holds). Answers false, with no order
    // in force, when an order's count differs from this one's.
    bool Assign(const IParamsVariations& other) noexcept;
    // Moves the orders on by the given number of samples, integrating after each one as a filter does, so
    // that order 0 holds the values at the sample that follows.
    void Integrate(int samples) noexcept;
    int GetCapacity() const noexcept { return m_capacity; }

private:
    CParamsValues** m_ppOrders = nullptr;
    int m_capacity = 0;
    int m_count = 0;
};

} // namespace Orvik::Audio::DSP
