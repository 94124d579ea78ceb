/*
 * Tests saving and restoring the persistent state of CSkinModel. The first test writes a model's
 * persistent objects through each stream kind and reads them into a model whose objects differ by
 * kind, presence and collection size. The format tests read the stored "state" object field by
 * field, or build one by hand with HandWrittenState, to check the version, the five containers and
 * how collection counts are accepted. The apply tests use GetState and SetState directly to check
 * link timing, proxy updates and that copies of CSkinModel::CState stand on their own.
 */
#include "core/log/MemMessageLog.h"
#include "datamodel/links/CaptureParamLink.h"
#include "math/functions/ConstantFunction.h"
#include "serialization/memory/MemDataObject.h"
#include "skin/language/model/SkinModel.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/serialization/RoundTrip.h"
#include "tests/skin/language/model/ModelFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Orvik::SkinEngine
{
namespace
{

using namespace ModelTypes;
using namespace Testing;
using CoreUtilities::CMemMessageLog;
using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;
using DataModel::Objects::CConstCaptureString;
using DataModel::Testing::CEventCounter;
using Math::CConstantBinaryFunction;
using Math::CConstantFunction;
using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;
using Serialization::Testing::CReadFunction;
using Serialization::Testing::CWriteFunction;
using Serialization::Testing::EStreamKind;

// A parameter from 0 to 10 with the given default.
CCaptureParam* NewParam(float defaultValue)
{
    auto* param = new CCaptureParam();
    param->SetMax(10.0f);
    param->SetDefault(defaultValue);
    return param;
}

// Registers an owned object visible under its id and makes it persistent.
template <class Add> void AddPersistent(CSkinModel& model, const char* id, Add add)
{
    // ASSERT_* inside a void helper only returns from the helper, so a failed registration is
    // reported but the calling test keeps running.
    ASSERT_TRUE(add());
    // The second argument 1 makes the object tracked, so its changes also raise the tracked-state
    // event (see PersistentObjectsDriveTheStateEventsUntilRemoved).
    ASSERT_TRUE(model.MakePersistent(id, 1));
}

// Each of these helpers finds the object by id in the model's dictionary through one capture
// interface and reads its value. Curves and surfaces here hold constant functions, so evaluating
// at zero returns the constant.
float CurveValue(ISkinModel& model, const char* id)
{
    return GetDictionaryObject<CurveCapture>(*model.GetDictionary(), id, false)->GetValue().Evaluate(0.0f);
}

float SurfaceValue(ISkinModel& model, const char* id)
{
    return GetDictionaryObject<ConstSurfaceCapture>(*model.GetDictionary(), id, false)
        ->GetValue()
        .Evaluate(0.0f, 0.0f);
}

float ParamValue(ISkinModel& model, const char* id)
{
    return GetDictionaryObject<ConstParamCapture>(*model.GetDictionary(), id, false)->GetValue();
}

const char* TextValue(ISkinModel& model, const char* id)
{
    return GetDictionaryObject<ConstStringCapture>(*model.GetDictionary(), id, false)->GetValue();
}

// Parameterised on the stream kind; the instantiation below runs each test once with the memory
// stream and once with XML.
class SkinModelStateTest : public ::testing::TestWithParam<EStreamKind>
{
};

TEST_P(SkinModelStateTest, StateMovesToAModelWithOtherObjects)
{
    // The saving model.
    CSkinModel saved(nullptr, nullptr, nullptr);
    auto* gain = NewParam(1.0f);
    gain->SetValue(3.0f);
    auto* env = new CCaptureCurve();
    env->SetValue(CConstantFunction(0.5f));
    auto* map = new CFakeSurfaceProxy();
    map->SetValue(CConstantBinaryFunction(0.25f));
    auto* title = new CCaptureString();
    title->SetValue("hello");
    auto* label = new CConstCaptureString();
    // Saved as a parameter but registered as a string in the loading model, so its stored value
    // must not land on the string.
    auto* mismatch = NewParam(0.0f);
    mismatch->SetValue(4.0f);
    // The saved collection ends with three items and the loading one with one, so items 1 and 2
    // exist in the loading model only once the stored count is applied.
    auto* list = new CParamListCollection(&saved, "list");
    AddPersistent(saved, "gain", [&] { return saved.AddParam("gain", gain, 1, 1); });
    AddPersistent(saved, "env", [&] { return saved.AddCurve("env", env, 1, 1); });
    AddPersistent(saved, "map", [&] { return saved.AddSurfaceProxy("map", map, 1, 1); });
    AddPersistent(saved, "title", [&] { return saved.AddString("title", title, 1, 1); });
    AddPersistent(saved, "label", [&] { return saved.AddConstString("label", label, 1, 1); });
    AddPersistent(saved, "mismatch", [&] { return saved.AddParam("mismatch", mismatch, 1, 1); });
    // Exists only in the saving model; its stored value has no target, and the empty log checked
    // at the end shows this raises no message.
    AddPersistent(saved, "onlySaved", [&] { return saved.AddParam("onlySaved", NewParam(0.0f), 1, 1); });
    AddPersistent(saved, "list", [&] { return saved.AddCollection("list", list, 1); });
    list->SetCount(3);
    // Items exist only after SetCount, so the count must be set before these lookups.
    GetDictionaryObject<ParamCapture>(*saved.GetDictionary(), "list[1].x", false)->SetValue(0.5f);
    GetDictionaryObject<ParamCapture>(*saved.GetDictionary(), "list[2].x", false)->SetValue(0.75f);

    // The loading model: some objects are new, one has another kind, the collection is smaller.
    CMemMessageLog log;
    // Collects any messages raised while reading; the test ends by requiring that there are none.
    CSkinModel loaded(nullptr, nullptr, &log);
    auto* loadedTitle = new CCaptureString();
    // The default "untitled" is overwritten by the stored "hello", so the check below tells
    // restored values from defaults.
    loadedTitle->GetInfo().SetDefault("untitled");
    auto* loadedLabel = new CConstCaptureString();
    auto* loadedMismatch = new CCaptureString();
    loadedMismatch->SetValue("kept");
    auto* onlyLoaded = NewParam(0.7f);
    onlyLoaded->SetValue(0.9f);
    auto* onlyLoadedSurface = new CFakeSurfaceProxy();
    onlyLoadedSurface->SetValue(CConstantBinaryFunction(0.125f));
    auto* loadedList = new CParamListCollection(&loaded, "list");
    AddPersistent(loaded, "gain", [&] { return loaded.AddParam("gain", NewParam(1.0f), 1, 1); });
    AddPersistent(loaded, "env", [&] { return loaded.AddCurve("env", new CCaptureCurve(), 1, 1); });
    AddPersistent(loaded, "map",
                  [&] { return loaded.AddSurfaceProxy("map", new CFakeSurfaceProxy(), 1, 1); });
    AddPersistent(loaded, "title", [&] { return loaded.AddString("title", loadedTitle, 1, 1); });
    AddPersistent(loaded, "label", [&] { return loaded.AddConstString("label", loadedLabel, 1, 1); });
    AddPersistent(loaded, "mismatch", [&] { return loaded.AddString("mismatch", loadedMismatch, 1, 1); });
    AddPersistent(loaded, "onlyLoaded", [&] { return loaded.AddParam("onlyLoaded", onlyLoaded, 1, 1); });
    AddPersistent(loaded, "onlyLoadedSurface",
                  [&] { return loaded.AddSurfaceProxy("onlyLoadedSurface", onlyLoadedSurface, 1, 1); });
    AddPersistent(loaded, "list", [&] { return loaded.AddCollection("list", loadedList, 1); });
    loadedList->SetCount(1);
    // A freshly built model starts disabled; a successful read enables it, as checked right after.
    EXPECT_FALSE(loaded.IsEnabled());

    bool read = false;
    // The lambda reads the stored "model" object into the loading model and records whether that
    // read succeeded.
    Serialization::Testing::StoreAndCheck(GetParam(), "model", saved,
                                          [&](const IReadDataStream& stream)
                                          { read = stream.ReadObject("model", loaded); });

    ASSERT_TRUE(read);
    EXPECT_TRUE(loaded.IsEnabled());
    // 3.0, the stored value, not the default 1.0 this parameter was built with.
    EXPECT_EQ(ParamValue(loaded, "gain"), 3.0f);
    EXPECT_EQ(CurveValue(loaded, "env"), 0.5f);
    EXPECT_EQ(SurfaceValue(loaded, "map"), 0.25f);
    EXPECT_STREQ(TextValue(loaded, "title"), "hello");
    // A read-only text is saved, but never written back.
    EXPECT_STREQ(TextValue(loaded, "label"), "");
    // The parameter stored under "mismatch" did not overwrite the loading model's string of that
    // name.
    EXPECT_STREQ(TextValue(loaded, "mismatch"), "kept");
    // Not in the state: parameters go back to their default, surfaces keep their value.
    EXPECT_EQ(ParamValue(loaded, "onlyLoaded"), 0.7f);
    EXPECT_EQ(SurfaceValue(loaded, "onlyLoadedSurface"), 0.125f);
    // The collection grew before the values of its new items were applied.
    EXPECT_EQ(loadedList->GetCount(), 3);
    EXPECT_EQ(ParamValue(loaded, "list[1].x"), 0.5f);
    EXPECT_EQ(ParamValue(loaded, "list[2].x"), 0.75f);
    EXPECT_EQ(log.GetCount(), 0);
}

// Each instance is named after its stream kind via NameOf, so failures show which stream was used.
INSTANTIATE_TEST_SUITE_P(Streams, SkinModelStateTest,
                         ::testing::Values(EStreamKind::Memory, EStreamKind::Xml),
                         [](const ::testing::TestParamInfo<EStreamKind>& info)
                         { return std::string(Serialization::Testing::NameOf(info.param)); });

// A model whose only object is not persistent still writes a "state" object with version 2 and all
// five containers, each with a count of zero.
TEST(SkinModelStateFormatTest, ModelWithoutPersistentObjectsWritesEmptyContainers)
{
    CSkinModel model(nullptr, nullptr, nullptr);
    model.AddParam("notPersistent", NewParam(0.0f), 1, 1);
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(model.Serialize(stream));

    int version = 0;
    std::vector<std::pair<std::string, int>> counts;
    CReadFunction readState(
        [&](const IReadDataStream& state)
        {
            state.ReadInt("version", version);
            const std::pair<const char*, const char*> containers[] = {
                {"paramStates", "paramCount"},
                {"curveStates", "curveCount"},
                {"surfaceStates", "surfaceCount"},
                {"stringStates", "stringCount"},
                {"collectionCountStates", "collectionCount"}};
            for (const auto& [container, countName] : containers)
            {
                // Starts at -1 so a missing count entry shows as -1 and fails the zero check
                // instead of passing.
                int count = -1;
                // countName is copied in an init-capture because a structured binding cannot be
                // captured directly by a C++17 lambda.
                CReadFunction readCount([&count, countName = countName](const IReadDataStream& items)
                                        { return items.ReadInt(countName, count); });
                // The result is ignored; a missing container leaves its count at -1, and the loop
                // at the end reports it.
                state.ReadObject(container, readCount);
                counts.emplace_back(container, count);
            }
            return true;
        });
    ASSERT_TRUE(stream.ReadObject("state", readState));
    EXPECT_EQ(version, 2);
    for (const auto& [container, count] : counts)
        EXPECT_EQ(count, 0) << container;
}

// A stored state written by hand: the version, four empty value containers (unless left out) and the
// given collection counts.
CWriteFunction HandWrittenState(int version, std::vector<std::pair<std::string, int>> counts,
                                bool withStrings = true)
{
    // Captures by value because the returned writer runs after this function's arguments are gone.
    return CWriteFunction(
        [=](IWriteDataStream& stream)
        {
            stream.WriteObject(
                "state", CWriteFunction(
                             [=](IWriteDataStream& state)
                             {
                                 state.WriteInt("version", version);
                                 auto empty = [](const char* countName) {
                                     return CWriteFunction([countName](IWriteDataStream& items)
                                                           { items.WriteInt(countName, 0); });
                                 };
                                 state.WriteObject("paramStates", empty("paramCount"));
                                 state.WriteObject("curveStates", empty("curveCount"));
                                 state.WriteObject("surfaceStates", empty("surfaceCount"));
                                 // Leaving stringStates out yields a state that is incomplete,
                                 // which IncompleteStateAppliesNothing relies on.
                                 if (withStrings)
                                     state.WriteObject("stringStates", empty("stringCount"));
                                 CWriteFunction collections(
                                     [counts](IWriteDataStream& items)
                                     {
                                         // The count comes first, then one named integer per
                                         // collection under "collection0", "collection1" and so
                                         // on, each pairing a count name with its value.
                                         items.WriteInt("collectionCount", static_cast<int>(counts.size()));
                                         for (size_t i = 0; i < counts.size(); ++i)
                                         {
                                             Serialization::TSerializableNamedValue<int> element(
                                                 counts[i].first.c_str(), counts[i].second);
                                             items.WriteObject(("collection" + std::to_string(i)).c_str(),
                                                               element);
                                         }
                                     });
                                 state.WriteObject("collectionCountStates", collections);
                             }));
        });
}

TEST(SkinModelStateFormatTest, CollectionCountsNeedVersionTwoAndAProperName)
{
    struct Case
    {
        const char* what;
        int version;
        std::vector<std::pair<std::string, int>> counts;
        int expectedCount;
    };
    // Only version 2 with the name "list.count" changes the count: 3 is applied, -5 becomes 0, and
    // every other case leaves the starting count of 1. DeSerialize succeeds in every case.
    const Case cases[] = {
        {"applied", 2, {{"list.count", 3}}, 3},
        {"version 1 has no counts", 1, {{"list.count", 3}}, 1},
        {"name without the suffix", 2, {{"list", 3}, {"t", 4}, {"", 5}}, 1},
        {"below zero is zero", 2, {{"list.count", -5}}, 0},
        {"unknown collection", 2, {{"other.count", 3}}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSkinModel model(nullptr, nullptr, nullptr);
        auto* list = new CParamListCollection(&model, "list");
        model.AddCollection("list", list, 1);
        model.MakePersistent("list", 1);
        // Starts at 1 so cases whose counts are ignored can be told apart from those that apply a
        // count.
        list->SetCount(1);
        Serialization::CMemDataObject stream;
        HandWrittenState(c.version, c.counts).Serialize(stream);
        EXPECT_TRUE(model.DeSerialize(stream));
        EXPECT_EQ(list->GetCount(), c.expectedCount);
    }
}

// Missing stringStates, or no "state" object at all, makes DeSerialize fail; the parameter keeps
// 4.0 and the model stays disabled.
TEST(SkinModelStateFormatTest, IncompleteStateAppliesNothing)
{
    CSkinModel model(nullptr, nullptr, nullptr);
    auto* param = NewParam(1.0f);
    param->SetValue(4.0f);
    model.AddParam("p", param, 1, 1);
    model.MakePersistent("p", 1);

    Serialization::CMemDataObject withoutStrings;
    HandWrittenState(2, {}, false).Serialize(withoutStrings);
    EXPECT_FALSE(model.DeSerialize(withoutStrings));
    Serialization::CMemDataObject withoutState;
    EXPECT_FALSE(model.DeSerialize(withoutState));

    EXPECT_EQ(param->GetValue(), 4.0f);
    EXPECT_FALSE(model.IsEnabled());
}

TEST(SkinModelStateApplyTest, LinksHoldWhileTheStateIsAppliedAndProxiesUpdateFirst)
{
    CSkinModel model(nullptr, nullptr, nullptr);
    auto* source = NewParam(0.0f);
    auto* follower = NewParam(0.0f);
    auto* proxied = new CFakeParamProxy();
    proxied->SetMax(1.0f);
    proxied->SetPending(0.3f);
    model.AddParam("source", source, 1, 1);
    model.AddParam("follower", follower, 1, 1);
    ASSERT_TRUE(model.AddParamProxy("proxied", proxied, 1, 1));
    model.MakePersistent("source", 1);
    model.MakePersistent("proxied", 1);
    // The link makes follower copy source while it is enabled; added to the model with the flag 1.
    auto* link = new DataModel::Objects::CCaptureParamLink(source, follower);
    link->Enable(true);
    model.AddLink(link, 1);

    // Holds the snapshot GetState takes of the persistent objects.
    CSkinModel::CState state;
    source->SetValue(2.0f);
    proxied->SetValue(0.6f);
    model.GetState(state);
    // The enabled link has already passed 2.0 on to the follower.
    ASSERT_EQ(follower->GetValue(), 2.0f);
    // Resets the source so SetState has a change to make; through the link the follower should
    // read 0.0 again, as the probe shows.
    source->SetValue(0.0f);

    // Looks at the follower when the restored value arrives at the source.
    float followerDuringApply = -1.0f;
    // Records what the follower holds at the moment the restored value reaches the source.
    CEventCounter probe(source->GetValueChangedEvent(), [&] { followerDuringApply = follower->GetValue(); });
    model.SetState(state);
    // Detached before the locals the probe refers to go out of scope.
    probe.Detach();

    // While the state was being applied the follower still read 0.0, so the link passed the value
    // on only afterwards, leaving both at 2.0.
    EXPECT_EQ(followerDuringApply, 0.0f);
    EXPECT_EQ(source->GetValue(), 2.0f);
    EXPECT_EQ(follower->GetValue(), 2.0f);
    // SetState updated the proxy exactly once, and the proxy ends at its stored 0.6.
    EXPECT_EQ(proxied->Updates(), 1);
    EXPECT_EQ(proxied->GetValue(), 0.6f);
}

// A copy and an assignment of the state are taken, then the original is destroyed before either is
// applied. Each must still restore the 0.5 curve, so each holds its own curve data rather than
// sharing the original's.
TEST(SkinModelStateApplyTest, CopiedStateOwnsItsOwnCurves)
{
    CSkinModel model(nullptr, nullptr, nullptr);
    auto* curve = new CCaptureCurve();
    curve->SetValue(CConstantFunction(0.5f));
    model.AddCurve("curve", curve, 1, 1);
    // Persistent but untracked (0); the curve is still captured by GetState.
    model.MakePersistent("curve", 0);

    auto original = std::make_unique<CSkinModel::CState>();
    model.GetState(*original);
    CSkinModel::CState copy(*original);
    CSkinModel::CState assigned;
    assigned = *original;
    original.reset();
    curve->SetValue(CConstantFunction(0.0f));

    model.SetState(copy);
    EXPECT_EQ(curve->GetValue().Evaluate(0.0f), 0.5f);
    curve->SetValue(CConstantFunction(0.0f));
    model.SetState(assigned);
    EXPECT_EQ(curve->GetValue().Evaluate(0.0f), 0.5f);
    // The assigned state holds exactly the one persistent curve.
    EXPECT_EQ(assigned.GetCurves().size(), 1u);
}

} // namespace
} // namespace Orvik::SkinEngine
