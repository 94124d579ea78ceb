/*
 * Tests the recorder that turns a curve sampled over time into a surface over time, the curve's x
 * and the curve's y. The fixture builds a spectrum curve with frequency and gain axes and a fake
 * timer. Step moves the recorder's clock forward and ticks the timer, and each tick records a copy
 * of the curve. The tests cover the initial axes and refresh period, recording and pausing,
 * changes of duration and source curve, a serialization round trip through the object factory, and
 * removal of the timer on destruction.
 */
#include "datamodel/recorders/CaptureSurfaceFromCurveOverTime.h"
#include "core/runtime/ObjectsFactory.h"
#include "datamodel/capture/CaptureCurve.h"
#include "math/functions/ConstantFunction.h"
#include "serialization/memory/MemDataObject.h"
#include "tests/core/timers/TimerTestSupport.h"
#include "tests/datamodel/recorders/RecorderTestSupport.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::DataModel::Objects
{
namespace
{

using Orvik::Testing::CFakeTimerProvider;
using Testing::CEventCounter;
using Testing::StoredInt;
using CSurfaceRecorder = Testing::TClockedRecorder<CCaptureSurfaceFromCurveOverTime>;

class CaptureSurfaceFromCurveOverTimeTest : public ::testing::Test
{
protected:
    CaptureSurfaceFromCurveOverTimeTest()
    {
        // These ranges and defaults become the surface's y and z axes; the gain default of -6 is
        // what the surface returns before any copy is recorded.
        spectrum.SetXInfo(
            CParamInfo(kParamTypeFloat, "frequency", "Hz", "", nullptr, 20.0f, 20000.0f, 1000.0f));
        spectrum.SetYInfo(CParamInfo(kParamTypeFloat, "gain", "dB", "", nullptr, -60.0f, 0.0f, -6.0f));
        spectrum.SetValue(Math::CConstantFunction(-12.0f));
    }

    // The clock moves before the tick, so each recorded copy gets a new time; the default of 100
    // ms equals the recorder's refresh time.
    void Step(CSurfaceRecorder& recorder, double ms = 100.0)
    {
        recorder.nowMs += ms;
        timer.Tick();
    }

    CCaptureCurve spectrum;
    CFakeTimerProvider timer;
};

TEST_F(CaptureSurfaceFromCurveOverTimeTest, NewRecorderDescribesTimeAndTheCurvesAxes)
{
    CSurfaceRecorder recorder(spectrum, &timer);

    EXPECT_EQ(recorder.GetRefreshTime(), 100);
    EXPECT_EQ(timer.Period(), 100);
    EXPECT_EQ(StoredInt(recorder.GetValue(), "mask"), 127);
    // No copy yet: the constant of the curve's default gain.
    EXPECT_FLOAT_EQ(recorder.GetValue().Evaluate(-2.0f, 500.0f), -6.0f);

    const CSurfaceInfo& info = recorder.GetInfo();
    EXPECT_STREQ(info.GetXInfo().GetName(), "time");
    // The time axis starts at -10; SetDuration(5000) later moves it to -5.
    EXPECT_FLOAT_EQ(info.GetXInfo().GetMin(), -10.0f);
    EXPECT_STREQ(info.GetYInfo().GetName(), "frequency");
    EXPECT_FLOAT_EQ(info.GetYInfo().GetMax(), 20000.0f);
    EXPECT_STREQ(info.GetZInfo().GetName(), "gain");
    EXPECT_FLOAT_EQ(info.GetZInfo().GetDefault(), -6.0f);
}

TEST_F(CaptureSurfaceFromCurveOverTimeTest, EachTickRecordsACopyOfTheCurve)
{
    CSurfaceRecorder recorder(spectrum, &timer);
    CEventCounter changed(recorder.GetValueChangedEvent());

    Step(recorder);
    spectrum.SetValue(Math::CConstantFunction(-24.0f));
    Step(recorder);
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_EQ(StoredInt(recorder.GetValue(), "pointsCount"), 2);
    EXPECT_FLOAT_EQ(recorder.GetValue().Evaluate(0.0f, 100.0f), -24.0f);
    // At -0.05, halfway back between the two copies recorded 100 ms apart, the gains of -24 and
    // -12 interpolate to -18.
    EXPECT_NEAR(recorder.GetValue().Evaluate(-0.05f, 100.0f), -18.0f, 1e-3f);

    // Ticks while paused record nothing and notify nothing, so the count stays at 2.
    recorder.SetPaused(true);
    Step(recorder);
    EXPECT_EQ(changed.Count(), 2);
    recorder.SetPaused(false);
    Step(recorder);
    EXPECT_EQ(changed.Count(), 3);
}

TEST_F(CaptureSurfaceFromCurveOverTimeTest, ConnectDisconnectAndDurationNotify)
{
    CSurfaceRecorder recorder(spectrum, &timer);
    CEventCounter changed(recorder.GetValueChangedEvent());
    Step(recorder);

    recorder.SetDuration(5000);
    // SetDuration notifies once, which adds to the one from the earlier tick and makes 2.
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_EQ(StoredInt(recorder.GetValue(), "mask"), 63);
    EXPECT_FLOAT_EQ(recorder.GetInfo().GetXInfo().GetMin(), -5.0f);

    recorder.Disconnect();
    // Disconnecting notifies, the surface then reads 0, and later ticks record nothing.
    EXPECT_EQ(changed.Count(), 3);
    EXPECT_FLOAT_EQ(recorder.GetValue().Evaluate(-1.0f, 100.0f), 0.0f);
    Step(recorder);
    EXPECT_EQ(changed.Count(), 3);

    CCaptureCurve other;
    other.SetXInfo(CParamInfo(kParamTypeFloat, "time of day"));
    other.SetYInfo(CParamInfo(kParamTypeFloat, "level", "", "", nullptr, 0.0f, 1.0f, 0.75f));
    // Connecting notifies and takes the new curve's axes: its x becomes the surface's y and its y
    // the surface's z; with no copy yet, the surface reads that y's default of 0.75.
    recorder.Connect(other);
    EXPECT_EQ(changed.Count(), 4);
    EXPECT_STREQ(recorder.GetInfo().GetYInfo().GetName(), "time of day");
    EXPECT_STREQ(recorder.GetInfo().GetZInfo().GetName(), "level");
    EXPECT_FLOAT_EQ(recorder.GetValue().Evaluate(-1.0f, 0.0f), 0.75f);
}

TEST_F(CaptureSurfaceFromCurveOverTimeTest, HistoryIsACreatableSurfaceThatStoresItsCopies)
{
    CSurfaceRecorder recorder(spectrum, &timer);
    Step(recorder);

    // Creates a fresh object from the class id through the factory, then copies the recorder's
    // state into it by serializing and deserializing.
    std::unique_ptr<Math::IBinaryFunction> copy(static_cast<Math::IBinaryFunction*>(
        Orvik::CreateObject(recorder.GetValue().GetClassId(), Math::IBinaryFunction::s_interfaceId)));
    ASSERT_NE(copy, nullptr);
    Serialization::CMemDataObject stored;
    ASSERT_TRUE(recorder.GetValue().Serialize(stored));
    ASSERT_TRUE(copy->DeSerialize(stored));
    EXPECT_FLOAT_EQ(copy->Evaluate(0.0f, 440.0f), -12.0f);
    // Five seconds back, before the only copy, the copy gives -6, the same as the curve's default
    // gain.
    EXPECT_FLOAT_EQ(copy->Evaluate(-5.0f, 440.0f), -6.0f);
}

TEST_F(CaptureSurfaceFromCurveOverTimeTest, DestructionRemovesTheTimer)
{
    {
        // Uses the plain recorder rather than the clocked wrapper; the fake timer's Count reports
        // 1 while the recorder lives and 0 once it is destroyed.
        CCaptureSurfaceFromCurveOverTime recorder(spectrum, &timer);
        timer.Tick();
        EXPECT_EQ(timer.Count(), 1);
    }
    EXPECT_EQ(timer.Count(), 0);
}

} // namespace
} // namespace Orvik::DataModel::Objects
