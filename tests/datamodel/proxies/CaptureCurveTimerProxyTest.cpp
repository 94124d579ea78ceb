/*
 * Tests a proxy that holds its own copy of a curve from a source factory. It takes a new copy only
 * on the first timer tick after the source reports a change, and it delivers gestures on that tick
 * too. CCurveExchange is a minimal source that counts CreateCurve calls and fires its change,
 * begin and end events by hand. CEventLog records the proxy's notifications as value, begin and
 * end.
 */
#include "datamodel/proxies/CaptureCurveTimerProxy.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "math/functions/ConstantFunction.h"
#include "tests/core/timers/TimerTestSupport.h"
#include "tests/datamodel/support/EventLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::DataModel::Objects
{
namespace
{

using Orvik::Testing::CFakeTimerProvider;
using Testing::CEventLog;
using Log = std::vector<std::string>;

// A curve exchange in miniature: a constant curve that can be replaced, with a gesture.
class CCurveExchange : public IConstCaptureCurveFactory
{
public:
    IConstCurveInfo& GetInfo() override { return m_info; }
    const IConstCurveInfo& GetInfo() const override { return m_info; }
    Math::IFunction* CreateCurve() const override
    {
        // Mutable because CreateCurve is const. It lets tests see how many copies the proxy took.
        ++created;
        return m_curve.Clone();
    }
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }

    void Replace(float value)
    {
        m_curve.SetValue(value);
        m_changed.Notify();
    }
    void Capture(bool capturing)
    {
        m_capturing = capturing;
        (capturing ? m_beginCapture : m_endCapture).Notify();
    }

    mutable int created = 0;

private:
    CCurveInfo m_info{"spectrum"};
    Math::CConstantFunction m_curve{1.0f};
    Core::CEventProvider m_changed;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    bool m_capturing = false;
};

TEST(CaptureCurveTimerProxyTest, KeepsItsCopyUntilTheTickAfterAChange)
{
    CCurveExchange source;
    CFakeTimerProvider timer;
    CConstCaptureCurveTimerProxy proxy(&source, &timer);
    CEventLog log(proxy);
    // The constructor takes one copy at once. A tick with no change takes none and notifies
    // nothing.
    EXPECT_EQ(source.created, 1);
    EXPECT_FLOAT_EQ(proxy.GetValue().Evaluate(0.3f), 1.0f);
    EXPECT_STREQ(proxy.GetInfo().GetName(), "spectrum");

    timer.Tick();
    EXPECT_EQ(source.created, 1);
    EXPECT_TRUE(log.Entries().empty());

    // Two changes before a tick collapse into one new copy and one value notification, and the
    // copy reflects the latest value, 3.
    source.Replace(2.0f);
    source.Replace(3.0f);
    EXPECT_FLOAT_EQ(proxy.GetValue().Evaluate(0.3f), 1.0f);
    timer.Tick();
    EXPECT_EQ(source.created, 2);
    EXPECT_EQ(log.Entries(), Log{"value"});
    EXPECT_FLOAT_EQ(proxy.GetValue().Evaluate(0.3f), 3.0f);
}

TEST(CaptureCurveTimerProxyTest, AnnouncesGesturesFromTheTickAndHonoursThePause)
{
    CCurveExchange source;
    source.Capture(true);
    CFakeTimerProvider timer;
    CConstCaptureCurveTimerProxy proxy(&source, &timer);
    EXPECT_TRUE(proxy.IsCapturing());
    CEventLog log(proxy);

    source.Replace(5.0f);
    source.Capture(false);
    // Paused ticks leave the change and the end pending, so the proxy still reports capturing. The
    // first unpaused tick delivers the value before the end.
    proxy.SetPaused(true);
    timer.Tick();
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(proxy.IsCapturing());

    proxy.SetPaused(false);
    timer.Tick();
    EXPECT_EQ(log.Entries(), (Log{"value", "end"}));
    EXPECT_FALSE(proxy.IsCapturing());

    log.Clear();
    source.Capture(true);
    source.Replace(6.0f);
    timer.Tick();
    // When a begin and a change are both pending, the tick announces the begin first.
    EXPECT_EQ(log.Entries(), (Log{"begin", "value"}));
}

TEST(CaptureCurveTimerProxyTest, RefreshTimeAndDestruction)
{
    CCurveExchange source;
    CFakeTimerProvider timer;
    {
        CConstCaptureCurveTimerProxy proxy(&source, &timer);
        // The constructor registers the tick with a 50 period. A refresh time of 0 is raised to 1.
        EXPECT_EQ(timer.Period(), 50);
        proxy.SetRefreshTime(100);
        EXPECT_EQ(proxy.GetRefreshTime(), 100);
        EXPECT_EQ(timer.Period(), 100);
        proxy.SetRefreshTime(0);
        EXPECT_EQ(proxy.GetRefreshTime(), 1);
    }
    // Destruction removed the tick. The source events that follow check the proxy no longer
    // listens to them.
    EXPECT_EQ(timer.Count(), 0);
    source.Replace(2.0f);
    source.Capture(true);
}

} // namespace
} // namespace Orvik::DataModel::Objects
