/*
 * Exercises the adapters that walk standard containers through the iterator interfaces: lists and
 * hash maps of owning holders, read-only and writable, one-way and two-way, plus an iterator over
 * a map's keys. A converter class given as a template argument turns each container position into
 * the item reference that GetCurrent returns; COwnershipToItem unwraps a list element and
 * CEntryToItem a map entry's value. Walks follow First, IsDone, Next (or Last, Previous), and the
 * tests fix its edge cases: empty containers, a new iterator before First, stepping past either
 * end, Reset, and deletion through a base interface.
 */
#include "core/iterators/StdIterator.h"
#include "core/memory/Ownership.h"
#include "core/strings/CharString.h"
#include "core/strings/CharStringHash.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using Orvik::Containers::TI2WaysIterator;
using Orvik::Containers::TIConst2WaysIterator;
using Orvik::Containers::TIConstIterator;
using Orvik::Containers::TIConstValueIterator;
using Orvik::Containers::TIIterator;
using Orvik::Containers::TPointerToRefConverter;
using Orvik::Containers::TStd2WaysIterator;
using Orvik::Containers::TStdConstIterator;
using Orvik::Containers::TStdConstValueIterator;
using Orvik::Containers::TStdIterator;
using Orvik::Containers::TStdPairFirstValueAccess;
using Orvik::Core::CCharString;
using Orvik::Core::TOwnership;

namespace
{

// An item interface held by owning holders, as children are held by a parent.
class IHeldItem
{
public:
    virtual ~IHeldItem() = default;
    virtual int GetId() const = 0;
    virtual void SetId(int id) = 0;
};

class CHeldItem : public IHeldItem
{
public:
    explicit CHeldItem(int id) : m_id(id) {}
    int GetId() const override { return m_id; }
    void SetId(int id) override { m_id = id; }

private:
    int m_id;
};

// Sees the object held by the holder that a position points to.
class COwnershipToItem
{
public:
    template <class Position> static IHeldItem& Convert(const Position& position)
    {
        // Dereferencing the position gives the holder pointer, and Get on the holder gives the
        // held item.
        return *(*position)->Get();
    }
};

// Sees the object held by the holder stored as a map entry's value.
class CEntryToItem
{
public:
    template <class Position> static IHeldItem& Convert(const Position& position)
    {
        // second is the holder pointer stored as the map entry's value.
        return *position->second->Get();
    }
};

using CItemList = std::list<TOwnership<IHeldItem>*>;
using CItemMap =
    std::unordered_map<CCharString, TOwnership<IHeldItem>*, Orvik::CoreUtilities::CCharStringHash,
                       Orvik::CoreUtilities::CCharStringEquals>;

// A list of owning holders of items with the given ids, freed with the fixture.
class CItemListFixture
{
public:
    explicit CItemListFixture(const std::vector<int>& ids)
    {
        for (int id : ids)
        {
            m_list.push_back(new TOwnership<IHeldItem>(new CHeldItem(id), 1));
        }
    }
    // The list stores raw pointers, so the holders are deleted here.
    ~CItemListFixture()
    {
        for (TOwnership<IHeldItem>* holder : m_list)
        {
            delete holder;
        }
    }
    CItemList& List() { return m_list; }

private:
    CItemList m_list;
};

// A template so that any iterator kind with First, IsDone, Next and GetCurrent can be walked; ids
// come back in visit order.
template <class Iterator> std::vector<int> WalkForward(Iterator& iterator)
{
    std::vector<int> ids;
    for (iterator.First(); !iterator.IsDone(); iterator.Next())
    {
        ids.push_back(iterator.GetCurrent().GetId());
    }
    return ids;
}

std::vector<int> WalkBackward(TIConst2WaysIterator<IHeldItem>& iterator)
{
    std::vector<int> ids;
    for (iterator.Last(); !iterator.IsDone(); iterator.Previous())
    {
        ids.push_back(iterator.GetCurrent().GetId());
    }
    return ids;
}

using CListConstIterator = TStdConstIterator<IHeldItem, CItemList, COwnershipToItem>;
using CListIterator = TStdIterator<IHeldItem, CItemList, COwnershipToItem>;
using CList2WaysIterator = TStd2WaysIterator<IHeldItem, CItemList, COwnershipToItem>;
using CMapConstIterator = TStdConstIterator<IHeldItem, CItemMap, CEntryToItem>;
using CMapIterator = TStdIterator<IHeldItem, CItemMap, CEntryToItem>;
using CMapNamesIterator = TStdConstValueIterator<const char*, CItemMap, TStdPairFirstValueAccess<>>;

} // namespace

TEST(StdIteratorTest, EveryKindIsDoneOverAnEmptyContainer)
{
    CItemList list;
    CItemMap map;
    std::vector<std::unique_ptr<TIConstIterator<IHeldItem>>> iterators;
    // Every kind is held through the read-only base, so one loop checks them all with the same
    // calls.
    iterators.emplace_back(new CListConstIterator(&list));
    iterators.emplace_back(new CListIterator(&list));
    iterators.emplace_back(new CList2WaysIterator(&list));
    iterators.emplace_back(new CMapConstIterator(&map));
    iterators.emplace_back(new CMapIterator(&map));
    for (auto& iterator : iterators)
    {
        EXPECT_TRUE(iterator->IsDone());
        iterator->First();
        EXPECT_TRUE(iterator->IsDone());
        iterator->Next();
        EXPECT_TRUE(iterator->IsDone());
    }

    // The two-way moves are checked apart, since the base interface has no Last or Previous.
    CList2WaysIterator twoWays(&list);
    twoWays.Last();
    EXPECT_TRUE(twoWays.IsDone());
    twoWays.Previous();
    EXPECT_TRUE(twoWays.IsDone());

    CMapNamesIterator names(&map);
    EXPECT_TRUE(names.IsDone());
    names.First();
    EXPECT_TRUE(names.IsDone());
}

TEST(StdIteratorTest, NewIteratorStandsOnNoItemUntilFirst)
{
    CItemListFixture items({1, 2});
    CListConstIterator iterator(&items.List());
    // A new iterator stands on no item until First, and Next in that state does not move it onto
    // one.
    EXPECT_TRUE(iterator.IsDone());
    iterator.Next();
    EXPECT_TRUE(iterator.IsDone());
    iterator.First();
    ASSERT_FALSE(iterator.IsDone());
    EXPECT_EQ(iterator.GetCurrent().GetId(), 1);
}

TEST(StdIteratorTest, OneItemListInBothDirections)
{
    CItemListFixture items({7});
    CList2WaysIterator iterator(&items.List());

    iterator.First();
    ASSERT_FALSE(iterator.IsDone());
    EXPECT_EQ(iterator.GetCurrent().GetId(), 7);
    iterator.Next();
    EXPECT_TRUE(iterator.IsDone());

    iterator.Last();
    ASSERT_FALSE(iterator.IsDone());
    EXPECT_EQ(iterator.GetCurrent().GetId(), 7);
    iterator.Previous();
    // Previous from the only item steps off the front and leaves the iterator done.
    EXPECT_TRUE(iterator.IsDone());
    // From the done state, Previous goes to the last item.
    iterator.Previous();
    ASSERT_FALSE(iterator.IsDone());
    EXPECT_EQ(iterator.GetCurrent().GetId(), 7);
}

TEST(StdIteratorTest, ListWalksInListOrderBothWays)
{
    CItemListFixture items({3, 1, 4, 1, 5});
    CList2WaysIterator iterator(&items.List());
    EXPECT_EQ(WalkForward(iterator), (std::vector<int>{3, 1, 4, 1, 5}));
    EXPECT_EQ(WalkBackward(iterator), (std::vector<int>{5, 1, 4, 1, 3}));

    // Previous from the done state after a forward walk lands on the last item.
    iterator.First();
    // Five Next calls over five items leave it done.
    for (int i = 0; i < 5; ++i)
    {
        iterator.Next();
    }
    ASSERT_TRUE(iterator.IsDone());
    iterator.Previous();
    EXPECT_EQ(iterator.GetCurrent().GetId(), 5);
    // A second Previous moves from the last item, 5, to the one before it, 1.
    iterator.Previous();
    EXPECT_EQ(iterator.GetCurrent().GetId(), 1);
}

TEST(StdIteratorTest, NextPastTheEndStaysDoneForEveryKind)
{
    CItemListFixture items({1, 2});
    CItemMap map;
    TOwnership<IHeldItem> holder(new CHeldItem(9), 1);
    map.emplace(CCharString("nine"), &holder);

    std::vector<std::unique_ptr<TIConstIterator<IHeldItem>>> iterators;
    iterators.emplace_back(new CListConstIterator(&items.List()));
    iterators.emplace_back(new CListIterator(&items.List()));
    iterators.emplace_back(new CList2WaysIterator(&items.List()));
    iterators.emplace_back(new CMapConstIterator(&map));
    iterators.emplace_back(new CMapIterator(&map));
    for (auto& iterator : iterators)
    {
        for (iterator->First(); !iterator->IsDone(); iterator->Next())
        {
        }
        // Further Next calls after the end keep the iterator done instead of wrapping round.
        iterator->Next();
        iterator->Next();
        EXPECT_TRUE(iterator->IsDone());
    }

    CMapNamesIterator names(&map);
    names.First();
    names.Next();
    EXPECT_TRUE(names.IsDone());
    names.Next();
    EXPECT_TRUE(names.IsDone());
}

TEST(StdIteratorTest, ResetAfterAPartialWalkRestartsFromTheFirstItem)
{
    CItemListFixture items({10, 20, 30});
    CListIterator iterator(&items.List());
    iterator.First();
    iterator.Next();
    ASSERT_EQ(iterator.GetCurrent().GetId(), 20);
    // Reset returns it to the state before First, so IsDone is true until First is called again.
    iterator.Reset();
    EXPECT_TRUE(iterator.IsDone());
    iterator.First();
    EXPECT_EQ(iterator.GetCurrent().GetId(), 10);
}

TEST(StdIteratorTest, HashMapWalkVisitsEachEntryOnce)
{
    // Each id is the index of its name, so a visit can be traced back to its name; the empty name
    // is a key like the others.
    const std::vector<std::string> names{"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", ""};
    std::vector<std::unique_ptr<TOwnership<IHeldItem>>> holders;
    CItemMap map;
    for (size_t i = 0; i < names.size(); ++i)
    {
        holders.emplace_back(new TOwnership<IHeldItem>(new CHeldItem(static_cast<int>(i)), 1));
        map.emplace(CCharString(names[i].c_str()), holders.back().get());
    }

    CMapConstIterator objects(&map);
    std::map<int, int> visits;
    for (objects.First(); !objects.IsDone(); objects.Next())
    {
        ++visits[objects.GetCurrent().GetId()];
    }
    // visits has one key per distinct id, so matching sizes plus a count of 1 each show every
    // entry was visited exactly once.
    ASSERT_EQ(visits.size(), names.size());
    for (const auto& [id, count] : visits)
    {
        EXPECT_EQ(count, 1) << "item " << id;
    }

    // The names come in the same order as the objects and equal the keys' texts.
    CMapNamesIterator keys(&map);
    std::vector<std::string> seen;
    // Both iterators walk the same map and are advanced together, so this expects them to visit
    // entries in the same order.
    for (keys.First(), objects.First(); !keys.IsDone(); keys.Next(), objects.Next())
    {
        ASSERT_FALSE(objects.IsDone());
        const std::string name = keys.GetCurrent();
        EXPECT_EQ(name, names[static_cast<size_t>(objects.GetCurrent().GetId())]);
        // Checks the name against the text of the key actually stored in the map for that name.
        EXPECT_EQ(keys.GetCurrent(), map.find(CCharString(name.c_str()))->first.GetText());
        seen.push_back(name);
    }
    EXPECT_TRUE(objects.IsDone());
    EXPECT_EQ(seen.size(), names.size());
}

TEST(StdIteratorTest, NamesOfATextKeyedMapAreTheKeysThemselves)
{
    const char* const keys[] = {"one", "two", "three"};
    // The keys are const char*, so the map hashes and compares the pointers, not the texts.
    std::unordered_map<const char*, int> map;
    for (int i = 0; i < 3; ++i)
    {
        map.emplace(keys[i], i);
    }
    TStdConstValueIterator<const char*, decltype(map), TStdPairFirstValueAccess<>> names(&map);
    int count = 0;
    for (names.First(); !names.IsDone(); names.Next())
    {
        // Both sides are const char*, so EXPECT_EQ compares pointers: the name must be the very
        // pointer stored as the key, which at() then finds.
        EXPECT_EQ(names.GetCurrent(), keys[map.at(names.GetCurrent())]);
        ++count;
    }
    EXPECT_EQ(count, 3);
}

TEST(StdIteratorTest, WritableIteratorChangesTheHeldItems)
{
    CItemListFixture items({1, 2, 3});
    // Used through TIIterator so that GetCurrentRef gives a writable item; ids 1, 2, 3 become 10,
    // 20, 30.
    TIIterator<IHeldItem>* iterator = new CList2WaysIterator(&items.List());
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
    {
        iterator->GetCurrentRef().SetId(iterator->GetCurrent().GetId() * 10);
    }
    delete iterator;

    CListConstIterator check(&items.List());
    EXPECT_EQ(WalkForward(check), (std::vector<int>{10, 20, 30}));
}

TEST(StdIteratorTest, TwoWaysIteratorIsUsableThroughItsInterface)
{
    CItemListFixture items({4, 5, 6});
    TI2WaysIterator<IHeldItem>* iterator = new CList2WaysIterator(&items.List());
    iterator->Last();
    // Last stands on the item with id 6, which becomes 60; Previous then moves to 5.
    iterator->GetCurrentRef().SetId(60);
    iterator->Previous();
    EXPECT_EQ(iterator->GetCurrent().GetId(), 5);
    // Destroying through the read-only interface leaves the items alone.
    TIConstIterator<IHeldItem>* base = iterator;
    delete base;

    CListConstIterator check(&items.List());
    EXPECT_EQ(WalkForward(check), (std::vector<int>{4, 5, 60}));
}

TEST(StdIteratorTest, ElementsStoredByValueAreSeenThroughABase)
{
    std::list<CHeldItem> values{CHeldItem(1), CHeldItem(2)};
    // TPointerToRefConverter presents each CHeldItem stored by value as an IHeldItem.
    TStdConstIterator<IHeldItem, std::list<CHeldItem>, TPointerToRefConverter<IHeldItem>> readOnly(&values);
    EXPECT_EQ(WalkForward(readOnly), (std::vector<int>{1, 2}));

    TStd2WaysIterator<IHeldItem, std::list<CHeldItem>, TPointerToRefConverter<IHeldItem>> writable(&values);
    writable.Last();
    writable.GetCurrentRef().SetId(20);
    // The change lands on the list's own element, not on a copy.
    EXPECT_EQ(values.back().GetId(), 20);
}
