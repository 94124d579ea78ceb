/*
 * Tests for sharing one skin model's exposed objects with another. ExposeModelObjects registers
 * the source's own objects in the target, prefixed with the source's name when it has one.
 * UnexposeModelObjects removes them again by the source's ids. ExposeModelThroughProxies registers
 * proxies instead, which carry values between the source's thread and the target's.
 * ModelExposureTest keeps both models on one fake timer and fake invoker, so everything runs on
 * the test thread. ModelThroughProxiesTest builds and destroys the source inside a running
 * CMessageLoop, and every read or write of the source goes through RunOn.
 */
#include "audio/plugin/model/ModelExposure.h"
#include "core/threads/MessageLoop.h"
#include "datamodel/actions/Action.h"
#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureString.h"
#include "tests/audio/plugin/model/ModelTestSupport.h"
#include "tests/core/timers/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

using SkinEngine::CSkinModel;
using namespace SkinEngine::KindTypes;

// A model parameter that remembers the thread of its last SetValue.
class CThreadParam : public DataModel::Objects::CCaptureParam
{
public:
    // Records the calling thread before storing the value, so a test can tell whether a write made
    // through a proxy ran on the source's loop or on the test thread.
    void SetValue(float value) override
    {
        lastThread = std::this_thread::get_id();
        CCaptureParam::SetValue(value);
    }
    std::thread::id lastThread;
};

// Command behind action "A"; it does nothing because the tests only check where the action is
// registered, never run it.
class CNoOp : public Core::ICommand
{
public:
    void Execute() override {}
};

// A source model with one exposed object of each kind: "G" (parameter), "R" (read-only parameter), "T"
// (text), "C" (curve), "A" (action), and "H", a parameter that is not exposed.
class ModelExposureTest : public ::testing::Test
{
protected:
    // Source and target share the same fake timer and invoker, so nothing crosses threads in this
    // fixture.
    ModelExposureTest() : source(&timer, &invoker, nullptr), target(&timer, &invoker, nullptr)
    {
        gain = new CThreadParam();
        gain->SetMax(10.0f);
        gain->SetValue(4.0f);
        source.AddParam("G", gain, 7, 1);
        readOnly = new DataModel::Objects::CCaptureParam();
        source.AddConstParam("R", readOnly, 7, 1);
        text = new DataModel::Objects::CCaptureString();
        source.AddString("T", text, 7, 1);
        source.AddCurve("C", new DataModel::Objects::CCaptureCurve(), 7, 1);
        source.AddAction("A", new DataModel::Objects::CAction(&noOp, 0), 1);
        // "H" is added like the others but left out of the exposure loop below, so tests can check
        // that unexposed objects are never shared.
        source.AddParam("H", new DataModel::Objects::CCaptureParam(), 7, 1);
        for (const char* id : {"G", "R", "T", "C", "A"})
            source.ExposeObject(id);
    }
    // The target is cleared first: after ExposeModelObjects it holds the source's own objects (S.G
    // is gain itself), so it lets go of them before the source clears them.
    ~ModelExposureTest() override
    {
        target.Clear();
        source.Clear();
    }

    // Members are destroyed in reverse order, so noOp, timer and invoker outlive the two models
    // that refer to them.
    CNoOp noOp;
    Orvik::Testing::CFakeTimerProvider timer;
    Orvik::Testing::CFakeThreadInvoker invoker;
    CSkinModel source;
    CSkinModel target;
    CThreadParam* gain;
    DataModel::Objects::CCaptureParam* readOnly;
    DataModel::Objects::CCaptureString* text;
};

TEST_F(ModelExposureTest, SharedObjectsAreNamedAfterTheSourceModel)
{
    // With the name "S", shared ids become "S.G", "S.A" and so on; the bare "G" and the unexposed
    // "S.H" must stay absent.
    source.SetName("S");
    EXPECT_TRUE(ExposeModelObjects(target, source, nullptr));
    // The same pointer as gain: the object is shared, not copied.
    EXPECT_EQ(Find<ParamCapture>(target, "S.G"), gain);
    EXPECT_NE(target.GetDictionary()->Find("S.A"), nullptr);
    EXPECT_EQ(target.GetDictionary()->Find("S.H"), nullptr);
    EXPECT_EQ(target.GetDictionary()->Find("G"), nullptr);

    // A second target is used because the first already holds the "S." names; with an empty source
    // name the objects appear under their bare ids.
    CSkinModel unnamedTarget(&timer, &invoker, nullptr);
    source.SetName("");
    EXPECT_TRUE(ExposeModelObjects(unnamedTarget, source, nullptr));
    EXPECT_EQ(Find<ParamCapture>(unnamedTarget, "G"), gain);
    // A name already taken in the target fails, the other objects are still shared.
    EXPECT_FALSE(ExposeModelObjects(unnamedTarget, source, nullptr));
}

// Every kind is asked for with the curve mask: the name itself or an axis description.
TEST_F(ModelExposureTest, SharingFollowsTheCurveMask)
{
    source.SetName("S");
    struct CCase
    {
        const char* asked;
        const char* shared;
        bool expected;
    };
    // Worked through: asking "S.C.x_info" or "S.G.y_info" shares S.C or S.G, "S.G" shares itself,
    // "S.G.default" and "S.G.info" share nothing, and "S.*" shares S.T.
    const CCase cases[] = {
        {"S.C.x_info", "S.C", true},   {"S.G.y_info", "S.G", true}, {"S.G", "S.G", true},
        {"S.G.default", "S.G", false}, {"S.G.info", "S.G", false},  {"S.*", "S.T", true},
    };
    for (const CCase& test : cases)
    {
        SCOPED_TRACE(test.asked);
        // A fresh model per case, so names shared by one case cannot satisfy the next.
        CSkinModel filtered(&timer, &invoker, nullptr);
        filtered.GetExposure()->AddExposedName(test.asked);
        // The call returns true even in the cases where the filter lets nothing through.
        EXPECT_TRUE(ExposeModelObjects(filtered, source, filtered.GetExposure()));
        EXPECT_EQ(filtered.GetDictionary()->Find(test.shared) != nullptr, test.expected);
    }
}

TEST_F(ModelExposureTest, UnexposeRemovesTheSourceIds)
{
    // The source has no name here, so the objects land under their bare ids.
    EXPECT_TRUE(ExposeModelObjects(target, source, nullptr));
    // An object of the target's own, to check that unexposing removes only the source's ids.
    target.AddParam("own", new DataModel::Objects::CCaptureParam(), 7, 1);
    UnexposeModelObjects(target, source);
    for (const char* id : {"G", "R", "T", "C", "A"})
        EXPECT_EQ(target.GetDictionary()->Find(id), nullptr) << id;
    EXPECT_NE(target.GetDictionary()->Find("own"), nullptr);
    // Ids the target does not hold change nothing.
    UnexposeModelObjects(target, source);
    EXPECT_NE(target.GetDictionary()->Find("own"), nullptr);
}

// The source model lives on a message loop; the target on the test thread.
class ModelThroughProxiesTest : public ::testing::Test
{
protected:
    // The target runs on the fake invoker of the test thread; the source is created inside RunOn
    // with the loop's timer serializer and the loop itself as invoker, so its objects live on the
    // loop's thread.
    ModelThroughProxiesTest() : target(&timer, &targetThread, nullptr)
    {
        // The loop must be running before RunOn, which waits for the call to finish.
        loop.Start();
        RunOn(loop,
              [this]
              {
                  source = std::make_unique<CSkinModel>(loop.GetTimerSerializer(), &loop, nullptr);
                  source->SetName("S");
                  gain = new CThreadParam();
                  gain->SetMax(10.0f);
                  gain->SetValue(4.0f);
                  source->AddParam("G", gain, 7, 1);
                  auto* readOnly = new DataModel::Objects::CCaptureParam();
                  readOnly->SetValue(0.0f);
                  source->AddConstParam("R", readOnly, 7, 1);
                  text = new DataModel::Objects::CCaptureString();
                  text->SetValue("hello");
                  source->AddString("T", text, 7, 1);
                  source->AddAction("A", new DataModel::Objects::CAction(&noOp, 0), 1);
                  for (const char* id : {"G", "R", "T", "A"})
                      source->ExposeObject(id);
              });
    }
    // After the target is cleared, calls it queued for the test thread are drained, and only then
    // is the source destroyed on its own loop.
    ~ModelThroughProxiesTest() override
    {
        target.Clear();
        targetThread.RunPending();
        RunOn(loop, [this] { source.reset(); });
    }

    CNoOp noOp;
    System::CMessageLoop loop;
    std::unique_ptr<CSkinModel> source;
    CThreadParam* gain = nullptr;
    DataModel::Objects::CCaptureString* text = nullptr;
    Orvik::Testing::CFakeTimerProvider timer;
    Orvik::Testing::CFakeThreadInvoker targetThread;
    CSkinModel target;
};

TEST_F(ModelThroughProxiesTest, ObjectsCrossThreadsBothWays)
{
    EXPECT_TRUE(ExposeModelThroughProxies(target, *source, nullptr));
    ParamCapture* proxy = Find<ParamCapture>(target, "S.G");
    ASSERT_NE(proxy, nullptr);
    // A proxy, not gain itself, yet it starts with gain's value of 4.
    EXPECT_NE(proxy, gain);
    EXPECT_EQ(proxy->GetValue(), 4.0f);
    // The read-only source parameter is offered only through the const interface.
    EXPECT_NE(Find<ConstParamCapture>(target, "S.R"), nullptr);
    EXPECT_EQ(Find<ParamCapture>(target, "S.R"), nullptr);
    EXPECT_NE(Find<StringCapture>(target, "S.T"), nullptr);
    EXPECT_STREQ(Find<StringCapture>(target, "S.T")->GetValue(), "hello");
    // Actions are not re-exposed.
    EXPECT_EQ(target.GetDictionary()->Find("S.A"), nullptr);

    // The write is made on the test thread; reading gain on the loop then shows 6 and a last
    // thread other than the test thread, so the write ran on the loop.
    proxy->SetValue(6.0f);
    std::thread::id setOn;
    float sourceValue = 0.0f;
    RunOn(loop,
          [&]
          {
              setOn = gain->lastThread;
              sourceValue = gain->GetValue();
          });
    EXPECT_EQ(sourceValue, 6.0f);
    EXPECT_NE(setOn, std::this_thread::get_id());

    CEventCounter changes(proxy->GetValueChangedEvent());
    RunOn(loop, [this] { gain->SetValue(9.0f); });
    // A change on the source reaches the proxy only when the target's invoker runs its pending
    // calls, and then raises exactly one change event.
    EXPECT_EQ(proxy->GetValue(), 6.0f);
    targetThread.RunPending();
    EXPECT_EQ(proxy->GetValue(), 9.0f);
    EXPECT_EQ(changes.Count(), 1);
}

TEST_F(ModelThroughProxiesTest, FilterLeavesOutWhatIsNotAskedFor)
{
    // Unlike ExposeModelObjects, asking "S.G.info" here registers "S.G.info" but not "S.G".
    target.GetExposure()->AddExposedName("S.T");
    target.GetExposure()->AddExposedName("S.G.info");
    EXPECT_TRUE(ExposeModelThroughProxies(target, *source, target.GetExposure()));
    EXPECT_NE(target.GetDictionary()->Find("S.T"), nullptr);
    EXPECT_EQ(target.GetDictionary()->Find("S.G"), nullptr);
    EXPECT_NE(target.GetDictionary()->Find("S.G.info"), nullptr);
    EXPECT_EQ(target.GetDictionary()->Find("S.R"), nullptr);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
