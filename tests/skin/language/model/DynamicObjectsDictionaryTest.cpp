/*
 * Tests the dynamic objects dictionary, which maps string ids to dynamic objects. Each object is
 * added with an owned flag; the dictionary fires added and removed events, logs refusals and
 * typed-lookup failures to an optional message log, and answers typed lookups through
 * GetDictionaryObject. Tracked objects set a caller's flag when destroyed, and an event recorder
 * copies each reported id and object. Together these let tests tell which objects were destroyed,
 * handed back or left to their caller. Typed lookups run against a dynamic object that exposes one
 * capture parameter under both its settable and read-only type ids.
 */
#include "skin/language/model/DynamicObjectsDictionary.h"
#include "core/log/MemMessageLog.h"
#include "datamodel/capture/CaptureParam.h"
#include "skin/language/model/DictionaryObject.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::SkinEngine
{
namespace
{

using CoreUtilities::CMemMessageLog;
using DataModel::Objects::CCaptureParam;
using Entry = ISkinDynamicObjectsDictionary::Entry;

// A dynamic object that tells when it is destroyed.
class CTrackedObject : public Runtime::CDynamicObject
{
public:
    // The flag belongs to the caller and must outlive this object, since the destructor writes it.
    explicit CTrackedObject(bool* destroyed) : m_destroyed(destroyed) {}
    ~CTrackedObject() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// Records the entries an event reports.
class CEntryRecorder : public Core::TIArgCommand<Entry&>
{
public:
    // Copies the id into a std::string when the event fires, so the record does not depend on the
    // entry after the call.
    void Execute(Entry& entry) override { entries.push_back({entry.id, entry.object}); }
    std::vector<std::pair<std::string, Runtime::IDynamicObject*>> entries;
};

// A dynamic object exposing a parameter as settable and read-only parameter.
std::unique_ptr<Runtime::CDynamicObject> NewParamObject(CCaptureParam& param)
{
    // Both interfaces point at the caller's parameter, which must therefore outlive the returned
    // object.
    auto object = std::make_unique<Runtime::CDynamicObject>();
    object->AddInterface(new Core::TOwnership<KindTypes::ParamCapture>(&param, 0),
                         Runtime::TypeIds::kParamCapture);
    object->AddInterface(new Core::TOwnership<KindTypes::ConstParamCapture>(&param, 0),
                         Runtime::TypeIds::kConstParamCapture);
    return object;
}

std::string MessageText(const CMemMessageLog& log, int index)
{
    // Does no bounds check; callers assert the message count before reading.
    return log.GetMessages()[index].text.GetText();
}

TEST(DynamicObjectsDictionaryTest, DuplicateIdIsRefusedLoggedAndItsOwnedObjectDestroyed)
{
    // Declared before the dictionary, which destroys the first object when it goes.
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    CMemMessageLog log;
    CDynamicObjectsDictionary dictionary(&log);
    auto* first = new CTrackedObject(&firstDestroyed);
    CEntryRecorder added;
    dictionary.GetAddedEvent().AddListener(&added);

    EXPECT_TRUE(dictionary.Add("gain", first, 1));
    // The duplicate was added with owned set to 1, so the refusal destroys it at once, while the
    // first entry stays.
    EXPECT_FALSE(dictionary.Add("gain", new CTrackedObject(&secondDestroyed), 1));

    EXPECT_TRUE(secondDestroyed);
    EXPECT_FALSE(firstDestroyed);
    EXPECT_EQ(dictionary.Find("gain"), first);
    ASSERT_EQ(log.GetCount(), 1);
    EXPECT_EQ(log.GetMessages()[0].type, 0);
    EXPECT_EQ(MessageText(log, 0), "'gain' : this object identifier already exists, use another identifier.");
    ASSERT_EQ(added.entries.size(), 1u);
    EXPECT_EQ(added.entries[0].first, "gain");
    // The recorder is declared after the dictionary and therefore destroyed before it, so it is
    // removed from the event first.
    dictionary.GetAddedEvent().RemoveListener(&added);
}

TEST(DynamicObjectsDictionaryTest, RefusedBorrowedObjectIsLeftAlone)
{
    CDynamicObjectsDictionary dictionary(nullptr);
    // Declared before borrowed, whose destructor writes this flag.
    bool destroyed = false;
    CTrackedObject borrowed(&destroyed);
    Runtime::CDynamicObject first;
    ASSERT_TRUE(dictionary.Add("a", &first, 0));
    // Added with owned set to 0, so the refusal leaves the object to its caller.
    EXPECT_FALSE(dictionary.Add("a", &borrowed, 0));
    EXPECT_FALSE(destroyed);
}

TEST(DynamicObjectsDictionaryTest, RemoveHandsTheOwnedObjectBackAfterOneEvent)
{
    CDynamicObjectsDictionary dictionary(nullptr);
    bool destroyed = false;
    auto* object = new CTrackedObject(&destroyed);
    ASSERT_TRUE(dictionary.Add("x", object, 1));
    CEntryRecorder removed;
    dictionary.GetRemovedEvent().AddListener(&removed);

    // Starts at -1 so the test can see that Remove wrote the owned flag.
    int owned = -1;
    // Remove passes the owned object back instead of destroying it, so the unique_ptr now frees
    // it.
    std::unique_ptr<Runtime::IDynamicObject> taken(dictionary.Remove("x", owned));

    EXPECT_EQ(taken.get(), object);
    EXPECT_EQ(owned, 1);
    EXPECT_FALSE(destroyed);
    ASSERT_EQ(removed.entries.size(), 1u);
    EXPECT_EQ(removed.entries[0].first, "x");
    EXPECT_EQ(removed.entries[0].second, object);
    EXPECT_EQ(dictionary.Find("x"), nullptr);

    // Absent and null ids: nothing, no event.
    EXPECT_EQ(dictionary.Remove("x", owned), nullptr);
    EXPECT_EQ(dictionary.Remove(nullptr, owned), nullptr);
    dictionary.Delete("x");
    dictionary.Delete(nullptr);
    EXPECT_EQ(removed.entries.size(), 1u);
    dictionary.GetRemovedEvent().RemoveListener(&removed);
}

TEST(DynamicObjectsDictionaryTest, DeleteDestroysOnlyOwnedObjectsAndClearFiresNothing)
{
    CDynamicObjectsDictionary dictionary(nullptr);
    bool ownedDestroyed = false;
    bool borrowedDestroyed = false;
    bool clearedDestroyed = false;
    CTrackedObject borrowed(&borrowedDestroyed);
    dictionary.Add("owned", new CTrackedObject(&ownedDestroyed), 1);
    dictionary.Add("borrowed", &borrowed, 0);
    dictionary.Add("cleared", new CTrackedObject(&clearedDestroyed), 1);
    CEntryRecorder removed;
    dictionary.GetRemovedEvent().AddListener(&removed);

    // Both deletions fire the removed event, but only the owned object is destroyed.
    dictionary.Delete("owned");
    dictionary.Delete("borrowed");
    EXPECT_TRUE(ownedDestroyed);
    EXPECT_FALSE(borrowedDestroyed);
    EXPECT_EQ(removed.entries.size(), 2u);

    // Clear destroys the owned object left in the dictionary yet fires no removed event, so the
    // count stays at two.
    dictionary.Clear();
    EXPECT_TRUE(clearedDestroyed);
    EXPECT_EQ(removed.entries.size(), 2u);
    EXPECT_EQ(dictionary.Find("cleared"), nullptr);
    dictionary.GetRemovedEvent().RemoveListener(&removed);
}

TEST(DynamicObjectsDictionaryTest, NullAndEmptyIdsAreTheSameEntryForAddButNullIsNeverFound)
{
    CDynamicObjectsDictionary dictionary(nullptr);
    Runtime::CDynamicObject object;
    // A null id is stored as the empty id, so the later "" add is refused as a duplicate, while a
    // null lookup finds nothing.
    EXPECT_TRUE(dictionary.Add(nullptr, &object, 0));
    EXPECT_EQ(dictionary.Find(""), &object);
    EXPECT_EQ(dictionary.Find(nullptr), nullptr);
    EXPECT_FALSE(dictionary.Add("", &object, 0));
}

TEST(DynamicObjectsDictionaryTest, IdAndObjectIteratorsWalkInStep)
{
    CDynamicObjectsDictionary dictionary(nullptr);
    // Map elements keep their addresses, so each registered pointer stays valid while more ids are
    // inserted.
    std::map<std::string, Runtime::CDynamicObject> objects;
    for (const char* id : {"a", "b", "c", "d.info", "list[0]"})
        dictionary.Add(id, &objects[id], 0);

    std::unique_ptr<Containers::TIConstIterator<Runtime::IDynamicObject>> constObjects(
        dictionary.GetConstIterator());
    std::unique_ptr<Containers::TIIterator<Runtime::IDynamicObject>> writableObjects(
        dictionary.GetIterator());
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> ids(dictionary.GetIdIterator());
    // Before First is called, the id iterator reports that it is done.
    EXPECT_TRUE(ids->IsDone());
    int visited = 0;
    // Advances the three iterators together and stops on the ids alone; each object must match the
    // map entry of the current id.
    for (constObjects->First(), writableObjects->First(), ids->First(); !ids->IsDone();
         constObjects->Next(), writableObjects->Next(), ids->Next())
    {
        ASSERT_FALSE(constObjects->IsDone());
        EXPECT_EQ(&constObjects->GetCurrent(), &objects[ids->GetCurrent()]);
        EXPECT_EQ(&writableObjects->GetCurrentRef(), &objects[ids->GetCurrent()]);
        ++visited;
    }
    EXPECT_TRUE(constObjects->IsDone());
    EXPECT_EQ(visited, 5);
}

TEST(DynamicObjectsDictionaryTest, TypedLookupReportsOnlyWithLogAndReport)
{
    struct Case
    {
        bool withLog;
        bool report;
        const char* id;
        const char* expectedMessage; // null: nothing logged
    };
    // A message is expected only when a log is given and reporting is on; "gain" is a parameter,
    // so asking for a curve fails on type.
    const Case cases[] = {
        {true, true, "gain", "gain: Unknown curve identifier (wrong object type)."},
        {true, true, "missing", "missing: Unknown identifier (object does not exist)."},
        {true, false, "gain", nullptr},
        {true, false, "missing", nullptr},
        {false, true, "gain", nullptr},
        {false, true, "missing", nullptr},
    };
    CCaptureParam param;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + (c.withLog ? " with log" : " without log") +
                     (c.report ? " report" : ""));
        CMemMessageLog log;
        CDynamicObjectsDictionary dictionary(c.withLog ? &log : nullptr);
        auto object = NewParamObject(param);
        // Added with owned set to 0; the unique_ptr keeps ownership of the object for this turn.
        dictionary.Add("gain", object.get(), 0);

        EXPECT_EQ(GetDictionaryObject<KindTypes::CurveCapture>(dictionary, c.id, c.report), nullptr);
        if (c.expectedMessage == nullptr)
        {
            EXPECT_EQ(log.GetCount(), 0);
        }
        else
        {
            ASSERT_EQ(log.GetCount(), 1);
            EXPECT_EQ(log.GetMessages()[0].type, 0);
            EXPECT_EQ(MessageText(log, 0), c.expectedMessage);
        }
    }
}

TEST(DynamicObjectsDictionaryTest, TypedLookupFindsTheFaceOfItsKind)
{
    CMemMessageLog log;
    CDynamicObjectsDictionary dictionary(&log);
    CCaptureParam param;
    auto object = NewParamObject(param);
    dictionary.Add("gain", object.get(), 0);

    KindTypes::ParamCapture* settable =
        GetDictionaryObject<KindTypes::ParamCapture>(dictionary, "gain", true);
    KindTypes::ConstParamCapture* readOnly =
        GetDictionaryObject<KindTypes::ConstParamCapture>(dictionary, "gain", true);
    ASSERT_NE(settable, nullptr);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(static_cast<KindTypes::ParamCapture*>(&param), settable);
    EXPECT_EQ(static_cast<KindTypes::ConstParamCapture*>(&param), readOnly);
    // The object has no action interface, so this lookup fails and logs the wrong-type message
    // checked next.
    EXPECT_EQ(GetDictionaryObject<DataModel::Objects::IConstAction>(dictionary, "gain", true), nullptr);
    EXPECT_EQ(MessageText(log, 0), "gain: Unknown action identifier (wrong object type).");
}

TEST(DynamicObjectsDictionaryTest, SetMessageLogReturnsThePreviousLog)
{
    CMemMessageLog first;
    CMemMessageLog second;
    CDynamicObjectsDictionary dictionary(&first);
    EXPECT_EQ(dictionary.SetMessageLog(&second), &first);
    EXPECT_EQ(dictionary.GetMessageLog(), &second);
    // After the log is set to null, a failing lookup with reporting on writes to neither log.
    EXPECT_EQ(dictionary.SetMessageLog(nullptr), &second);
    EXPECT_EQ(GetDictionaryObject<KindTypes::ParamCapture>(dictionary, "x", true), nullptr);
    EXPECT_EQ(first.GetCount() + second.GetCount(), 0);
}

} // namespace
} // namespace Orvik::SkinEngine
