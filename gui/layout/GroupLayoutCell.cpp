/*
 * Measures and places the children of layout groups. The base part keeps margins, fixed size,
 * automatic sizing and internal alignment; each setter calls Update only when a value changes, and
 * UpdateSize takes the natural size from ComputeNaturalSize, replacing each non-automatic axis by
 * the fixed size. A group keeps its children in a list, indexed by cell, with an insertion point
 * at which AddCell inserts. Arrange runs in order: fractions of the inner box, re-measuring if any
 * size changed, flex distribution of the free space along a row or column, then placement of each
 * child. Sums are formed in 64 bits and saturated.
 */
#include "gui/layout/GroupLayoutCell.h"

#include "core/numbers/FloatToInt.h"
#include "gui/layout/Align.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Orvik::Layout
{

namespace
{

// Axis 0 is horizontal (width, x) and any other axis vertical; these helpers let one body serve
// rows and columns.
int& Along(Core::C2DSize& size, int axis)
{
    return axis == 0 ? size.width : size.height;
}

int Along(const Core::C2DSize& size, int axis)
{
    return axis == 0 ? size.width : size.height;
}

int& Along(Core::C2DPoint& point, int axis)
{
    return axis == 0 ? point.x : point.y;
}

int Along(const Core::C2DPoint& point, int axis)
{
    return axis == 0 ? point.x : point.y;
}

bool PositionGiven(const CLayoutOptions& options, int axis)
{
    return axis == 0 ? options.IsHPositionGiven() : options.IsVPositionGiven();
}

int Alignment(const CLayoutOptions& options, int axis)
{
    return axis == 0 ? options.GetHAlign() : options.GetVAlign();
}

// The child's flex share, within the layout's bound; NaN counts as none.
float FlexOf(const CLayoutOptions& options)
{
    const float flex = options.GetFlex();
    // Only NaN compares unequal to itself, so it yields 0 and never enters a flex sum.
    return flex == flex ? ClampLayoutFactor(flex) : 0.0f;
}

// The nearest integer, halves away from zero.
int RoundShare(float share)
{
    return share >= 0 ? Core::FloatToInt(static_cast<double>(share) + 0.5)
                      : Core::FloatToInt(static_cast<double>(share) - 0.5);
}

} // namespace

// ---- CBaseGroupLayoutCell ----

CBaseGroupLayoutCell::CBaseGroupLayoutCell(int hMargin, int vMargin)
    : m_updateCommand(this, &CBaseGroupLayoutCell::Update), m_hMargin(ClampLayoutPixels(hMargin)),
      m_vMargin(ClampLayoutPixels(vMargin))
{
}

// Shared by the one-field setters: an equal value leaves the layout untouched.
template <class T> void CBaseGroupLayoutCell::Change(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    Update();
}

void CBaseGroupLayoutCell::SetInternalAlign(const int align[2])
{
    // Both axes are compared first, so setting both costs at most one Update rather than two.
    if (align[0] == m_internalHAlign && align[1] == m_internalVAlign)
        return;
    m_internalHAlign = align[0];
    m_internalVAlign = align[1];
    Update();
}

void CBaseGroupLayoutCell::SetInternalHAlign(int align)
{
    Change(m_internalHAlign, align);
}

void CBaseGroupLayoutCell::SetInternalVAlign(int align)
{
    Change(m_internalVAlign, align);
}

void CBaseGroupLayoutCell::SetAutoWidth(bool autoWidth)
{
    Change(m_autoWidth, autoWidth);
}

void CBaseGroupLayoutCell::SetAutoHeight(bool autoHeight)
{
    Change(m_autoHeight, autoHeight);
}

void CBaseGroupLayoutCell::SetAutoSize(bool autoSize)
{
    // As with the internal alignment, both axes change under one Update.
    if (m_autoWidth == autoSize && m_autoHeight == autoSize)
        return;
    m_autoWidth = autoSize;
    m_autoHeight = autoSize;
    Update();
}

void CBaseGroupLayoutCell::SetFixedSize(const Core::C2DSize& requested)
{
    // Clamped before comparing, so two requests that clamp to the same size count as no change.
    const Core::C2DSize size(ClampLayoutPixels(requested.width), ClampLayoutPixels(requested.height));
    if (!size.Differs(m_fixedSize))
        return;
    m_fixedSize = size;
    Update();
}

void CBaseGroupLayoutCell::SetHMargin(int margin)
{
    Change(m_hMargin, ClampLayoutPixels(margin));
}

void CBaseGroupLayoutCell::SetVMargin(int margin)
{
    Change(m_vMargin, ClampLayoutPixels(margin));
}

void CBaseGroupLayoutCell::UpdateSize()
{
    // ClearDirty afterwards keeps repeated calls from measuring again until the cell is marked
    // dirty again.
    if (!IsDirty())
        return;
    ComputeNaturalSize(true);
    Core::C2DSize size = m_naturalSize;
    // Example: auto width on and auto height off, a natural size of 80x30 and a fixed size of
    // 100x40 give 80x40: only the automatic axis follows the content.
    if (!m_autoWidth)
        size.width = m_fixedSize.width;
    if (!m_autoHeight)
        size.height = m_fixedSize.height;
    SetSize(size);
    ClearDirty();
}

ILayoutOptions* CBaseGroupLayoutCell::AttachEntry(CLayoutChildEntry& entry)
{
    // The returned pointer is the stored copy, so changes made through it fire this group's update
    // command.
    entry.cell->SetParent(this);
    Update();
    entry.options.GetChangedEvent()->AddListenerRef(&m_updateCommand);
    return &entry.options;
}

void CBaseGroupLayoutCell::ReleaseEntry(CLayoutChildEntry& entry, bool deleteOwned)
{
    // Stops listening before a possible delete, and nulls the cell so the entry, still in its
    // list, is skipped by the loops that check for null.
    entry.options.GetChangedEvent()->RemoveListener(&m_updateCommand);
    if (entry.owned && deleteOwned)
        delete entry.cell;
    entry.cell = nullptr;
}

Core::C2DSize CBaseGroupLayoutCell::MeasuredSize(const CLayoutChildEntry& entry)
{
    Core::C2DSize size = entry.cell->GetSize();
    // A fraction of 0 or more means Arrange sizes that axis from the group's box, so the child's
    // previous fractional size does not grow the group that sizes it.
    if (entry.options.GetWidthFraction() >= 0)
        size.width = 0;
    if (entry.options.GetHeightFraction() >= 0)
        size.height = 0;
    return size;
}

bool CBaseGroupLayoutCell::ApplyFractions(const CLayoutChildEntry& entry, const Core::C2DSize& box)
{
    const Core::C2DSize current = entry.cell->GetSize();
    Core::C2DSize size = current;
    // A fraction below 0 after clamping leaves that axis as it is. Example: a box 200 wide and a
    // width fraction of 0.25 give the child a width of 50.
    const float widthFraction = ClampLayoutFactor(entry.options.GetWidthFraction());
    const float heightFraction = ClampLayoutFactor(entry.options.GetHeightFraction());
    if (widthFraction >= 0)
        size.width = LayoutPixelsOf(static_cast<float>(box.width) * widthFraction);
    if (heightFraction >= 0)
        size.height = LayoutPixelsOf(static_cast<float>(box.height) * heightFraction);
    // Only an actual change is reported, so Arrange re-measures only when some child's size moved.
    if (!size.Differs(current))
        return false;
    entry.cell->SetSize(size);
    return true;
}

int CBaseGroupLayoutCell::InternalOffset(int axis) const
{
    // Example: a cell 120 wide with a natural width of 100 shifts its run by 20 when right-aligned
    // and by 10 when centred; a cell smaller than its natural size gives a negative offset.
    const int64_t difference = int64_t{Along(GetSize(), axis)} - Along(m_naturalSize, axis);
    if (difference == 0)
        return 0;
    switch (Core::Align::NormalizeAlign(axis == 0 ? m_internalHAlign : m_internalVAlign))
    {
    case 0:
        return 0;
    case 2:
        return SaturateLayoutSum(difference);
    default:
        return SaturateLayoutSum(difference / 2);
    }
}

// ---- CGroupLayoutCell ----

CGroupLayoutCell::CGroupLayoutCell(int fixedWidth, int fixedHeight, int hMargin, int vMargin, int spacing,
                                   int layoutType)
    : CBaseGroupLayoutCell(hMargin, vMargin), m_insertionPoint(m_children.end()),
      m_spacing(ClampLayoutPixels(spacing)), m_layoutType(layoutType)
{
    // Goes through the setter, so the fixed size is clamped as any later one is.
    SetFixedSize(Core::C2DSize(fixedWidth, fixedHeight));
}

CGroupLayoutCell::~CGroupLayoutCell()
{
    // As in Clear, the list is moved out and the index emptied before any child is released.
    LayoutChildEntries children;
    children.swap(m_children);
    m_entries.clear();
    for (CLayoutChildEntry& entry : children)
        ReleaseEntry(entry, true);
}

ILayoutOptions* CGroupLayoutCell::AddCell(ILayoutCell* cell, const CLayoutOptions& options, bool owned)
{
    if (cell == nullptr)
        return nullptr;
    // Inserted before the insertion point, which stays after it, so consecutive adds keep their
    // call order. A cell added twice gets a second entry, but the index keeps pointing at the
    // first.
    const auto entry = m_children.emplace(m_insertionPoint, cell, options, owned);
    m_entries.try_emplace(cell, entry);
    return AttachEntry(*entry);
}

LayoutChildEntries::iterator CGroupLayoutCell::FindEntry(ILayoutCell* cell)
{
    const auto found = m_entries.find(cell);
    return found == m_entries.end() ? m_children.end() : found->second;
}

void CGroupLayoutCell::RemoveCell(ILayoutCell* cell, bool deleteOwned)
{
    const auto found = FindEntry(cell);
    if (found != m_children.end())
    {
        m_entries.erase(cell);
        ReleaseEntry(*found, deleteOwned);
        m_children.erase(found);
        // The insertion point may have named the erased entry, so it returns to the end; any
        // removal call, found or not, leaves the next add appending.
        m_insertionPoint = m_children.end();
        Update();
    }
    m_insertionPoint = m_children.end();
}

void CGroupLayoutCell::SetCurrentCell(ILayoutCell* cell)
{
    if (GetCurrentCell() == cell)
        return;
    if (cell == nullptr)
    {
        // A null current cell means inserting at the front: the next AddCell goes before every
        // child.
        m_insertionPoint = m_children.begin();
        return;
    }
    const auto found = FindEntry(cell);
    // The next AddCell lands right after the given cell; an unknown cell sends it to the end.
    m_insertionPoint = found == m_children.end() ? found : std::next(found);
}

ILayoutCell* CGroupLayoutCell::GetCurrentCell()
{
    // The current cell is the one just before the insertion point, so after SetCurrentCell(c) this
    // returns c, and at the front it returns null.
    if (m_insertionPoint == m_children.begin())
        return nullptr;
    return std::prev(m_insertionPoint)->cell;
}

std::vector<ILayoutCell*> CGroupLayoutCell::GetChildren() const
{
    std::vector<ILayoutCell*> children;
    for (const CLayoutChildEntry& entry : m_children)
        if (entry.cell != nullptr)
            children.push_back(entry.cell);
    return children;
}

void CGroupLayoutCell::Clear()
{
    // The entries leave the group before any child is cleared or deleted: a child's Clear may climb back into
    // this group's Update, which must not meet children already deleted.
    LayoutChildEntries children;
    children.swap(m_children);
    m_entries.clear();
    m_insertionPoint = m_children.end();
    for (CLayoutChildEntry& entry : children)
    {
        entry.cell->Clear();
        ReleaseEntry(entry, true);
    }
    // One Update for the group, now empty, after every child has left.
    Update();
}

void CGroupLayoutCell::SetActive(bool active)
{
    for (CLayoutChildEntry& entry : m_children)
    {
        if (entry.cell != nullptr)
            entry.cell->SetActive(active);
    }
    // The children are switched before the group itself.
    CLayoutCell::SetActive(active);
}

void CGroupLayoutCell::SetSpacing(int spacing)
{
    spacing = ClampLayoutPixels(spacing);
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    Update();
}

void CGroupLayoutCell::SetLayoutType(int layoutType)
{
    if (layoutType == m_layoutType)
        return;
    m_layoutType = layoutType;
    Update();
}

void CGroupLayoutCell::ComputeNaturalSize(bool recurse)
{
    const int type = NormalizeLayoutType(m_layoutType);
    // An unknown layout type measures as a column.
    SetNaturalSize(type == kStack ? MeasureStack(recurse) : MeasureRun(recurse, type == kHorizontal ? 0 : 1));
}

Core::C2DSize CGroupLayoutCell::MeasureRun(bool recurse, int axis)
{
    const int cross = 1 - axis;
    const Core::C2DSize margins(GetHMargin(), GetVMargin());
    const int mainMargin = Along(margins, axis);
    const int crossMargin = Along(margins, cross);
    // Sums in 64 bits: the children are not bounded in number.
    int64_t run = mainMargin;
    int64_t crossExtent = 0;
    bool any = false;
    for (const CLayoutChildEntry& entry : m_children)
    {
        if (!TakesPart(entry))
            continue;
        if (recurse)
            entry.cell->UpdateSize();
        const Core::C2DSize size = MeasuredSize(entry);
        const Core::C2DPoint& given = entry.options.position;
        // A given position restarts the run at that point, so the following children continue
        // after it rather than after the previous child. Example: margin 5, spacing 2 and children
        // 10 and 20 wide in a row: 5+10+2+20+2, less the last spacing, plus 5 gives 42.
        if (PositionGiven(entry.options, axis))
            run = int64_t{Along(given, axis)} + Along(size, axis);
        else
            run += Along(size, axis);
        run += m_spacing;
        // On the cross axis the largest child extent wins: the child plus both margins, or its
        // given position plus the child and one margin after it.
        const int64_t extent = PositionGiven(entry.options, cross)
                                   ? int64_t{Along(size, cross)} + Along(given, cross) + crossMargin
                                   : int64_t{Along(size, cross)} + 2 * int64_t{crossMargin};
        crossExtent = any ? std::max(crossExtent, extent) : extent;
        any = true;
    }
    // Spacing goes only between children, so the one added after the last child is taken back; an
    // empty run is just the two margins.
    if (any)
        run -= m_spacing;
    run += mainMargin;
    Core::C2DSize natural;
    Along(natural, axis) = SaturateLayoutSum(run);
    Along(natural, cross) = SaturateLayoutSum(crossExtent);
    return natural;
}

Core::C2DSize CGroupLayoutCell::MeasureStack(bool recurse)
{
    const Core::C2DSize margins(GetHMargin(), GetVMargin());
    Core::C2DSize natural;
    bool any = false;
    for (const CLayoutChildEntry& entry : m_children)
    {
        if (!TakesPart(entry))
            continue;
        if (recurse)
            entry.cell->UpdateSize();
        const Core::C2DSize size = MeasuredSize(entry);
        for (int axis = 0; axis < 2; ++axis)
        {
            // Each axis takes the largest extent over all layers. Example: a child 30 wide with no
            // given position and a margin of 4 needs 38.
            const int extent = SaturateLayoutSum(
                PositionGiven(entry.options, axis)
                    ? int64_t{Along(entry.options.position, axis)} + Along(margins, axis) + Along(size, axis)
                    : int64_t{Along(size, axis)} + 2 * int64_t{Along(margins, axis)});
            Along(natural, axis) = any ? std::max(Along(natural, axis), extent) : extent;
        }
        any = true;
    }
    return natural;
}

void CGroupLayoutCell::Arrange(const Core::C2DPoint& position)
{
    // The children placed below ask whether they are displayed: once for the whole group.
    const CDisplayedScope displayed(*this);
    SetPosition(position);
    const int type = NormalizeLayoutType(m_layoutType);

    const Core::C2DSize size = GetSize();
    // The inner box is the size less both margins and is what fractions are taken of. Example: 200
    // wide with a margin of 10 gives 180.
    const Core::C2DSize box(SaturateLayoutSum(int64_t{size.width} - 2 * int64_t{GetHMargin()}),
                            SaturateLayoutSum(int64_t{size.height} - 2 * int64_t{GetVMargin()}));
    bool changed = false;
    float flexSum = 0;
    for (const CLayoutChildEntry& entry : m_children)
    {
        if (!TakesPart(entry))
            continue;
        // The call stands before the || so every child gets its fractions, not only those up to
        // the first change.
        changed = ApplyFractions(entry, box) || changed;
        flexSum += FlexOf(entry.options);
    }
    // Children were measured already, so the natural size is recomputed without making them
    // measure themselves again.
    if (changed)
        ComputeNaturalSize(false);

    // Flex applies only along a row or column; a stack ignores flex shares.
    if (flexSum != 0 && type != kStack)
        DistributeFlex(type == kHorizontal ? 0 : 1, flexSum);

    if (type == kStack)
        PlaceStack(position);
    else
        PlaceRun(position, type == kHorizontal ? 0 : 1);
}

void CGroupLayoutCell::DistributeFlex(int axis, float flexSum)
{
    // A shrinking group never makes a child negative. The share a child cannot give up at 0 is handed to the
    // other flexible children in a further pass, so the children fit in one arrangement and arranging again
    // distributes nothing new. Without such a stop every pass below 0 is one pass.
    std::vector<const CLayoutChildEntry*> stopped;
    auto isStopped = [&stopped](const CLayoutChildEntry& entry)
    { return std::find(stopped.begin(), stopped.end(), &entry) != stopped.end(); };
    // At most one pass per child plus one, since a further pass needs a newly stopped child.
    for (size_t pass = 0; pass <= m_children.size() && flexSum != 0; ++pass)
    {
        // Free space is the group's size less its natural size; it is negative when the group is
        // smaller than its content, and flexible children then shrink.
        const int64_t free = int64_t{Along(GetSize(), axis)} - Along(GetNaturalSize(), axis);
        if (free == 0)
            return;
        // Example: 30 free over flex 1 and 2 gives 10 and 20. Rounding remainders carry to the
        // next child, so 10 free over three flex-1 children gives 3, 4 and 3.
        const float unit = static_cast<float>(free) / flexSum;
        float carry = 0;
        bool changed = false;
        bool stoppedAny = false;
        for (const CLayoutChildEntry& entry : m_children)
        {
            const float flex = FlexOf(entry.options);
            if (!TakesPart(entry) || flex == 0 || isStopped(entry))
                continue;
            const float share = unit * flex + carry;
            const int grow = RoundShare(share);
            carry = share - static_cast<float>(grow);
            Core::C2DSize size = entry.cell->GetSize();
            const int64_t extent = static_cast<int64_t>(Along(size, axis)) + grow;
            // A child that would go below 0 is clamped to 0 and left out of later passes; its flex
            // leaves the sum, so the next pass spreads the remaining shortfall over the others.
            if (extent < 0)
            {
                stopped.push_back(&entry);
                flexSum -= flex;
                stoppedAny = true;
            }
            // A grown child keeps within the layout's bound (or the size it already had).
            const int64_t largest = std::max<int64_t>(Along(size, axis), kMaxLayoutPixels);
            Along(size, axis) = static_cast<int>(std::clamp<int64_t>(extent, 0, largest));
            if (size.Differs(entry.cell->GetSize()))
            {
                entry.cell->SetSize(size);
                changed = true;
            }
        }
        // Re-measured so the next pass sees the free space that is still left.
        if (changed)
            ComputeNaturalSize(false);
        if (!stoppedAny)
            return;
    }
}

void CGroupLayoutCell::PlaceRun(const Core::C2DPoint& position, int axis)
{
    const int cross = 1 - axis;
    const Core::C2DSize margins(GetHMargin(), GetVMargin());
    const Core::C2DSize size = GetSize();
    // The run starts after the margin, shifted by the internal alignment of the whole content
    // within the group.
    int64_t run = int64_t{Along(position, axis)} + Along(margins, axis) + InternalOffset(axis);
    for (const CLayoutChildEntry& entry : m_children)
    {
        if (entry.cell == nullptr)
            continue;
        // Hidden children are still arranged, at the origin, but take no room in the run.
        if (!entry.cell->IsVisible())
        {
            entry.cell->Arrange(Core::C2DPoint(0, 0));
            continue;
        }
        const Core::C2DSize childSize = entry.cell->GetSize();
        Core::C2DPoint point;
        Along(point, axis) =
            SaturateLayoutSum(PositionGiven(entry.options, axis)
                                  ? int64_t{Along(position, axis)} + Along(entry.options.position, axis)
                                  : run);
        // Example: in a row 100 high with a margin of 5, a child 30 high starts at y+5 at the top,
        // y+35 centred and y+65 at the bottom.
        Along(point, cross) =
            PositionGiven(entry.options, cross)
                ? SaturateLayoutSum(int64_t{Along(position, cross)} + Along(entry.options.position, cross))
                : Core::Align::AlignedStart(Alignment(entry.options, cross), Along(position, cross),
                                            Along(size, cross), Along(childSize, cross),
                                            Along(margins, cross));
        entry.cell->Arrange(point);
        // The next child follows this one, including one placed at a given position.
        run = int64_t{Along(point, axis)} + Along(childSize, axis) + m_spacing;
    }
}

void CGroupLayoutCell::PlaceStack(const Core::C2DPoint& position)
{
    const Core::C2DSize margins(GetHMargin(), GetVMargin());
    const Core::C2DSize size = GetSize();
    for (const CLayoutChildEntry& entry : m_children)
    {
        if (entry.cell == nullptr)
            continue;
        // Unlike a run, a stack places every child that is set, hidden or not, at its aligned
        // place.
        const Core::C2DSize childSize = entry.cell->GetSize();
        Core::C2DPoint point;
        for (int axis = 0; axis < 2; ++axis)
        {
            // Each axis is either the given position from the group's corner or aligned within the
            // whole group, the margins serving as inset.
            Along(point, axis) =
                PositionGiven(entry.options, axis)
                    ? SaturateLayoutSum(int64_t{Along(position, axis)} + Along(entry.options.position, axis))
                    : Core::Align::AlignedStart(Alignment(entry.options, axis), Along(position, axis),
                                                Along(size, axis), Along(childSize, axis),
                                                Along(margins, axis));
        }
        entry.cell->Arrange(point);
    }
}

} // namespace Orvik::Layout
