/*
 * Checks TParametrizedCaptureObject, which evaluates a formula whose named symbols are bound to
 * capture objects. The three aliases instantiate it for a constant, a function of t and a binary
 * function of x and y. Each test builds a formula, binds names with the Connect* calls and then
 * drives the bound objects. It observes the result through GetValue and through counters on the
 * object's events. The tests cover value propagation, merging of overlapping gestures, rebinding
 * and unknown names, and binding curves and surfaces as function symbols.
 */
#include "datamodel/formulaobjects/ParametrizedCaptureObject.h"

#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/capture/CaptureSurface.h"
#include "datamodel/capture/ConstantToCaptureParamAdapter.h"
#include "datamodel/wrappers/CaptureObjectWrapper.h"
#include "math/formula/BuildFormula.h"
#include "math/functions/ConstantFunction.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::DataModel::Objects
{
namespace
{

using CFormulaParam = TParametrizedCaptureObject<Math::IConstant, CConstantToCaptureParamAdapter,
                                                 TIConstCaptureObjectWrapper<float, IConstParamInfo>>;
using CFormulaCurve = TParametrizedCaptureObject<Math::IFunction, CConstCaptureCurve,
                                                 TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>;
using CFormulaSurface =
    TParametrizedCaptureObject<Math::IBinaryFunction, CConstCaptureSurface,
                               TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>>;

// Counts the notifications of one event.
class CCounter
{
public:
    // The listener is built from this object and Count, then registered. The destructor removes
    // it, so the event must outlive the counter.
    explicit CCounter(Core::IEventProvider* event) : m_event(event), m_listener(this, &CCounter::Count)
    {
        m_event->AddListener(&m_listener);
    }
    ~CCounter() { m_event->RemoveListener(&m_listener); }
    void Count() { ++count; }
    int count = 0;

private:
    Core::IEventProvider* m_event;
    Core::TCommand<CCounter> m_listener;
};

// Returns a heap parameter ranged -100..100 that the caller owns, wide enough that no test value
// is clamped.
CCaptureParam* MakeParam(float value)
{
    auto* param = new CCaptureParam();
    param->SetMin(-100.0f);
    param->SetMax(100.0f);
    param->SetValue(value);
    return param;
}

TEST(ParametrizedCaptureObjectTest, ParameterFormulaFollowsBothBoundParameters)
{
    std::unique_ptr<CCaptureParam> a(MakeParam(2.0f));
    std::unique_ptr<CCaptureParam> b(MakeParam(3.0f));
    // a*b with a = 2 and b = 3 gives 6, and after a becomes 5 it gives 15.
    CFormulaParam product(Math::BuildParametrizedConstantFormula("a*b"));
    CCounter changed(product.GetValueChangedEvent());
    product.ConnectParameter("a", a.get());
    product.ConnectParameter("b", b.get());
    EXPECT_FLOAT_EQ(product.GetValue(), 6.0f);
    // Binding the two names may itself notify, so the count is reset before the change under test.
    changed.count = 0;
    a->SetValue(5.0f);
    EXPECT_EQ(changed.count, 1);
    EXPECT_FLOAT_EQ(product.GetValue(), 15.0f);
}

TEST(ParametrizedCaptureObjectTest, OverlappingGesturesOfBoundObjectsAreOneGesture)
{
    std::unique_ptr<CCaptureParam> a(MakeParam(1.0f));
    std::unique_ptr<CCaptureParam> b(MakeParam(1.0f));
    CFormulaParam sum(Math::BuildParametrizedConstantFormula("a+b"));
    sum.ConnectParameter("a", a.get());
    sum.ConnectParameter("b", b.get());
    CCounter begins(sum.GetBeginCaptureEvent());
    CCounter ends(sum.GetEndCaptureEvent());
    // The two gestures overlap, so the formula object reports one begin. Its end comes only when
    // b, the last gesture still open, ends.
    a->BeginCapture();
    b->BeginCapture();
    EXPECT_FALSE(sum.IsCapturing()) << "gestures show only through the events";
    a->EndCapture();
    EXPECT_EQ(ends.count, 0);
    b->EndCapture();
    EXPECT_EQ(begins.count, 1);
    EXPECT_EQ(ends.count, 1);

    // A disconnect during a gesture sends no end, and the object hears nothing more.
    a->BeginCapture();
    sum.Disconnect();
    a->EndCapture();
    a->SetValue(50.0f);
    EXPECT_EQ(ends.count, 1);
    // After Disconnect the formula keeps the values it last read, 1 + 1 = 2, even though a is now
    // 50.
    EXPECT_FLOAT_EQ(sum.GetValue(), 2.0f) << "the last values stay";
    // An end whose begin was not counted is ignored.
    sum.ConnectParameter("a", a.get());
    a->EndCapture();
    a->BeginCapture();
    EXPECT_EQ(begins.count, 3);
}

TEST(ParametrizedCaptureObjectTest, RebindingANameReplacesTheOldObject)
{
    std::unique_ptr<CCaptureParam> first(MakeParam(1.0f));
    std::unique_ptr<CCaptureParam> second(MakeParam(7.0f));
    // p*2 with first = 1 gives 2. After rebinding to second = 7 it gives 14, with a single value
    // notification.
    CFormulaParam twice(Math::BuildParametrizedConstantFormula("p*2"));
    twice.ConnectParameter("p", first.get());
    CCounter changed(twice.GetValueChangedEvent());
    twice.ConnectParameter("p", second.get());
    EXPECT_EQ(changed.count, 1);
    EXPECT_FLOAT_EQ(twice.GetValue(), 14.0f);
    first->SetValue(3.0f);
    EXPECT_EQ(changed.count, 1) << "the old object is no longer followed";
    // A name the formula does not have changes nothing and notifies nothing.
    twice.ConnectParameter("q", first.get());
    EXPECT_EQ(changed.count, 1);
    second->SetValue(1.0f);
    // second = 1 through p*2 gives 2, so the failed "q" bind left p on second.
    EXPECT_FLOAT_EQ(twice.GetValue(), 2.0f);
}

TEST(ParametrizedCaptureObjectTest, CurvesAndSurfacesBindFunctionNames)
{
    CCaptureCurve shape;
    shape.SetValue(Math::CConstantFunction(0.5f));
    std::unique_ptr<CCaptureParam> gain(MakeParam(2.0f));
    // g*t + shape(t) with g = 2 and shape the constant 0.5 gives 2 * 1 + 0.5 = 2.5 at t = 1.
    // Replacing the shape with the constant 1 gives 3.
    CFormulaCurve curve(Math::BuildParametrizedFunctionFormula("g*t+shape(t)", "t"));
    curve.ConnectParameter("g", gain.get());
    curve.ConnectFunctionParameter("shape", &shape);
    EXPECT_FLOAT_EQ(curve.GetValue().Evaluate(1.0f), 2.5f);
    shape.SetValue(Math::CConstantFunction(1.0f));
    EXPECT_FLOAT_EQ(curve.GetValue().Evaluate(1.0f), 3.0f);

    CCaptureSurface plane;
    CFormulaSurface surface(Math::BuildParametrizedBinaryFunctionFormula("p(x,y)*2", "x", "y"));
    surface.ConnectBinaryFunctionParameter("p", &plane);
    // The plane's own evaluation is the reference, so the check does not depend on what a default
    // CCaptureSurface holds.
    EXPECT_FLOAT_EQ(surface.GetValue().Evaluate(0.2f, 0.4f), 2.0f * plane.GetValue().Evaluate(0.2f, 0.4f));
}

} // namespace
} // namespace Orvik::DataModel::Objects
