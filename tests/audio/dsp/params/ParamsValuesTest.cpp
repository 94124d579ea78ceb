/*
 * Checks the parameter-value containers by their behaviour. CParamsValues is a float array that
 * checks its bounds, CConstParamsValuesMux shows two such lists one after the other, and
 * CParamsVariations holds a fixed number of value lists of one size ("orders"). The tests pin the
 * cases a caller relies on: indices out of range, zero counts, counts that do not match, and NaN.
 * The last test traces how order 0 and order 1 combine into a ramp across samples.
 */
#include "audio/dsp/params/ParamsValues.h"
#include "audio/dsp/params/ParamsVariations.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Orvik::Audio::DSP;

TEST(ParamsValues, ReadsOutsideGiveZeroAndWritesOutsideAreIgnored)
{
    const float initial[3] = {1.0f, 2.0f, 3.0f};
    CParamsValues values(3, initial);
    EXPECT_EQ(values.GetCount(), 3);
    EXPECT_EQ(values.GetValue(2), 3.0f);
    // Index 3 is one past the end and -1 is before the start; both read as 0 and do not fail.
    EXPECT_EQ(values.GetValue(3), 0.0f);
    EXPECT_EQ(values.GetValue(-1), 0.0f);
    // These two writes fall outside and leave every stored value as it was; only the write to
    // index 1 takes effect.
    values.SetValue(3, 7.0f);
    values.SetValue(-1, 7.0f);
    values.SetValue(1, 5.0f);
    EXPECT_EQ(values.GetValue(1), 5.0f);

    const CParamsValues zeros(2);
    EXPECT_EQ(zeros.GetValue(1), 0.0f);
    // A list with a count of zero still answers reads, giving 0 for any index.
    const CParamsValues none(0);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.GetValue(0), 0.0f);

    const CParamsValues copy(values);
    // Copying through the read-only interface gives the same count and values as the plain copy.
    const CParamsValues fromInterface(static_cast<const IConstParamsValues&>(values));
    EXPECT_EQ(copy.GetValue(1), 5.0f);
    EXPECT_EQ(fromInterface.GetCount(), 3);
    EXPECT_EQ(fromInterface.GetValue(2), 3.0f);
}

TEST(ParamsValues, EqualsNeedsTheSameNonZeroCountAndEqualValues)
{
    const float a[2] = {1.0f, 2.0f};
    const float b[2] = {1.0f, 2.5f};
    const float c[3] = {1.0f, 2.0f, 0.0f};
    const float nan[1] = {NAN};
    EXPECT_TRUE(CParamsValues(2, a).Equals(CParamsValues(2, a)));
    EXPECT_FALSE(CParamsValues(2, a).Equals(CParamsValues(2, b)));
    EXPECT_FALSE(CParamsValues(2, a).Equals(CParamsValues(3, c)));
    // Equals needs a non-zero count, so an empty list never matches, not even another empty one.
    EXPECT_FALSE(CParamsValues(0).Equals(CParamsValues(0)));
    // NaN never compares equal to itself, so a list holding NaN is unequal to a list with the same
    // contents.
    EXPECT_FALSE(CParamsValues(1, nan).Equals(CParamsValues(1, nan)));
}

TEST(ParamsValues, MakeIncrementDividesTheDifferenceByTheSampleCount)
{
    const float target[2] = {10.0f, 1.0f};
    const float previous[2] = {4.0f, 0.0f};
    CParamsValues increment(2, target);
    // Each value becomes (target - previous) / samples: (10 - 4) / 3 = 2 and (1 - 0) / 3. The
    // exact comparison against 1 * (1/3) fixes that rounding.
    increment.MakeIncrement(CParamsValues(2, previous), 3);
    EXPECT_EQ(increment.GetValue(0), 2.0f);
    EXPECT_EQ(increment.GetValue(1), 1.0f * (1.0f / 3.0f));

    CParamsValues none(2, target);
    // With zero samples every increment is set to 0 and nothing is divided by zero.
    none.MakeIncrement(CParamsValues(2, previous), 0);
    EXPECT_EQ(none.GetValue(0), 0.0f);
    EXPECT_EQ(none.GetValue(1), 0.0f);

    CParamsValues mismatched(2, target);
    // A previous list with another count leaves the values untouched, so 10 stays 10.
    mismatched.MakeIncrement(CParamsValues(3), 3);
    EXPECT_EQ(mismatched.GetValue(0), 10.0f);
}

TEST(ParamsValues, AssignNeedsEqualCounts)
{
    const float source[2] = {3.0f, 4.0f};
    CParamsValues values(2);
    // The counts differ (3 against 2), so this Assign is ignored; the next one copies 3 and 4.
    values.Assign(CParamsValues(3));
    values.Assign(CParamsValues(2, source));
    EXPECT_EQ(values.GetValue(1), 4.0f);
    // A source with one value is ignored too, so value 0 keeps the 3 copied above.
    values.Assign(CParamsValues(1));
    EXPECT_EQ(values.GetValue(0), 3.0f);
}

TEST(ParamsValuesMux, ShowsTheLeftValuesThenTheRightOnes)
{
    const float left[2] = {1.0f, 2.0f};
    const float right[3] = {3.0f, 4.0f, 5.0f};
    const CParamsValues l(2, left);
    const CParamsValues r(3, right);
    // Indices 0 and 1 read from l and 2 to 4 from r, so the count is 2 + 3 and index 3 is r's
    // second value, 4.
    CConstParamsValuesMux mux(&l, &r);
    EXPECT_EQ(mux.GetCount(), 5);
    EXPECT_EQ(mux.GetValue(1), 2.0f);
    EXPECT_EQ(mux.GetValue(3), 4.0f);

    // Swapping the sources reorders the view: r now fills indices 0 to 2, and index 3 is l's first
    // value, 1.
    mux.SetSources(&r, &l);
    EXPECT_EQ(mux.GetValue(3), 1.0f);
}

TEST(ParamsVariations, OrdersInForceAreLimitedByTheCapacity)
{
    // Capacity for 2 orders of 3 values each; the number of orders in force starts at the full
    // capacity.
    CParamsVariations variations(2, 3);
    EXPECT_EQ(variations.GetCapacity(), 2);
    EXPECT_EQ(variations.GetOrdersCount(), 2);
    // Counts above the capacity are cut to 2, and negative counts are raised to 0.
    variations.SetOrdersCount(5);
    EXPECT_EQ(variations.GetOrdersCount(), 2);
    variations.SetOrdersCount(1);
    EXPECT_EQ(variations.GetOrdersCount(), 1);
    variations.SetOrdersCount(-1);
    EXPECT_EQ(variations.GetOrdersCount(), 0);

    // With no capacity, GetOrder(0) still returns a list, an empty one.
    const CParamsVariations none(0, 3);
    EXPECT_EQ(none.GetCapacity(), 0);
    EXPECT_EQ(none.GetOrdersCount(), 0);
    EXPECT_EQ(none.GetOrder(0).GetCount(), 0);
}

TEST(ParamsVariations, SetOrderCopiesOnlyMatchingCounts)
{
    CParamsVariations variations(2, 2);
    const float values[2] = {0.5f, 1.5f};
    variations.SetOrder(1, CParamsValues(2, values));
    // A list of three values does not fit orders of two, so order 0 keeps its zeros and its count
    // of 2.
    variations.SetOrder(0, CParamsValues(3));
    // Index 2 is past the capacity of 2, so this call changes nothing.
    variations.SetOrder(2, CParamsValues(2, values));
    EXPECT_EQ(variations.GetOrder(1).GetValue(1), 1.5f);
    EXPECT_EQ(variations.GetOrder(0).GetValue(1), 0.0f);
    EXPECT_EQ(variations.GetOrder(0).GetCount(), 2);
}

TEST(ParamsVariations, IntegratingTwoOrdersRampsTheValues)
{
    // What a filter does with a block's variations: use order 0, then add order 1 after each sample.
    CParamsVariations variations(2, 1);
    const float start = 4.0f;
    const float increment = 2.0f;
    variations.SetOrder(0, CParamsValues(1, &start));
    variations.SetOrder(1, CParamsValues(1, &increment));

    // Trace: 4 is used, then 4 + 2 = 6, then 8; after the third sample the running value has moved
    // on to 10, where the next block would start.
    float value = variations.GetOrder(0).GetValue(0);
    float used[3];
    for (float& sample : used)
    {
        sample = value;
        value += variations.GetOrder(1).GetValue(0);
    }
    EXPECT_EQ(used[0], 4.0f);
    EXPECT_EQ(used[1], 6.0f);
    EXPECT_EQ(used[2], 8.0f);
    EXPECT_EQ(value, 10.0f);
}
