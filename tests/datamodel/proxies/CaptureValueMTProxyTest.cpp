/*
 * Tests how the threaded value proxies mirror a capture parameter or string from a source thread
 * into a copy that is read on a proxy thread. Each fixture pairs a source with a proxy and a log
 * of the proxy's events, and it runs work on either thread through its sources and proxies
 * runners. Holding the proxy thread lets several source changes queue up. This checks that they
 * collapse into one value notification carrying the latest value, and that gestures are relayed
 * only when they change the proxy's capturing state. Other tests cover synchronous forwarding of
 * SetValue, detaching on destruction, and a change back that arrives during an update.
 */
#include "datamodel/proxies/CaptureValueMTProxy.h"
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/capture/CaptureString.h"
#include "tests/datamodel/support/CountingEventProvider.h"
#include "tests/datamodel/support/EventLog.h"
#include "tests/datamodel/support/MTProxyFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Orvik::DataModel
{
namespace
{

using Objects::CCaptureParam;
using Objects::CCaptureString;
using Objects::CParamFloatValueHolder;
using Objects::CStringValueHolder;
using Objects::IConstParamInfo;
using Objects::IConstStringInfo;
using Testing::CEventLog;
using Testing::TProxyFixture;
using Log = std::vector<std::string>;

using CConstParamMTProxy = TConstCaptureValueMTProxy<TIConstCaptureObject<float, IConstParamInfo>,
                                                     IConstParamInfo, float, CParamFloatValueHolder>;
using CParamMTProxy = TCaptureValueMTProxy<TICaptureObject<float, IConstParamInfo>,
                                           TIConstCaptureObject<float, IConstParamInfo>, IConstParamInfo,
                                           float, CParamFloatValueHolder>;
using CConstStringMTProxy = TConstCaptureValueMTProxy<TIConstCaptureObject<const char*, IConstStringInfo>,
                                                      IConstStringInfo, const char*, CStringValueHolder>;
using CStringMTProxy = TCaptureValueMTProxy<TICaptureObject<const char*, IConstStringInfo>,
                                            TIConstCaptureObject<const char*, IConstStringInfo>,
                                            IConstStringInfo, const char*, CStringValueHolder>;

// A parameter that remembers how often, and on which thread, it was set.
class CWatchedParam : public CCaptureParam
{
public:
    // Counts each call and records the calling thread before delegating, so tests can check how
    // often, and from which thread, a proxy forwarded a value; the base call keeps the source's
    // own behaviour such as clamping to its max.
    void SetValue(float value) override
    {
        ++sets;
        setThread = std::this_thread::get_id();
        CCaptureParam::SetValue(value);
    }

    // Atomic because the test reads it from the proxy thread while SetValue writes it on the
    // source thread.
    std::atomic<int> sets{0};
    std::thread::id setThread;
};

class ParamMTProxyTest : public ::testing::Test, public TProxyFixture<CParamMTProxy, CWatchedParam>
{
protected:
    // The max of 10 lets a later test see clamping, and 2 is the value a new proxy must show; this
    // SetValue is itself one counted set, which is why the forwarding test expects 2 sets after a
    // single proxy call.
    ParamMTProxyTest()
    {
        source.SetMax(10.0f);
        source.SetValue(2.0f);
    }
};

TEST_F(ParamMTProxyTest, StartsWithTheSourcesValueAndGestureState)
{
    // The gesture begins before Create, so the proxy must take its capturing state from the source
    // at construction; Settled stays empty because nothing happens after Create.
    sources.Run([this] { source.BeginCapture(); });
    Create();
    proxies.Run(
        [this]
        {
            EXPECT_FLOAT_EQ(proxy->GetValue(), 2.0f);
            EXPECT_TRUE(proxy->IsCapturing());
            // Compared by address: the proxy hands back the source's own info object.
            EXPECT_EQ(&proxy->GetInfo(), &static_cast<IConstParamInfo&>(source));
        });
    EXPECT_TRUE(Settled().empty());
}

TEST_F(ParamMTProxyTest, SourceChangesReachTheProxyThreadAsTheLatestValue)
{
    Create();
    struct Case
    {
        const char* name;
        std::vector<float> values;
        Log expected;
        float shown;
    };
    // Each case is a burst of source changes made while the proxy thread is held; 4, 5 and 6 yield
    // a single "value" and show 6, while 7 then back to 6 yields nothing because the latest value
    // equals the one already shown.
    const std::vector<Case> cases = {
        {"one change", {3.0f}, {"value"}, 3.0f},
        {"three changes, one notification", {4.0f, 5.0f, 6.0f}, {"value"}, 6.0f},
        {"a change and back", {7.0f, 6.0f}, {}, 6.0f},
    };
    for (const Case& c : cases)
    {
        ClearLog();
        // Holding the proxy thread queues every change of the case before any of them is
        // processed, which is what lets them collapse into one.
        proxies.Hold();
        sources.Run(
            [&]
            {
                for (float value : c.values)
                    source.SetValue(value);
            });
        proxies.Release();
        EXPECT_EQ(Settled(), c.expected) << c.name;
        proxies.Run([&] { EXPECT_FLOAT_EQ(proxy->GetValue(), c.shown) << c.name; });
    }
}

TEST_F(ParamMTProxyTest, GesturesOfTheSourceAreRelayedOnlyWhenTheyChangeTheProxysState)
{
    Create();
    sources.Run([this] { source.BeginCapture(); });
    // A begin from the source, with the proxy thread free to run, arrives as exactly one "begin".
    EXPECT_EQ(Settled(), Log{"begin"});
    proxies.Run([this] { EXPECT_TRUE(proxy->IsCapturing()); });

    // End and begin again before the proxy thread runs: still capturing, nothing announced.
    ClearLog();
    proxies.Hold();
    sources.Run(
        [this]
        {
            source.EndCapture();
            source.BeginCapture();
        });
    proxies.Release();
    EXPECT_TRUE(Settled().empty());

    sources.Run([this] { source.EndCapture(); });
    EXPECT_EQ(Settled(), Log{"end"});

    // Begin and end before the proxy thread runs: neither is announced.
    ClearLog();
    proxies.Hold();
    sources.Run(
        [this]
        {
            source.BeginCapture();
            source.EndCapture();
        });
    proxies.Release();
    EXPECT_TRUE(Settled().empty());
    // The proxy ends up not capturing, which matches the source after its begin and end pair.
    proxies.Run([this] { EXPECT_FALSE(proxy->IsCapturing()); });
}

TEST_F(ParamMTProxyTest, SetValueRunsOnTheSourceThreadBeforeItReturns)
{
    Create();
    // The value Drain returns is taken as the source thread's id, which the forwarded SetValue is
    // then checked against.
    const std::thread::id sourceThread = sources.Drain();
    proxies.Run(
        [&]
        {
            proxy->SetValue(4.0f);
            // 2 is the fixture constructor's SetValue(2) plus this one, so the call blocked until
            // the source had applied the value on its own thread.
            EXPECT_EQ(source.sets, 2);
            EXPECT_EQ(source.setThread, sourceThread);
            EXPECT_FLOAT_EQ(proxy->GetValue(), 4.0f);
            // The proxy announces "value" at once, on its own thread, before SetValue returns.
            EXPECT_EQ(log->Entries(), Log{"value"});

            // The value already shown is still forwarded, and notifies nothing.
            proxy->SetValue(4.0f);
            EXPECT_EQ(source.sets, 3);
        });
    // Only one "value" overall: when the source's change comes back to the proxy it equals the 4
    // already shown, so it raises nothing more.
    EXPECT_EQ(Settled(), Log{"value"});
}

TEST_F(ParamMTProxyTest, AValueTheSourceClampsIsShownAsRequestedThenAsStored)
{
    Create();
    proxies.Run(
        [this]
        {
            proxy->SetValue(20.0f);
            EXPECT_FLOAT_EQ(proxy->GetValue(), 20.0f);
            EXPECT_EQ(log->Entries(), Log{"value"});
        });
    // The proxy first shows the requested 20 and notifies; the source clamps it to its max of 10,
    // and that stored value comes back as a second "value", so the proxy ends at 10.
    EXPECT_EQ(Settled(), (Log{"value", "value"}));
    proxies.Run([this] { EXPECT_FLOAT_EQ(proxy->GetValue(), 10.0f); });
    EXPECT_FLOAT_EQ(source.GetValue(), 10.0f);
}

TEST_F(ParamMTProxyTest, GesturesMadeOnTheProxyAreAnnouncedAtOnceAndForwardedEveryTime)
{
    Create();
    int sourceBegins = 0;
    Testing::CEventLog* sourceLog = nullptr;
    // A log on the source counts the begins the source raises itself; it is created and deleted on
    // the source thread.
    sources.Run([&] { sourceLog = new CEventLog(source); });
    proxies.Run(
        [this]
        {
            proxy->BeginCapture();
            // The second begin leaves the proxy already capturing, so only one "begin" is logged,
            // yet the call is still forwarded to the source.
            proxy->BeginCapture();
            EXPECT_TRUE(source.IsCapturing());
            EXPECT_EQ(log->Entries(), Log{"begin"});
        });
    EXPECT_EQ(Settled(), Log{"begin"});
    sources.Run(
        [&]
        {
            for (const std::string& entry : sourceLog->Entries())
                sourceBegins += entry == "begin";
        });
    EXPECT_EQ(sourceBegins, 1); // the source itself ignores the second begin

    proxies.Run(
        [this]
        {
            proxy->EndCapture();
            EXPECT_FALSE(source.IsCapturing());
            // This second end is forwarded too, but the proxy is already not capturing, so only
            // one "end" follows.
            proxy->EndCapture();
        });
    EXPECT_EQ(Settled(), (Log{"begin", "end"}));
    sources.Run([&] { delete sourceLog; });
}

TEST_F(ParamMTProxyTest, DestroyingAProxyDuringAGestureLeavesTheSourceCapturing)
{
    Create();
    proxies.Run([this] { proxy->BeginCapture(); });
    // Destroying the proxy does not end the gesture it started on the source; the source thread
    // ends it afterwards and keeps working with no proxy attached.
    Destroy();
    EXPECT_TRUE(source.IsCapturing());
    sources.Run(
        [this]
        {
            source.SetValue(5.0f);
            source.EndCapture();
        });
}

TEST(ParamMTProxyDestructionTest, DetachesFromTheSourceAndQueuedUpdatesDoNothing)
{
    // TCountedEvents exposes ListenerCount; a live proxy registers 3 listeners on the source, and
    // the count falling to 0 after destruction shows they all belonged to it.
    TProxyFixture<CParamMTProxy, Testing::TCountedEvents<CCaptureParam>> f;
    f.source.SetMax(10.0f);
    f.Create();
    f.sources.Run([&] { EXPECT_EQ(f.source.ListenerCount(), 3); });
    f.proxies.Hold();
    f.sources.Run(
        [&]
        {
            f.source.BeginCapture();
            f.source.SetValue(6.0f);
        });
    // The proxy thread is held with an update and a gesture queued; the proxy goes from here.
    f.log.reset();
    f.proxy.reset();
    f.sources.Run([&] { EXPECT_EQ(f.source.ListenerCount(), 0); });
    f.proxies.Release();
    // Releasing and then draining runs the queued update and gesture after the proxy is gone; the
    // zero listener counts around them show nothing re-registered.
    f.proxies.Drain();
    // A later source change finds no listener left to queue work on the proxy thread.
    f.sources.Run([&] { f.source.SetValue(7.0f); });
    f.proxies.Drain();
    f.sources.Run([&] { EXPECT_EQ(f.source.ListenerCount(), 0); });
}

TEST(ConstParamMTProxyTest, ReadOnlyProxyFollowsItsSource)
{
    // The read-only proxy offers no setters but still follows changes made on the source thread.
    TProxyFixture<CConstParamMTProxy, CCaptureParam> f;
    f.source.SetMax(1.0f);
    f.Create();
    f.sources.Run([&] { f.source.SetValue(0.5f); });
    EXPECT_EQ(f.Settled(), Log{"value"});
    f.proxies.Run([&] { EXPECT_FLOAT_EQ(f.proxy->GetValue(), 0.5f); });
}

TEST(StringMTProxyTest, TextsCrossThreadsAsCopies)
{
    TProxyFixture<CStringMTProxy, CCaptureString> f;
    f.Create();
    f.proxies.Run(
        [&]
        {
            // A source with no text set still gives the proxy a non-null, empty string.
            ASSERT_NE(f.proxy->GetValue(), nullptr);
            EXPECT_STREQ(f.proxy->GetValue(), "");
        });

    f.proxies.Hold();
    f.sources.Run(
        [&]
        {
            f.source.SetValue("first");
            f.source.SetValue("second");
        });
    f.proxies.Release();
    EXPECT_EQ(f.Settled(), Log{"value"});
    f.proxies.Run(
        [&]
        {
            EXPECT_STREQ(f.proxy->GetValue(), "second");
            // Different pointers show the proxy shows its own copy of the text, not the source's
            // buffer.
            EXPECT_NE(f.proxy->GetValue(), f.source.GetValue());

            f.proxy->SetValue("third");
            EXPECT_STREQ(f.source.GetValue(), "third");
            // The proxy's own text given back is the same text: forwarded, not notified.
            f.proxy->SetValue(f.proxy->GetValue());
            // Two entries: "second" from the source and "third" from the proxy's own SetValue;
            // handing back the same text added none.
            EXPECT_EQ(f.log->Entries(), (Log{"value", "value"}));

            // A null text counts as the empty text.
            f.proxy->SetValue(nullptr);
            EXPECT_STREQ(f.proxy->GetValue(), "");
            EXPECT_STREQ(f.source.GetValue(), "");
        });
    // The third entry is the change to the empty text caused by the null; echoes from the source
    // of texts already shown add nothing.
    EXPECT_EQ(f.Settled(), (Log{"value", "value", "value"}));
}

TEST(StringMTProxyTest, ReadOnlyProxyStartsWithTheSourcesText)
{
    TProxyFixture<CConstStringMTProxy, CCaptureString> f;
    f.source.SetValue("chorus");
    f.Create();
    f.proxies.Run([&] { EXPECT_STREQ(f.proxy->GetValue(), "chorus"); });
    f.sources.Run([&] { f.source.SetValue("ensemble"); });
    EXPECT_EQ(f.Settled(), Log{"value"});
    f.proxies.Run([&] { EXPECT_STREQ(f.proxy->GetValue(), "ensemble"); });
}

// An engine thread drives source changes while the main thread drives proxy changes, so both sides
// race; after a final source value of 999 the proxy must show 999, whatever the interleaving.
TEST(ParamMTProxyStressTest, ConcurrentChangesOnBothSidesSettleOnTheSourcesValue)
{
    TProxyFixture<CParamMTProxy, CCaptureParam> f;
    f.source.SetMax(1000.0f);
    f.Create();
    std::thread engine(
        [&]
        {
            for (int i = 0; i < 300; ++i)
                f.sources.Run([&, i] { f.source.SetValue(static_cast<float>(i)); });
        });
    for (int i = 0; i < 100; ++i)
        f.proxies.Run([&, i] { f.proxy->SetValue(static_cast<float>(500 + i)); });
    engine.join();
    f.sources.Run([&] { f.source.SetValue(999.0f); });
    // The result is unused; the call only lets queued work on both threads finish before the final
    // read.
    f.Settled();
    f.proxies.Run([&] { EXPECT_FLOAT_EQ(f.proxy->GetValue(), 999.0f); });
}

// A float holder that can hold the proxy thread between reading the source's latest value and replacing the
// shown one, to force the interleaving in which the source changes back meanwhile.
class CHeldBackFloatHolder : public CParamFloatValueHolder
{
public:
    // The value is read before the pause, so the value compared and stored is the one seen before
    // any change made during the pause.
    bool TakeIfDifferent(const CHeldBackFloatHolder& other)
    {
        const float value = other.Get();
        PauseIfArmed();
        if (Equals(value))
            return false;
        Set(value);
        return true;
    }

    // The next TakeIfDifferent, after its read, signals `reached` and waits for `resume`.
    static void Arm(std::promise<void>& reached, std::shared_future<void> resume)
    {
        // Static, so the pause applies to whichever holder next calls TakeIfDifferent, including
        // the one inside the proxy.
        s_reached = &reached;
        s_resume = std::move(resume);
    }

private:
    static void PauseIfArmed()
    {
        // exchange disarms in the same step as it reads, so only the first TakeIfDifferent after
        // Arm pauses.
        std::promise<void>* reached = std::exchange(s_reached, nullptr);
        if (reached == nullptr)
            return;
        reached->set_value();
        s_resume.wait();
    }

    static inline std::promise<void>* s_reached = nullptr;
    static inline std::shared_future<void> s_resume;
};

using CHeldBackParamMTProxy = TCaptureValueMTProxy<TICaptureObject<float, IConstParamInfo>,
                                                   TIConstCaptureObject<float, IConstParamInfo>,
                                                   IConstParamInfo, float, CHeldBackFloatHolder>;

TEST(ParamMTProxyInterleavingTest, AChangeBackWhileTheProxyThreadReplacesItsValueStillArrives)
{
    TProxyFixture<CHeldBackParamMTProxy, CCaptureParam> f;
    f.source.SetMax(10.0f);
    f.source.SetValue(2.0f);
    f.Create();

    std::promise<void> reached;
    std::promise<void> resume;
    // Arming runs on the proxy thread, the thread that will later pause.
    f.proxies.Run([&] { CHeldBackFloatHolder::Arm(reached, resume.get_future().share()); });
    // The proxy thread reads 3 and is held before it shows it; meanwhile the source goes back to 2, the value
    // the proxy still shows.
    f.sources.Run([&] { f.source.SetValue(3.0f); });
    // Returns once the proxy thread has read 3 and is paused before replacing the 2 it shows.
    reached.get_future().wait();
    f.sources.Run([&] { f.source.SetValue(2.0f); });
    resume.set_value();

    f.Settled();
    // After resuming, the proxy briefly shows 3; expecting 2 shows that the change back is still
    // delivered afterwards, rather than dropped as equal to the value shown when it arrived.
    f.proxies.Run([&] { EXPECT_FLOAT_EQ(f.proxy->GetValue(), 2.0f); });
}

} // namespace
} // namespace Orvik::DataModel
