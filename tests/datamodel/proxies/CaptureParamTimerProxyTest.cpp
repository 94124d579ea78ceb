/*
 * Tests the parameter timer proxy, which reads the source value straight through but defers change
 * and gesture notifications to the next timer tick, collapsing any number of changes into one. The
 * const proxy only observes. The settable CCaptureParamTimerProxy also writes value and gestures
 * to the source and notifies its own actions at once, without repeating them on the tick. A fake
 * timer drives ticks by hand, and the last test feeds the proxy from a producer thread.
 */
#include "datamodel/proxies/CaptureParamTimerProxy.h"
#include "core/events/MTEventProvider.h"
#include "datamodel/capture/CaptureParam.h"
#include "tests/core/timers/TimerTestSupport.h"
#include "tests/datamodel/support/EventLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::DataModel::Objects
{
namespace
{

using Orvik::Testing::CFakeTimerProvider;
using Testing::CEventLog;
using Log = std::vector<std::string>;

class CaptureParamTimerProxyTest : public ::testing::Test
{
protected:
    // Max 10 keeps the test values in range and gives the clamping test a bound to hit.
    CaptureParamTimerProxyTest() { source.SetMax(10.0f); }

    CCaptureParam source;
    CFakeTimerProvider timer;
};

TEST_F(CaptureParamTimerProxyTest, ManySourceChangesGiveOneNotificationOnTheNextTick)
{
    CConstCaptureParamTimerProxy proxy(&source, &timer);
    CEventLog log(proxy);

    // Ten sets from 0.5 to 5.0 raise no notification yet, while GetValue already reads 5.
    for (int i = 1; i <= 10; ++i)
        source.SetValue(static_cast<float>(i) * 0.5f);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FLOAT_EQ(proxy.GetValue(), 5.0f); // read through, not delayed

    timer.Tick();
    EXPECT_EQ(log.Entries(), Log{"value"});

    log.Clear();
    // Nothing is pending after the delivering tick, so further ticks stay quiet.
    timer.Tick();
    timer.Tick();
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(CaptureParamTimerProxyTest, TickOrdersGestureAroundItsValue)
{
    struct Case
    {
        const char* name;
        std::function<void(CCaptureParam&)> sourceActivity;
        bool capturingBefore;
        Log expected;
        bool capturingAfter;
    };
    // A gesture that begins and ends within one period is dropped, and only its value is
    // announced. Otherwise the begin comes before the value and the end comes after it.
    const std::vector<Case> cases = {
        {"begin then value",
         [](CCaptureParam& p)
         {
             p.BeginCapture();
             p.SetValue(1.0f);
         },
         false,
         {"begin", "value"},
         true},
        {"value then end",
         [](CCaptureParam& p)
         {
             p.SetValue(2.0f);
             p.EndCapture();
         },
         true,
         {"value", "end"},
         false},
        {"begin and end within one period",
         [](CCaptureParam& p)
         {
             p.BeginCapture();
             p.SetValue(3.0f);
             p.EndCapture();
         },
         false,
         {"value"},
         false},
        {"gesture without value", [](CCaptureParam& p) { p.BeginCapture(); }, false, {"begin"}, true},
    };
    for (const Case& c : cases)
    {
        CCaptureParam param;
        param.SetMax(10.0f);
        if (c.capturingBefore)
            param.BeginCapture();
        CFakeTimerProvider ticker;
        // The proxy takes its capturing state from the source at construction, so capturingBefore
        // sets its starting state.
        CConstCaptureParamTimerProxy proxy(&param, &ticker);
        EXPECT_EQ(proxy.IsCapturing(), c.capturingBefore) << c.name;
        CEventLog log(proxy);

        c.sourceActivity(param);
        EXPECT_TRUE(log.Entries().empty()) << c.name;
        // IsCapturing also waits for the tick, staying at the starting state after the source
        // activity.
        EXPECT_EQ(proxy.IsCapturing(), c.capturingBefore) << c.name;
        ticker.Tick();
        EXPECT_EQ(log.Entries(), c.expected) << c.name;
        EXPECT_EQ(proxy.IsCapturing(), c.capturingAfter) << c.name;
    }
}

TEST_F(CaptureParamTimerProxyTest, PausedTicksKeepChangesForTheFirstTickAfterResuming)
{
    CConstCaptureParamTimerProxy proxy(&source, &timer);
    CEventLog log(proxy);

    proxy.SetPaused(true);
    EXPECT_TRUE(proxy.IsPaused());
    source.BeginCapture();
    source.SetValue(1.0f);
    source.SetValue(2.0f);
    timer.Tick();
    timer.Tick();
    EXPECT_TRUE(log.Entries().empty());
    // The tick stays registered while paused; the count remains 1.
    EXPECT_EQ(timer.Count(), 1);

    proxy.SetPaused(false);
    EXPECT_FALSE(proxy.IsPaused());
    timer.Tick();
    // Resuming delivers the begin and a single value for both sets.
    EXPECT_EQ(log.Entries(), (Log{"begin", "value"}));
}

TEST_F(CaptureParamTimerProxyTest, UpdateValueNotifiesAPendingChangeEvenWhilePaused)
{
    CConstCaptureParamTimerProxy proxy(&source, &timer);
    CEventLog log(proxy);
    proxy.SetPaused(true);

    // With nothing pending, UpdateValue notifies nothing. With a pending change it notifies
    // despite the pause and clears the change, so the later tick adds nothing.
    proxy.UpdateValue();
    EXPECT_TRUE(log.Entries().empty());
    source.SetValue(4.0f);
    proxy.UpdateValue();
    EXPECT_EQ(log.Entries(), Log{"value"});
    proxy.SetPaused(false);
    timer.Tick();
    EXPECT_EQ(log.Entries(), Log{"value"});
}

TEST_F(CaptureParamTimerProxyTest, RefreshTimeRegistersTheTickAnew)
{
    CConstCaptureParamTimerProxy proxy(&source, &timer);
    EXPECT_EQ(proxy.GetRefreshTime(), 50);
    EXPECT_EQ(timer.Period(), 50);

    struct Case
    {
        int requested;
        int period;
    };
    // Every call registers the tick anew, even for an unchanged 100. 0 and -20 are raised to 1.
    for (const Case& c : {Case{100, 100}, Case{100, 100}, Case{0, 1}, Case{-20, 1}})
    {
        const int adds = timer.Adds();
        proxy.SetRefreshTime(c.requested);
        EXPECT_EQ(proxy.GetRefreshTime(), c.period) << c.requested;
        EXPECT_EQ(timer.Period(), c.period) << c.requested;
        EXPECT_EQ(timer.Adds(), adds + 1) << c.requested;
    }

    CEventLog log(proxy);
    source.SetValue(1.0f);
    timer.Tick();
    EXPECT_EQ(log.Entries(), Log{"value"});
}

TEST_F(CaptureParamTimerProxyTest, DestructionDetachesFromSourceAndTimer)
{
    {
        CConstCaptureParamTimerProxy proxy(&source, &timer);
        EXPECT_EQ(timer.Count(), 1);
    }
    // Destruction removes the tick. The source activity and tick that follow run with the proxy
    // gone.
    EXPECT_EQ(timer.Count(), 0);
    source.BeginCapture();
    source.SetValue(1.0f);
    source.EndCapture();
    timer.Tick();
}

TEST_F(CaptureParamTimerProxyTest, DescriptionIsTheSources)
{
    source.SetName("depth");
    CConstCaptureParamTimerProxy proxy(&source, &timer);
    // GetInfo returns the source's own description object, as the address comparison shows.
    EXPECT_EQ(&proxy.GetInfo(), &static_cast<IConstParamInfo&>(source));
    EXPECT_STREQ(static_cast<const CConstCaptureParamTimerProxy&>(proxy).GetInfo().GetName(), "depth");
}

TEST_F(CaptureParamTimerProxyTest, SettableProxyNotifiesItsOwnValueAtOnceAndOnlyOnce)
{
    CCaptureParamTimerProxy proxy(&source, &timer);
    CEventLog log(proxy);

    // A set through the proxy writes the source and notifies at once. The tick then adds nothing
    // for that change.
    proxy.SetValue(3.0f);
    EXPECT_FLOAT_EQ(source.GetValue(), 3.0f);
    EXPECT_EQ(log.Entries(), Log{"value"});
    timer.Tick();
    EXPECT_EQ(log.Entries(), Log{"value"});

    log.Clear();
    // Setting the current value again notifies nothing, either now or on the tick.
    proxy.SetValue(3.0f);
    timer.Tick();
    EXPECT_TRUE(log.Entries().empty());

    // A pending source change is served by a set of the same value.
    source.SetValue(4.0f);
    // The pending change to 4 is notified once by the set and not again by the tick.
    proxy.SetValue(4.0f);
    EXPECT_EQ(log.Entries(), Log{"value"});
    timer.Tick();
    EXPECT_EQ(log.Entries(), Log{"value"});

    // The source clamps: the proxy reads the clamped value and notifies once.
    log.Clear();
    // 20 clamps to the source's max of 10. A single value entry covers both the set and the tick.
    proxy.SetValue(20.0f);
    EXPECT_FLOAT_EQ(proxy.GetValue(), 10.0f);
    timer.Tick();
    EXPECT_EQ(log.Entries(), Log{"value"});
}

TEST_F(CaptureParamTimerProxyTest, SettableProxyForwardsGesturesAndAnnouncesEachTransitionOnce)
{
    CCaptureParamTimerProxy proxy(&source, &timer);
    CEventLog log(proxy);

    // Ending with no gesture open announces nothing. A second begin during a gesture adds no
    // second announcement.
    proxy.EndCapture();
    EXPECT_TRUE(log.Entries().empty());

    proxy.BeginCapture();
    proxy.BeginCapture();
    EXPECT_TRUE(source.IsCapturing());
    EXPECT_TRUE(proxy.IsCapturing());
    EXPECT_EQ(log.Entries(), Log{"begin"});
    timer.Tick();
    EXPECT_EQ(log.Entries(), Log{"begin"});

    proxy.EndCapture();
    EXPECT_FALSE(source.IsCapturing());
    EXPECT_EQ(log.Entries(), (Log{"begin", "end"}));
    // The tick does not repeat transitions the proxy already announced.
    timer.Tick();
    EXPECT_EQ(log.Entries(), (Log{"begin", "end"}));
}

// A parameter driven from its own thread: its events are thread-safe and its value is shared.
class CThreadedParam : public TICaptureObject<float, IConstParamInfo>
{
public:
    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    float GetValue() const override { return m_value.load(); }
    void SetValue(float value) override
    {
        m_value.store(value);
        m_valueChanged.Notify();
    }
    IConstParamInfo& GetInfo() override { return m_info; }
    const IConstParamInfo& GetInfo() const override { return m_info; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing.load(); }
    void BeginCapture() override
    {
        m_capturing.store(true);
        m_beginCapture.Notify();
    }
    void EndCapture() override
    {
        m_capturing.store(false);
        m_endCapture.Notify();
    }

private:
    // Atomics let the test thread read the value and the capturing state while the producer writes
    // them.
    std::atomic<float> m_value{0.0f};
    std::atomic<bool> m_capturing{false};
    System::CMTEventProvider m_valueChanged;
    System::CMTEventProvider m_beginCapture;
    System::CMTEventProvider m_endCapture;
    CParamInfo m_info;
};

TEST(CaptureParamTimerProxyThreadsTest, SourceOnAnotherThreadIsServedByTheTicks)
{
    CThreadedParam source;
    CFakeTimerProvider timer;
    CConstCaptureParamTimerProxy proxy(&source, &timer);
    CEventLog log(proxy);

    std::atomic<bool> done{false};
    std::thread producer(
        [&]
        {
            // Gestures of 100 values each begin at 1, 101 and so on, and end at 100, 200 and so on
            // up to 2000. Twenty gestures finish with capturing off.
            for (int i = 1; i <= 2000; ++i)
            {
                if (i % 100 == 1)
                    source.BeginCapture();
                source.SetValue(static_cast<float>(i));
                if (i % 100 == 0)
                    source.EndCapture();
            }
            done.store(true);
        });
    // The main thread ticks while the producer runs, so ticks fall between changes at arbitrary
    // points.
    while (!done.load())
        timer.Tick();
    producer.join();
    // A last tick after join delivers whatever the producer left pending.
    timer.Tick();

    EXPECT_FLOAT_EQ(proxy.GetValue(), 2000.0f);
    EXPECT_FALSE(proxy.IsCapturing());
    ASSERT_FALSE(log.Entries().empty());
    // Begin and end alternate, starting with begin.
    std::string expected = "begin";
    // Value entries are skipped. The rest must alternate begin and end and finish on an end, which
    // leaves expected back at "begin".
    for (const std::string& entry : log.Entries())
        if (entry != "value")
        {
            EXPECT_EQ(entry, expected);
            expected = expected == "begin" ? "end" : "begin";
        }
    EXPECT_EQ(expected, "begin");
}

} // namespace
} // namespace Orvik::DataModel::Objects
