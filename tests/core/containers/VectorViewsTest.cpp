/*
 * Tests two views that don't own their sources: a mux that shows one vector's items followed by
 * another's, and an adapter that shows a source from a start index through its base item
 * interface. Both come in read-only and writable forms. The tests check by address that the views
 * hand out the sources' own items. The fixture expects every item destroyed after each test, so
 * the views must neither keep nor copy items.
 */
#include "core/containers/DynamicCollection.h"
#include "core/containers/VectorAdapter.h"
#include "core/containers/VectorMux.h"

#include "CountedItems.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ContainersTest;
using Orvik::Containers::TConstVectorAdapter;
using Orvik::Containers::TConstVectorMux;
using Orvik::Containers::TIConstVector;
using Orvik::Containers::TIVector;
using Orvik::Containers::TVectorAdapter;
using Orvik::Containers::TVectorMux;
using Orvik::CoreUtilities::TDynamicCollection;

namespace
{

using CItems = TDynamicCollection<CItem, IItem>;
using CMux = TVectorMux<IItem>;
using CConstMux = TConstVectorMux<IItem>;
using CAdapter = TVectorAdapter<IItem, IConstItem>;
using CConstAdapter = TConstVectorAdapter<IItem, IConstItem>;

// A collection whose items carry the ids first, first + 1, ...
std::unique_ptr<CItems> MakeItems(int count, int firstId)
{
    // The items start with id -1 and get their ids here through the writable interface.
    auto items = std::make_unique<CItems>(count);
    for (int i = 0; i < count; ++i)
    {
        items->GetItem(i).SetId(firstId + i);
    }
    return items;
}

template <class I> std::vector<int> IdsOf(const TIConstVector<I>& vector)
{
    std::vector<int> ids;
    for (int i = 0; i < vector.GetCount(); ++i)
    {
        ids.push_back(vector.GetConstItem(i).GetId());
    }
    return ids;
}

class VectorViewsTest : public ::testing::Test
{
protected:
    void SetUp() override { ItemCounters() = Counters(); }
    void TearDown() override { EXPECT_EQ(ItemCounters().Live(), 0); }
};

} // namespace

TEST_F(VectorViewsTest, MuxShowsTheFirstSourceThenTheSecond)
{
    struct Case
    {
        int firstCount, secondCount;
        std::vector<int> expected; // first source ids start at 0, second source ids at 100
    };
    // The cases include an empty first source, an empty second source, both empty and uneven
    // sizes, so the split between the sources moves across the index range.
    const Case cases[] = {
        {1, 8, {0, 100, 101, 102, 103, 104, 105, 106, 107}},
        {0, 0, {}},
        {0, 3, {100, 101, 102}},
        {2, 0, {0, 1}},
        {3, 2, {0, 1, 2, 100, 101}},
    };
    for (const Case& c : cases)
    {
        auto first = MakeItems(c.firstCount, 0);
        auto second = MakeItems(c.secondCount, 100);
        const CConstMux constMux(first.get(), second.get());
        CMux mux(first.get(), second.get());
        EXPECT_EQ(constMux.GetCount(), c.firstCount + c.secondCount);
        EXPECT_EQ(IdsOf<IItem>(constMux), c.expected);
        EXPECT_EQ(IdsOf<IItem>(mux), c.expected);
        for (int i = 0; i < mux.GetCount(); ++i)
        {
            // Each index gives the same object through both accessors, also where the mux switches
            // from the first source to the second.
            EXPECT_EQ(&mux.GetItem(i), &mux.GetConstItem(i)) << i;
        }
    }
}

TEST_F(VectorViewsTest, SwapPutsTheSecondSourceFirstForReadingAndWriting)
{
    auto first = MakeItems(1, 0);
    auto second = MakeItems(8, 100);
    CMux mux(first.get(), second.get());
    // After Swap the second source comes first: index 0 is its item 0, and index 8 is the first
    // source's only item.
    mux.Swap();

    EXPECT_EQ(mux.GetCount(), 9);
    EXPECT_EQ(&mux.GetConstItem(0), &second->GetConstItem(0));
    EXPECT_EQ(&mux.GetConstItem(8), &first->GetConstItem(0));
    EXPECT_EQ(&mux.GetItem(0), &second->GetItem(0));
    EXPECT_EQ(&mux.GetItem(8), &first->GetItem(0));

    // Through the read-only base, Swap still exchanges both pairs.
    CConstMux& asConst = mux;
    // Swap called through the read-only base must also swap the writable pair, so GetItem agrees
    // with GetConstItem again after this second swap.
    asConst.Swap();
    EXPECT_EQ(&mux.GetConstItem(0), &first->GetConstItem(0));
    EXPECT_EQ(&mux.GetItem(0), &first->GetItem(0));
    EXPECT_EQ(&mux.GetItem(1), &second->GetItem(0));
}

TEST_F(VectorViewsTest, MuxFollowsTheSourcesCurrentCounts)
{
    auto first = MakeItems(1, 0);
    auto second = MakeItems(2, 100);
    CMux mux(first.get(), second.get());
    // The temporary source is destroyed at the end of the statement; the mux reads first's new
    // count of 3 on the next access, not a count stored when it was made.
    first->Assign(*MakeItems(3, 10));
    EXPECT_EQ(IdsOf<IItem>(mux), (std::vector<int>{10, 11, 12, 100, 101}));
    first->Assign(*MakeItems(0, 0));
    EXPECT_EQ(IdsOf<IItem>(mux), (std::vector<int>{100, 101}));
    // With the first source now empty, index 1 maps to the second source's item 1, and the write
    // lands there.
    mux.GetItem(1).SetId(7);
    EXPECT_EQ(second->GetConstItem(1).GetId(), 7);
}

TEST_F(VectorViewsTest, AdapterCountFollowsTheSourceFromItsFirstIndex)
{
    struct Case
    {
        int sourceCount, first, count, expectedCount;
    };
    // Count -1 runs to the end of the source: 5 - 2 gives 3, and a start at or past the end (3 of
    // 3, 3 of 1) gives 0, not a negative count; an explicit count of 2 is taken as given.
    const Case cases[] = {
        {5, 0, -1, 5}, {5, 2, -1, 3}, {3, 3, -1, 0}, {1, 3, -1, 0}, {0, 0, -1, 0}, {5, 1, 2, 2},
    };
    for (const Case& c : cases)
    {
        auto source = MakeItems(c.sourceCount, 0);
        const CConstAdapter constAdapter(source.get(), c.first, c.count);
        const CAdapter adapter(source.get(), c.first, c.count);
        EXPECT_EQ(constAdapter.GetCount(), c.expectedCount)
            << c.sourceCount << " items from " << c.first << ", count " << c.count;
        EXPECT_EQ(adapter.GetCount(), c.expectedCount);
        for (int i = 0; i < c.expectedCount; ++i)
        {
            // Item i of the view is item first + i of the source.
            EXPECT_EQ(&constAdapter.GetConstItem(i), &source->GetConstItem(c.first + i));
        }
    }
}

TEST_F(VectorViewsTest, AdapterHandsOutTheSourceItemsThroughTheBaseInterface)
{
    auto source = MakeItems(2, 0);
    CAdapter adapter(source.get(), 0, -1);
    // GetItem of the writable adapter hands the item out as an IConstItem.
    const IConstItem& viewed = adapter.GetItem(1);
    // Converting the source item's address to IConstItem compares it with the same base the
    // adapter returned.
    EXPECT_EQ(&viewed, static_cast<const IConstItem*>(&source->GetConstItem(1)));
    EXPECT_EQ(&adapter.GetConstItem(1), &viewed);

    // The source grows to 4 after the adapter is made; with count -1 the adapter shows the new
    // items too.
    source->GetVector().SetSize(4, false);
    source->GetItem(3).SetId(30);
    EXPECT_EQ(adapter.GetCount(), 4);
    EXPECT_EQ(adapter.GetConstItem(3).GetId(), 30);
}

TEST_F(VectorViewsTest, ViewsLeaveTheirSourcesAlone)
{
    auto first = MakeItems(2, 0);
    auto second = MakeItems(3, 100);
    {
        CMux mux(first.get(), second.get());
        CAdapter adapter(second.get(), 1, -1);
        // A mux can be the source of another mux: 2 + 3 items from the inner mux plus 2 from first
        // gives 7.
        CConstMux nested(&mux, first.get());
        EXPECT_EQ(nested.GetCount(), 7);
    }
    // Destroying the three views left all five source items alive and unchanged.
    EXPECT_EQ(ItemCounters().Live(), 5);
    EXPECT_EQ(IdsOf<IItem>(*first), (std::vector<int>{0, 1}));
}
