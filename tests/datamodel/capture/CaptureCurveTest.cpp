/*
 * Tests the function-valued capture objects and the constant adapter. CCaptureCurve and
 * CCaptureSurface store clones of the functions they are given, starting as identity and average.
 * Their const forms borrow a function and fall back to those defaults on null.
 * CConstantToCaptureParamAdapter presents a CConstant as a float capture param, and
 * CTrackedConstant counts its destructions to show which side owns it.
 */
#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureSurface.h"
#include "datamodel/capture/ConstantToCaptureParamAdapter.h"
#include "math/functions/BinaryFunction.h"
#include "math/functions/ConstantFunction.h"
#include "math/functions/Function.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;

// A constant that reports its destruction.
class CTrackedConstant : public Math::CConstant
{
public:
    CTrackedConstant(float value, int& destroyed) : Math::CConstant(value), m_destroyed(destroyed) {}
    ~CTrackedConstant() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

TEST(CaptureCurveTest, StartsAsTheIdentityAndKeepsClones)
{
    CCaptureCurve curve;
    EXPECT_EQ(curve.GetValue().Evaluate(0.3f), 0.3f);
    CEventCounter changed(curve.GetValueChangedEvent());
    Math::CConstantFunction constant(0.5f);
    curve.SetValue(constant);
    // Changing the original afterwards leaves the curve at 0.5, so the curve holds its own copy.
    constant.SetValue(0.9f);
    EXPECT_EQ(curve.GetValue().Evaluate(0.3f), 0.5f);
    curve.SetValue(curve.GetValue());
    EXPECT_EQ(curve.GetValue().Evaluate(0.3f), 0.5f);
    // Setting the curve's own function again still counts as a change.
    EXPECT_EQ(changed.Count(), 2);
}

TEST(CaptureCurveTest, GestureDoesNotNest)
{
    CCaptureCurve curve;
    CEventCounter begin(curve.GetBeginCaptureEvent());
    CEventCounter end(curve.GetEndCaptureEvent());
    // An end before any begin fires nothing, and so does the second begin.
    curve.EndCapture();
    curve.BeginCapture();
    curve.BeginCapture();
    curve.EndCapture();
    EXPECT_EQ(begin.Count(), 1);
    EXPECT_EQ(end.Count(), 1);
    EXPECT_FALSE(curve.IsCapturing());
}

TEST(CaptureCurveTest, ReadOnlyCurveHoldsABorrowedFunction)
{
    Math::CConstantFunction function(2.0f);
    {
        CConstCaptureCurve curve(&function, 0);
        // The const curve hands back the very object it was given, and destroying the curve leaves
        // that function usable.
        EXPECT_EQ(&curve.GetValue(), &function);
        curve.GetInfo().SetName("Shape");
        TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>& object = curve;
        EXPECT_STREQ(object.GetInfo().GetName(), "Shape");
    }
    EXPECT_EQ(function.Evaluate(0.0f), 2.0f);
    CConstCaptureCurve identity(nullptr, 0);
    // A null function falls back to identity: -4 maps to -4.
    EXPECT_EQ(identity.GetValue().Evaluate(-4.0f), -4.0f);
}

TEST(CaptureSurfaceTest, StartsAsTheAverageAndKeepsClones)
{
    CCaptureSurface surface;
    // The default is the average: (1 + 3) / 2 = 2.
    EXPECT_EQ(surface.GetValue().Evaluate(1.0f, 3.0f), 2.0f);
    CEventCounter changed(surface.GetValueChangedEvent());
    surface.SetValue(*Math::TBinaryFunction<&Math::FunctionsLibrary::Product>::GetInstance());
    surface.SetValue(surface.GetValue());
    EXPECT_EQ(surface.GetValue().Evaluate(2.0f, 3.0f), 6.0f);
    EXPECT_EQ(changed.Count(), 2);
    CEventCounter begin(surface.GetBeginCaptureEvent());
    surface.BeginCapture();
    surface.BeginCapture();
    surface.EndCapture();
    EXPECT_EQ(begin.Count(), 1);
    EXPECT_FALSE(surface.IsCapturing());
    CConstCaptureSurface fallback(nullptr, 0);
    // A null function falls back to the average: (4 + 0) / 2 = 2.
    EXPECT_EQ(fallback.GetValue().Evaluate(4.0f, 0.0f), 2.0f);
}

TEST(ConstantToCaptureParamAdapterTest, ReadsTheConstantAtEveryCall)
{
    int destroyed = 0;
    auto* constant = new CTrackedConstant(0.25f, destroyed);
    {
        CConstantToCaptureParamAdapter adapter(constant, 1);
        CEventCounter changed(adapter.GetValueChangedEvent());
        EXPECT_EQ(adapter.GetValue(), 0.25f);
        constant->SetValue(0.75f);
        // The adapter reads the constant on each call and fires no change event for it.
        EXPECT_EQ(adapter.GetValue(), 0.75f);
        EXPECT_EQ(changed.Count(), 0);
        EXPECT_FALSE(adapter.IsCapturing());
        EXPECT_EQ(adapter.GetInfo().GetType(), kParamTypeFloat);
    }
    // Flag 1 made the adapter delete the constant; flag 0 below leaves the borrowed one alone.
    EXPECT_EQ(destroyed, 1);

    CTrackedConstant borrowed(1.0f, destroyed);
    delete new CConstantToCaptureParamAdapter(&borrowed, 0);
    EXPECT_EQ(destroyed, 1);
    // A null constant reads as 0.
    EXPECT_EQ(CConstantToCaptureParamAdapter(nullptr, 0).GetValue(), 0.0f);
}

} // namespace
} // namespace Orvik::DataModel::Objects
