#include "gui/layout/TableLayoutCell.h"
#include "tests/gui/layout/LayoutTestCells.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Orvik::Layout
{
namespace
{

using Testing::CTestLeaf;
using Testing::Rect;
using Testing::RectOf;
using Testing::RectsOf;

CLayoutOptions Aligned(int h, int v)
{
    CLayoutOptions options;
    options.SetHAlign(h);
    options.SetVAlign(v);
    return options;
}

// A table whose leaves are owned by the test and removed before the table goes.
struct TableFixture
{
    TableFixture(int hMargin, int vMargin, int hSpacing, int vSpacing)
        : table(0, 0, hMargin, vMargin, hSpacing, vSpacing)
    {
    }
    ~TableFixture()
    {
        for (auto& leaf : leaves)
            table.RemoveCell(leaf.get(), false);
    }
    CTestLeaf* Add(Core::C2DSize size, const CLayoutOptions& options = Aligned(0, 0))
    {
        leaves.push_back(std::make_unique<CTestLeaf>(size));
        table.AddCell(leaves.back().get(), options, false);
        return leaves.back().get();
    }
    std::vector<CTestLeaf*> Leaves() const
    {
        std::vector<CTestLeaf*> result;
        for (const auto& leaf : leaves)
            result.push_back(leaf.get());
        return result;
    }
    std::vector<std::unique_ptr<CTestLeaf>> leaves;
    CTableLayoutCell table;
};

TEST(TableLayoutTest, ColumnsFollowTheWidestCell)
{
    TableFixture f(2, 1, 4, 3);
    f.table.AddRow({});
    f.Add({10, 6});
    f.Add({30, 4});
    f.table.AddRow({});
    f.Add({20, 5});
    f.Add({5, 8});
    f.table.SetActive(true);
    EXPECT_EQ(f.table.GetColumnCount(), 2);
    EXPECT_EQ(f.table.GetSize().width, 2 + 20 + 4 + 30 + 2);
    EXPECT_EQ(f.table.GetSize().height, 1 + 6 + 3 + 8 + 1);
    const std::vector<Rect> expected = {{2, 1, 10, 6}, {26, 1, 30, 4}, {2, 10, 20, 5}, {26, 10, 5, 8}};
    EXPECT_EQ(RectsOf(f.Leaves()), expected);
    f.table.ReapplyRect();
    f.table.Update();
    EXPECT_EQ(RectsOf(f.Leaves()), expected);
}

TEST(TableLayoutTest, RowHeightsFromSizeFractionAndCells)
{
    TableFixture f(0, 10, 0, 0);
    f.table.SetFixedSize(Core::C2DSize(50, 100));
    f.table.SetAutoHeight(false);
    f.table.AddRow({-1.0f, 40});
    CTestLeaf* sized = f.Add({10, 70});
    f.table.AddRow({0.5f, -1});
    CTestLeaf* fraction = f.Add({10, 5});
    f.table.SetActive(true);
    EXPECT_EQ(RectOf(*sized), (Rect{0, 10, 10, 70}));
    EXPECT_EQ(RectOf(*fraction), (Rect{0, 50, 10, 5}));
    f.table.ReapplyRect();
    EXPECT_EQ(RectOf(*fraction), (Rect{0, 50, 10, 5}));

    // The fractional row does not feed the table's own natural height.
    f.table.SetAutoHeight(true);
    EXPECT_EQ(f.table.GetSize().height, 10 + 40 + 0 + 10);
}

TEST(TableLayoutTest, CellPlacementInItsBox)
{
    TableFixture f(0, 0, 0, 0);
    f.table.AddRow({});
    CTestLeaf* hidden = f.Add({10, 10});
    CTestLeaf* right = f.Add({20, 10}, Aligned(2, 2));
    f.table.AddRow({});
    f.Add({5, 30});
    CTestLeaf* centred = f.Add({50, 4}, Aligned(1, 1));
    CTestLeaf* fractional = f.Add({1, 1},
                                  []
                                  {
                                      CLayoutOptions o;
                                      o.SetWidthFraction(0.5f);
                                      o.SetHeightFraction(1.0f);
                                      return o;
                                  }());
    f.table.SetActive(true);
    // Columns 10 and 50 wide; the third holds only the fraction of the table's inner width, so it is 0 wide
    // and the centred fraction hangs half out of it.
    EXPECT_EQ(RectOf(*right), (Rect{10 + 30, 0, 20, 10}));
    EXPECT_EQ(RectOf(*centred), (Rect{10, 10 + 13, 50, 4}));
    EXPECT_EQ(RectOf(*fractional), (Rect{60 - 15, 10, 30, 30}));
    EXPECT_EQ(f.table.GetSize().width, 60);

    // A hidden first cell hands its column to the next cell of the row.
    hidden->SetVisible(false);
    EXPECT_EQ(RectOf(*hidden), (Rect{0, 0, 10, 10}));
    EXPECT_EQ(RectOf(*right), (Rect{0, 0, 20, 10}));
    hidden->SetVisible(true);
    EXPECT_EQ(RectOf(*right), (Rect{40, 0, 20, 10}));
    EXPECT_EQ(RectOf(*fractional), (Rect{60 - 15, 10, 30, 30}));
}

TEST(TableLayoutTest, StructureChanges)
{
    TableFixture f(1, 2, 1, 5);
    EXPECT_EQ(f.table.AddCell(f.leaves.emplace_back(std::make_unique<CTestLeaf>(Core::C2DSize(1, 1))).get(),
                              CLayoutOptions(), false),
              nullptr);
    f.leaves.clear();

    ITableLayoutRow* empty = f.table.AddRow({});
    f.table.SetActive(true);
    const Core::C2DSize emptySize = f.table.GetSize();
    EXPECT_EQ(f.table.GetColumnCount(), 0);

    ITableLayoutRow* wide = f.table.AddRow({});
    f.Add({10, 10});
    f.Add({10, 10});
    f.Add({10, 10});
    ITableLayoutRow* narrow = f.table.AddRow({});
    f.Add({10, 20});
    EXPECT_EQ(f.table.GetColumnCount(), 3);
    EXPECT_EQ(f.table.GetSize().height, 2 + 0 + 5 + 10 + 5 + 20 + 2);
    EXPECT_NE(f.table.GetSize().width, emptySize.width);

    // Removing the row with the most cells shrinks the columns; the height loses that row and one spacing.
    for (int i = 0; i < 3; ++i)
        f.leaves.erase(f.leaves.begin());
    f.table.RemoveRow(wide);
    EXPECT_EQ(f.table.GetColumnCount(), 1);
    EXPECT_EQ(f.table.GetRowCount(), 2);
    EXPECT_EQ(f.table.GetSize().height, 2 + 0 + 5 + 20 + 2);
    EXPECT_EQ(RectOf(*f.leaves[0]).y, 2 + 5);

    // The insertion points.
    EXPECT_EQ(f.table.GetCurrentRow(), narrow);
    EXPECT_EQ(f.table.GetCurrentCell(), f.leaves[0].get());
    f.table.SetCurrentRow(empty);
    EXPECT_EQ(f.table.GetCurrentCell(), nullptr);
    CTestLeaf* first = f.Add({3, 3});
    EXPECT_EQ(RectOf(*first).y, 2);
    f.table.SetCurrentCell(f.leaves[0].get());
    EXPECT_EQ(f.table.GetCurrentRow(), narrow);

    CTableLayoutCell other(0, 0, 0, 0, 0, 0);
    ITableLayoutRow* foreign = other.AddRow({});
    f.table.SetCurrentRow(foreign);
    EXPECT_EQ(f.table.GetCurrentRow(), nullptr);
    EXPECT_EQ(f.table.AddCell(first, CLayoutOptions(), false), nullptr);
    f.table.RemoveRow(foreign);
    EXPECT_EQ(other.GetRowCount(), 1);

    empty->Remove();
    EXPECT_EQ(f.table.GetRowCount(), 1);
    f.leaves.erase(f.leaves.begin() + 1);
}

TEST(TableLayoutTest, ClearAndDestructionDeleteOwnedCells)
{
    int destroyed = 0;
    {
        CTableLayoutCell table(0, 0, 0, 0, 0, 0);
        table.AddRow({});
        table.AddCell(new CTestLeaf({4, 4}, &destroyed), CLayoutOptions(), true);
        auto* removed = new CTestLeaf({4, 4}, &destroyed);
        table.AddCell(removed, CLayoutOptions(), true);
        table.SetActive(true);
        table.RemoveCell(removed, true);
        EXPECT_EQ(destroyed, 1);
        table.Clear();
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(table.GetRowCount(), 0);
        CTestLeaf refused({1, 1});
        EXPECT_EQ(table.AddCell(&refused, CLayoutOptions(), true), nullptr);
        EXPECT_FALSE(refused.HasParent());
        table.AddRow({});
        table.AddCell(new CTestLeaf({4, 4}, &destroyed), CLayoutOptions(), true);
    }
    EXPECT_EQ(destroyed, 3);
}

TEST(TableLayoutTest, SpacingsFractionsAndRowHeightsKeepWithinTheBound)
{
    // Spacings set from code are bounded like a group's; a row "1e30%" high and a cell "1e30%" wide take the
    // bound; the cells after them are placed past them, never wrapped around the integer range.
    constexpr int kBound = kMaxLayoutPixels;
    TableFixture f(2, 3, INT32_MAX, INT32_MAX);
    CTableRowHeight huge;
    huge.fraction = 1e28f;
    f.table.AddRow(huge);
    CLayoutOptions wide = Aligned(0, 0);
    wide.SetWidthFraction(1e28f);
    CTestLeaf* a = f.Add({10, 10}, wide);
    CTestLeaf* b = f.Add({10, 10});
    CTableRowHeight tall;
    tall.size = INT32_MAX;
    f.table.AddRow(tall);
    CTestLeaf* c = f.Add({10, 10});
    f.table.AddRow({});
    CTestLeaf* d = f.Add({10, 10});
    f.table.SetFixedSize(Core::C2DSize(100, 100));
    f.table.SetAutoSize(false);
    f.table.SetActive(true);

    EXPECT_EQ(RectOf(*a), (Rect{2, 3, kBound, 10}));
    // The first column is as wide as its widest measured cell (the fraction's counts 0), then a spacing.
    EXPECT_EQ(RectOf(*b), (Rect{2 + 10 + kBound, 3, 10, 10}));
    EXPECT_EQ(RectOf(*c), (Rect{2, 3 + kBound + kBound, 10, 10}));
    EXPECT_EQ(RectOf(*d), (Rect{2, 3 + 4 * kBound, 10, 10}));

    // Measured, the natural size saturates where its sums would leave the integer range.
    for (int i = 0; i < 3000; ++i)
        f.table.AddRow(tall);
    f.table.SetAutoSize(true);
    EXPECT_EQ(f.table.GetSize().height, INT32_MAX);
    EXPECT_GE(RectOf(*d).y, RectOf(*c).y);
}

} // namespace
} // namespace Orvik::Layout
