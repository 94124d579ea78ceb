/*
 * Tests a view that joins two source vectors of curves end to end. Indexes below the left count
 * map to the left source, and the rest map to the right source shifted by that count, returning
 * the sources' own objects. The mux reads its sources on every call, so their changes show at
 * once, and SetSources swaps them.
 */
#include "math/vectors/ConstFunctionValuesMux.h"
#include "math/functions/ConstantFunction.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvik::Math
{
namespace
{

// A source vector of constant curves whose values name their position.
class CCurves : public Containers::TIConstValueVector<const IFunction&>
{
public:
    // Item i is the constant first + i.
    CCurves(int count, float first)
    {
        for (int i = 0; i < count; ++i)
            m_curves.emplace_back(first + static_cast<float>(i));
    }
    int GetCount() const override { return static_cast<int>(m_curves.size()); }
    const IFunction& GetValue(int index) const override { return m_curves[index]; }

    std::vector<CConstantFunction> m_curves;
};

TEST(ConstFunctionValuesMuxTest, RightItemsFollowTheLeftOnes)
{
    const CCurves left(2, 10.0f);
    const CCurves right(3, 20.0f);
    const CConstFunctionValuesMux mux(&left, &right);
    EXPECT_EQ(mux.GetCount(), 5);
    EXPECT_EQ(&mux.GetValue(1), &left.GetValue(1));
    EXPECT_EQ(&mux.GetValue(2), &right.GetValue(0));
    // Index 4 is right item 4 - 2 = 2, which is the constant 22.
    EXPECT_EQ(mux.GetValue(4).Evaluate(0.0f), 22.0f);
}

TEST(ConstFunctionValuesMuxTest, FollowsTheSourcesAtOnce)
{
    CCurves left(2, 10.0f);
    const CCurves right(3, 20.0f);
    CConstFunctionValuesMux mux(&left, &right);
    left.m_curves.emplace_back(12.0f);
    EXPECT_EQ(mux.GetCount(), 6);
    // Left now has three items, so index 3 is right item 0.
    EXPECT_EQ(mux.GetValue(3).Evaluate(0.0f), 20.0f);

    const CCurves empty(0, 0.0f);
    const CCurves other(1, 30.0f);
    // With an empty left source, index 0 goes to the right source's first item.
    mux.SetSources(&empty, &other);
    EXPECT_EQ(mux.GetCount(), 1);
    EXPECT_EQ(&mux.GetValue(0), &other.GetValue(0));
}

} // namespace
} // namespace Orvik::Math
