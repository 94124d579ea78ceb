/*
 * Checks how a group layout cell measures and arranges its children as a row, a column or a stack.
 * Golden cases are each built into a BuiltGroup, which adds test leaves with their options, runs
 * the case's setup and then activates the group. Each case gives the expected group size and child
 * rectangles, checked after activation, ReapplyRect and Update. The other tests follow changes
 * through the tree, the insertion point, ownership of children, change notifications, and the
 * clamping and saturation that keep huge values from overflowing.
 */
#include "gui/layout/GroupLayoutCell.h"
#include "gui/layout/Align.h"
#include "tests/gui/layout/LayoutTestCells.h"

#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Layout
{
namespace
{

using Testing::CTestLeaf;
using Testing::Rect;
using Testing::RectOf;
using Testing::RectsOf;

// One child of a case: its natural size, an edit of its layout options (none by default) and
// whether it starts visible.
struct ChildSpec
{
    Core::C2DSize natural;
    std::function<void(CLayoutOptions&)> options = [](CLayoutOptions&) {};
    // A hidden child takes neither room nor spacing in a row or column, and its expected rectangle
    // is the origin with its natural size. In HiddenChildTakesNoRoom the row is 1 + 10 + 2 + 30 +
    // 1 = 44 wide. A stack still aligns a hidden child: it lands at (30, 30) in a 40-square.
    bool visible = true;
};

// Expected rectangles are x, y, width, height, in the order the children were added.
struct GroupCase
{
    std::string name;
    int type;
    int hMargin, vMargin, spacing;
    // A fixed size switches automatic sizing off on both axes; (-1, -1) keeps the natural size.
    Core::C2DSize fixed;
    std::vector<ChildSpec> children;
    // A width fraction takes that share of the width inside the margins, whatever the natural
    // width: (200 - 2 * 10) * 0.5 = 90. Such a child counts zero in the natural width. In
    // FractionCountsZeroInTheNaturalSize the column is therefore 4 wide, and the fraction child is
    // stretched to 4.
    Core::C2DSize expectedSize;
    std::vector<Rect> expectedChildren;
    // Setup runs after the children are added and before activation. Internal alignment moves the
    // whole run along the main axis only. InternalAlignEndOfARow starts 17 pixels of children at 3
    // + (73 - 6 - 17) = 53. InternalAlignCentreOfAColumn gives (21 - 10) / 2 = 5, rounded down. A
    // cross-axis internal alignment is ignored.
    std::function<void(CGroupLayoutCell&)> setup = [](CGroupLayoutCell&) {};
};

// A case prints as its name: GoogleTest would otherwise dump its bytes, padding included, into the test list
// CTest reads, where a chance "]=]" among them broke the list.
void PrintTo(const GroupCase& c, std::ostream* out)
{
    *out << c.name;
}

// A group built from a case, its children owned by the test.
struct BuiltGroup
{
    explicit BuiltGroup(const GroupCase& spec)
        : group(spec.fixed.width, spec.fixed.height, spec.hMargin, spec.vMargin, spec.spacing, spec.type)
    {
        for (const ChildSpec& child : spec.children)
        {
            leaves.push_back(std::make_unique<CTestLeaf>(child.natural));
            CLayoutOptions options;
            if (child.options)
                child.options(options);
            leaves.back()->SetVisible(child.visible);
            // Children are added unowned (false), so the unique_ptrs keep them and the destructor
            // removes them without deleting.
            group.AddCell(leaves.back().get(), options, false);
        }
        // Automatic sizing is switched off only when a width is given, so kAuto leaves the group
        // sized by its children.
        if (spec.fixed.width >= 0)
            group.SetAutoSize(false);
        spec.setup(group);
        // Activation comes last so the group is measured and arranged once, with every child,
        // option and setup step in place.
        group.SetActive(true);
    }
    ~BuiltGroup()
    {
        for (auto& leaf : leaves)
            group.RemoveCell(leaf.get(), false);
    }
    std::vector<CTestLeaf*> Leaves() const
    {
        std::vector<CTestLeaf*> result;
        for (const auto& leaf : leaves)
            result.push_back(leaf.get());
        return result;
    }
    std::vector<std::unique_ptr<CTestLeaf>> leaves;
    CGroupLayoutCell group;
};

const Core::C2DSize kAuto(-1, -1);

std::vector<GroupCase> GroupCases()
{
    // A given position is taken as is, without the margin. In GivenPositionRestartsTheRun the
    // second child sits at (40, 1) and the next follows at 40 + 10 + 2 = 52. That makes the row 52
    // + 10 + 5 = 67 wide and 1 + 4 = 5 high.
    auto given = [](int x, int y)
    {
        return [x, y](CLayoutOptions& o)
        {
            o.SetHPosition(x);
            o.SetVPosition(y);
        };
    };
    // Flex shares out spare or missing main-axis length. In FlexGrowthCarriesTheRounding each
    // child gets 10 / 3 more, and edges are rounded from the running total (33.33 to 33, 66.67 to
    // 67, 100), giving widths 33, 34 and 33. In FlexShrinkStopsAtZero the first child can give
    // only its 10 of the 58 missing pixels, so the second keeps 50 - 48 = 2.
    auto flex = [](float f) { return [f](CLayoutOptions& o) { o.SetFlex(f); }; };
    // Alignment 0 is the start, 1 the centre (the default) and 2 the end; any other value centres.
    // The bottom-aligned 4-high child in RowAlignsOnTheCrossAxis sits at 3 + 20 - 4 = 19.
    auto align = [](int h, int v)
    {
        return [h, v](CLayoutOptions& o)
        {
            o.SetHAlign(h);
            o.SetVAlign(v);
        };
    };
    // On the main axis a size adds both margins and one spacing between visible children; on the
    // cross axis it is the largest child plus margins. RowWithMarginsAndSpacing is 5 + 10 + 4 + 20
    // + 4 + 30 + 5 = 78 by 2 + 8 + 2 = 12, its 6-high child at 2 + (8 - 6) / 2 = 3. A stack
    // ignores spacing. Empty groups keep only main-axis margins. A child larger than a fixed size
    // keeps its size, centred at (120 - 500) / 2 = -190.
    return {
        {"RowWithMarginsAndSpacing",
         kHorizontal,
         5,
         2,
         4,
         kAuto,
         {{{10, 8}}, {{20, 6}}, {{30, 8}}},
         {78, 12},
         {{5, 2, 10, 8}, {19, 3, 20, 6}, {43, 2, 30, 8}}},
        {"ColumnWithMarginsAndSpacing",
         kVertical,
         2,
         5,
         4,
         kAuto,
         {{{8, 10}}, {{6, 20}}},
         {12, 44},
         {{2, 5, 8, 10}, {3, 19, 6, 20}}},
        {"StackTakesTheLargestChild",
         kStack,
         1,
         2,
         9,
         kAuto,
         {{{10, 4}}, {{6, 8}}},
         {12, 12},
         {{1, 4, 10, 4}, {3, 2, 6, 8}}},
        {"RowAlignsOnTheCrossAxis",
         kHorizontal,
         0,
         3,
         0,
         kAuto,
         {{{10, 20}}, {{10, 4}, align(0, 0)}, {{10, 4}, align(0, 2)}},
         {30, 26},
         {{0, 3, 10, 20}, {10, 3, 10, 4}, {20, 19, 10, 4}}},
        {"GivenPositionRestartsTheRun",
         kHorizontal,
         5,
         0,
         2,
         kAuto,
         {{{10, 4}}, {{10, 4}, given(40, 1)}, {{10, 4}}},
         {67, 5},
         {{5, 0, 10, 4}, {40, 1, 10, 4}, {52, 0, 10, 4}}},
        {"StackWithGivenPosition",
         kStack,
         3,
         3,
         0,
         kAuto,
         {{{10, 10}, given(20, 1)}},
         {33, 14},
         {{20, 1, 10, 10}}},
        {"FlexGrowthCarriesTheRounding",
         kHorizontal,
         0,
         0,
         0,
         {100, 10},
         {{{30, 10}, flex(1)}, {{30, 10}, flex(1)}, {{30, 10}, flex(1)}},
         {100, 10},
         {{0, 0, 33, 10}, {33, 0, 34, 10}, {67, 0, 33, 10}}},
        {"FlexByShares",
         kVertical,
         0,
         0,
         0,
         {10, 60},
         {{{10, 10}, flex(1)}, {{10, 10}}, {{10, 10}, flex(2)}},
         {10, 60},
         {{0, 0, 10, 20}, {0, 20, 10, 10}, {0, 30, 10, 30}}},
        {"FlexShrinksEvenly",
         kHorizontal,
         0,
         0,
         0,
         {90, 10},
         {{{50, 10}, flex(1)}, {{50, 10}, flex(1)}},
         {90, 10},
         {{0, 0, 45, 10}, {45, 0, 45, 10}}},
        {"FlexShrinkStopsAtZero",
         kHorizontal,
         0,
         0,
         0,
         {2, 10},
         {{{10, 10}, flex(1)}, {{50, 10}, flex(1)}},
         {2, 10},
         {{0, 0, 0, 10}, {0, 0, 2, 10}}},
        {"FlexIgnoredInAStack",
         kStack,
         0,
         0,
         0,
         {40, 40},
         {{{10, 10}, flex(1)}},
         {40, 40},
         {{15, 15, 10, 10}}},
        {"WidthFractionOfTheInnerWidth",
         kHorizontal,
         10,
         0,
         0,
         {200, 20},
         {{{5, 20}, [](CLayoutOptions& o) { o.SetWidthFraction(0.5f); }}},
         {200, 20},
         {{10, 0, 90, 20}}},
        {"FractionCountsZeroInTheNaturalSize",
         kVertical,
         0,
         0,
         0,
         kAuto,
         {{{7, 5}, [](CLayoutOptions& o) { o.SetWidthFraction(1.0f); }}, {{4, 5}}},
         {4, 10},
         {{0, 0, 4, 5}, {0, 5, 4, 5}}},
        {"HiddenChildTakesNoRoom",
         kHorizontal,
         1,
         0,
         2,
         kAuto,
         {{{10, 4}}, {{20, 4}, {}, false}, {{30, 4}}},
         {44, 4},
         {{1, 0, 10, 4}, {0, 0, 20, 4}, {13, 0, 30, 4}}},
        {"HiddenChildStillPlacedInAStack",
         kStack,
         0,
         0,
         0,
         {40, 40},
         {{{10, 10}, align(2, 2), false}},
         {40, 40},
         {{30, 30, 10, 10}}},
        {"InternalAlignEndOfARow",
         kHorizontal,
         3,
         0,
         0,
         {73, 4},
         {{{10, 4}}, {{7, 4}}},
         {73, 4},
         {{53, 0, 10, 4}, {63, 0, 7, 4}},
         [](CGroupLayoutCell& g) { g.SetInternalHAlign(2); }},
        {"InternalAlignCentreOfAColumn",
         kVertical,
         0,
         0,
         0,
         {4, 21},
         {{{4, 10}}},
         {4, 21},
         {{0, 5, 4, 10}},
         [](CGroupLayoutCell& g) { g.SetInternalVAlign(1); }},
        {"CrossAxisInternalAlignHasNoEffect",
         kHorizontal,
         0,
         0,
         0,
         {10, 30},
         {{{10, 4}, align(1, 0)}},
         {10, 30},
         {{0, 0, 10, 4}},
         [](CGroupLayoutCell& g) { g.SetInternalVAlign(2); }},
        {"UnknownAlignmentsCentre",
         kHorizontal,
         0,
         0,
         0,
         {30, 30},
         {{{10, 10}, align(7, -3)}},
         {30, 30},
         {{10, 10, 10, 10}},
         [](CGroupLayoutCell& g) { g.SetInternalHAlign(9); }},
        {"UnknownLayoutTypeIsAColumn",
         42,
         0,
         0,
         1,
         kAuto,
         {{{4, 3}}, {{4, 3}}},
         {4, 7},
         {{0, 0, 4, 3}, {0, 4, 4, 3}}},
        {"EmptyRow", kHorizontal, 3, 4, 5, kAuto, {}, {6, 0}, {}},
        {"EmptyColumn", kVertical, 3, 4, 5, kAuto, {}, {0, 8}, {}},
        {"EmptyStack", kStack, 3, 4, 5, kAuto, {}, {0, 0}, {}},
        {"FixedSizeWinsOverTheNaturalSize",
         kVertical,
         0,
         0,
         0,
         {120, 40},
         {{{500, 500}}},
         {120, 40},
         {{-190, 0, 500, 500}}},
    };
}

class GroupLayoutGolden : public ::testing::TestWithParam<GroupCase>
{
};

TEST_P(GroupLayoutGolden, MeasuresAndArranges)
{
    const GroupCase& spec = GetParam();
    BuiltGroup built(spec);
    EXPECT_EQ(built.group.GetSize().width, spec.expectedSize.width);
    EXPECT_EQ(built.group.GetSize().height, spec.expectedSize.height);
    EXPECT_EQ(RectsOf(built.Leaves()), spec.expectedChildren);

    // Arranging again, or measuring and arranging from scratch, changes nothing.
    built.group.ReapplyRect();
    EXPECT_EQ(RectsOf(built.Leaves()), spec.expectedChildren);
    built.group.Update();
    EXPECT_EQ(RectsOf(built.Leaves()), spec.expectedChildren);
}

// Each instance is named by its case's name field, so the names must be valid GoogleTest names.
INSTANTIATE_TEST_SUITE_P(Cases, GroupLayoutGolden, ::testing::ValuesIn(GroupCases()),
                         [](const auto& info) { return info.param.name; });

TEST(GroupLayoutTest, PositionIsAddedToEveryChild)
{
    BuiltGroup built(GroupCases()[0]);
    built.group.Layout(Core::C2DPoint(100, 50));
    EXPECT_EQ(RectsOf(built.Leaves()),
              (std::vector<Rect>{{105, 52, 10, 8}, {119, 53, 20, 6}, {143, 52, 30, 8}}));
}

TEST(GroupLayoutTest, HidingAndShowingAChildRestoresTheRectangles)
{
    BuiltGroup built(GroupCases()[0]);
    const auto before = RectsOf(built.Leaves());
    // Hiding the middle child drops its 20 width and one spacing, and the third child moves into
    // its slot at (19, 2).
    built.leaves[1]->SetVisible(false);
    EXPECT_EQ(built.group.GetSize().width, 5 + 10 + 4 + 30 + 5);
    EXPECT_EQ(RectOf(*built.leaves[2]), (Rect{19, 2, 30, 8}));
    built.leaves[1]->SetVisible(true);
    EXPECT_EQ(RectsOf(built.Leaves()), before);
    EXPECT_EQ(built.group.GetSize().width, 78);
}

TEST(GroupLayoutTest, HidingAChildOfAFixedSizeGroupStillRearrangesIt)
{
    // The group's size stays the same, but its natural size must skip the hidden child.
    GroupCase spec = GroupCases()[0];
    spec.fixed = {100, 12};
    BuiltGroup built(spec);
    // The run starts at the left margin, so leaf 1 moves to x 5 even though the group is 100 wide.
    built.leaves[0]->SetVisible(false);
    EXPECT_EQ(RectOf(*built.leaves[0]), (Rect{0, 0, 10, 8}));
    EXPECT_EQ(RectOf(*built.leaves[1]), (Rect{5, 3, 20, 6}));
}

TEST(GroupLayoutTest, InactiveTreeDoesNotArrangeUntilActivated)
{
    // The leaf's growth to 20x20 and SetHMargin(4) happen while the tree is inactive, so nothing
    // is arranged and the size stays 0.
    CGroupLayoutCell root(0, 0, 1, 1, 0, kHorizontal);
    auto* inner = new CGroupLayoutCell(0, 0, 0, 0, 0, kVertical);
    auto* leaf = new CTestLeaf({10, 10});
    root.AddCell(inner, CLayoutOptions(), true);
    inner->AddCell(leaf, CLayoutOptions(), true);
    leaf->natural = {20, 20};
    leaf->Update();
    root.SetHMargin(4);
    EXPECT_EQ(leaf->arranged, 0);
    EXPECT_EQ(root.GetSize().width, 0);

    // Activation reaches the nested leaf and lays everything out: 4 + 20 + 4 = 28 wide, with the
    // leaf at (4, 1).
    root.SetActive(true);
    EXPECT_TRUE(leaf->IsActive());
    EXPECT_EQ(root.GetSize().width, 28);
    EXPECT_EQ(RectOf(*leaf), (Rect{4, 1, 20, 20}));

    // Activating a clean tree again does nothing.
    const int arranged = leaf->arranged;
    root.SetActive(true);
    EXPECT_EQ(leaf->arranged, arranged);
}

TEST(GroupLayoutTest, ChangeClimbsToTheFirstAncestorWhoseSizeStays)
{
    // The row is fixed at 200x100, so the sibling starts at x 10, centred at y (100 - 10) / 2 =
    // 45.
    CGroupLayoutCell root(200, 100, 0, 0, 0, kHorizontal);
    root.SetAutoSize(false);
    auto* column = new CGroupLayoutCell(0, 0, 0, 0, 0, kVertical);
    auto* grows = new CTestLeaf({10, 10});
    auto* sibling = new CTestLeaf({10, 10});
    root.AddCell(column, CLayoutOptions(), true);
    root.AddCell(sibling, CLayoutOptions(), true);
    column->AddCell(grows, CLayoutOptions(), true);
    root.SetActive(true);
    EXPECT_EQ(RectOf(*sibling), (Rect{10, 45, 10, 10}));

    grows->natural = {30, 20};
    // The change climbs from the leaf. The column's size changes, so it passes on to the root,
    // whose fixed size stays, and the root rearranges its children. The column becomes 30 wide,
    // its leaf sits at y (100 - 20) / 2 = 40, and the sibling moves to x 30.
    grows->Update();
    EXPECT_EQ(column->GetSize().width, 30);
    EXPECT_EQ(RectOf(*grows), (Rect{0, 40, 30, 20}));
    EXPECT_EQ(RectOf(*sibling), (Rect{30, 45, 10, 10}));
    EXPECT_EQ(root.GetSize().width, 200);
}

TEST(GroupLayoutTest, HidingTheRootRearrangesItself)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kHorizontal);
    auto* leaf = new CTestLeaf({10, 10});
    root.AddCell(leaf, CLayoutOptions(), true);
    root.Layout(Core::C2DPoint(7, 8));
    root.SetActive(true);
    const int arranged = leaf->arranged;
    // Hiding a root with no parent still rearranges its children. The leaf is arranged again and
    // stops being displayed, but its own visible flag stays set, and the root keeps the rectangle
    // from Layout.
    root.SetVisible(false);
    EXPECT_GT(leaf->arranged, arranged);
    EXPECT_FALSE(leaf->IsDisplayed());
    EXPECT_TRUE(leaf->IsVisible());
    EXPECT_EQ(RectOf(root), (Rect{7, 8, 10, 10}));
}

TEST(GroupLayoutTest, ChangingTheReturnedOptionsRelaysTheGroupOut)
{
    CGroupLayoutCell row(0, 0, 0, 0, 0, kHorizontal);
    CTestLeaf a({10, 10}), b({10, 20});
    CLayoutOptions mine;
    // AddCell returns the options the group stores, which are separate from mine. Editing them
    // relays the group out: the 10-high child, bottom-aligned beside a 20-high one, moves from y 5
    // to y 10.
    ILayoutOptions* stored = row.AddCell(&a, mine, false);
    row.AddCell(&b, CLayoutOptions(), false);
    row.SetActive(true);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(RectOf(a).y, 5);
    stored->SetVAlign(2);
    EXPECT_EQ(RectOf(a).y, 10);
    // The caller's own options stay unlinked.
    mine.SetVAlign(0);
    EXPECT_EQ(RectOf(a).y, 10);
    row.RemoveCell(&a, false);
    row.RemoveCell(&b, false);
}

TEST(GroupLayoutTest, InsertionPoint)
{
    CGroupLayoutCell column(0, 0, 0, 0, 0, kVertical);
    CTestLeaf a({1, 1}), b({1, 2}), c({1, 4});
    // A null cell is rejected: nullptr comes back and no current cell is set.
    EXPECT_EQ(column.AddCell(nullptr, CLayoutOptions(), true), nullptr);
    EXPECT_EQ(column.GetCurrentCell(), nullptr);
    // Each added cell becomes current, and the next one goes in after it. After a and c, selecting
    // a and then adding b gives the order a, b, c.
    column.AddCell(&a, CLayoutOptions(), false);
    column.AddCell(&c, CLayoutOptions(), false);
    EXPECT_EQ(column.GetCurrentCell(), &c);
    column.SetCurrentCell(&a);
    column.AddCell(&b, CLayoutOptions(), false);
    EXPECT_EQ(column.GetCurrentCell(), &b);
    column.SetActive(true);
    EXPECT_EQ(RectsOf(std::vector<CTestLeaf*>{&a, &b, &c}),
              (std::vector<Rect>{{0, 0, 1, 1}, {0, 1, 1, 2}, {0, 3, 1, 4}}));

    column.SetCurrentCell(nullptr);
    EXPECT_EQ(column.GetCurrentCell(), nullptr);
    CTestLeaf stranger({1, 1});
    // Removing a non-child leaves the layout alone (the height stays 1 + 2 + 4 = 7), but the
    // current cell falls back to the last child, c.
    column.RemoveCell(&stranger, true);
    EXPECT_EQ(column.GetCurrentCell(), &c);
    EXPECT_EQ(column.GetSize().height, 7);

    // A non-child cannot become the current cell; c stays current.
    column.SetCurrentCell(&stranger);
    EXPECT_EQ(column.GetCurrentCell(), &c);

    // Detach takes b out of its parent and relays the column out to 1 + 4 = 5. A second Detach on
    // a parentless cell changes nothing.
    b.Detach();
    EXPECT_FALSE(b.HasParent());
    EXPECT_EQ(column.GetSize().height, 5);
    b.Detach();
    column.RemoveCell(&a, false);
    column.RemoveCell(&c, false);
    EXPECT_EQ(column.GetSize().height, 0);
}

TEST(GroupLayoutTest, OwnedChildrenAreDeletedWithTheGroupOrByClear)
{
    int destroyed = 0;
    CTestLeaf kept({1, 1}, &destroyed);
    {
        CGroupLayoutCell group(0, 0, 0, 0, 0, kHorizontal);
        auto* nested = new CGroupLayoutCell(0, 0, 0, 0, 0, kVertical);
        nested->AddCell(new CTestLeaf({1, 1}, &destroyed), CLayoutOptions(), true);
        group.AddCell(nested, CLayoutOptions(), true);
        group.AddCell(&kept, CLayoutOptions(), false);
        group.SetActive(true);
        // Clear deletes only the owned nested group, which deletes its own leaf (count 1). Kept
        // survives, and the size and current cell reset.
        group.Clear();
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(group.GetSize().width, 0);
        EXPECT_EQ(group.GetCurrentCell(), nullptr);

        group.AddCell(new CTestLeaf({1, 1}, &destroyed), CLayoutOptions(), true);
        group.AddCell(&kept, CLayoutOptions(), false);
        auto* removed = new CTestLeaf({1, 1}, &destroyed);
        group.AddCell(removed, CLayoutOptions(), true);
        // RemoveCell with true deletes the owned leaf (count 2). Leaving the scope deletes the
        // remaining owned leaf (count 3) but not kept.
        group.RemoveCell(removed, true);
        EXPECT_EQ(destroyed, 2);
    }
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(kept.HasParent());
}

TEST(GroupLayoutTest, SettersUpdateOnlyOnChange)
{
    CGroupLayoutCell row(0, 0, 2, 2, 0, kHorizontal);
    CTestLeaf leaf({10, 10});
    row.AddCell(&leaf, CLayoutOptions(), false);
    row.SetActive(true);
    int notified = 0;
    struct Counter : Core::ICommand
    {
        int* count;
        void Execute() override { ++*count; }
    } counter;
    counter.count = &notified;
    row.GetSizeChangedEvent()->AddListener(&counter);
    // Every setter below gets the value already in place, so none may rearrange the leaf or raise
    // the size-changed event.
    const int arranged = leaf.arranged;
    row.SetHMargin(2);
    row.SetVMargin(2);
    row.SetSpacing(0);
    row.SetLayoutType(kHorizontal);
    row.SetAutoSize(true);
    row.SetFixedSize(Core::C2DSize(0, 0));
    const int align[2] = {0, 0};
    row.SetInternalAlign(align);
    row.SetSize(row.GetSize());
    EXPECT_EQ(leaf.arranged, arranged);
    EXPECT_EQ(notified, 0);

    // A real change relays out and notifies once: the width goes from 2 + 10 + 2 to 3 + 10 + 3,
    // and the leaf moves to x 3.
    row.SetHMargin(3);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(RectOf(leaf), (Rect{3, 2, 10, 10}));
    row.GetSizeChangedEvent()->RemoveListener(&counter);
    row.RemoveCell(&leaf, false);
}

TEST(LayoutOptionsTest, NotifiesOnlyEffectiveChanges)
{
    CLayoutOptions options;
    int notified = 0;
    struct Counter : Core::ICommand
    {
        int* count;
        void Execute() override { ++*count; }
    } counter;
    counter.count = &notified;
    options.GetChangedEvent()->AddListener(&counter);

    EXPECT_EQ(options.GetHAlign(), 1);
    EXPECT_EQ(options.GetVAlign(), 1);
    EXPECT_EQ(options.GetWidthFraction(), -1.0f);
    EXPECT_EQ(options.GetFlex(), 0.0f);

    // A value equal to the stored one raises nothing. A NaN flex is not taken, so flex stays 2,
    // and -1 matches the default of no fraction.
    const std::vector<std::pair<std::function<void()>, int>> steps = {
        {[&] { options.SetHPosition(0); }, 1}, // a first position counts even when it is the stored 0
        {[&] { options.SetHPosition(0); }, 0},
        {[&] { options.SetVPosition(0); }, 1},
        {[&] { options.SetFlex(0); }, 0},
        {[&] { options.SetFlex(2); }, 1},
        {[&] { options.SetFlex(NAN); }, 0},
        {[&] { options.SetWidthFraction(-1); }, 0},
        {[&] { options.SetHeightFraction(0.5f); }, 1},
        {[&] { options.SetHAlign(1); }, 0},
        {[&] { options.SetVAlign(2); }, 1},
    };
    for (size_t i = 0; i < steps.size(); ++i)
    {
        notified = 0;
        steps[i].first();
        EXPECT_EQ(notified, steps[i].second) << "step " << i;
    }
    EXPECT_TRUE(options.IsHPositionGiven());
    EXPECT_EQ(options.GetFlex(), 2.0f);

    // The copy takes the values, given positions and alignment included, but not the listener, so
    // changing it notifies nobody.
    CLayoutOptions copy(options);
    notified = 0;
    copy.SetFlex(5);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(copy.GetVAlign(), 2);
    EXPECT_TRUE(copy.IsVPositionGiven());
    options.GetChangedEvent()->RemoveListener(&counter);
}

TEST(GroupLayoutTest, HugeMarginsSpacingsAndSizesAreBoundedSoTheSumsCannotOverflow)
{
    // Exposed properties hand the layout whatever a link writes; the extremes are stored at the bound and the
    // arrangement stays finite (run under UBSan: no signed overflow).
    constexpr int kBound = kMaxLayoutPixels;
    struct Case
    {
        int requested;
        int stored;
    };
    // Values beyond the bound are stored at plus or minus kBound, while -3 lies within it and is
    // kept. The constructor and the setters clamp alike.
    for (const Case& c :
         {Case{INT_MAX, kBound}, Case{INT_MIN, -kBound}, Case{kBound + 1, kBound}, Case{-3, -3}})
    {
        SCOPED_TRACE(c.requested);
        CGroupLayoutCell row(0, 0, c.requested, c.requested, c.requested, kHorizontal);
        EXPECT_EQ(row.GetHMargin(), c.stored);
        EXPECT_EQ(row.GetVMargin(), c.stored);
        EXPECT_EQ(row.GetSpacing(), c.stored);
        CTestLeaf first({10, 10});
        CTestLeaf second({10, 10});
        row.AddCell(&first, CLayoutOptions(), false);
        row.AddCell(&second, CLayoutOptions(), false);
        row.SetActive(true);
        // Setting 0 first means the second call carries a new value, so it is not skipped as
        // unchanged.
        row.SetHMargin(0);
        row.SetHMargin(c.requested);
        row.SetSpacing(0);
        row.SetSpacing(c.requested);
        EXPECT_EQ(row.GetHMargin(), c.stored);
        EXPECT_EQ(row.GetSpacing(), c.stored);
        // The fixed size is clamped on both axes, and with automatic sizing off the arranged width
        // stays within four bounds.
        row.SetFixedSize(Core::C2DSize(c.requested, c.requested));
        EXPECT_EQ(row.GetFixedSize().width, c.stored);
        EXPECT_EQ(row.GetFixedSize().height, c.stored);
        row.SetAutoSize(false);
        EXPECT_LE(std::abs(row.GetSize().width), 4 * kBound);
        row.RemoveCell(&first, false);
        row.RemoveCell(&second, false);
    }
}

TEST(GroupLayoutTest, SkinNumbersOfAnyMagnitudeKeepWithinTheBound)
{
    // What a skin can write: a cell "1e30%" wide (or tall) beside one of flex -3, flexes of huge, tiny and
    // infinite size. Fractions and flexes saturate at the bound before any sum: children never wrap to the
    // other end of the integer range (and, under UBSan, no sum overflows).
    constexpr int kBound = kMaxLayoutPixels;
    struct Case
    {
        const char* name;
        int type;
        std::function<void(CLayoutOptions&)> first, second;
    };
    auto fraction = [](float f)
    { return [f](CLayoutOptions& o) { o.SetWidthFraction(f), o.SetHeightFraction(f); }; };
    auto flex = [](float f) { return [f](CLayoutOptions& o) { o.SetFlex(f); }; };
    const Case cases[] = {
        {"row, 1e30% beside flex -3", kHorizontal, fraction(1e28f), flex(-3)},
        {"column, 1e30% beside flex -3", kVertical, fraction(1e28f), flex(-3)},
        {"stack, 1e30%", kStack, fraction(1e28f), flex(-3)},
        {"row, infinite fraction", kHorizontal, fraction(INFINITY), fraction(1e28f)},
        {"row, huge flexes", kHorizontal, flex(1e30f), flex(-1e30f + 1e24f)},
        {"row, infinite flex", kHorizontal, flex(INFINITY), flex(1)},
        {"column, tiny flex", kVertical, flex(1e-30f), flex(1e-30f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGroupLayoutCell group(200, 100, 5, 5, 4, c.type);
        CTestLeaf first({10, 10});
        CTestLeaf second({20, 20});
        CLayoutOptions firstOptions, secondOptions;
        c.first(firstOptions);
        c.second(secondOptions);
        group.AddCell(&first, firstOptions, false);
        group.AddCell(&second, secondOptions, false);
        group.SetAutoSize(false);
        group.SetActive(true);
        // Sizes must stay within the bound and positions within four bounds. They are widened to
        // int64 so the check itself cannot overflow.
        for (const CTestLeaf* leaf : {&first, &second})
        {
            const Rect rect = RectOf(*leaf);
            EXPECT_LE(std::abs(rect.width), kBound) << rect;
            EXPECT_LE(std::abs(rect.height), kBound) << rect;
            EXPECT_LE(std::abs(int64_t{rect.x}), 4 * int64_t{kBound}) << rect;
            EXPECT_LE(std::abs(int64_t{rect.y}), 4 * int64_t{kBound}) << rect;
        }
        if (c.type == kHorizontal)
        {
            EXPECT_GE(RectOf(second).x, RectOf(first).x);
        }
        else if (c.type == kVertical)
        {
            EXPECT_GE(RectOf(second).y, RectOf(first).y);
        }
        group.RemoveCell(&first, false);
        group.RemoveCell(&second, false);
    }

    // The skin's own case in numbers: the fraction's cell takes the bound, the flexible one keeps to 0.
    CGroupLayoutCell row(200, 100, 5, 5, 4, kHorizontal);
    CTestLeaf wide({10, 10});
    CTestLeaf shrinking({20, 10});
    row.AddCell(
        &wide,
        []
        {
            CLayoutOptions o;
            o.SetWidthFraction(1e28f);
            return o;
        }(),
        false);
    row.AddCell(
        &shrinking,
        []
        {
            CLayoutOptions o;
            o.SetFlex(-3);
            return o;
        }(),
        false);
    row.SetAutoSize(false);
    row.SetActive(true);
    EXPECT_EQ(RectOf(wide), (Rect{5, 45, kBound, 10}));
    EXPECT_EQ(RectOf(shrinking).x, 5 + kBound + 4);
    EXPECT_GE(RectOf(shrinking).width, 0);
    row.RemoveCell(&wide, false);
    row.RemoveCell(&shrinking, false);
}

TEST(GroupLayoutTest, RunsOfManyLargeChildrenSaturateInsteadOfWrapping)
{
    // 3000 children each as wide as the bound (a full-width fraction of a row at the bound) run past the
    // integer range: their positions climb and stop at its end rather than wrapping around.
    CGroupLayoutCell row(kMaxLayoutPixels, 10, 0, 0, kMaxLayoutPixels, kHorizontal);
    std::vector<std::unique_ptr<CTestLeaf>> leaves;
    CLayoutOptions full;
    full.SetWidthFraction(1.0f);
    for (int i = 0; i < 3000; ++i)
    {
        leaves.push_back(std::make_unique<CTestLeaf>(Core::C2DSize(1, 1)));
        row.AddCell(leaves.back().get(), full, false);
    }
    row.SetAutoSize(false);
    row.SetActive(true);
    // Starting at the lowest int makes the first comparison hold. Each later position must not
    // fall below the one before it, and the last is held at INT32_MAX.
    int previous = INT32_MIN;
    for (const auto& leaf : leaves)
    {
        EXPECT_EQ(leaf->GetSize().width, kMaxLayoutPixels);
        ASSERT_GE(leaf->GetPosition().x, previous);
        previous = leaf->GetPosition().x;
    }
    EXPECT_EQ(previous, INT32_MAX);
    // Measured with the same sums: the natural width (2999 spacings at the bound) saturates too.
    row.SetAutoSize(true);
    EXPECT_EQ(row.GetSize().width, INT32_MAX);
    for (const auto& leaf : leaves)
        row.RemoveCell(leaf.get(), false);
}

} // namespace
} // namespace Orvik::Layout
