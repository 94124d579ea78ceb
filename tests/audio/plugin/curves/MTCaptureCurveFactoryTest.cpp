/*
 * Tests a collection of capture-curve factories built from a list of curve descriptions and a list
 * of initial curves, with one shared counting lock. The fixture gives two descriptions and two
 * constant curves, 1 and 2, so factory i should hand out copies that evaluate to 1 + i. Building
 * the collection takes no lock, and each CreateCurve takes the lock once and releases it. SetCurve
 * replaces the curve and fires the changed event after the lock is released, while
 * SetCurveNoLockNoNotify leaves both the locking and the NotifyChanged call to the caller. Capture
 * gestures do not nest, and a description's Y default stands in when its initial curve is missing.
 */
#include "audio/plugin/curves/MTCaptureCurveFactory.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "math/functions/ConstantFunction.h"
#include "tests/audio/plugin/EventCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{

using Testing::CEventCounter;
using CCurveInfos =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>;
using CCurves = CoreUtilities::TDynamicCollection<Math::CConstantFunction, Math::IFunction>;

// A lock that counts how often it is held and checks that it is released.
class CCountingLock : public Core::ILock
{
public:
    // Every Lock adds to the running total and to the depth, but Unlock lowers only the depth, so
    // Locks() counts acquisitions and Depth() is back at zero only when every Lock was matched by
    // an Unlock.
    void Lock() override
    {
        ++m_locks;
        ++m_depth;
    }
    void Unlock() override { --m_depth; }
    int Locks() const { return m_locks; }
    int Depth() const { return m_depth; }

private:
    int m_locks = 0;
    int m_depth = 0;
};

// A constant function gives the same value at any input, so evaluating at 0 reads its constant; -1
// marks a null curve and cannot clash with the values 1 to 7 used in these tests.
float ValueOf(const Math::IFunction* curve)
{
    return curve ? curve->Evaluate(0.0f) : -1.0f;
}

struct Fixture
{
    Fixture()
    {
        infos.GetVector().SetSize(2, true);
        curves.GetVector().SetSize(2, true);
        curves.GetVector()[0] = Math::CConstantFunction(1.0f);
        curves.GetVector()[1] = Math::CConstantFunction(2.0f);
    }
    CCurveInfos infos;
    CCurves curves;
    CCountingLock lock;
};

TEST(MTCaptureCurveFactoryTest, CollectionStartsWithCopiesOfTheInitialCurves)
{
    Fixture f;
    CConstMTCaptureCurveFactories factories(f.infos, f.curves, &f.lock);
    ASSERT_EQ(factories.GetCount(), 2);
    EXPECT_EQ(f.lock.Locks(), 0);
    for (int i = 0; i < 2; ++i)
    {
        DataModel::Objects::IConstCaptureCurveFactory& factory = factories.GetItem(i);
        EXPECT_EQ(&factory.GetInfo(), &f.infos.GetItem(i));
        std::unique_ptr<Math::IFunction> copy(factory.CreateCurve());
        EXPECT_EQ(ValueOf(copy.get()), 1.0f + i);
        EXPECT_NE(copy.get(), &f.curves.GetItem(i));
    }
    // Two CreateCurve calls make two acquisitions, and a depth of 0 shows that each one was
    // released.
    EXPECT_EQ(f.lock.Locks(), 2);
    EXPECT_EQ(f.lock.Depth(), 0);
}

TEST(MTCaptureCurveFactoryTest, ReplacingKeepsEarlierCopiesAndNotifiesOutsideTheLock)
{
    Fixture f;
    CConstMTCaptureCurveFactories factories(f.infos, f.curves, &f.lock);
    // GetVector gives the mutable factory, which has the setters; GetItem only gives the const
    // interface.
    CMTCaptureCurveFactory& factory = factories.GetVector()[0];
    // This copy is taken before the replacement and checked afterwards, to show that copies
    // already handed out keep the old curve.
    std::unique_ptr<Math::IFunction> before(factory.CreateCurve());

    // The probe stores the lock depth at the moment it is notified; a value of 0 means the changed
    // event fired after the lock was released, and -1 means it never fired.
    struct CDepthProbe : Core::ICommand
    {
        explicit CDepthProbe(const CCountingLock& lock) : lock(lock) {}
        void Execute() override { depthAtNotify = lock.Depth(); }
        const CCountingLock& lock;
        int depthAtNotify = -1;
    } probe(f.lock);
    factory.GetChangedEvent()->AddListener(&probe);

    factory.SetCurve(Math::CConstantFunction(5.0f));
    EXPECT_EQ(probe.depthAtNotify, 0);
    std::unique_ptr<Math::IFunction> after(factory.CreateCurve());
    EXPECT_EQ(ValueOf(after.get()), 5.0f);
    EXPECT_EQ(ValueOf(before.get()), 1.0f);
    // The probe was declared after the factories and is destroyed before them, so it is taken off
    // the event here.
    factory.GetChangedEvent()->RemoveListener(&probe);
}

TEST(MTCaptureCurveFactoryTest, QuietReplacementAndSeparateNotification)
{
    Fixture f;
    CConstMTCaptureCurveFactories factories(f.infos, f.curves, &f.lock);
    CMTCaptureCurveFactory& factory = factories.GetVector()[1];
    CEventCounter changed(factory.GetChangedEvent());
    // The count is taken after construction, so the check below compares against it rather than
    // against zero.
    const int locks = f.lock.Locks();

    factory.SetCurveNoLockNoNotify(Math::CConstantFunction(7.0f));
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_EQ(f.lock.Locks(), locks);
    factory.NotifyChanged();
    EXPECT_EQ(changed.Count(), 1);
    std::unique_ptr<Math::IFunction> copy(factory.CreateCurve());
    EXPECT_EQ(ValueOf(copy.get()), 7.0f);
}

TEST(MTCaptureCurveFactoryTest, GesturesDoNotNest)
{
    CMTCaptureCurveFactory factory;
    std::string journal;
    CEventCounter begin(factory.GetBeginCaptureEvent(), &journal, 'b');
    CEventCounter end(factory.GetEndCaptureEvent(), &journal, 'e');
    // An EndCapture with no capture running fires nothing, and neither do the second BeginCapture
    // and the second EndCapture, which leaves the journal reading "be".
    factory.EndCapture();
    factory.BeginCapture();
    factory.BeginCapture();
    EXPECT_TRUE(factory.IsCapturing());
    factory.EndCapture();
    factory.EndCapture();
    EXPECT_FALSE(factory.IsCapturing());
    EXPECT_EQ(journal, "be");
}

TEST(MTCaptureCurveFactoryTest, WithoutLockOrCurveNothingIsLockedAndNothingCopied)
{
    CMTCaptureCurveFactory factory;
    // With no curve set, CreateCurve returns null; with no lock, SetCurve and CreateCurve still
    // work.
    EXPECT_EQ(factory.CreateCurve(), nullptr);
    factory.SetCurve(Math::CConstantFunction(3.0f));
    std::unique_ptr<Math::IFunction> copy(factory.CreateCurve());
    EXPECT_EQ(ValueOf(copy.get()), 3.0f);
}

TEST(MTCaptureCurveFactoryTest, MissingInitialCurvesStartFromTheDescriptionsDefault)
{
    Fixture f;
    // Shrinking the curve list to one leaves description 1 with no initial curve of its own.
    f.curves.GetVector().SetSize(1, true);
    DataModel::Objects::CParamInfo y;
    y.SetDefault(4.0f);
    f.infos.GetVector()[1].SetYInfo(y);
    // The lock is null, so this also shows that building the collection needs no lock.
    CConstMTCaptureCurveFactories factories(f.infos, f.curves, nullptr);
    std::unique_ptr<Math::IFunction> copy(factories.GetItem(1).CreateCurve());
    EXPECT_EQ(ValueOf(copy.get()), 4.0f);
}

} // namespace
} // namespace Orvik::Audio::Plugin
