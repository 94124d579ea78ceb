/*
 * Checks the value-curve table. For each curve index, GetValueCurveFunctions returns a direct and
 * inverse function pair, and indexes outside the table give identity for both. Two name tables
 * list stored and display names in curve order. Pointer comparison against GetInstance shows the
 * pairs are the shared instances.
 */
#include "datamodel/links/ValueCurve.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Orvik::DataModel::Objects
{
namespace
{

namespace FL = Math::FunctionsLibrary;
using Math::IFunction;
using Math::TFunction;

TEST(ValueCurveTest, EachCurveGivesItsSharedFunctionPair)
{
    struct Case
    {
        int curve;
        const IFunction* direct;
        const IFunction* inverse;
    };
    const IFunction* identity = TFunction<&FL::Identity>::GetInstance();
    // Curves 0 to 12 run from NormLog3 through identity at 6 to NormExp3, with 3 and 9 also
    // identity. 13, -1 and 1000 lie outside the table and get identity.
    const Case cases[] = {
        {0, TFunction<&FL::NormLog3>::GetInstance(), TFunction<&FL::NormExp3>::GetInstance()},
        {1, TFunction<&FL::NormLog2>::GetInstance(), TFunction<&FL::NormExp2>::GetInstance()},
        {2, TFunction<&FL::NormLog1>::GetInstance(), TFunction<&FL::NormExp1>::GetInstance()},
        {3, identity, identity},
        {4, TFunction<&FL::SquareRoot>::GetInstance(), TFunction<&FL::Square>::GetInstance()},
        {5, TFunction<&FL::NormLog>::GetInstance(), TFunction<&FL::NormExp>::GetInstance()},
        {6, identity, identity},
        {7, TFunction<&FL::NormExp>::GetInstance(), TFunction<&FL::NormLog>::GetInstance()},
        {8, TFunction<&FL::Square>::GetInstance(), TFunction<&FL::SquareRoot>::GetInstance()},
        {9, identity, identity},
        {10, TFunction<&FL::NormExp1>::GetInstance(), TFunction<&FL::NormLog1>::GetInstance()},
        {11, TFunction<&FL::NormExp2>::GetInstance(), TFunction<&FL::NormLog2>::GetInstance()},
        {12, TFunction<&FL::NormExp3>::GetInstance(), TFunction<&FL::NormLog3>::GetInstance()},
        {13, identity, identity},
        {-1, identity, identity},
        {1000, identity, identity},
    };
    for (const Case& c : cases)
    {
        // Starting from null means a call that assigned nothing would fail the comparisons.
        const IFunction* direct = nullptr;
        const IFunction* inverse = nullptr;
        GetValueCurveFunctions(static_cast<EParamValueCurve>(c.curve), direct, inverse);
        EXPECT_EQ(direct, c.direct) << "curve " << c.curve;
        EXPECT_EQ(inverse, c.inverse) << "curve " << c.curve;
    }
}

// Every curve maps 0..1 onto 0..1, its inverse undoes it, and its mirror swaps the pair.
TEST(ValueCurveTest, CurvesRunBothWaysWithinTheUnitRange)
{
    for (int curve = 0; curve < kValueCurveCount; ++curve)
    {
        const IFunction* direct = nullptr;
        const IFunction* inverse = nullptr;
        GetValueCurveFunctions(static_cast<EParamValueCurve>(curve), direct, inverse);
        const IFunction* mirrorDirect = nullptr;
        const IFunction* mirrorInverse = nullptr;
        // 12 - curve is the mirror. Curve 2 pairs NormLog1 with NormExp1, and its mirror 10 pairs
        // NormExp1 with NormLog1, so direct and inverse swap.
        GetValueCurveFunctions(static_cast<EParamValueCurve>(12 - curve), mirrorDirect, mirrorInverse);
        EXPECT_EQ(direct, mirrorInverse) << "curve " << curve;
        EXPECT_EQ(inverse, mirrorDirect) << "curve " << curve;

        EXPECT_NEAR(direct->Evaluate(0.0f), 0.0f, 1e-6f) << "curve " << curve;
        EXPECT_NEAR(direct->Evaluate(1.0f), 1.0f, 1e-5f) << "curve " << curve;
        // Steps of 0.125 are exact in float, so x reaches exactly 1.0 and the loop samples nine
        // points.
        for (float x = 0.0f; x <= 1.0f; x += 0.125f)
        {
            const float y = direct->Evaluate(x);
            EXPECT_GE(y, -1e-6f) << "curve " << curve << " at " << x;
            EXPECT_LE(y, 1.0f + 1e-5f) << "curve " << curve << " at " << x;
            EXPECT_NEAR(inverse->Evaluate(y), x, 1e-4f) << "curve " << curve << " at " << x;
        }
    }
}

TEST(ValueCurveTest, NameTablesFollowTheCurveOrder)
{
    EXPECT_STREQ(g_valueCurveStoredNames[kValueCurveLog3], "Log3");
    EXPECT_STREQ(g_valueCurveStoredNames[kValueCurveSquareRoot], "Square Root");
    EXPECT_STREQ(g_valueCurveStoredNames[kValueCurveLinear], "Linear");
    EXPECT_STREQ(g_valueCurveStoredNames[kValueCurveExp3], "Exp3");
    // The stored-name table ends with a null entry at kValueCurveCount.
    EXPECT_EQ(g_valueCurveStoredNames[kValueCurveCount], nullptr);
    // Display names are indexed by plain number. 0 and 12 are the extremes and 6 is the linear
    // middle, matching the mirror order above.
    EXPECT_STREQ(g_valueCurveDisplayNames[0], "Fast 5");
    EXPECT_STREQ(g_valueCurveDisplayNames[5], "Fast");
    EXPECT_STREQ(g_valueCurveDisplayNames[6], "Linear");
    EXPECT_STREQ(g_valueCurveDisplayNames[7], "Slow");
    EXPECT_STREQ(g_valueCurveDisplayNames[12], "Slow 5");
}

} // namespace
} // namespace Orvik::DataModel::Objects
