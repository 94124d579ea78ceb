#pragma once

#include "gui/layout/GroupLayoutCell.h"

#include <list>
#include <vector>

namespace Orvik::Layout
{

// A row of a table, handed out so its creator can remove it again.
class ITableLayoutRow
{
public:
    // Removes the row from its table and deletes it.
    virtual void Remove() = 0;
    virtual ~ITableLayoutRow() = default;
};

// How high a row is: a size in pixels when 0 or more (wins), else a fraction of the table's inner height when
// 0 or more, else the height of its tallest cell.
struct CTableRowHeight
{
    float fraction = -1.0f;
    int size = -1;
};

// A table: rows of cells, the n-th visible cell of every row in the n-th column. Column widths follow the
// widest cell of each column. Children are added to the current row through AddCell; AddCell returns null
// until a row exists. Rows and their owned cells live until RemoveRow, Clear or the table's destruction. GUI
// thread only.
class CTableLayoutCell : public CBaseGroupLayoutCell
{
public:
    class CRow : public virtual ITableLayoutRow
    {
    public:
        CRow(CTableLayoutCell& table, const CTableRowHeight& height);
        ~CRow() override;
        CRow(const CRow&) = delete;
        CRow& operator=(const CRow&) = delete;
        void Remove() override;

    private:
        friend class CTableLayoutCell;
        LayoutChildEntries m_cells;
        float m_fraction;
        int m_size;
        int m_cellCount = 0;
        CTableLayoutCell* m_table;
    };

    CTableLayoutCell(int fixedWidth, int fixedHeight, int hMargin, int vMargin, int hSpacing, int vSpacing);
    ~CTableLayoutCell() override;

    ITableLayoutRow* AddRow(const CTableRowHeight& height);
    virtual void RemoveRow(ITableLayoutRow* row);
    virtual void SetCurrentRow(ITableLayoutRow* row);
    virtual ITableLayoutRow* GetCurrentRow();

    ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, bool owned) override;
    void RemoveCell(ILayoutCell* cell, bool deleteOwned) override;
    void SetCurrentCell(ILayoutCell* cell) override;
    ILayoutCell* GetCurrentCell() override;

    void Clear() override;
    void SetActive(bool active) override;
    void ComputeNaturalSize(bool recurse) override;
    void Arrange(const Core::C2DPoint& position) override;
    std::vector<ILayoutCell*> GetChildren() const override;

    int GetColumnCount() const { return m_columnCount; }
    int GetRowCount() const { return m_rowCount; }

private:
    using Rows = std::list<CRow*>;

    CRow* CurrentRow() const;
    void RecountColumns();
    void MoveInsertionPointsToEnd();
    bool HasFraction(const CRow& row) const { return row.m_size < 0 && row.m_fraction >= 0; }

    int m_hSpacing;
    int m_vSpacing;
    int m_columnCount = 0;
    int m_rowCount = 0;
    std::vector<int> m_columnWidths;
    std::vector<int> m_rowHeights;
    Rows m_rows;
    LayoutChildEntries::iterator m_cellInsertionPoint;
    Rows::iterator m_rowInsertionPoint;
};

} // namespace Orvik::Layout
