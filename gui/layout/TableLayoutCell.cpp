/*
 * Lays out child cells in rows. A row's height is fixed, a fraction of the inner height, or that
 * of its tallest cell, and each column is as wide as its widest cell. Rows own their cell entries
 * and the table owns its rows. Two insertion points decide where AddRow and AddCell insert: one
 * into the rows, and one into the current row's cells. ComputeNaturalSize fills the width and
 * height caches that Arrange uses to place each visible cell within its box.
 */
#include "gui/layout/TableLayoutCell.h"

#include "gui/layout/Align.h"

#include <algorithm>

namespace Orvik::Layout
{

// ---- CRow ----

CTableLayoutCell::CRow::CRow(CTableLayoutCell& table, const CTableRowHeight& height)
    : m_fraction(height.fraction), m_size(ClampLayoutPixels(height.size)), m_table(&table)
{
}

// The entries leave the row before any is released, and every owned cell is deleted.
CTableLayoutCell::CRow::~CRow()
{
    LayoutChildEntries cells;
    cells.swap(m_cells);
    for (CLayoutChildEntry& entry : cells)
        m_table->ReleaseEntry(entry, true);
}

void CTableLayoutCell::CRow::Remove()
{
    m_table->RemoveRow(this);
}

// ---- CTableLayoutCell ----

CTableLayoutCell::CTableLayoutCell(int fixedWidth, int fixedHeight, int hMargin, int vMargin, int hSpacing,
                                   int vSpacing)
    : CBaseGroupLayoutCell(hMargin, vMargin), m_hSpacing(ClampLayoutPixels(hSpacing)),
      m_vSpacing(ClampLayoutPixels(vSpacing)), m_rowInsertionPoint(m_rows.end())
{
    SetFixedSize(Core::C2DSize(fixedWidth, fixedHeight));
}

CTableLayoutCell::~CTableLayoutCell()
{
    // The table and all its children are suspended before the rows and their cells are deleted.
    SetActive(false);
    Clear();
}

CTableLayoutCell::CRow* CTableLayoutCell::CurrentRow() const
{
    // The current row is the one just before the row insertion point; there is none when the point
    // is at the start.
    if (m_rows.empty() || m_rowInsertionPoint == m_rows.begin())
        return nullptr;
    return *std::prev(Rows::const_iterator(m_rowInsertionPoint));
}

void CTableLayoutCell::RecountColumns()
{
    m_columnCount = 0;
    for (const CRow* row : m_rows)
        m_columnCount = std::max(m_columnCount, row->m_cellCount);
}

void CTableLayoutCell::MoveInsertionPointsToEnd()
{
    m_rowInsertionPoint = m_rows.end();
    if (!m_rows.empty())
        m_cellInsertionPoint = m_rows.back()->m_cells.end();
}

ITableLayoutRow* CTableLayoutCell::AddRow(const CTableRowHeight& height)
{
    CRow* row = new CRow(*this, height);
    // The insertion point moves past the new row, which becomes current; its empty cell list makes
    // AddCell append to it.
    m_rowInsertionPoint = std::next(m_rows.insert(m_rowInsertionPoint, row));
    m_cellInsertionPoint = row->m_cells.end();
    ++m_rowCount;
    Update();
    return row;
}

void CTableLayoutCell::RemoveRow(ITableLayoutRow* row)
{
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [row](CRow* own) { return own == row; });
    if (found != m_rows.end())
    {
        CRow* removed = *found;
        m_rows.erase(found);
        --m_rowCount;
        // Only a row at least as wide as the widest can lower the column count, so narrower rows
        // skip the scan.
        if (removed->m_cellCount >= m_columnCount)
            RecountColumns();
        // Reset before the delete, because the insertion point may have referred to the erased
        // row.
        m_rowInsertionPoint = m_rows.end();
        delete removed;
        Update();
    }
    // This runs even for a row that was not found, so every call leaves both insertion points at
    // the end.
    MoveInsertionPointsToEnd();
}

void CTableLayoutCell::SetCurrentRow(ITableLayoutRow* row)
{
    CRow* current = CurrentRow();
    if (current != nullptr && current == row)
        return;
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [row](CRow* own) { return own == row; });
    // A null or foreign row leaves no current row, and the cell insertion point stays unused until
    // a row becomes current.
    if (row == nullptr || found == m_rows.end())
    {
        m_rowInsertionPoint = m_rows.begin();
        return;
    }
    m_rowInsertionPoint = std::next(found);
    // The cell insertion point always lies in the current row; starting at its end makes AddCell
    // append.
    m_cellInsertionPoint = (*found)->m_cells.end();
}

ITableLayoutRow* CTableLayoutCell::GetCurrentRow()
{
    return CurrentRow();
}

ILayoutOptions* CTableLayoutCell::AddCell(ILayoutCell* cell, const CLayoutOptions& options, bool owned)
{
    CRow* row = CurrentRow();
    // Without a current row, for instance before any AddRow, nothing is added and null is
    // returned.
    if (cell == nullptr || row == nullptr)
        return nullptr;
    // The cell is inserted before the cell insertion point, which stays put. The new cell becomes
    // the current cell, so consecutive calls add cells in order.
    auto entry = row->m_cells.emplace(m_cellInsertionPoint, cell, options, owned);
    ++row->m_cellCount;
    m_columnCount = std::max(m_columnCount, row->m_cellCount);
    return AttachEntry(*entry);
}

void CTableLayoutCell::RemoveCell(ILayoutCell* cell, bool deleteOwned)
{
    for (CRow* row : m_rows)
    {
        auto found = std::find_if(row->m_cells.begin(), row->m_cells.end(),
                                  [cell](const CLayoutChildEntry& entry) { return entry.cell == cell; });
        if (found == row->m_cells.end())
            continue;
        ReleaseEntry(*found, deleteOwned);
        row->m_cells.erase(found);
        --row->m_cellCount;
        // A full recount, because this row may have been the only widest one. Example: rows of 3
        // and 2 cells give 3 columns; removing a cell from the first row gives 2.
        RecountColumns();
        // By the invariant, only the current row can hold the cell insertion point, which may have
        // referred to the erased entry.
        if (row == CurrentRow())
            m_cellInsertionPoint = row->m_cells.end();
        Update();
        return;
    }
}

void CTableLayoutCell::SetCurrentCell(ILayoutCell* cell)
{
    if (GetCurrentCell() == cell)
        return;
    CRow* current = CurrentRow();
    if (cell == nullptr)
    {
        if (current != nullptr)
            m_cellInsertionPoint = current->m_cells.begin();
        return;
    }
    for (auto row = m_rows.begin(); row != m_rows.end(); ++row)
    {
        auto found = std::find_if((*row)->m_cells.begin(), (*row)->m_cells.end(),
                                  [cell](const CLayoutChildEntry& entry) { return entry.cell == cell; });
        if (found == (*row)->m_cells.end())
            continue;
        m_rowInsertionPoint = std::next(row);
        m_cellInsertionPoint = std::next(found);
        return;
    }
    // A cell found in no row moves both insertion points to the end.
    MoveInsertionPointsToEnd();
}

ILayoutCell* CTableLayoutCell::GetCurrentCell()
{
    CRow* row = CurrentRow();
    if (row == nullptr || m_cellInsertionPoint == row->m_cells.begin())
        return nullptr;
    return std::prev(m_cellInsertionPoint)->cell;
}

std::vector<ILayoutCell*> CTableLayoutCell::GetChildren() const
{
    std::vector<ILayoutCell*> children;
    for (const CRow* row : m_rows)
        for (const CLayoutChildEntry& entry : row->m_cells)
            if (entry.cell != nullptr)
                children.push_back(entry.cell);
    return children;
}

void CTableLayoutCell::Clear()
{
    // The rows leave the table before any is deleted, so an update climbing back in meets none of them.
    Rows rows;
    rows.swap(m_rows);
    m_rowInsertionPoint = m_rows.end();
    // Counts and caches are reset too, so Arrange finds them matching an empty table.
    m_columnCount = 0;
    m_rowCount = 0;
    m_columnWidths.clear();
    m_rowHeights.clear();
    for (CRow* row : rows)
        delete row;
    Update();
}

void CTableLayoutCell::SetActive(bool active)
{
    CLayoutCell::SetActive(active);
    for (CRow* row : m_rows)
    {
        for (CLayoutChildEntry& entry : row->m_cells)
            entry.cell->SetActive(active);
    }
}

void CTableLayoutCell::ComputeNaturalSize(bool recurse)
{
    // Without columns the previous natural size stays. A nonzero column count implies at least one
    // row, so m_rowCount - 1 below is never negative.
    if (m_columnCount == 0)
        return;
    // Column widths restart at zero on each pass. Row heights are resized only when the row count
    // changes, so the fraction heights set by Arrange survive a non-recursive pass.
    m_columnWidths.assign(static_cast<size_t>(m_columnCount), 0);
    if (m_rowHeights.size() != static_cast<size_t>(m_rowCount))
        m_rowHeights.resize(static_cast<size_t>(m_rowCount));
    size_t r = 0;
    for (const CRow* row : m_rows)
    {
        const bool measured = row->m_size < 0 && row->m_fraction < 0;
        if (measured)
            m_rowHeights[r] = 0;
        size_t c = 0;
        for (const CLayoutChildEntry& entry : row->m_cells)
        {
            // Cells that do not take part get no column: c counts only participating cells.
            if (!TakesPart(entry))
                continue;
            if (recurse)
                entry.cell->UpdateSize();
            const Core::C2DSize size = MeasuredSize(entry);
            m_columnWidths[c] = std::max(m_columnWidths[c], size.width);
            if (measured)
                m_rowHeights[r] = std::max(m_rowHeights[r], size.height);
            ++c;
        }
        // A fixed size overrides the measured height. A fraction row is zeroed on a full pass,
        // because Arrange derives its height, and it keeps that height on the pass Arrange
        // triggers.
        if (row->m_size >= 0)
            m_rowHeights[r] = row->m_size;
        else if (row->m_fraction >= 0 && recurse)
            m_rowHeights[r] = 0;
        ++r;
    }

    // Sums in 64 bits: rows and columns are not bounded in number.
    int64_t width = int64_t{m_columnCount - 1} * m_hSpacing + 2 * int64_t{GetHMargin()};
    int64_t height = int64_t{m_rowCount - 1} * m_vSpacing + 2 * int64_t{GetVMargin()};
    for (int column : m_columnWidths)
        width += column;
    r = 0;
    for (const CRow* row : m_rows)
    {
        // On a full pass, fraction rows add nothing, so the natural height never depends on them.
        // On the pass from Arrange, their computed heights count.
        if (row->m_size >= 0 || !HasFraction(*row) || !recurse)
            height += m_rowHeights[r];
        ++r;
    }
    SetNaturalSize(Core::C2DSize(SaturateLayoutSum(width), SaturateLayoutSum(height)));
}

void CTableLayoutCell::Arrange(const Core::C2DPoint& position)
{
    // The children placed below ask whether they are displayed: once for the whole group.
    const CDisplayedScope displayed(*this);
    SetPosition(position);
    // Until a measure has filled the caches for the current rows and columns, nothing is placed,
    // though the position is still stored.
    if (m_columnWidths.size() != static_cast<size_t>(m_columnCount) ||
        m_rowHeights.size() != static_cast<size_t>(m_rowCount))
        return;

    const Core::C2DSize size = GetSize();
    const int innerWidth = SaturateLayoutSum(int64_t{size.width} - 2 * int64_t{GetHMargin()});
    const int innerHeight = SaturateLayoutSum(int64_t{size.height} - 2 * int64_t{GetVMargin()});
    bool changed = false;
    size_t r = 0;
    for (const CRow* row : m_rows)
    {
        if (HasFraction(*row))
        {
            // Example: an inner height of 200 and a fraction of 0.25 give a row 50 pixels high.
            m_rowHeights[r] =
                LayoutPixelsOf(static_cast<float>(innerHeight) * ClampLayoutFactor(row->m_fraction));
            changed = true;
        }
        for (const CLayoutChildEntry& entry : row->m_cells)
        {
            // Each participating cell may resize itself against a box of the inner width and its
            // row's height.
            if (TakesPart(entry))
                changed = ApplyFractions(entry, Core::C2DSize(innerWidth, m_rowHeights[r])) || changed;
        }
        ++r;
    }
    if (changed)
        ComputeNaturalSize(false);

    // Placement starts inside the margins, shifted by InternalOffset per axis (0 horizontal, 1
    // vertical). Positions accumulate in 64 bits.
    int64_t y = int64_t{position.y} + GetVMargin() + InternalOffset(1);
    const int64_t x0 = int64_t{position.x} + GetHMargin() + InternalOffset(0);
    r = 0;
    for (const CRow* row : m_rows)
    {
        int64_t x = x0;
        size_t c = 0;
        for (const CLayoutChildEntry& entry : row->m_cells)
        {
            // Hidden cells are still arranged, at the origin, but take no column.
            if (!entry.cell->IsVisible())
            {
                entry.cell->Arrange(Core::C2DPoint(0, 0));
                continue;
            }
            const int boxWidth = m_columnWidths[c];
            const int boxHeight = m_rowHeights[r];
            const Core::C2DSize childSize = entry.cell->GetSize();
            const Core::C2DPoint point(
                Core::Align::AlignedStart(entry.options.GetHAlign(), SaturateLayoutSum(x), boxWidth,
                                          childSize.width, 0),
                Core::Align::AlignedStart(entry.options.GetVAlign(), SaturateLayoutSum(y), boxHeight,
                                          childSize.height, 0));
            entry.cell->Arrange(point);
            x += int64_t{boxWidth} + m_hSpacing;
            ++c;
        }
        // Spacing goes only between rows, not after the last one.
        if (r + 1 < m_rowHeights.size())
            y += int64_t{m_rowHeights[r]} + m_vSpacing;
        ++r;
    }
}

} // namespace Orvik::Layout
