#include "core/numbers/LookupTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Orvik::Core::TLinearInterpolator;

namespace
{

using CTable = Orvik::Core::TLookupTable<float, TLinearInterpolator<float, float>>;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float Line(float x)
{
    return 2.0f * x + 1.0f;
}
float Square(float x)
{
    return x * x;
}
float FromdB(float x)
{
    return powf(10.0f, x * 0.05f);
}
float One(float)
{
    return 1.0f;
}

struct Lookup
{
    float x;
    float expected;
};

void ExpectLookups(const CTable& table, std::initializer_list<Lookup> lookups)
{
    for (const Lookup& lookup : lookups)
    {
        EXPECT_EQ(table.GetValue(lookup.x), lookup.expected) << "at " << lookup.x;
    }
}

} // namespace

TEST(LookupTableTest, ClampsToTheRangeAndInterpolatesBetweenSamples)
{
    // Samples at 0, 1, 2, 3, 4; every value below is exact in single precision.
    const CTable line(5, &Line, 0.0f, 4.0f);
    EXPECT_EQ(line.GetCount(), 5);
    ExpectLookups(line, {{0.0f, 1.0f},
                         {2.0f, 5.0f},
                         {4.0f, 9.0f},
                         {0.5f, 2.0f},
                         {3.25f, 7.5f},
                         {-1.0f, 1.0f},
                         {5.0f, 9.0f},
                         {-kInfinity, 1.0f},
                         {kInfinity, 9.0f},
                         {kNaN, 1.0f}});

    // Between samples the table interpolates rather than calling the function.
    const CTable square(5, &Square, 0.0f, 4.0f);
    ExpectLookups(square, {{1.0f, 1.0f}, {1.5f, 2.5f}, {3.5f, 12.5f}, {4.0f, 16.0f}});
}

TEST(LookupTableTest, DecibelTableHoldsItsSamplesAndGuard)
{
    const CTable table(1024, &FromdB, -60.0f, 60.0f);
    EXPECT_EQ(table.GetCount(), 1024);
    const float* values = table.GetValues();
    EXPECT_EQ(values[0], FromdB(-60.0f));
    EXPECT_FLOAT_EQ(values[1023], FromdB(60.0f));
    EXPECT_EQ(values[1024], FromdB(60.0f));

    EXPECT_EQ(table.GetValue(-100.0f), values[0]);
    EXPECT_EQ(table.GetValue(100.0f), table.GetValue(60.0f));
    // The position of 60 comes out just below the last sample, so the answer falls short of f(60) by a hair.
    EXPECT_NEAR(table.GetValue(60.0f), FromdB(60.0f), 0.01f);
    EXPECT_FLOAT_EQ(table.GetValue(0.0f), 1.00002241f);
    EXPECT_FLOAT_EQ(table.GetValue(-6.0f), 0.501197398f);
    EXPECT_GT(table.GetValue(0.0f), values[511]);
    EXPECT_LT(table.GetValue(0.0f), values[512]);
}

TEST(LookupTableTest, DegenerateTablesAnswerTheirFirstValueEverywhere)
{
    struct Case
    {
        int count;
        CTable::Function function;
        float minimum, maximum;
        int expectedCount;
        float expected;
    };
    const Case cases[] = {
        {8, nullptr, -1.0f, 1.0f, 8, 0.0f}, // no function: zeros
        {4, &Line, 2.0f, 2.0f, 4, 5.0f},    // empty range
        {1, &Line, 2.0f, 6.0f, 1, 5.0f},    // a single sample, taken at the minimum
        {0, &Line, 2.0f, 6.0f, 1, 5.0f},    {-3, &Line, 2.0f, 6.0f, 1, 5.0f},
        {1, nullptr, 2.0f, 6.0f, 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        const CTable table(c.count, c.function, c.minimum, c.maximum);
        EXPECT_EQ(table.GetCount(), c.expectedCount) << "count " << c.count;
        for (float x :
             {c.minimum - 1.0f, c.minimum, c.maximum, (c.minimum + c.maximum) / 2, c.maximum + 1.0f, kNaN})
        {
            EXPECT_EQ(table.GetValue(x), c.expected) << "count " << c.count << " at " << x;
        }
    }
}

TEST(LookupTableTest, SetCountKeepsTheValuesAndRescales)
{
    CTable table(3, &Line, 0.0f, 4.0f); // samples at 0, 2, 4: 1, 5, 9
    table.SetCount(5);
    EXPECT_EQ(table.GetCount(), 5);
    float* values = table.GetValues();
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[2], 9.0f);
    for (int i = 0; i < 5; ++i)
    {
        values[i] = Line(static_cast<float>(i));
    }
    values[5] = values[4];
    ExpectLookups(table, {{1.0f, 3.0f}, {3.5f, 8.0f}, {4.0f, 9.0f}});

    table.SetCount(2); // samples at 0 and 4, the guard is the third value kept
    EXPECT_EQ(table.GetCount(), 2);
    ExpectLookups(table, {{0.0f, 1.0f}, {2.0f, 2.0f}, {4.0f, 3.0f}});

    table.SetCount(0);
    EXPECT_EQ(table.GetCount(), 1);
    ExpectLookups(table, {{-1.0f, 1.0f}, {4.0f, 1.0f}});
}

TEST(LookupTableTest, HugeTablesNeverReadPastTheGuard)
{
    // With 2^24 + 4 samples the step count 2^24 + 3 rounds up to a float of 2^24 + 4, so the position of the
    // maximum comes out one step past the last sample.
    const CTable table((1 << 24) + 4, &One, 0.0f, 1.0f);
    EXPECT_EQ(table.GetValue(1.0f), 1.0f);
    EXPECT_EQ(table.GetValue(2.0f), 1.0f);
}
