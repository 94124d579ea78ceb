/*
 * Checks CCaptureCurveValueParam, a parameter whose value is a curve evaluated at the value of a
 * position parameter. The fixture gives the curve the line y = 2x and a y-axis description ranged
 * -2..2, and puts the position at 0.25 within 0..1. Each test builds the evaluator over these two
 * inputs and then changes them. The tests cover how the value and the copied description follow
 * both inputs, what comes back when an input is absent, how the inputs' gestures merge into one,
 * and that disconnecting or destroying the evaluator stops all listening.
 */
#include "datamodel/evaluators/CaptureCurveValueParam.h"
#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureParam.h"
#include "tests/datamodel/support/CountingEventProvider.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/datamodel/support/EventLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;
using Testing::CEventLog;
using Log = std::vector<std::string>;

// y = a x + b.
class CLine : public Math::IFunction
{
public:
    CLine(float a, float b) : m_a(a), m_b(b) {}
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    const char* GetClassId() const override { return "{line}"; }
    float Evaluate(float x) const override { return m_a * x + m_b; }
    IFunction* Clone() const override { return new CLine(m_a, m_b); }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }

private:
    float m_a;
    float m_b;
};

class CaptureCurveValueParamTest : public ::testing::Test
{
protected:
    CaptureCurveValueParamTest()
    {
        // With y = 2x and the position at 0.25, the evaluator's starting value is 0.5.
        curve.SetValue(CLine(2.0f, 0.0f));
        // The final 0.125 is the value the missing-input test expects back when no position is
        // connected.
        curve.SetYInfo(CParamInfo(kParamTypeFloat, "gain", "dB", "", nullptr, -2.0f, 2.0f, 0.125f));
        position.SetMax(1.0f);
        position.SetValue(0.25f);
    }

    CCaptureCurve curve;
    CCaptureParam position;
};

TEST_F(CaptureCurveValueParamTest, ValueIsTheCurveAtThePositionAndFollowsBothInputs)
{
    CCaptureCurveValueParam param(&curve, &position);
    CEventCounter changed(param.GetValueChangedEvent());
    EXPECT_FLOAT_EQ(param.GetValue(), 0.5f);

    // Moving the position to 0.5 gives 2 * 0.5 = 1 and one value notification.
    position.SetValue(0.5f);
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_FLOAT_EQ(param.GetValue(), 1.0f);

    // The line -x + 3 at position 0.5 gives 2.5; a curve change is also one notification.
    curve.SetValue(CLine(-1.0f, 3.0f));
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_FLOAT_EQ(param.GetValue(), 2.5f);
}

TEST_F(CaptureCurveValueParamTest, DescriptionIsACopyOfTheCurvesYAxisKeptUpToDate)
{
    CCaptureCurveValueParam param(&curve, &position);
    EXPECT_STREQ(param.GetInfo().GetName(), "gain");
    EXPECT_FLOAT_EQ(param.GetInfo().GetMax(), 2.0f);
    // The evaluator holds its own copy of the description rather than a reference to the curve's.
    EXPECT_NE(&param.GetInfo(), &curve.GetYInfo());

    CEventCounter infoChanged(param.GetInfo().GetChangedEvent());
    curve.SetYInfo(CParamInfo(kParamTypeFloat, "level", "", "", nullptr, 0.0f, 9.0f, 1.0f));
    EXPECT_STREQ(param.GetInfo().GetName(), "level");
    EXPECT_FLOAT_EQ(param.GetInfo().GetMax(), 9.0f);
    // Only a lower bound is checked, because the copy may notify more than once while it takes
    // over a whole description.
    EXPECT_GE(infoChanged.Count(), 1);
}

TEST_F(CaptureCurveValueParamTest, ReplacingTheCurveNotifiesNothingButTheNextReadUsesIt)
{
    CCaptureCurve other;
    other.SetValue(CLine(0.0f, 7.0f));
    other.SetYInfo(CParamInfo(kParamTypeFloat, "other"));
    CCaptureCurveValueParam param(&curve, &position);
    CEventCounter changed(param.GetValueChangedEvent());
    CEventCounter infoChanged(param.GetInfo().GetChangedEvent());

    // The value jumps from 0.5 to 7 here, yet only the description event fires. Listeners that
    // cache the value must therefore also watch the info event or re-read the value.
    param.ConnectCurve(&other);
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_EQ(infoChanged.Count(), 1);
    EXPECT_FLOAT_EQ(param.GetValue(), 7.0f);
    EXPECT_STREQ(param.GetInfo().GetName(), "other");

    // The former curve is no longer heard.
    curve.SetValue(CLine(1.0f, 1.0f));
    curve.SetYInfo(CParamInfo(kParamTypeFloat, "former"));
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_STREQ(param.GetInfo().GetName(), "other");
}

TEST_F(CaptureCurveValueParamTest, MissingInputsGiveTheDescriptionsDefault)
{
    // A default-constructed evaluator has no inputs: it reads 0 and is not inside a gesture.
    CCaptureCurveValueParam fresh;
    EXPECT_FLOAT_EQ(fresh.GetValue(), 0.0f);
    EXPECT_FALSE(fresh.IsCapturing());

    // The curve's description is copied, so a missing position yields its 0.125 instead of a curve
    // value.
    CCaptureCurveValueParam withoutPosition(&curve, nullptr);
    EXPECT_FLOAT_EQ(withoutPosition.GetValue(), 0.125f);

    // Without a curve there is no description to copy, and the value is 0.
    CCaptureCurveValueParam withoutCurve(nullptr, &position);
    EXPECT_FLOAT_EQ(withoutCurve.GetValue(), 0.0f);
}

TEST_F(CaptureCurveValueParamTest, GestureLastsFromTheFirstInputGestureToTheLast)
{
    CCaptureCurveValueParam param(&curve, &position);
    CEventLog log(param);

    // The first input to begin makes the evaluator capture. The curve's begin adds no second
    // "begin", and only the last input's end produces "end".
    position.BeginCapture();
    EXPECT_TRUE(param.IsCapturing());
    curve.BeginCapture();
    EXPECT_EQ(log.Entries(), Log{"begin"});
    position.EndCapture();
    EXPECT_EQ(log.Entries(), Log{"begin"});
    EXPECT_TRUE(param.IsCapturing());
    curve.EndCapture();
    EXPECT_EQ(log.Entries(), (Log{"begin", "end"}));
    EXPECT_FALSE(param.IsCapturing());
}

TEST_F(CaptureCurveValueParamTest, DisconnectedInputsAreNoLongerHeard)
{
    auto param = std::make_unique<CCaptureCurveValueParam>(&curve, &position);
    CEventLog log(*param);
    // After disconnecting, the value falls back to the kept description's default of 0.125, and
    // the copied name "gain" stays.
    param->Disconnect();
    EXPECT_FLOAT_EQ(param->GetValue(), 0.125f);
    EXPECT_STREQ(param->GetInfo().GetName(), "gain");

    position.BeginCapture();
    position.SetValue(0.75f);
    curve.SetValue(CLine(1.0f, 0.0f));
    curve.SetYInfo(CParamInfo(kParamTypeFloat, "changed"));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_STREQ(param->GetInfo().GetName(), "gain");
    // Closes the position gesture begun above, so later steps start outside a gesture.
    position.EndCapture();

    // Destruction detaches as well.
    param->ConnectCurve(&curve);
    param->ConnectPosition(&position);
}

TEST(CaptureCurveValueParamDestructionTest, DestructionDetachesFromTheInputs)
{
    // TCountedEvents wraps each input so the test can read how many listeners remain attached.
    Testing::TCountedEvents<CCaptureCurve> curve;
    Testing::TCountedEvents<CCaptureParam> position;
    position.SetMax(1.0f);
    {
        CCaptureCurveValueParam param(&curve, &position);
        // Construction must attach to both inputs; the exact count is left open.
        EXPECT_GT(curve.ListenerCount(), 0);
        EXPECT_GT(position.ListenerCount(), 0);
    }
    EXPECT_EQ(curve.ListenerCount(), 0);
    EXPECT_EQ(position.ListenerCount(), 0);
    // Nothing of the parameter runs any more (a sanitizer build sees any stale listener).
    position.BeginCapture();
    position.SetValue(0.5f);
    curve.SetValue(CLine(1.0f, 0.0f));
    curve.SetYInfo(CParamInfo(kParamTypeFloat, "after"));
    curve.BeginCapture();
}

} // namespace
} // namespace Orvik::DataModel::Objects
