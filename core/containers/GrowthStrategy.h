#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Orvik::Core
{

// Capacity rule for text buffers: grows to at least 1.5 times the old capacity, in multiples of 4, and
// proposes to shrink only once the size falls under two thirds of the capacity.
class CExpGrowthStrategy
{
public:
    // Candidate capacity for a request of `size` elements on an array of `capacity` elements.
    int ComputeCapacity(int size, int capacity) const
    {
        if (size > capacity)
        {
            return RoundUp4(std::max<int64_t>(size, (int64_t{3} * capacity) / 2));
        }
        if (size >= (int64_t{2} * capacity) / 3)
        {
            return capacity;
        }
        return RoundUp4(size);
    }

private:
    static int RoundUp4(int64_t value)
    {
        return static_cast<int>(std::min<int64_t>((value + 3) / 4 * 4, INT_MAX));
    }
};

// Capacity rule with a fixed step: grows by at least the step and proposes to shrink only when the size falls
// more than one step below the capacity.
class CStepGrowthStrategy
{
public:
    // Implicit so that a vector can be given its step as a plain number.
    CStepGrowthStrategy(int step = 1) : m_step(step) {}

    int GetStep() const { return m_step; }

    // Candidate capacity for a request of `size` elements on an array of `capacity` elements.
    int ComputeCapacity(int size, int capacity) const
    {
        if (size > capacity)
        {
            const int64_t stepped = int64_t{capacity} + m_step;
            return size >= stepped ? size : static_cast<int>(std::min<int64_t>(stepped, INT_MAX));
        }
        return size < int64_t{capacity} - m_step ? size : capacity;
    }

private:
    int m_step;
};

} // namespace Orvik::Core
