/*
 * Checks the growable item collection and its fixed-size counterpart, using CItem so the shared
 * counters show every construction and destruction. IdsOf and SetIds read and write ids only
 * through the read-only and writable vector interfaces, so the same helpers serve the collection,
 * its copies and the fixed collection. The fixture zeroes the item counters before each test and
 * expects no item alive afterwards, so each test must let every collection it makes go out of
 * scope.
 */
#include "core/containers/DynamicCollection.h"
#include "core/containers/Collection.h"

#include "CountedItems.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ContainersTest;
using Orvik::Containers::TIConstVector;
using Orvik::Containers::TIVector;
using Orvik::Core::CStepGrowthStrategy;
using Orvik::Core::TNCDynamicVector;
using Orvik::CoreUtilities::TCollection;
using Orvik::CoreUtilities::TDynamicCollection;

namespace
{

using CItems = TDynamicCollection<CItem, IItem>;
using CNCItems =
    TDynamicCollection<CItem, IItem, TIVector<IItem>, TNCDynamicVector<CItem, CStepGrowthStrategy>>;
using CFixedItems = TCollection<CItem, IItem>;

// Collects the ids in index order through GetConstItem; an empty vector gives an empty list, which
// matches an empty expected case.
std::vector<int> IdsOf(const TIConstVector<IItem>& vector)
{
    std::vector<int> ids;
    for (int i = 0; i < vector.GetCount(); ++i)
    {
        ids.push_back(vector.GetConstItem(i).GetId());
    }
    return ids;
}

// Writes ids[i] into item i for each id given, so the caller must size the vector to at least
// ids.size() first.
void SetIds(TIVector<IItem>& vector, const std::vector<int>& ids)
{
    for (int i = 0; i < static_cast<int>(ids.size()); ++i)
    {
        vector.GetItem(i).SetId(ids[i]);
    }
}

class DynamicCollectionTest : public ::testing::Test
{
protected:
    // The counters are function-local statics shared by all tests, so they are reset here instead
    // of depending on test order.
    void SetUp() override { ItemCounters() = Counters(); }
    // Every item made was destroyed exactly once.
    void TearDown() override { EXPECT_EQ(ItemCounters().Live(), 0); }
};

using CollectionTest = DynamicCollectionTest;

} // namespace

TEST_F(DynamicCollectionTest, ConstructionMakesExactlyTheRequestedItems)
{
    // A default collection allocates nothing, and its vector uses a step of 1.
    const CItems empty;
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.GetVector().GetArray(), nullptr);
    EXPECT_EQ(empty.GetVector().GetCapacity(), 0);
    EXPECT_EQ(empty.GetVector().GetGrowthStrategy().GetStep(), 1);

    const CItems none(0);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.GetVector().GetArray(), nullptr);

    // Three default items, each with id -1, at a capacity of exactly 3 with no spare slots; both
    // accessors return the same object.
    CItems three(3);
    EXPECT_EQ(three.GetCount(), 3);
    EXPECT_EQ(three.GetVector().GetCapacity(), 3);
    EXPECT_EQ(IdsOf(three), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(ItemCounters().Live(), 3);
    EXPECT_EQ(&three.GetItem(2), &three.GetConstItem(2));
}

TEST_F(DynamicCollectionTest, AssignLeavesPlainCopiesOfTheSourceItems)
{
    struct Case
    {
        int initialCount;
        std::vector<int> sourceIds;
    };
    // The cases cover shrinking (5 to 3), growing (1 to 4), empty to empty, non-empty to empty and
    // equal counts (3 to 3).
    const Case cases[] = {
        {5, {1, 2, 3}},                       // fewer items: shrinks to the source's count
        {1, {7, 8, 9, 10}}, {0, {}}, {4, {}}, // an empty source leaves any collection empty
        {3, {4, 5, 6}},
    };
    for (const Case& c : cases)
    {
        const int sourceCount = static_cast<int>(c.sourceIds.size());
        CItems source(sourceCount);
        SetIds(source, c.sourceIds);
        CItems target(c.initialCount);
        // In every case, including 0, the expected capacity equals the source count, so Assign
        // keeps no spare slots from the target's earlier size.
        target.Assign(source);

        EXPECT_EQ(IdsOf(target), c.sourceIds) << "from " << c.initialCount << " items";
        EXPECT_EQ(target.GetVector().GetCapacity(), sourceCount);
        if (sourceCount > 0)
        {
            // Different addresses show that the target holds its own copies, not the source's
            // items.
            EXPECT_NE(&target.GetConstItem(0), &source.GetConstItem(0));
        }
        // The temporaries are gone: only the two storages hold items.
        EXPECT_EQ(ItemCounters().Live(), sourceCount + target.GetVector().GetCapacity());
    }
}

TEST_F(DynamicCollectionTest, AssignTakesAnyReadOnlyVectorAndItself)
{
    const CItem fixed[] = {CItem(11), CItem(12)};
    // A fixed collection is the source, so Assign takes any read-only vector of IItem, not only
    // another dynamic collection.
    const CFixedItems source(2, fixed);
    CItems target(6);
    target.Assign(source);
    EXPECT_EQ(IdsOf(target), (std::vector<int>{11, 12}));

    // Assigning a collection to itself must keep its ids.
    target.Assign(target);
    EXPECT_EQ(IdsOf(target), (std::vector<int>{11, 12}));
}

TEST_F(DynamicCollectionTest, CopyHoldsEqualButIndependentItems)
{
    CItems original(3);
    SetIds(original, {1, 2, 3});
    CItems copy(original);
    EXPECT_EQ(IdsOf(copy), (std::vector<int>{1, 2, 3}));

    // Changing one side after the copy leaves the other unchanged, so the copy made separate
    // items.
    copy.GetItem(0).SetId(100);
    original.GetItem(2).SetId(300);
    EXPECT_EQ(IdsOf(original), (std::vector<int>{1, 2, 300}));
    EXPECT_EQ(IdsOf(copy), (std::vector<int>{100, 2, 3}));

    CItems assigned;
    assigned = original;
    EXPECT_EQ(IdsOf(assigned), (std::vector<int>{1, 2, 300}));
}

TEST_F(DynamicCollectionTest, ResizingThroughTheVectorKeepsOrDropsItemsByVectorKind)
{
    CItems copying(2);
    SetIds(copying, {1, 2});
    // Shrinking to 1 and growing back to 2 stays within capacity 2, so item 1 keeps its id.
    copying.GetVector().SetSize(1, false);
    copying.GetVector().SetSize(2, false);
    EXPECT_EQ(IdsOf(copying), (std::vector<int>{1, 2})) << "growing within the capacity keeps old items";
    // Growing past capacity 2 reallocates; with step 1 the new capacity is max(4, 2 + 1) = 4, the
    // two old ids carry over and the new slots hold the default -1.
    copying.GetVector().SetSize(4, false);
    EXPECT_EQ(IdsOf(copying), (std::vector<int>{1, 2, -1, -1})) << "a reallocation carries items over";

    CNCItems nonCopying(2);
    SetIds(nonCopying, {1, 2});
    // The non-copying vector type reallocates without moving the old items, so every slot holds
    // the default -1 again.
    nonCopying.GetVector().SetSize(4, false);
    EXPECT_EQ(IdsOf(nonCopying), (std::vector<int>{-1, -1, -1, -1})) << "a reallocation starts afresh";
    // Both collections reallocated to capacity 4, and the items of their old arrays are already
    // destroyed.
    EXPECT_EQ(ItemCounters().Live(), 4 + 4);
}

TEST_F(CollectionTest, ItemsAreDefaultMadeOrCopiedAndDestroyedOnce)
{
    struct Case
    {
        int count;
        std::vector<int> ids; // empty: no item array
        std::vector<int> expected;
    };
    // Cases: default items when no array is given, copies from a one-item and an eight-item array,
    // and zero or negative counts that make nothing.
    const Case cases[] = {
        {3, {}, {-1, -1, -1}}, {1, {42}, {42}}, {8, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {0, {}, {}},           {-2, {}, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<CItem> items;
        for (int id : c.ids)
        {
            items.emplace_back(id);
        }
        // The snapshot is taken after the source array is built, so the differences below count
        // only what the collection makes and destroys.
        const Counters before = ItemCounters();
        {
            // A null array asks for default items; otherwise count items are copied from the
            // array.
            CFixedItems collection(c.count, items.empty() ? nullptr : items.data());
            EXPECT_EQ(IdsOf(collection), c.expected) << "count " << c.count;
            EXPECT_EQ(ItemCounters().constructed - before.constructed, static_cast<int>(c.expected.size()));
            if (!c.expected.empty())
            {
                EXPECT_EQ(&collection.GetItem(0), &collection.GetConstItem(0));
            }
            if (!items.empty())
            {
                // The collection's first item is at another address than the source's, so it
                // copies the array instead of referring to it.
                EXPECT_NE(&collection.GetConstItem(0), static_cast<const IItem*>(&items[0]));
            }
        }
        // Leaving the inner scope destroys exactly as many items as the collection made, and none
        // for a count of -2.
        EXPECT_EQ(ItemCounters().destroyed - before.destroyed, static_cast<int>(c.expected.size()));
    }
}
