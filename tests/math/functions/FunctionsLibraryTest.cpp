/*
 * Checks the free functions of FunctionsLibrary value by value: unary and binary tables,
 * signed-zero and rounding details, the pairs of Norm curves, NaN behaviour of comparisons and
 * logic, and Normalize with Denormalize. All results are floats, and the logic and comparison
 * functions return 1 or 0. In the cases checked, a nonzero argument, NaN included, counts as true,
 * and negative zero counts as false. ExpectSameFloat lets one table hold finite, infinite and NaN
 * expectations.
 */
#include "math/functions/FunctionsLibrary.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Orvik::Math
{
namespace
{

namespace FL = FunctionsLibrary;

using Testing::inf;
// A quiet NaN shared by the tables as both input and expected result.
const float nan = std::numeric_limits<float>::quiet_NaN();

// Exact for infinities and NaN, within 4 ulps otherwise.
void ExpectSameFloat(float actual, float expected, const char* what)
{
    // NaN compares unequal to everything, itself included, so it is checked with isnan rather than
    // equality.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what << " gave " << actual;
    else if (std::isinf(expected))
        EXPECT_EQ(actual, expected) << what;
    else
        EXPECT_FLOAT_EQ(actual, expected) << what;
}

TEST(FunctionsLibraryTest, UnaryFunctionsGiveTheirValues)
{
    struct Case
    {
        const char* what;
        float (*function)(float);
        float x;
        float expected;
    };
    // Domain edges differ: SquareRoot(-4) gives 0, while Log(-1) and TodB(-1) give NaN and a zero
    // argument gives -inf. TodB(10) = 20 and TodB(0.5) = -6.0206 fit 20 * log10(x), and
    // FromdB(-20) = 0.1 inverts it. NormLog(0.5) = 0.5849625 equals log2(1.5), and NormExp(0.5) =
    // 0.4142135 equals 2^0.5 - 1.
    const Case cases[] = {
        {"Identity(-3.5)", FL::Identity, -3.5f, -3.5f},
        {"Negate(2)", FL::Negate, 2.0f, -2.0f},
        {"Not(0)", FL::Not, 0.0f, 1.0f},
        {"Not(-0)", FL::Not, -0.0f, 1.0f},
        {"Not(0.001)", FL::Not, 0.001f, 0.0f},
        {"Not(-5)", FL::Not, -5.0f, 0.0f},
        {"Not(NaN)", FL::Not, nan, 0.0f},
        {"Abs(-2.5)", FL::Abs, -2.5f, 2.5f},
        {"Square(-3)", FL::Square, -3.0f, 9.0f},
        {"SquareRoot(9)", FL::SquareRoot, 9.0f, 3.0f},
        {"SquareRoot(0)", FL::SquareRoot, 0.0f, 0.0f},
        {"SquareRoot(-4)", FL::SquareRoot, -4.0f, 0.0f},
        {"Exp(1)", FL::Exp, 1.0f, 2.7182817f},
        {"Log(e)", FL::Log, 2.7182817f, 1.0f},
        {"Log(0)", FL::Log, 0.0f, -inf},
        {"Log(-1)", FL::Log, -1.0f, nan},
        {"Floor(-1.5)", FL::Floor, -1.5f, -2.0f},
        {"Ceil(-1.5)", FL::Ceil, -1.5f, -1.0f},
        {"Sin(pi/2)", FL::Sin, 1.5707964f, 1.0f},
        {"Cos(0)", FL::Cos, 0.0f, 1.0f},
        {"Tan(pi/4)", FL::Tan, 0.78539819f, 1.0f},
        {"Sinh(1)", FL::Sinh, 1.0f, 1.1752012f},
        {"Cosh(1)", FL::Cosh, 1.0f, 1.5430806f},
        {"Tanh(1)", FL::Tanh, 1.0f, 0.76159416f},
        {"TodB(1)", FL::TodB, 1.0f, 0.0f},
        {"TodB(0.5)", FL::TodB, 0.5f, -6.0206f},
        {"TodB(10)", FL::TodB, 10.0f, 20.0f},
        {"TodB(0)", FL::TodB, 0.0f, -inf},
        {"TodB(-1)", FL::TodB, -1.0f, nan},
        {"FromdB(0)", FL::FromdB, 0.0f, 1.0f},
        {"FromdB(-20)", FL::FromdB, -20.0f, 0.1f},
        {"FromdB(20)", FL::FromdB, 20.0f, 10.0f},
        {"NormLog(0.5)", FL::NormLog, 0.5f, 0.5849625f},
        {"NormExp(0.5)", FL::NormExp, 0.5f, 0.4142135f},
        {"NormExp3(0.5)", FL::NormExp3, 0.5f, 0.030638584f},
        {"NormLog1(0.5)", FL::NormLog1, 0.5f, 0.7472217f},
        {"NormLog2(0.5)", FL::NormLog2, 0.5f, 0.8519443f},
        {"NormLog3(0.5)", FL::NormLog3, 0.5f, 0.8998157f},
        {"NormExp1(0.5)", FL::NormExp1, 0.5f, 0.2316625f},
        {"NormExp2(0.5)", FL::NormExp2, 0.5f, 0.090498756f},
    };
    for (const Case& c : cases)
        ExpectSameFloat(c.function(c.x), c.expected, c.what);
}

TEST(FunctionsLibraryTest, NegateFlipsTheSignOfZero)
{
    // Negate(0) is -0, which 0 - x would not give (0 - 0 is +0); Abs(-0) is +0.
    EXPECT_TRUE(std::signbit(FL::Negate(0.0f)));
    EXPECT_FALSE(std::signbit(FL::Abs(-0.0f)));
}

TEST(FunctionsLibraryTest, RoundTakesHalvesAwayFromZero)
{
    struct Case
    {
        float x;
        float expected;
    };
    // Halves go away from zero, and results that round to zero are +0, even for inputs like -0.3
    // and -0.49999997.
    const Case cases[] = {
        {0.5f, 1.0f},
        {-0.5f, -1.0f},
        {1.49f, 1.0f},
        {2.5f, 3.0f},
        {-2.5f, -3.0f},
        {0.0f, 0.0f},
        {-0.3f, 0.0f},
        {-1.5f, -2.0f},
        {7.0f, 7.0f},
        // Adding 0.5 in single precision would round this up to 1.
        {0.49999997f, 0.0f},
        {-0.49999997f, 0.0f},
        // Beyond the range of a 32-bit integer the value is already integral.
        {3.0e9f, 3.0e9f},
        {-3.0e9f, -3.0e9f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FL::Round(c.x), c.expected) << c.x;
        // EXPECT_EQ treats -0 and +0 as equal, so the sign of zero is checked separately.
        EXPECT_EQ(std::signbit(FL::Round(c.x)), std::signbit(c.expected)) << c.x;
    }
    EXPECT_TRUE(std::isnan(FL::Round(nan)));
}

TEST(FunctionsLibraryTest, NormCurvesFixTheEndsAndInvertEachOther)
{
    struct Pair
    {
        float (*log)(float);
        float (*exp)(float);
    };
    // Each Norm log curve is paired with the exp curve that undoes it.
    const Pair pairs[] = {
        {FL::NormLog, FL::NormExp},
        {FL::NormLog1, FL::NormExp1},
        {FL::NormLog2, FL::NormExp2},
        {FL::NormLog3, FL::NormExp3},
    };
    for (const Pair& p : pairs)
    {
        // Both ends are fixed: 0 maps to exactly 0, and 1 maps to 1 within float tolerance.
        EXPECT_EQ(p.log(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(p.log(1.0f), 1.0f);
        EXPECT_EQ(p.exp(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(p.exp(1.0f), 1.0f);
        // Composing exp after log returns the input within 1e-5 at interior points.
        for (float x : {0.1f, 0.25f, 0.5f, 0.9f})
            EXPECT_NEAR(p.exp(p.log(x)), x, 1e-5f) << x;
    }
}

TEST(FunctionsLibraryTest, BinaryFunctionsGiveTheirValues)
{
    struct Case
    {
        const char* what;
        float (*function)(float, float);
        float x;
        float y;
        float expected;
    };
    // Module(3, 4) = 5 is the hypotenuse, and Module(3e30, 4e30) is inf because 3e30 squared is
    // 9e60, above the largest float (about 3.4e38). Distance is |x - y| in either order. Division
    // by zero follows IEEE: 1/0 = inf, -1/0 = -inf, 0/0 = NaN. Equality treats +0 and -0 as equal.
    const Case cases[] = {
        {"Average(1, 2)", FL::Average, 1.0f, 2.0f, 1.5f},
        {"Sum(1, 2)", FL::Sum, 1.0f, 2.0f, 3.0f},
        {"Difference(1, 2)", FL::Difference, 1.0f, 2.0f, -1.0f},
        {"Product(3, -2)", FL::Product, 3.0f, -2.0f, -6.0f},
        {"Division(1, 4)", FL::Division, 1.0f, 4.0f, 0.25f},
        {"Division(1, 0)", FL::Division, 1.0f, 0.0f, inf},
        {"Division(-1, 0)", FL::Division, -1.0f, 0.0f, -inf},
        {"Division(0, 0)", FL::Division, 0.0f, 0.0f, nan},
        {"Distance(3, 5)", FL::Distance, 3.0f, 5.0f, 2.0f},
        {"Distance(5, 3)", FL::Distance, 5.0f, 3.0f, 2.0f},
        {"Module(3, 4)", FL::Module, 3.0f, 4.0f, 5.0f},
        {"Module(3e30, 4e30)", FL::Module, 3.0e30f, 4.0e30f, inf},
        {"Power(2, 10)", FL::Power, 2.0f, 10.0f, 1024.0f},
        {"Power(4, 0.5)", FL::Power, 4.0f, 0.5f, 2.0f},
        {"Min(2, 1)", FL::Min, 2.0f, 1.0f, 1.0f},
        {"Min(1, 3)", FL::Min, 1.0f, 3.0f, 1.0f},
        {"Max(1, 2)", FL::Max, 1.0f, 2.0f, 2.0f},
        {"Max(3, 1)", FL::Max, 3.0f, 1.0f, 3.0f},
        {"Equality(1, 1)", FL::Equality, 1.0f, 1.0f, 1.0f},
        {"Equality(1, 2)", FL::Equality, 1.0f, 2.0f, 0.0f},
        {"Equality(+0, -0)", FL::Equality, 0.0f, -0.0f, 1.0f},
        {"NotEqual(1, 2)", FL::NotEqual, 1.0f, 2.0f, 1.0f},
        {"NotEqual(2, 2)", FL::NotEqual, 2.0f, 2.0f, 0.0f},
        {"LowerThan(2, 2)", FL::LowerThan, 2.0f, 2.0f, 0.0f},
        {"LowerThan(1, 2)", FL::LowerThan, 1.0f, 2.0f, 1.0f},
        {"LowerThanEqual(2, 2)", FL::LowerThanEqual, 2.0f, 2.0f, 1.0f},
        {"LowerThanEqual(3, 2)", FL::LowerThanEqual, 3.0f, 2.0f, 0.0f},
        {"GreaterThan(2, 2)", FL::GreaterThan, 2.0f, 2.0f, 0.0f},
        {"GreaterThan(3, 2)", FL::GreaterThan, 3.0f, 2.0f, 1.0f},
        {"GreaterThanEqual(2, 2)", FL::GreaterThanEqual, 2.0f, 2.0f, 1.0f},
        {"GreaterThanEqual(1, 2)", FL::GreaterThanEqual, 1.0f, 2.0f, 0.0f},
        {"And(2, -1)", FL::And, 2.0f, -1.0f, 1.0f},
        {"And(-1, 0.5)", FL::And, -1.0f, 0.5f, 1.0f},
        {"And(0, 7)", FL::And, 0.0f, 7.0f, 0.0f},
        {"And(0, 5)", FL::And, 0.0f, 5.0f, 0.0f},
        {"Or(0, 0)", FL::Or, 0.0f, 0.0f, 0.0f},
        {"Or(0, -3)", FL::Or, 0.0f, -3.0f, 1.0f},
        {"X(7, 9)", FL::X, 7.0f, 9.0f, 7.0f},
        {"Y(7, 9)", FL::Y, 7.0f, 9.0f, 9.0f},
    };
    for (const Case& c : cases)
        ExpectSameFloat(c.function(c.x, c.y), c.expected, c.what);
}

TEST(FunctionsLibraryTest, MinAndMaxOfEqualArgumentsGiveTheFirst)
{
    // When the arguments compare equal the first one is returned, which shows only through signed
    // zeros: Max(0, -0) is +0, but Max(-0, 0) is -0.
    EXPECT_EQ(FL::Min(3.0f, 3.0f), 3.0f);
    EXPECT_EQ(FL::Max(3.0f, 3.0f), 3.0f);
    EXPECT_FALSE(std::signbit(FL::Max(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(FL::Min(0.0f, -0.0f)));
    EXPECT_TRUE(std::signbit(FL::Max(-0.0f, 0.0f)));
    EXPECT_TRUE(std::signbit(FL::Min(-0.0f, 0.0f)));
}

TEST(FunctionsLibraryTest, ComparisonsWithNaNFollowIeee)
{
    struct Case
    {
        const char* what;
        float (*function)(float, float);
        float expected;
    };
    // Every comparison with NaN gives 0 except NotEqual, which gives 1; And and Or give 1 because
    // NaN is nonzero. Both argument orders are checked.
    const Case cases[] = {
        {"Equality", FL::Equality, 0.0f},
        {"NotEqual", FL::NotEqual, 1.0f},
        {"LowerThan", FL::LowerThan, 0.0f},
        {"LowerThanEqual", FL::LowerThanEqual, 0.0f},
        {"GreaterThan", FL::GreaterThan, 0.0f},
        {"GreaterThanEqual", FL::GreaterThanEqual, 0.0f},
        {"And", FL::And, 1.0f},
        {"Or", FL::Or, 1.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.function(nan, 1.0f), c.expected) << c.what << "(NaN, 1)";
        EXPECT_EQ(c.function(1.0f, nan), c.expected) << c.what << "(1, NaN)";
    }
}

TEST(FunctionsLibraryTest, NormalizeAndDenormalize)
{
    // With equal bounds 3 and 3, Normalize(5) gives 2, a finite value.
    EXPECT_EQ(FL::Normalize(5.0f, 3.0f, 3.0f), 2.0f);
    // The other cases fit (x - min) / (max - min): (-5 - -10) / 20 = 0.25, and Denormalize maps
    // 0.25 back to -10 + 0.25 * 20 = -5.
    EXPECT_EQ(FL::Normalize(5.0f, 0.0f, 10.0f), 0.5f);
    EXPECT_EQ(FL::Normalize(-5.0f, -10.0f, 10.0f), 0.25f);
    EXPECT_EQ(FL::Denormalize(0.5f, 0.0f, 10.0f), 5.0f);
    EXPECT_EQ(FL::Denormalize(0.25f, -10.0f, 10.0f), -5.0f);
    // Normalizing 7 over 2 to 12 and denormalizing back returns exactly 7.
    EXPECT_EQ(FL::Denormalize(FL::Normalize(7.0f, 2.0f, 12.0f), 2.0f, 12.0f), 7.0f);
}

} // namespace
} // namespace Orvik::Math
