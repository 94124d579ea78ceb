/*
 * Checks CCaptureSurfaceValueParam, which evaluates a surface at the values of two parameters, x
 * and y. The fixture uses the plane z = x + 10y with a z description ranged 0..100 and a default
 * of 4, and sets x to 1 and y to 2. The tests cover value notifications from each of the three
 * inputs, and the default that a missing input gives. They also cover one parameter bound to both
 * positions, gestures of all inputs merging into one, and silence after disconnecting.
 */
#include "datamodel/evaluators/CaptureSurfaceValueParam.h"
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/capture/CaptureSurface.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/datamodel/support/EventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;
using Testing::CEventLog;
using Log = std::vector<std::string>;

// z = x + k y.
class CPlane : public Math::IBinaryFunction
{
public:
    explicit CPlane(float k) : m_k(k) {}
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    const char* GetClassId() const override { return "{plane}"; }
    float Evaluate(float x, float y) const override { return x + m_k * y; }
    IBinaryFunction* Clone() const override { return new CPlane(m_k); }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }

private:
    float m_k;
};

class CaptureSurfaceValueParamTest : public ::testing::Test
{
protected:
    CaptureSurfaceValueParamTest()
    {
        // At x = 1 and y = 2 the plane gives 1 + 10 * 2 = 21.
        surface.SetValue(CPlane(10.0f));
        surface.SetZInfo(CParamInfo(kParamTypeFloat, "height", "m", "", nullptr, 0.0f, 100.0f, 4.0f));
        for (CCaptureParam* p : {&x, &y})
            p->SetMax(10.0f);
        x.SetValue(1.0f);
        y.SetValue(2.0f);
    }

    CCaptureSurface surface;
    CCaptureParam x;
    CCaptureParam y;
};

TEST_F(CaptureSurfaceValueParamTest, ValueIsTheSurfaceAtXAndY)
{
    CCaptureSurfaceValueParam param(&surface, &x, &y);
    CEventCounter changed(param.GetValueChangedEvent());
    EXPECT_FLOAT_EQ(param.GetValue(), 21.0f);
    EXPECT_STREQ(param.GetInfo().GetName(), "height");

    // Each of the three input changes notifies once. Afterwards, x = 0, y = 3 and k = 1 give 0 + 1
    // * 3 = 3.
    y.SetValue(3.0f);
    x.SetValue(0.0f);
    surface.SetValue(CPlane(1.0f));
    EXPECT_EQ(changed.Count(), 3);
    EXPECT_FLOAT_EQ(param.GetValue(), 3.0f);
}

TEST_F(CaptureSurfaceValueParamTest, AMissingInputGivesTheDefault)
{
    CCaptureSurfaceValueParam param(&surface, &x, nullptr);
    // With y missing, the value is the z description's default of 4.
    EXPECT_FLOAT_EQ(param.GetValue(), 4.0f);
    param.ConnectY(&y);
    EXPECT_FLOAT_EQ(param.GetValue(), 21.0f);
    // Dropping the surface falls back to the default, yet the copied description keeps the name
    // "height".
    param.ConnectSurface(nullptr);
    EXPECT_FLOAT_EQ(param.GetValue(), 4.0f);
    EXPECT_STREQ(param.GetInfo().GetName(), "height");
}

TEST_F(CaptureSurfaceValueParamTest, OneParameterServingBothPositionsStaysHeardThroughEach)
{
    CCaptureSurfaceValueParam param(&surface, &x, &x);
    // With x in both positions, 1 + 10 * 1 = 11.
    EXPECT_FLOAT_EQ(param.GetValue(), 11.0f);
    // x now serves only as y and y as x. Changing x still notifies, giving 2 + 10 * 3 = 32.
    param.ConnectX(&y);
    CEventCounter changed(param.GetValueChangedEvent());
    x.SetValue(3.0f);
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_FLOAT_EQ(param.GetValue(), 32.0f);

    // x's gesture begins while it is the y input, and rebinding x as the x input in the middle of
    // that gesture must not open a second one. The log holds exactly one begin and one end.
    CEventLog log(param);
    x.BeginCapture();
    param.ConnectX(&x);
    x.EndCapture();
    EXPECT_EQ(log.Entries(), (Log{"begin", "end"}));
}

TEST_F(CaptureSurfaceValueParamTest, GesturesOfAllThreeInputsMakeOne)
{
    CCaptureSurfaceValueParam param(&surface, &x, &y);
    CEventLog log(param);
    surface.BeginCapture();
    x.BeginCapture();
    y.BeginCapture();
    // The surface ends first and y next, but the merged gesture stays open until x, the last input
    // still capturing, ends.
    surface.EndCapture();
    y.EndCapture();
    EXPECT_EQ(log.Entries(), Log{"begin"});
    x.EndCapture();
    EXPECT_EQ(log.Entries(), (Log{"begin", "end"}));

    // After Disconnect, neither value changes nor gestures of former inputs reach the log.
    param.Disconnect();
    log.Clear();
    x.BeginCapture();
    x.SetValue(5.0f);
    surface.SetValue(CPlane(2.0f));
    x.EndCapture();
    EXPECT_TRUE(log.Entries().empty());
}

} // namespace
} // namespace Orvik::DataModel::Objects
