/*
 * Tests the threaded object proxies that mirror a source's curve or surface function into a
 * private copy read on the proxy thread. Each fixture pairs a capture source with a proxy and an
 * event log, and it can hold the proxy thread so that several source changes queue before the
 * proxy runs. A counting curve type tracks how many function instances are alive. This lets tests
 * check that only the newest pending copy is kept and that a destroyed proxy frees its pending
 * copy. Other tests cover the initial state, forwarding of SetValue, gesture relay and the
 * read-only variants.
 */
#include "datamodel/proxies/ObjectMTProxy.h"
#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureSurface.h"
#include "math/functions/ConstantFunction.h"
#include "tests/datamodel/support/EventLog.h"
#include "tests/datamodel/support/MTProxyFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::DataModel
{
namespace
{

using Math::IBinaryFunction;
using Math::IFunction;
using Objects::CCaptureCurve;
using Objects::CCaptureSurface;
using Objects::IConstCurveInfo;
using Objects::IConstSurfaceInfo;
using Testing::CEventLog;
using Testing::TProxyFixture;
using Log = std::vector<std::string>;

using CCurveMTProxy =
    TObjectMTProxy<TICaptureObject<const IFunction&, IConstCurveInfo>,
                   TIConstCaptureObject<const IFunction&, IConstCurveInfo>, IConstCurveInfo, IFunction>;
using CConstCurveMTProxy =
    TConstObjectMTProxy<TIConstCaptureObject<const IFunction&, IConstCurveInfo>, IConstCurveInfo, IFunction>;
using CSurfaceMTProxy = TObjectMTProxy<TICaptureObject<const IBinaryFunction&, IConstSurfaceInfo>,
                                       TIConstCaptureObject<const IBinaryFunction&, IConstSurfaceInfo>,
                                       IConstSurfaceInfo, IBinaryFunction>;
using CConstSurfaceMTProxy =
    TConstObjectMTProxy<TIConstCaptureObject<const IBinaryFunction&, IConstSurfaceInfo>, IConstSurfaceInfo,
                        IBinaryFunction>;

// A constant curve that counts its living copies.
class CCountedCurve : public IFunction
{
public:
    // s_living rises on every construction, copies included, and falls in the destructor, so a
    // difference from a saved baseline counts the living instances.
    explicit CCountedCurve(float value) : m_value(value) { ++s_living; }
    CCountedCurve(const CCountedCurve& other) : IFunction(), m_value(other.m_value) { ++s_living; }
    ~CCountedCurve() override { --s_living; }

    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    const char* GetClassId() const override { return "{counted}"; }
    float Evaluate(float) const override { return m_value; }
    // Clone goes through the copy constructor, so the copies the source and proxy make are counted
    // too.
    IFunction* Clone() const override { return new CCountedCurve(*this); }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }

    static inline std::atomic<int> s_living{0};

private:
    float m_value;
};

TEST(ObjectMTProxyTest, StartsWithACopyOfTheSourcesCurve)
{
    TProxyFixture<CConstCurveMTProxy, CCaptureCurve> f;
    f.source.SetValue(Math::CConstantFunction(0.25f));
    f.source.BeginCapture();
    f.Create();
    f.proxies.Run(
        [&]
        {
            // Different addresses show the proxy holds its own copy, yet it evaluates to the
            // source's constant 0.25.
            EXPECT_NE(&f.proxy->GetValue(), &f.source.GetValue());
            EXPECT_FLOAT_EQ(f.proxy->GetValue().Evaluate(3.0f), 0.25f);
            EXPECT_TRUE(f.proxy->IsCapturing());
            EXPECT_EQ(&f.proxy->GetInfo(), &static_cast<IConstCurveInfo&>(f.source));
        });
}

TEST(ObjectMTProxyTest, ChangesBeforeTheProxyThreadRunsGiveOneUpdateWithTheNewestCopy)
{
    // Counts are compared with a baseline so they do not depend on what earlier tests left alive.
    const int livingBefore = CCountedCurve::s_living;
    {
        TProxyFixture<CConstCurveMTProxy, CCaptureCurve> f;
        f.Create();
        f.proxies.Hold();
        f.sources.Run(
            [&]
            {
                f.source.SetValue(CCountedCurve(1.0f));
                f.source.SetValue(CCountedCurve(2.0f));
                f.source.SetValue(CCountedCurve(3.0f));
            });
        // The source's curve and the one pending copy; the older copies are gone.
        EXPECT_EQ(CCountedCurve::s_living - livingBefore, 2);
        f.proxies.Release();
        EXPECT_EQ(f.Settled(), Log{"value"});
        f.proxies.Run([&] { EXPECT_FLOAT_EQ(f.proxy->GetValue().Evaluate(0.0f), 3.0f); });
        // Still 2 after the proxy takes the pending copy: the source's curve and the proxy's shown
        // copy.
        EXPECT_EQ(CCountedCurve::s_living - livingBefore, 2);
    }
    // Leaving the scope destroys the fixture with every copy it held, returning the count to the
    // baseline.
    EXPECT_EQ(CCountedCurve::s_living, livingBefore);
}

TEST(ObjectMTProxyTest, SetValueNotifiesOnlyWhenTheSourcesChangeComesBack)
{
    TProxyFixture<CCurveMTProxy, CCaptureCurve> f;
    f.Create();
    f.proxies.Run(
        [&]
        {
            // SetValue updates both the proxy's copy and the source at once, but logs nothing yet;
            // the "value" arrives only when the source's change notification comes back.
            f.proxy->SetValue(Math::CConstantFunction(4.0f));
            EXPECT_FLOAT_EQ(f.proxy->GetValue().Evaluate(0.0f), 4.0f);
            EXPECT_FLOAT_EQ(f.source.GetValue().Evaluate(0.0f), 4.0f);
            EXPECT_TRUE(f.log->Entries().empty());
        });
    EXPECT_EQ(f.Settled(), Log{"value"});

    // The proxy's own copy given back is still valid when the source takes it.
    f.proxies.Run([&] { f.proxy->SetValue(f.proxy->GetValue()); });
    // The same curve given back still ends in a second "value" once the source's notification
    // returns.
    EXPECT_EQ(f.Settled(), (Log{"value", "value"}));
    f.proxies.Run([&] { EXPECT_FLOAT_EQ(f.proxy->GetValue().Evaluate(0.0f), 4.0f); });
    EXPECT_FLOAT_EQ(f.source.GetValue().Evaluate(0.0f), 4.0f);
}

TEST(ObjectMTProxyTest, GesturesAreForwardedAndRelayed)
{
    TProxyFixture<CCurveMTProxy, CCaptureCurve> f;
    f.Create();
    f.proxies.Run(
        [&]
        {
            f.proxy->BeginCapture();
            EXPECT_TRUE(f.source.IsCapturing());
            // A gesture made on the proxy is logged at once, before anything comes back from the
            // source.
            EXPECT_EQ(f.log->Entries(), Log{"begin"});
        });
    EXPECT_EQ(f.Settled(), Log{"begin"});
    f.sources.Run([&] { f.source.EndCapture(); });
    EXPECT_EQ(f.Settled(), (Log{"begin", "end"}));
    f.proxies.Run([&] { EXPECT_FALSE(f.proxy->IsCapturing()); });
}

TEST(ObjectMTProxyTest, UpdatesQueuedAtDestructionDoNothing)
{
    const int livingBefore = CCountedCurve::s_living;
    {
        TProxyFixture<CCurveMTProxy, CCaptureCurve> f;
        f.Create();
        f.proxies.Hold();
        f.sources.Run(
            [&]
            {
                f.source.BeginCapture();
                f.source.SetValue(CCountedCurve(5.0f));
            });
        f.log.reset();
        // The proxy is destroyed while its thread is held, with a gesture and a copy of the new
        // curve queued.
        f.proxy.reset();
        f.proxies.Release();
        f.proxies.Drain();
        // Only the source's own curve is left: the pending copy went with the proxy.
        EXPECT_EQ(CCountedCurve::s_living - livingBefore, 1);
    }
    // With the fixture gone, the source's curve is freed too and the count returns to the
    // baseline.
    EXPECT_EQ(CCountedCurve::s_living, livingBefore);
}

TEST(ObjectMTProxyTest, SurfacesCrossThreadsLikeCurves)
{
    TProxyFixture<CSurfaceMTProxy, CCaptureSurface> f;
    f.Create();
    // A new surface source evaluates to 2 at this point, and the proxy's first copy must match it.
    f.proxies.Run([&] { EXPECT_FLOAT_EQ(f.proxy->GetValue().Evaluate(1.0f, 3.0f), 2.0f); });
    f.sources.Run([&] { f.source.SetValue(Math::CConstantBinaryFunction(7.0f)); });
    EXPECT_EQ(f.Settled(), Log{"value"});
    f.proxies.Run(
        [&]
        {
            EXPECT_FLOAT_EQ(f.proxy->GetValue().Evaluate(1.0f, 3.0f), 7.0f);
            f.proxy->SetValue(Math::CConstantBinaryFunction(8.0f));
        });
    EXPECT_FLOAT_EQ(f.source.GetValue().Evaluate(0.0f, 0.0f), 8.0f);
    EXPECT_EQ(f.Settled(), (Log{"value", "value"}));

    // The read-only surface proxy follows its source in the same way.
    TProxyFixture<CConstSurfaceMTProxy, CCaptureSurface> g;
    g.Create();
    g.sources.Run([&] { g.source.SetValue(Math::CConstantBinaryFunction(9.0f)); });
    EXPECT_EQ(g.Settled(), Log{"value"});
    g.proxies.Run([&] { EXPECT_FLOAT_EQ(g.proxy->GetValue().Evaluate(0.0f, 0.0f), 9.0f); });
}

} // namespace
} // namespace Orvik::DataModel
