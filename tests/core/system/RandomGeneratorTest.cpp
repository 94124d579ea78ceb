/*
 * Checks CRandomGenerator::GetFloat: every draw lands in [minimum, maximum], each draw is the next
 * std::rand value scaled into the range, and a range of zero width gives back its bound.
 */
#include "core/system/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>

using Orvik::System::CRandomGenerator;

TEST(RandomGeneratorTest, FloatsStayInTheirRange)
{
    struct Case
    {
        float minimum;
        float maximum;
    };
    // The ranges cover positive, symmetric, wide and wholly negative spans.
    const Case cases[] = {{0.0f, 1.0f}, {-5.0f, 5.0f}, {20.0f, 20000.0f}, {-1.0f, -0.5f}};
    CRandomGenerator generator;
    for (const Case& c : cases)
    {
        for (int i = 0; i < 10000; ++i)
        {
            const float value = generator.GetFloat(c.minimum, c.maximum);
            ASSERT_GE(value, c.minimum);
            ASSERT_LE(value, c.maximum);
        }
    }
}

TEST(RandomGeneratorTest, FloatIsTheNextDrawScaledIntoTheRange)
{
    CRandomGenerator generator;
    std::srand(1234);
    const int first = std::rand();
    const int second = std::rand();

    // Reseeding replays the same two draws, so GetFloat must take std::rand values in call order:
    // minimum plus the draw times the width over the constant, with width 1 and then 8.
    std::srand(1234);
    EXPECT_EQ(generator.GetFloat(0.0f, 1.0f), static_cast<float>(first) * (1.0f / 2147483648.0f));
    EXPECT_EQ(generator.GetFloat(-2.0f, 6.0f), -2.0f + static_cast<float>(second) * (8.0f / 2147483648.0f));
}

TEST(RandomGeneratorTest, EmptyRangeGivesItsBound)
{
    CRandomGenerator generator;
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ(generator.GetFloat(3.5f, 3.5f), 3.5f);
    }
}
