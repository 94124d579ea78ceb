/*
 * These tests cover skin collections, which keep a count of items built by a factory. They check
 * the count range and its cap, the count events around each change, and the order of disconnecting
 * and destroying when a collection shrinks. They also cover foreach collections that follow their
 * smallest source, and an item budget shared by nested builds. Items and factories append every
 * create, disconnect and destroy to a shared list of strings, and CEventJournal appends the count
 * events, so each test compares the whole order of effects with one expected list.
 */
#include "skin/language/collections/SkinCollection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::SkinEngine
{
namespace
{

using CJournal = std::vector<std::string>;

// Each item is named by its slot index, so the disconnect and destroy entries in the journal show
// which slot went.
class CJournalItem : public ISkinCollectionItem
{
public:
    CJournalItem(CJournal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    ~CJournalItem() override { m_journal.push_back("destroy " + m_name); }
    void Disconnect() override { m_journal.push_back("disconnect " + m_name); }

private:
    CJournal& m_journal;
    std::string m_name;
};

// Builds journal items named after the item attributes, sorted by name, e.g. "id=list[2] a_id=a[2]".
class CJournalFactory : public ISkinCollectionItemFactory
{
public:
    explicit CJournalFactory(CJournal& journal) : m_journal(journal) {}
    ~CJournalFactory() override { m_journal.push_back("factory destroyed"); }

    int GetCount() const override { return static_cast<int>(m_items.size()); }
    // New slots start empty. CreateItem fills them later by index.
    void AddSlots(int n) override
    {
        for (int i = 0; i < n; ++i)
            m_items.emplace_back();
    }
    // Treats n as the negative change in count: n = -2 pops two slots, while a positive n removes
    // nothing.
    void RemoveSlots(int n) override
    {
        for (int i = 0; i < -n; ++i)
            m_items.pop_back();
    }
    // Pairs each name with the value at the same iterator position and sorts the "name=value"
    // strings, so the journal entry does not depend on the order in which attributes are stored.
    void CreateItem(int index, const Containers::IConstNamedAttributes& attributes) override
    {
        std::string name;
        std::unique_ptr<Containers::TIConstValueIterator<const char*>> names(attributes.GetNamesIterator());
        std::unique_ptr<Containers::TIConstValueIterator<const char*>> values(attributes.GetValuesIterator());
        std::vector<std::string> pairs;
        for (names->First(), values->First(); !names->IsDone(); names->Next(), values->Next())
            pairs.push_back(std::string(names->GetCurrent()) + "=" + values->GetCurrent());
        std::sort(pairs.begin(), pairs.end());
        for (const std::string& pair : pairs)
            name += (name.empty() ? "" : " ") + pair;
        m_journal.push_back("create " + name);
        m_items[static_cast<size_t>(index)] =
            std::make_unique<CJournalItem>(m_journal, std::to_string(index));
        // A hook that lets a test act while an item is being built, for example by creating a
        // nested collection.
        if (onCreate)
            onCreate(index);
    }
    void DestroyItem(int index) override { m_items[static_cast<size_t>(index)].reset(); }
    ISkinCollectionItem* GetItem(int index) override { return m_items[static_cast<size_t>(index)].get(); }

    std::function<void(int)> onCreate;

private:
    CJournal& m_journal;
    std::vector<std::unique_ptr<CJournalItem>> m_items;
};

// Notes the count events of a collection in the journal, until it or the collection goes.
class CEventJournal
{
public:
    // The listener commands are bound to this object and registered on both count events.
    CEventJournal(DataModel::IConstCollection& collection, CJournal& journal)
        : m_collection(&collection), m_journal(journal), m_changing(this, &CEventJournal::OnChanging),
          m_changed(this, &CEventJournal::OnChanged)
    {
        collection.GetCountChangingEvent().AddListener(&m_changing);
        collection.GetCountChangedEvent().AddListener(&m_changed);
    }
    ~CEventJournal() { Detach(); }
    // Nulling the pointer makes a second Detach do nothing, so calling it explicitly and then
    // again from the destructor is harmless.
    void Detach()
    {
        if (m_collection == nullptr)
            return;
        m_collection->GetCountChangingEvent().RemoveListener(&m_changing);
        m_collection->GetCountChangedEvent().RemoveListener(&m_changed);
        m_collection = nullptr;
    }
    // For a collection that was destroyed while listened to.
    void Forget() { m_collection = nullptr; }
    void OnChanging(int count) { m_journal.push_back("changing " + std::to_string(count)); }
    void OnChanged() { m_journal.push_back("changed"); }

private:
    DataModel::IConstCollection* m_collection;
    CJournal& m_journal;
    Core::TArgCommand<CEventJournal, int> m_changing;
    Core::TCommand<CEventJournal> m_changed;
};

// Setting a count while there is no factory builds nothing and fires nothing. When the factory
// arrives, the pending count is built between one changing and one changed event, and each item
// gets item_id=list[i]. Setting the same count again fires no events.
TEST(SkinCollectionTest, CountSetBeforeTheFactoryIsBuiltWhenItArrives)
{
    CJournal journal;
    CSkinCollection collection("list");
    CEventJournal events(collection, journal);
    collection.SetCount(3);
    EXPECT_TRUE(journal.empty());
    collection.SetItemFactory(new CJournalFactory(journal));
    EXPECT_EQ(journal, (CJournal{"changing 3", "create item_id=list[0]", "create item_id=list[1]",
                                 "create item_id=list[2]", "changed"}));
    journal.clear();
    collection.SetCount(3);
    EXPECT_TRUE(journal.empty()) << "an unchanged count fires nothing";
}

// Shrinking from 3 to 1 reports the new count in the changing event. It then disconnects every
// removed item, in ascending order, before any of them is destroyed, and fires changed last.
TEST(SkinCollectionTest, ShrinkingDisconnectsThenDestroysTheLastItemsInOrder)
{
    CJournal journal;
    CSkinCollection collection("list");
    collection.SetItemName("row");
    collection.SetItemFactory(new CJournalFactory(journal));
    collection.SetCount(3);
    CEventJournal events(collection, journal);
    journal.clear();
    collection.SetCount(1);
    EXPECT_EQ(journal,
              (CJournal{"changing 1", "disconnect 1", "disconnect 2", "destroy 1", "destroy 2", "changed"}));
}

// The cases: a request below the minimum is raised to the minimum, and one above the maximum is
// lowered to it. When the minimum is above the maximum, the minimum wins (4..1 gives 4). The cap
// kMaxCount overrides an unlimited range. An all-negative range -7..-2 still yields 0.
TEST(SkinCollectionTest, CountsStayInsideTheRangeAndTheCap)
{
    struct Case
    {
        int min, max, asked, expected;
    };
    for (const Case& c : {Case{0, 5, -3, 0}, Case{2, 5, 0, 2}, Case{0, 5, 9, 5}, Case{4, 1, 0, 4},
                          Case{0, 2147483647, 2147483647, CSkinCollection::kMaxCount}, Case{-7, -2, 3, 0}})
    {
        CJournal journal;
        CSkinCollection collection("c");
        collection.SetCountRange(c.min, c.max);
        collection.SetItemFactory(new CJournalFactory(journal));
        collection.SetCount(c.asked);
        EXPECT_EQ(collection.GetCount(), c.expected) << c.min << ".." << c.max << " asked " << c.asked;
    }
}

// Destroying the collection behaves like shrinking to 0, and then the factory it owns is destroyed
// last.
TEST(SkinCollectionTest, DestructionDisconnectsAndDestroysEveryItemWithOneChangedEvent)
{
    CJournal journal;
    auto collection = std::make_unique<CSkinCollection>("c");
    collection->SetItemFactory(new CJournalFactory(journal));
    collection->SetCount(2);
    CEventJournal events(*collection, journal);
    journal.clear();
    collection.reset();
    // The collection is gone, so the journal must not try to detach from it in its destructor.
    events.Forget();
    EXPECT_EQ(journal, (CJournal{"changing 0", "disconnect 0", "disconnect 1", "destroy 0", "destroy 1",
                                 "changed", "factory destroyed"}));
}

// A foreach has as many items as its smallest source, and the null "ghost" source is ignored. Each
// item gets one attribute per source, formed from the source name and the item name (a_row=a[i]),
// plus its own row=each[i]. Shrinking a source shrinks the foreach. After Disconnect, source
// changes no longer reach it.
TEST(SkinCollectionTest, ForEachFollowsTheSmallestSourceAndLetsGoOfItemsBeforeTheSourceShrinks)
{
    CJournal journal;
    CJournal sourceJournal;
    CSkinCollection first("a");
    CSkinCollection second("b");
    first.SetItemFactory(new CJournalFactory(sourceJournal));
    second.SetItemFactory(new CJournalFactory(sourceJournal));
    first.SetCount(3);
    second.SetCount(2);
    CForEachSkinCollection each("each");
    each.SetItemName("row");
    EXPECT_EQ(each.GetCount(), 0) << "no source, no item";
    each.AddSourceCollection("a", &first);
    each.AddSourceCollection("b", &second);
    each.AddSourceCollection("ghost", nullptr);
    each.SetItemFactory(new CJournalFactory(journal));
    EXPECT_EQ(each.GetCount(), 2);
    EXPECT_EQ(journal, (CJournal{"create a_row=a[0] b_row=b[0] row=each[0]",
                                 "create a_row=a[1] b_row=b[1] row=each[1]"}));
    journal.clear();
    sourceJournal.clear();
    first.SetCount(1);
    EXPECT_EQ(each.GetCount(), 1);
    EXPECT_EQ(journal.front(), "disconnect 1") << "the foreach item lets go before the source item goes";
    EXPECT_EQ(sourceJournal.front(), "disconnect 1");
    first.SetCount(0);
    EXPECT_EQ(each.GetCount(), 0);
    each.Disconnect();
    first.SetCount(3);
    EXPECT_EQ(each.GetCount(), 0) << "a disconnected foreach no longer follows its sources";
}

// Every outer item builds an inner collection with kMaxCount items, yet the total across the outer
// collection and all inner ones is kMaxCount. The first inner collection gets kMaxCount minus the
// outer count.
TEST(SkinCollectionTest, NestedCollectionsShareOneBudgetOfItems)
{
    CJournal journal;
    std::vector<std::unique_ptr<CSkinCollection>> inner;
    CSkinCollection outer("outer");
    auto* factory = new CJournalFactory(journal);
    factory->onCreate = [&](int)
    {
        inner.push_back(std::make_unique<CSkinCollection>("inner"));
        inner.back()->SetItemFactory(new CJournalFactory(journal));
        inner.back()->SetCount(CSkinCollection::kMaxCount);
    };
    outer.SetItemFactory(factory);
    outer.SetCount(CSkinCollection::kMaxCount);
    int total = outer.GetCount();
    for (const auto& collection : inner)
        total += collection->GetCount();
    EXPECT_EQ(total, CSkinCollection::kMaxCount);
    EXPECT_EQ(inner.front()->GetCount(), CSkinCollection::kMaxCount - outer.GetCount());
    // A later change outside any item has a budget of its own.
    inner.back()->SetCount(5);
    EXPECT_EQ(inner.back()->GetCount(), 5);
}

// Lowering maxItems to 3 limits how many items one SetCount adds: 0 becomes 3, then 3 becomes 6.
// The budget is reached through the class rather than the collection, so it is restored to
// kMaxItems before the test ends, keeping later tests unaffected.
TEST(SkinCollectionTest, AHarnessMayLowerTheItemsOneChangeBuilds)
{
    CParseBudget& budget = CSkinCollectionBase::GetItemParseBudget();
    budget.maxItems = 3;
    CJournal journal;
    CSkinCollection collection("c");
    collection.SetItemFactory(new CJournalFactory(journal));
    collection.SetCount(10);
    EXPECT_EQ(collection.GetCount(), 3);
    collection.SetCount(10);
    EXPECT_EQ(collection.GetCount(), 6) << "each change has a budget of its own";
    budget.maxItems = CParseBudget::kMaxItems;
    collection.SetCount(CSkinCollection::kMaxCount);
    EXPECT_EQ(collection.GetCount(), CSkinCollection::kMaxCount);
}

} // namespace
} // namespace Orvik::SkinEngine
