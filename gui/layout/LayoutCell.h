#pragma once

#include "core/events/EventProvider.h"
#include "core/geometry/2DPoint.h"
#include "core/values/Dirty.h"
#include "graphics/elements/2DGraphics.h"
#include "gui/layout/LayoutOptions.h"

#include <cstdint>

namespace Orvik::Layout
{

// Margins, spacings and fixed sizes stay within this many pixels either way, whatever a skin or an exposed
// property asks for, so that the layout's sums of them and of child sizes cannot overflow.
constexpr int kMaxLayoutPixels = 1 << 20;
inline int ClampLayoutPixels(int pixels)
{
    return pixels < -kMaxLayoutPixels  ? -kMaxLayoutPixels
           : pixels > kMaxLayoutPixels ? kMaxLayoutPixels
                                       : pixels;
}

// Fractions and flex shares are floats of any magnitude as a skin writes them: they keep within the same
// bound before they take part in any product or sum. NaN passes as it is (a NaN fraction counts as unset).
inline float ClampLayoutFactor(float factor)
{
    constexpr float kBound = static_cast<float>(kMaxLayoutPixels);
    return factor < -kBound ? -kBound : factor > kBound ? kBound : factor;
}

// Pixels computed in floating point (a fraction of a box), truncated and kept within the bound.
inline int LayoutPixelsOf(double pixels)
{
    if (!(pixels == pixels))
        return 0;
    return pixels < -kMaxLayoutPixels  ? -kMaxLayoutPixels
           : pixels > kMaxLayoutPixels ? kMaxLayoutPixels
                                       : static_cast<int>(pixels);
}

// A sum of layout numbers (sizes, positions, margins, spacings) formed in 64 bits: the children of a group
// are not bounded in number, so the result saturates instead of wrapping. The range is symmetric, so that
// whoever negates a position (to translate back) cannot overflow either.
inline int SaturateLayoutSum(int64_t sum)
{
    return sum < -INT32_MAX ? -INT32_MAX : sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum);
}

class IGroupLayoutCell;

// One rectangle of a layout tree. A leaf is measured by what it places; a group measures itself from its
// children. Positions are in the coordinates of the widget whose layout holds the cell.
class ILayoutCell : public virtual Graphics::I2DSize
{
public:
    ~ILayoutCell() override = default;
    // Removes every child cell, deleting the owned ones.
    virtual void Clear() = 0;
    // Measures (UpdateSize), then arranges at the position.
    virtual void Layout(const Core::C2DPoint& position) = 0;
    // Layout at the cell's own current position.
    virtual void ReapplyRect() = 0;
    // Recomputes the cell's own size from what it places.
    virtual void UpdateSize() = 0;
    // Stores the position and places the content there with the current size.
    virtual void Arrange(const Core::C2DPoint& position) = 0;
    virtual bool HasParent() const = 0;
    virtual void SetParent(IGroupLayoutCell* parent) = 0;
    // Removes the cell from its group; nothing without one.
    virtual void Detach() = 0;
    // The cell's own display flag.
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // Visible, and every enclosing group displayed.
    virtual bool IsDisplayed() const = 0;
    // Enables or suspends updates; a suspended cell only records that it must be updated.
    virtual void SetActive(bool active) = 0;
    virtual bool IsActive() const = 0;
    // Re-measures and re-arranges after a change, climbing to the first ancestor whose size stays the same.
    virtual void Update() = 0;
};

// A cell that holds child cells, each with the group's own copy of its options.
class IGroupLayoutCell : public virtual ILayoutCell
{
public:
    ~IGroupLayoutCell() override = default;
    // Adds a child at the insertion point; returns the group's stored copy of the options, null for a null
    // cell (or when the group cannot take a cell yet).
    virtual ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, bool owned) = 0;
    virtual void RemoveCell(ILayoutCell* cell, bool deleteOwned) = 0;
    // Moves the insertion point to just after the cell (to the start when null).
    virtual void SetCurrentCell(ILayoutCell* cell) = 0;
    // The child just before the insertion point, or null.
    virtual ILayoutCell* GetCurrentCell() = 0;
    virtual void SetAutoWidth(bool autoWidth) = 0;
    virtual void SetAutoHeight(bool autoHeight) = 0;
    virtual void SetFixedSize(const Core::C2DSize& size) = 0;
    // Horizontal (first) and vertical (second) internal alignment at once.
    virtual void SetInternalAlign(const int align[2]) = 0;
    virtual void SetInternalHAlign(int align) = 0;
    virtual int GetInternalHAlign() const = 0;
    virtual void SetInternalVAlign(int align) = 0;
    virtual int GetInternalVAlign() const = 0;
    virtual void SetHMargin(int margin) = 0;
    virtual int GetHMargin() const = 0;
    virtual void SetVMargin(int margin) = 0;
    virtual int GetVMargin() const = 0;
};

// The common base of every cell: rectangle, parent, visibility, activity and the update protocol. A cell is
// created inactive and dirty, so building a tree costs no layout until its owner activates the root.
// Destruction does not detach the cell from its group: whoever deletes a cell that is not owned removes it
// first. GUI thread only.
class CLayoutCell : public virtual ILayoutCell
{
public:
    CLayoutCell();
    CLayoutCell(const CLayoutCell&) = delete;
    CLayoutCell& operator=(const CLayoutCell&) = delete;
    ~CLayoutCell() override = default;

    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider* GetSizeChangedEvent() override { return &m_sizeChangedEvent; }
    void SetSize(const Core::C2DSize& size) override;
    void Layout(const Core::C2DPoint& position) override;
    void ReapplyRect() override;
    bool HasParent() const override { return m_parent != nullptr; }
    void SetParent(IGroupLayoutCell* parent) override;
    void Detach() override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override { return m_visible; }
    bool IsDisplayed() const override;
    void SetActive(bool active) override;
    bool IsActive() const override { return m_active; }
    void Update() override;

    Core::C2DPoint GetPosition() const { return m_position; }
    IGroupLayoutCell* GetParent() const { return m_parent; }

    // Held by a group while it places its children: they take the group's displayed state from here instead
    // of climbing the tree again each, so that placing a tree costs time linear in its cells, whatever its
    // depth. Any change of a cell's visibility or parent meanwhile makes the held state stale, and the
    // children climb again.
    class CDisplayedScope
    {
    public:
        explicit CDisplayedScope(const CLayoutCell& group);
        CDisplayedScope(const CDisplayedScope&) = delete;
        CDisplayedScope& operator=(const CDisplayedScope&) = delete;
        ~CDisplayedScope();

    private:
        friend class CLayoutCell;
        const ILayoutCell* m_group;
        bool m_displayed;
        unsigned m_generation;
        CDisplayedScope* m_outer;
    };

protected:
    bool IsDirty() const { return m_dirty.IsDirty(); }
    void SetDirty() { m_dirty.SetDirty(); }
    void ClearDirty() { m_dirty.ClearDirty(); }
    void SetPosition(const Core::C2DPoint& position) { m_position = position; }

private:
    Core::CDirty m_dirty;
    Core::C2DPoint m_position;
    Core::C2DSize m_size;
    IGroupLayoutCell* m_parent = nullptr;
    Core::CEventProvider m_sizeChangedEvent;
    bool m_active = false;
    bool m_visible = true;
    bool m_visibilityChanged = false;
};

} // namespace Orvik::Layout
