#pragma once

#include "core/events/Command.h"
#include "gui/layout/LayoutCell.h"

#include <list>
#include <unordered_map>
#include <vector>

namespace Orvik::Layout
{

// A child of a group or a table row: the child, the group's own copy of its options and whether the group
// deletes it.
struct CLayoutChildEntry
{
    CLayoutChildEntry(ILayoutCell* cell, const CLayoutOptions& options, bool owned)
        : cell(cell), options(options), owned(owned)
    {
    }
    ILayoutCell* cell;
    CLayoutOptions options;
    bool owned;
};

// Entries live in a list so the options handed back by AddCell keep their address.
using LayoutChildEntries = std::list<CLayoutChildEntry>;

// What a group and a table share: margins, fixed size, automatic sizing per axis, internal alignment and the
// natural size. Every setter updates the layout only when the value changes. A group listens to the options
// of its children through one update command. GUI thread only.
class CBaseGroupLayoutCell : public CLayoutCell, public virtual IGroupLayoutCell
{
public:
    CBaseGroupLayoutCell(int hMargin, int vMargin);
    ~CBaseGroupLayoutCell() override = default;

    virtual void SetInternalAlign(const int align[2]) override;
    void SetInternalHAlign(int align) override;
    int GetInternalHAlign() const override { return m_internalHAlign; }
    void SetInternalVAlign(int align) override;
    int GetInternalVAlign() const override { return m_internalVAlign; }
    void SetAutoWidth(bool autoWidth) override;
    // Both axes at once.
    virtual void SetAutoSize(bool autoSize);
    void SetAutoHeight(bool autoHeight) override;
    void SetFixedSize(const Core::C2DSize& size) override;
    void SetHMargin(int margin) override;
    int GetHMargin() const override { return m_hMargin; }
    void SetVMargin(int margin) override;
    int GetVMargin() const override { return m_vMargin; }
    // Measures the children (re-measuring them first when recurse is true) into the natural size.
    virtual void ComputeNaturalSize(bool recurse) = 0;
    // The child cells in their order (a table's row after row).
    virtual std::vector<ILayoutCell*> GetChildren() const = 0;

    void UpdateSize() override;

    bool GetAutoWidth() const { return m_autoWidth; }
    bool GetAutoHeight() const { return m_autoHeight; }
    Core::C2DSize GetFixedSize() const { return m_fixedSize; }
    Core::C2DSize GetNaturalSize() const { return m_naturalSize; }

protected:
    // Completes adding a new entry: parents the child, updates, then listens to the stored options, which it
    // returns.
    ILayoutOptions* AttachEntry(CLayoutChildEntry& entry);
    // Stops listening to the entry's options and, when asked and owned, deletes the child; the entry itself
    // stays in its list.
    void ReleaseEntry(CLayoutChildEntry& entry, bool deleteOwned);
    // Whether the entry takes part in measuring and main-axis placement.
    static bool TakesPart(const CLayoutChildEntry& entry)
    {
        return entry.cell != nullptr && entry.cell->IsVisible();
    }
    // The child's size as it counts for the natural size: an axis sized by a fraction counts 0.
    static Core::C2DSize MeasuredSize(const CLayoutChildEntry& entry);
    // Applies the entry's fractions of the box to the child; true when the child's size changed.
    static bool ApplyFractions(const CLayoutChildEntry& entry, const Core::C2DSize& box);
    // The offset of the run of children inside the cell on one axis (0 horizontal, 1 vertical).
    int InternalOffset(int axis) const;

    void SetNaturalSize(const Core::C2DSize& size) { m_naturalSize = size; }
    // Changes the fixed size without updating, for a cell that is measuring itself already.
    void StoreFixedSize(const Core::C2DSize& size) { m_fixedSize = size; }

private:
    template <class T> void Change(T& field, T value);

    Core::TCommand<CBaseGroupLayoutCell> m_updateCommand;
    int m_hMargin;
    int m_vMargin;
    Core::C2DSize m_fixedSize;
    int m_internalHAlign = 0;
    int m_internalVAlign = 0;
    bool m_autoWidth = true;
    bool m_autoHeight = true;
    Core::C2DSize m_naturalSize;
};

// A group that places its children in a row, a column or a layer stack, with margins, spacing, per-child
// alignment, explicit positions, fractions of the group and flex shares of the free space. Owned children
// live and die with the group; the others stay alive (and keep their parent pointer) when the group goes.
class CGroupLayoutCell : public CBaseGroupLayoutCell
{
public:
    CGroupLayoutCell(int fixedWidth, int fixedHeight, int hMargin, int vMargin, int spacing, int layoutType);
    ~CGroupLayoutCell() override;

    ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, bool owned) override;
    void RemoveCell(ILayoutCell* cell, bool deleteOwned) override;
    void SetCurrentCell(ILayoutCell* cell) override;
    ILayoutCell* GetCurrentCell() override;

    void Clear() override;
    void SetActive(bool active) override;
    void ComputeNaturalSize(bool recurse) override;
    void Arrange(const Core::C2DPoint& position) override;
    std::vector<ILayoutCell*> GetChildren() const override;

    void SetSpacing(int spacing);
    int GetSpacing() const { return m_spacing; }
    void SetLayoutType(int layoutType);
    int GetLayoutType() const { return m_layoutType; }

private:
    // Main-axis run of a row (axis 0) or a column (axis 1).
    Core::C2DSize MeasureRun(bool recurse, int axis);
    Core::C2DSize MeasureStack(bool recurse);
    void DistributeFlex(int axis, float flexSum);
    void PlaceRun(const Core::C2DPoint& position, int axis);
    void PlaceStack(const Core::C2DPoint& position);

    // The child's entry, or the end of the list. Looked up in the index: removing a child (a teardown
    // removes every one of them, one by one) and moving the insertion point after it do not search the list.
    LayoutChildEntries::iterator FindEntry(ILayoutCell* cell);

    LayoutChildEntries m_children;
    std::unordered_map<ILayoutCell*, LayoutChildEntries::iterator> m_entries;
    LayoutChildEntries::iterator m_insertionPoint;
    int m_spacing;
    int m_layoutType;
};

} // namespace Orvik::Layout
