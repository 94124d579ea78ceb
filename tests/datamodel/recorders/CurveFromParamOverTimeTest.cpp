/*
 * Tests a recorder that samples a capture parameter into a curve over time. Each timer tick stamps
 * the parameter's value with the recorder's clock. The fixture describes the parameter "level" on
 * -1..1 with default 0.5. A clocked subclass lets the test set the time, and a fake timer provider
 * lets it fire ticks by hand, so Step must move the clock before it ticks. The history's capacity
 * and fill are read back as the "mask" and "pointsCount" integers the curve serializes.
 */
#include "datamodel/recorders/CurveFromParamOverTime.h"
#include "core/runtime/ObjectsFactory.h"
#include "datamodel/capture/CaptureParam.h"
#include "serialization/memory/MemDataObject.h"
#include "tests/core/timers/TimerTestSupport.h"
#include "tests/datamodel/recorders/RecorderTestSupport.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace Orvik::DataModel::Objects
{
namespace
{

using Orvik::Testing::CFakeTimerProvider;
using Testing::CEventCounter;
using Testing::StoredInt;
using CCurveRecorder = Testing::TClockedRecorder<CCurveFromParamOverTime>;

// Every test records the same "level" parameter and drives the same fake timer, which the recorder
// registers with on construction.
class CurveFromParamOverTimeTest : public ::testing::Test
{
protected:
    CurveFromParamOverTimeTest()
    {
        level.SetName("level");
        level.SetUnit("dB");
        level.SetMin(-1.0f);
        level.SetMax(1.0f);
        level.SetDefault(0.5f);
    }

    // Moves the clock on by one period and ticks.
    void Step(CCurveRecorder& recorder, double ms = 50.0)
    {
        // The clock must move first: a tick at an unchanged time is notified but adds no point, as
        // the second half of EachTickRecordsTheParameterAtTheClocksTime shows.
        recorder.nowMs += ms;
        timer.Tick();
    }

    CCaptureParam level;
    CFakeTimerProvider timer;
};

TEST_F(CurveFromParamOverTimeTest, NewRecorderAnswersTheParametersDefaultAndDescribesItsAxes)
{
    CCurveRecorder recorder(level, &timer);

    // Before any tick the curve answers the parameter's default, 0.5, everywhere on its time axis,
    // including past its -10 s end.
    for (float t : {-9.0f, -0.5f, 0.0f})
        EXPECT_FLOAT_EQ(recorder.GetValue().Evaluate(t), 0.5f) << t;
    EXPECT_EQ(recorder.GetRefreshTime(), 50);
    EXPECT_EQ(timer.Period(), 50);
    // A mask of 255 means 256 slots. That is the first power of two holding the 200 samples of the
    // default 10 s at 50 ms.
    EXPECT_EQ(StoredInt(recorder.GetValue(), "mask"), 255);
    EXPECT_FALSE(recorder.IsCapturing());
    EXPECT_FALSE(recorder.IsPaused());

    // The time axis runs in seconds from minus the duration to now, so the newest sample is at 0.
    const IConstParamInfo& time = recorder.GetInfo().GetXInfo();
    EXPECT_STREQ(time.GetName(), "time");
    EXPECT_STREQ(time.GetUnit(), "s");
    EXPECT_FLOAT_EQ(time.GetMin(), -10.0f);
    EXPECT_FLOAT_EQ(time.GetMax(), 0.0f);
    EXPECT_FLOAT_EQ(time.GetDefault(), 0.0f);
    const IConstParamInfo& value = recorder.GetInfo().GetYInfo();
    EXPECT_STREQ(value.GetName(), "level");
    EXPECT_STREQ(value.GetUnit(), "dB");
    EXPECT_FLOAT_EQ(value.GetMin(), -1.0f);
    EXPECT_FLOAT_EQ(value.GetDefault(), 0.5f);
    EXPECT_STREQ(recorder.GetInfo().GetName(), "");
    EXPECT_STREQ(recorder.GetInfo().GetComment(), "");
}

TEST_F(CurveFromParamOverTimeTest, EachTickRecordsTheParameterAtTheClocksTime)
{
    CCurveRecorder recorder(level, &timer);
    CEventCounter changed(recorder.GetValueChangedEvent());

    // Sample i is i * 0.05 and is taken i periods after the start, so the last one, 1.0, sits at
    // time 0 and the tenth, 0.5, sits 0.5 s back.
    for (int i = 1; i <= 20; ++i)
    {
        level.SetValue(static_cast<float>(i) * 0.05f);
        Step(recorder);
    }
    EXPECT_EQ(changed.Count(), 20);
    EXPECT_EQ(StoredInt(recorder.GetValue(), "pointsCount"), 20);
    EXPECT_FLOAT_EQ(recorder.GetValue().Evaluate(0.0f), 1.0f);
    EXPECT_NEAR(recorder.GetValue().Evaluate(-0.5f), 0.5f, 1e-4f);
    // -0.525 s lies halfway between the samples at -0.5 s (0.5) and -0.55 s (0.45), and the curve
    // gives their linear midpoint, 0.475.
    EXPECT_NEAR(recorder.GetValue().Evaluate(-0.525f), 0.475f, 1e-4f);

    // A tick at the same time is not recorded, but still notified.
    level.SetValue(-1.0f);
    // The clock is not advanced here, so this tick still fires the change event but stores
    // nothing.
    timer.Tick();
    EXPECT_EQ(changed.Count(), 21);
    EXPECT_EQ(StoredInt(recorder.GetValue(), "pointsCount"), 20);
    EXPECT_FLOAT_EQ(recorder.GetValue().Evaluate(0.0f), 1.0f);
}

TEST_F(CurveFromParamOverTimeTest, DurationAndPeriodSizeTheHistoryAndClearIt)
{
    CCurveRecorder recorder(level, &timer);
    // Each row sets duration and/or period, then gives the period, mask and axis minimum expected
    // afterwards.
    struct Case
    {
        const char* name;
        int duration; // 0: keep
        int period;   // 0: keep
        int refreshTime;
        int mask;
        float timeMin;
    };
    // The rows run in order on one recorder, so a 0 keeps the previous row's setting. Row two
    // keeps 5000 ms at 100 ms: 50 samples fit in 64 slots, giving mask 63. Row three's -5 ms
    // becomes 1 ms: 5000 samples need 8192 slots, giving mask 8191. A negative duration leaves a
    // single slot and a 0 s axis. At INT_MAX ms the mask stops at 2^20 - 1, while the axis still
    // spans the whole duration in seconds.
    const Case cases[] = {
        {"five seconds at 50 ms", 5000, 0, 50, 127, -5.0f},
        {"five seconds at 100 ms", 0, 100, 100, 63, -5.0f},
        {"period below 1 ms", 0, -5, 1, 8191, -5.0f},
        {"negative duration: one slot", -3000, 0, 1, 0, 0.0f},
        {"longest duration at 1 ms", INT_MAX, 0, 1, (1 << 20) - 1, -2147483.648f},
        {"ten seconds at 50 ms", 10000, 50, 50, 255, -10.0f},
    };
    for (const Case& c : cases)
    {
        // One sample is recorded first so that the clearing by either setter shows as pointsCount
        // dropping to 0.
        Step(recorder);
        ASSERT_EQ(StoredInt(recorder.GetValue(), "pointsCount"), 1) << c.name;
        const int adds = timer.Adds();
        if (c.duration)
            recorder.SetDuration(c.duration);
        if (c.period)
            recorder.SetRefreshTime(c.period);
        // Only a period change registers the timer again; a duration change leaves the timer's
        // registration count as it was.
        EXPECT_EQ(timer.Adds(), adds + (c.period ? 1 : 0)) << c.name;
        EXPECT_EQ(recorder.GetRefreshTime(), c.refreshTime) << c.name;
        EXPECT_EQ(timer.Period(), c.refreshTime) << c.name;
        EXPECT_EQ(StoredInt(recorder.GetValue(), "mask"), c.mask) << c.name;
        EXPECT_EQ(StoredInt(recorder.GetValue(), "pointsCount"), 0) << c.name;
        EXPECT_FLOAT_EQ(recorder.GetInfo().GetXInfo().GetMin(), c.timeMin) << c.name;
    }
}

TEST_F(CurveFromParamOverTimeTest, PausedTicksRecordNothingAndTheTimeGoesOn)
{
    CCurveRecorder recorder(level, &timer);
    CEventCounter changed(recorder.GetValueChangedEvent());
    level.SetValue(0.2f);
    Step(recorder);

    // While paused, ticks neither record nor notify, but the recorder's clock keeps running.
    recorder.SetPaused(true);
    EXPECT_TRUE(recorder.IsPaused());
    level.SetValue(0.9f);
    for (int i = 0; i < 10; ++i)
        Step(recorder);
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_EQ(StoredInt(recorder.GetValue(), "pointsCount"), 1);

    recorder.SetPaused(false);
    Step(recorder);
    EXPECT_EQ(changed.Count(), 2);
    // The first sample after resuming lies 0.55 s after the one before.
    EXPECT_FLOAT_EQ(recorder.GetValue().Evaluate(0.0f), 0.9f);
    // Ten paused steps plus the resuming one are 11 × 50 ms = 0.55 s, so the pre-pause sample 0.2
    // now lies at -0.55 s.
    EXPECT_NEAR(recorder.GetValue().Evaluate(-0.55f), 0.2f, 1e-4f);
}

TEST_F(CurveFromParamOverTimeTest, DisconnectStopsSamplingSilentlyAndConnectKeepsTheHistory)
{
    CCurveRecorder recorder(level, &timer);
    CEventCounter changed(recorder.GetValueChangedEvent());
    // Disconnecting fires no change event, and the curve then reads 0.0.
    recorder.Disconnect();
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_FLOAT_EQ(recorder.GetValue().Evaluate(-1.0f), 0.0f);
    // A tick while disconnected notifies nothing.
    Step(recorder);
    EXPECT_EQ(changed.Count(), 0);

    CCaptureParam other;
    other.SetName("other");
    other.SetMax(4.0f);
    other.SetDefault(3.0f);
    other.SetValue(2.0f);
    // Connecting notifies nothing, takes the new parameter's description as the Y axis, and
    // answers its default 3.0 while the history is empty.
    recorder.Connect(other);
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_FLOAT_EQ(recorder.GetValue().Evaluate(-1.0f), 3.0f);
    EXPECT_STREQ(recorder.GetInfo().GetYInfo().GetName(), "other");
    Step(recorder);
    Step(recorder);
    // Reconnecting to another parameter keeps the two samples taken from "other", whose last value
    // 2.0 stays at time 0.
    recorder.Connect(level);
    EXPECT_EQ(StoredInt(recorder.GetValue(), "pointsCount"), 2);
    EXPECT_FLOAT_EQ(recorder.GetValue().Evaluate(0.0f), 2.0f);
}

TEST_F(CurveFromParamOverTimeTest, HistoryIsACreatableFunctionThatStoresItsSamples)
{
    CCurveRecorder recorder(level, &timer);
    level.SetValue(0.75f);
    Step(recorder);

    // The curve's class can be created through the object factory by its class id and the function
    // interface id, then filled by deserializing what the recorder serialized.
    std::unique_ptr<Math::IFunction> copy(static_cast<Math::IFunction*>(
        Orvik::CreateObject(recorder.GetValue().GetClassId(), Math::IFunction::s_interfaceId)));
    ASSERT_NE(copy, nullptr);
    Serialization::CMemDataObject stored;
    ASSERT_TRUE(recorder.GetValue().Serialize(stored));
    ASSERT_TRUE(copy->DeSerialize(stored));
    EXPECT_FLOAT_EQ(copy->Evaluate(0.0f), 0.75f);
    // The copy also answers the default, 0.5, where no samples exist, so the default travels with
    // the stored data.
    EXPECT_FLOAT_EQ(copy->Evaluate(-5.0f), 0.5f);
}

TEST_F(CurveFromParamOverTimeTest, DestructionRemovesTheTimer)
{
    {
        // The plain recorder class is used here; it holds one timer registration while alive and
        // removes it when destroyed.
        CCurveFromParamOverTime recorder(level, &timer);
        EXPECT_EQ(timer.Count(), 1);
        timer.Tick();
    }
    EXPECT_EQ(timer.Count(), 0);
}

} // namespace
} // namespace Orvik::DataModel::Objects
