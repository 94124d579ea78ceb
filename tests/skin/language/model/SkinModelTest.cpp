/*
 * Tests how CSkinModel registers objects and manages their lifetime. It checks the interfaces each
 * kind offers through the dictionary and the derived names ".default", ".info", ".min", ".max" and
 * "x/y/z_info" that an exposure mask adds. It also covers duplicate ids, owned objects (last
 * argument 1) against borrowed ones, and persistence with its state events. Enable, the order
 * DisconnectObjects and Clear follow, and the placeholders are tested too. CJournal records each
 * "disconnected ..." and "destroyed ..." event in order, so the tests can compare sequences. A
 * last test reads value-type and curve words from named attributes.
 */
#include "skin/language/model/SkinModel.h"
#include "core/attributes/NamedAttributes.h"
#include "core/log/MemMessageLog.h"
#include "skin/language/model/ModelAttributes.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/skin/language/model/ModelFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::SkinEngine
{
namespace
{

using namespace ModelTypes;
using namespace Testing;
using CoreUtilities::CMemMessageLog;
using DataModel::Objects::CAction;
using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;
using DataModel::Objects::CConstCaptureCurve;
using DataModel::Objects::CConstCaptureString;
using DataModel::Objects::CConstCaptureSurface;
using DataModel::Objects::IConstAction;
using DataModel::Testing::CEventCounter;

// The full float range, which a derived ".min" object gets as its own range.
constexpr float kLowest = std::numeric_limits<float>::lowest();
constexpr float kHighest = std::numeric_limits<float>::max();

template <class I> I* Lookup(ISkinModel& model, const char* id)
{
    return GetDictionaryObject<I>(*model.GetDictionary(), id, false);
}

// True when any object is registered under the id, whatever its interfaces.
bool Visible(ISkinModel& model, const char* id)
{
    return model.GetDictionary()->Find(id) != nullptr;
}

// Walks the dictionary's ids and sorts them, so comparisons do not depend on the dictionary's
// order; the unique_ptr releases the iterator.
std::vector<std::string> VisibleIds(const ISkinModel& model)
{
    std::vector<std::string> ids;
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> iterator(
        model.GetDictionary()->GetIdIterator());
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
        ids.emplace_back(iterator->GetCurrent());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The faces a dynamic object offers, one bit per type id.
enum EFace
{
    // Bit i matches entry i of the typeIds array in FacesOf, so the two lists must stay in the
    // same order; kAction stands for the const action type id.
    kParam = 1 << 0,
    kConstParam = 1 << 1,
    kCurve = 1 << 2,
    kConstCurve = 1 << 3,
    kSurface = 1 << 4,
    kConstSurface = 1 << 5,
    kString = 1 << 6,
    kConstString = 1 << 7,
    kAction = 1 << 8,
    kCollection = 1 << 9,
    kConstCollection = 1 << 10,
    kRefresh = 1 << 11,
    kValueChanged = 1 << 12,
    kInfo = 1 << 13,
};

// Returns -1 for an unknown id, kept apart from 0, which would mean a registered object offering
// none of the listed interfaces.
int FacesOf(ISkinModel& model, const char* id)
{
    const char* const typeIds[] = {
        Runtime::TypeIds::kParamCapture,
        Runtime::TypeIds::kConstParamCapture,
        Runtime::TypeIds::kCurveCapture,
        Runtime::TypeIds::kConstCurveCapture,
        Runtime::TypeIds::kSurfaceCapture,
        Runtime::TypeIds::kConstSurfaceCapture,
        Runtime::TypeIds::kStringCapture,
        Runtime::TypeIds::kConstStringCapture,
        Runtime::TypeIds::kConstAction,
        Runtime::TypeIds::kCollection,
        Runtime::TypeIds::kConstCollection,
        Runtime::TypeIds::kRefreshTime,
        Runtime::TypeIds::kValueChangedEventProvider,
        Runtime::TypeIds::kConstParamInfo,
    };
    Runtime::IDynamicObject* object = model.GetDictionary()->Find(id);
    if (object == nullptr)
        return -1;
    int faces = 0;
    for (int i = 0; i < static_cast<int>(std::size(typeIds)); ++i)
    {
        // Sets bit i whenever the object answers the i-th type id, so e.g. a settable parameter
        // yields kParam|kConstParam|kValueChanged = 1|2|4096 = 4099.
        if (object->GetInterface(typeIds[i]) != nullptr)
            faces |= 1 << i;
    }
    return faces;
}

class SkinModelTest : public ::testing::Test
{
protected:
    // Declared before the model so it is built first and destroyed after the model that writes to
    // it.
    CMemMessageLog m_log;
    CSkinModel m_model{nullptr, nullptr, &m_log};
};

TEST_F(SkinModelTest, EachKindOfObjectOffersItsFaces)
{
    auto* param = new CCaptureParam();
    // A settable parameter registered through AddConstParam, so only the read-only face is
    // offered.
    auto* constParam = new CCaptureParam();
    auto* timerProxy = new CFakeParamTimerProxy();
    auto* constTimerProxy = new CFakeParamTimerProxy();
    auto* curve = new CCaptureCurve();
    auto* constCurve = new CConstCaptureCurve();
    auto* surface = new CFakeSurfaceProxy();
    auto* constSurface = new CConstCaptureSurface();
    auto* text = new CCaptureString();
    auto* constText = new CConstCaptureString();
    auto* action = new CAction(nullptr, 0);
    auto* collection = new CParamListCollection(&m_model, "list");
    auto* constCollection = new CParamListCollection(&m_model, "clist");

    ASSERT_TRUE(m_model.AddParam("p", param, 1, 1));
    ASSERT_TRUE(m_model.AddConstParam("cp", constParam, 1, 1));
    ASSERT_TRUE(m_model.AddParamTimerProxy("tp", timerProxy, 1, 1));
    ASSERT_TRUE(m_model.AddConstParamTimerProxy("ctp", constTimerProxy, 1, 1));
    ASSERT_TRUE(m_model.AddCurve("c", curve, 1, 1));
    ASSERT_TRUE(m_model.AddConstCurve("cc", constCurve, 1, 1));
    ASSERT_TRUE(m_model.AddSurfaceProxy("s", surface, 1, 1));
    ASSERT_TRUE(m_model.AddConstSurface("cs", constSurface, 1, 1));
    ASSERT_TRUE(m_model.AddString("t", text, 1, 1));
    ASSERT_TRUE(m_model.AddConstString("ct", constText, 1, 1));
    ASSERT_TRUE(m_model.AddAction("a", action, 1));
    ASSERT_TRUE(m_model.AddCollection("l", collection, 1));
    ASSERT_TRUE(m_model.AddConstCollection("cl", constCollection, 1));

    struct Case
    {
        const char* id;
        int faces;
    };
    // Settable kinds also offer their read-only face, timer proxies add the refresh face, and
    // actions and collections offer no value-changed face.
    const Case cases[] = {
        {"p", kParam | kConstParam | kValueChanged},
        {"cp", kConstParam | kValueChanged},
        {"tp", kParam | kConstParam | kValueChanged | kRefresh},
        {"ctp", kConstParam | kValueChanged | kRefresh},
        {"c", kCurve | kConstCurve | kValueChanged},
        {"cc", kConstCurve | kValueChanged},
        {"s", kSurface | kConstSurface | kValueChanged},
        {"cs", kConstSurface | kValueChanged},
        {"t", kString | kConstString | kValueChanged},
        {"ct", kConstString | kValueChanged},
        {"a", kAction},
        {"l", kCollection | kConstCollection},
        {"cl", kConstCollection},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FacesOf(m_model, c.id), c.faces) << c.id;

    // Each face is the registered object seen through that interface.
    EXPECT_EQ(Lookup<ParamCapture>(m_model, "p"), static_cast<ParamCapture*>(param));
    EXPECT_EQ(Lookup<ConstParamCapture>(m_model, "cp"), static_cast<ConstParamCapture*>(constParam));
    EXPECT_EQ(Lookup<ParamCapture>(m_model, "tp"), static_cast<ParamCapture*>(timerProxy));
    EXPECT_EQ(Lookup<CurveCapture>(m_model, "c"), static_cast<CurveCapture*>(curve));
    EXPECT_EQ(Lookup<ConstCurveCapture>(m_model, "cc"), static_cast<ConstCurveCapture*>(constCurve));
    EXPECT_EQ(Lookup<SurfaceCapture>(m_model, "s"), static_cast<SurfaceCapture*>(surface));
    EXPECT_EQ(Lookup<ConstSurfaceCapture>(m_model, "cs"), static_cast<ConstSurfaceCapture*>(constSurface));
    EXPECT_EQ(Lookup<StringCapture>(m_model, "t"), static_cast<StringCapture*>(text));
    EXPECT_EQ(Lookup<ConstStringCapture>(m_model, "ct"), static_cast<ConstStringCapture*>(constText));
    EXPECT_EQ(Lookup<IConstAction>(m_model, "a"), static_cast<IConstAction*>(action));
    EXPECT_EQ(Lookup<DataModel::ICollection>(m_model, "l"), static_cast<DataModel::ICollection*>(collection));
    EXPECT_EQ(Lookup<DataModel::IConstCollection>(m_model, "cl"),
              static_cast<DataModel::IConstCollection*>(constCollection));
    // The refresh face of "ctp" is the timer proxy object itself.
    auto* refresh = static_cast<Core::IRefreshTime*>(
        m_model.GetDictionary()->Find("ctp")->GetInterface(Runtime::TypeIds::kRefreshTime));
    EXPECT_EQ(refresh, static_cast<Core::IRefreshTime*>(constTimerProxy));
}

// With mask 0 nothing becomes visible: the owned object is destroyed at once, as the journal
// shows, while the borrowed one is left alone.
TEST_F(SkinModelTest, MaskZeroRegistersNothingAndDestroysAnOwnedObject)
{
    CJournal journal;
    EXPECT_TRUE(m_model.AddParam("p", new CJournalParam(&journal, "p"), 0, 1));
    EXPECT_EQ(journal, CJournal{"destroyed p"});
    EXPECT_TRUE(VisibleIds(m_model).empty());

    CCaptureParam borrowed;
    EXPECT_TRUE(m_model.AddParam("q", &borrowed, 0, 0));
    EXPECT_TRUE(VisibleIds(m_model).empty());
}

TEST_F(SkinModelTest, SettableParameterWithEveryDerivedName)
{
    auto* param = new CCaptureParam();
    param->SetName("Gain");
    param->SetMin(-10.0f);
    param->SetMax(10.0f);
    param->SetDefault(1.0f);
    // Mask 31 registers "gain" and its four derived names, as the sorted id list shows.
    ASSERT_TRUE(m_model.AddParam("gain", param, 31, 1));

    EXPECT_EQ(VisibleIds(m_model),
              (std::vector<std::string>{"gain", "gain.default", "gain.info", "gain.max", "gain.min"}));
    EXPECT_EQ(FacesOf(m_model, "gain.info"), kInfo);
    EXPECT_EQ(Lookup<KindTypes::IConstParamInfo>(m_model, "gain.info"),
              static_cast<KindTypes::IConstParamInfo*>(param));

    ParamCapture* max = Lookup<ParamCapture>(m_model, "gain.max");
    ParamCapture* min = Lookup<ParamCapture>(m_model, "gain.min");
    ASSERT_NE(Lookup<ParamCapture>(m_model, "gain.default"), nullptr);
    ASSERT_NE(max, nullptr);
    ASSERT_NE(min, nullptr);
    // Writing "gain.max" sets the parameter's max, so a later value of 8 is clamped to 5.
    max->SetValue(5.0f);
    EXPECT_EQ(param->GetMax(), 5.0f);
    param->SetValue(8.0f);
    EXPECT_EQ(param->GetValue(), 5.0f);

    // The ".min" object reads the current min, named from the parameter's name plus " Min",
    // defaults to it and may range over all floats.
    EXPECT_EQ(min->GetValue(), -10.0f);
    EXPECT_STREQ(min->GetInfo().GetName(), "Gain Min");
    EXPECT_EQ(min->GetInfo().GetDefault(), -10.0f);
    EXPECT_EQ(min->GetInfo().GetMin(), kLowest);
    EXPECT_EQ(min->GetInfo().GetMax(), kHighest);
}

TEST_F(SkinModelTest, ReadOnlyParameterWithOnlyItsRangeVisible)
{
    CCaptureParam source;
    source.SetName("Depth");
    source.SetMin(2.0f);
    source.SetMax(7.0f);
    // Mask 8|16 without bit 1 shows only the range names; the parameter itself stays invisible.
    ASSERT_TRUE(m_model.AddConstParam("depth", &source, 8 | 16, 0));

    EXPECT_EQ(VisibleIds(m_model), (std::vector<std::string>{"depth.max", "depth.min"}));
    // Registered through AddConstParam, so the derived object is read-only, and its description is
    // pinned to the current min of 2.
    EXPECT_EQ(Lookup<ParamCapture>(m_model, "depth.min"), nullptr);
    ConstParamCapture* min = Lookup<ConstParamCapture>(m_model, "depth.min");
    ASSERT_NE(min, nullptr);
    EXPECT_STREQ(min->GetInfo().GetName(), "Depth Min");
    EXPECT_EQ(min->GetInfo().GetMin(), 2.0f);
    EXPECT_EQ(min->GetInfo().GetMax(), 2.0f);
    EXPECT_EQ(min->GetInfo().GetDefault(), 2.0f);

    CEventCounter changed(min->GetValueChangedEvent());
    // Changing the source's min updates the derived value and raises exactly one change event.
    source.SetMin(3.0f);
    EXPECT_EQ(min->GetValue(), 3.0f);
    EXPECT_EQ(changed.Count(), 1);
    // Disconnects before the borrowed source on the stack is destroyed, since the fixture's model
    // outlives it.
    m_model.DisconnectObjects();
}

TEST_F(SkinModelTest, DescriptionsStopAtTheFirstTakenName)
{
    CConstCaptureCurve other;
    // Takes "env.x_info" first, so the curve's descriptions hit a taken name.
    ASSERT_TRUE(m_model.AddConstParam("env.x_info", new CCaptureParam(), 1, 1));
    CCaptureCurve curve;
    // The add fails, yet "env" stays registered; registration stops at the first taken
    // description, so "env.y_info" never appears.
    EXPECT_FALSE(m_model.AddCurve("env", &curve, 1 | 2, 0));
    EXPECT_TRUE(Visible(m_model, "env"));
    EXPECT_FALSE(Visible(m_model, "env.y_info"));

    CConstCaptureSurface surface;
    // Mask 2 on a surface registers all three descriptions, and "map.z_info" is the surface's own
    // z description.
    ASSERT_TRUE(m_model.AddConstSurface("map", &surface, 2, 0));
    EXPECT_EQ(VisibleIds(m_model),
              (std::vector<std::string>{"env", "env.x_info", "map.x_info", "map.y_info", "map.z_info"}));
    EXPECT_EQ(Lookup<KindTypes::IConstParamInfo>(m_model, "map.z_info"), &surface.GetZInfo());
}

TEST_F(SkinModelTest, RefusedDuplicateKeepsTheFirstAndTheOwnedNewcomerUntilClear)
{
    CJournal journal;
    ASSERT_TRUE(m_model.AddParam("p", new CJournalParam(&journal, "first"), 1, 1));
    auto* second = new CJournalParam(&journal, "second");
    // The duplicate is refused: the first stays visible, an error is logged, and the owned
    // newcomer is not destroyed yet.
    EXPECT_FALSE(m_model.AddParam("p", second, 1, 1));

    EXPECT_TRUE(journal.empty());
    EXPECT_NE(Lookup<ParamCapture>(m_model, "p"), static_cast<ParamCapture*>(second));
    ASSERT_EQ(m_log.GetCount(), 1);
    EXPECT_STREQ(m_log.GetMessages()[0].text.GetText(),
                 "'p' : this object identifier already exists, use another identifier.");

    // Clear destroys every owned object, including the refused one, newest first.
    m_model.Clear();
    // Newest first.
    EXPECT_EQ(journal, (CJournal{"destroyed second", "destroyed first"}));
    EXPECT_TRUE(VisibleIds(m_model).empty());
}

TEST_F(SkinModelTest, ActionsAreVisibleWhateverTheExposureAndOwnedUntilClear)
{
    bool destroyed = false;
    class CTrackedAction : public CAction
    {
    public:
        explicit CTrackedAction(bool* destroyed) : CAction(nullptr, 0), m_destroyed(destroyed) {}
        ~CTrackedAction() override { *m_destroyed = true; }

    private:
        bool* m_destroyed;
    };
    // No name is exposed, yet the action becomes visible: AddAction takes no mask, only the
    // ownership flag.
    EXPECT_EQ(m_model.GetExposure()->GetObjectExposure("reset"), 0);
    ASSERT_TRUE(m_model.AddAction("reset", new CTrackedAction(&destroyed), 1));
    EXPECT_NE(Lookup<IConstAction>(m_model, "reset"), nullptr);
    EXPECT_FALSE(destroyed);
    m_model.Clear();
    EXPECT_TRUE(destroyed);
}

TEST_F(SkinModelTest, PersistentObjectsDriveTheStateEventsUntilRemoved)
{
    CCaptureParam tracked;
    CCaptureParam untracked;
    m_model.AddParam("tracked", &tracked, 1, 0);
    m_model.AddParam("untracked", &untracked, 1, 0);
    // 1 makes "tracked" raise both state events, 0 only the general one; a second call for the
    // same id and an unknown id both return false.
    EXPECT_TRUE(m_model.MakePersistent("tracked", 1));
    EXPECT_TRUE(m_model.MakePersistent("untracked", 0));
    EXPECT_FALSE(m_model.MakePersistent("tracked", 1));
    EXPECT_FALSE(m_model.MakePersistent("absent", 1));
    tracked.SetMax(1.0f);
    untracked.SetMax(1.0f);

    CEventCounter state(&m_model.GetStateChangedEvent());
    CEventCounter trackedState(&m_model.GetTrackedStateChangedEvent());
    tracked.SetValue(0.5f);
    EXPECT_EQ(state.Count(), 1);
    EXPECT_EQ(trackedState.Count(), 1);
    untracked.SetValue(0.5f);
    EXPECT_EQ(state.Count(), 2);
    EXPECT_EQ(trackedState.Count(), 1);

    // The first call adds the object to the exposed objects; a second call for the same id is
    // refused.
    EXPECT_TRUE(m_model.ExposeObject("tracked"));
    EXPECT_FALSE(m_model.ExposeObject("tracked"));
    // Removal drops the id from the dictionary, the persistent objects and the exposed objects,
    // and its changes stop raising events; an unknown id is ignored.
    m_model.RemoveObject("tracked");
    m_model.RemoveObject("absent");
    tracked.SetValue(0.25f);
    EXPECT_EQ(state.Count(), 2);
    EXPECT_EQ(trackedState.Count(), 1);
    EXPECT_EQ(m_model.GetDictionary()->Find("tracked"), nullptr);
    EXPECT_EQ(m_model.GetPersistentObjects()->Find("tracked"), nullptr);
    EXPECT_EQ(m_model.GetExposedObjects()->Find("tracked"), nullptr);
    // Disconnects before the borrowed parameters on the stack are destroyed.
    m_model.DisconnectObjects();
}

TEST_F(SkinModelTest, PersistentCollectionReportsItsCountChanges)
{
    auto* collection = new CParamListCollection(&m_model, "list");
    ASSERT_TRUE(m_model.AddCollection("list", collection, 1));
    ASSERT_TRUE(m_model.MakePersistent("list", 1));
    CEventCounter state(&m_model.GetStateChangedEvent());
    CEventCounter trackedState(&m_model.GetTrackedStateChangedEvent());
    // A count change of a persistent collection counts as a state change for both events.
    collection->SetCount(2);
    EXPECT_EQ(state.Count(), 1);
    EXPECT_EQ(trackedState.Count(), 1);
}

TEST_F(SkinModelTest, EnableNotifiesOnlyChanges)
{
    CEventCounter enabled(m_model.GetEnableChangedEvent());
    EXPECT_FALSE(m_model.IsEnabled());
    // The second Enable(true) changes nothing and raises no event; the first DisconnectObjects
    // disables and notifies once, the second does neither.
    m_model.Enable(true);
    m_model.Enable(true);
    EXPECT_TRUE(m_model.IsEnabled());
    EXPECT_EQ(enabled.Count(), 1);
    m_model.DisconnectObjects();
    m_model.DisconnectObjects();
    EXPECT_FALSE(m_model.IsEnabled());
    EXPECT_EQ(enabled.Count(), 2);
}

TEST_F(SkinModelTest, DisconnectObjectsDetachesWhatWasRegisteredInOrderOnce)
{
    CJournal journal;
    CFakeLink link(&journal, "link");
    CFakeParamWrapper wrapper(&journal, "wrapper");
    CFakeParamWrapper hidden(&journal, "hidden");
    CFakeParamWrapper refused(&journal, "refused");
    auto* collection = new CParamListCollection(&m_model, "list", &journal);
    CFakeLink other(&journal, "other");

    m_model.AddLink(&link, 0);
    ASSERT_TRUE(m_model.AddParamWrapper("w", &wrapper, 1, 0));
    ASSERT_TRUE(m_model.AddParamWrapper("h", &hidden, 0, 0));
    // A refused borrowed wrapper is never disconnected, unlike the refused owned one below.
    ASSERT_FALSE(m_model.AddParamWrapper("w", &refused, 1, 0));
    // Refused but kept until the model is cleared: it may listen to an owner that goes first.
    ASSERT_FALSE(m_model.AddParamWrapper("w", new CFakeParamWrapper(&journal, "refused owned"), 1, 1));
    ASSERT_TRUE(m_model.AddCollection("list", collection, 1));
    m_model.AddDisconnect(&other, 0);

    m_model.DisconnectObjects();
    // Wrappers go first in registration order, skipping the one registered with mask 0 and the
    // refused borrowed one. The collection and the AddDisconnect object follow, and the link goes
    // last even though it was added first.
    EXPECT_EQ(journal, (CJournal{"disconnected wrapper", "disconnected refused owned", "disconnected list",
                                 "disconnected other", "disconnected link"}));
    journal.clear();
    // A second call disconnects nothing.
    m_model.DisconnectObjects();
    EXPECT_TRUE(journal.empty());
    // Dictionaries stay.
    EXPECT_TRUE(Visible(m_model, "w"));
}

TEST_F(SkinModelTest, ClearDestroysOwnedObjectsAfterDetachingWhatFollowsThem)
{
    // Range objects follow their parameter's description; the model owns both. Run under ASan: nothing
    // may touch a destroyed description.
    CJournal journal;
    {
        CSkinModel model(nullptr, nullptr, nullptr);
        auto* param = new CJournalParam(&journal, "param");
        auto* constParam = new CJournalParam(&journal, "constParam");
        // Mask 31 also creates range objects that follow each parameter's description.
        ASSERT_TRUE(model.AddParam("p", param, 31, 1));
        ASSERT_TRUE(model.AddConstParam("cp", constParam, 31, 1));
        model.AddLink(new CFakeLink(&journal, "link"), 1);
        model.Clear();
        // The link is disconnected before any owned object is destroyed, and the parameters are
        // destroyed newest first.
        EXPECT_EQ(journal, (CJournal{"disconnected link", "destroyed constParam", "destroyed param"}));
        EXPECT_TRUE(VisibleIds(model).empty());

        // Registration works again after a Clear.
        ASSERT_TRUE(model.AddParam("p", new CJournalParam(&journal, "again"), 16, 1));
    }
    EXPECT_EQ(journal.back(), "destroyed again");
}

TEST_F(SkinModelTest, BorrowedParameterMayGoAfterDisconnectObjects)
{
    // The borrowed parameter is destroyed between DisconnectObjects and the model's own
    // destruction, which must not touch it.
    auto model = std::make_unique<CSkinModel>(nullptr, nullptr, nullptr);
    {
        CCaptureParam borrowed;
        ASSERT_TRUE(model->AddParam("p", &borrowed, 1 | 4 | 8 | 16, 0));
        ASSERT_TRUE(model->MakePersistent("p", 1));
        model->DisconnectObjects();
    }
    model.reset();
}

TEST_F(SkinModelTest, PlaceholdersStandForMissingObjects)
{
    // Missing objects are represented by placeholders named "?" with a "... not found" comment and
    // empty values; none of them is registered in the dictionary.
    EXPECT_STREQ(m_model.GetParamPlaceholder()->GetInfo().GetName(), "?");
    EXPECT_STREQ(m_model.GetParamPlaceholder()->GetInfo().GetUnit(), "?");
    EXPECT_STREQ(m_model.GetParamPlaceholder()->GetInfo().GetComment(), "Parameter not found");
    EXPECT_EQ(m_model.GetParamPlaceholder()->GetValue(), 0.0f);
    EXPECT_STREQ(m_model.GetCurvePlaceholder()->GetInfo().GetName(), "?");
    EXPECT_STREQ(m_model.GetCurvePlaceholder()->GetInfo().GetComment(), "Curve not found");
    EXPECT_STREQ(m_model.GetCurvePlaceholder()->GetInfo().GetXInfo().GetUnit(), "?");
    EXPECT_STREQ(m_model.GetSurfacePlaceholder()->GetInfo().GetComment(), "Surface not found");
    EXPECT_STREQ(m_model.GetSurfacePlaceholder()->GetInfo().GetZInfo().GetName(), "?");
    EXPECT_STREQ(m_model.GetStringPlaceholder()->GetInfo().GetComment(), "String not found");
    EXPECT_STREQ(m_model.GetStringPlaceholder()->GetValue(), "?");
    EXPECT_STREQ(m_model.GetActionPlaceholder()->GetInfo().GetName(), "?");
    EXPECT_STREQ(m_model.GetActionPlaceholder()->GetInfo().GetComment(), "Action not found");
    EXPECT_TRUE(VisibleIds(m_model).empty());
}

TEST(ModelAttributesTest, ValueTypeAndCurveWords)
{
    Containers::CNamedAttributes attributes;
    attributes.SetValue("bool", "boolean");
    attributes.SetValue("int", "integer");
    attributes.SetValue("enum", "enumeration");
    attributes.SetValue("upper", "Boolean");
    attributes.SetValue("root", "square_root");
    attributes.SetValue("exp3", "exp3");
    attributes.SetValue("log0", "log0");
    // "boolean" gives 0, while "integer" and "enumeration" both give 1. A word in the wrong case
    // gives 2, the same as a missing attribute.
    EXPECT_EQ(GetValueTypeAttribute(attributes, "bool"), 0);
    EXPECT_EQ(GetValueTypeAttribute(attributes, "int"), 1);
    EXPECT_EQ(GetValueTypeAttribute(attributes, "enum"), 1);
    EXPECT_EQ(GetValueTypeAttribute(attributes, "upper"), 2);
    EXPECT_EQ(GetValueTypeAttribute(attributes, "missing"), 2);
    // "square_root" gives 4 and "exp3" gives 12; "log0" gives 6, the same as a missing attribute.
    EXPECT_EQ(GetValueCurveAttribute(attributes, "root"), 4);
    EXPECT_EQ(GetValueCurveAttribute(attributes, "exp3"), 12);
    EXPECT_EQ(GetValueCurveAttribute(attributes, "log0"), 6);
    EXPECT_EQ(GetValueCurveAttribute(attributes, "missing"), 6);
}

} // namespace
} // namespace Orvik::SkinEngine
