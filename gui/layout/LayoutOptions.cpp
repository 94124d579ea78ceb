/*
 * Implements the per-child option setters. Each setter stores a value and fires the changed event
 * only when the stored state really changes, so a listening group hears only effective edits.
 * Copying goes through CopyFields, which takes the eight data fields and leaves the event provider
 * and its listeners behind.
 */
#include "gui/layout/LayoutOptions.h"

namespace Orvik::Layout
{

namespace
{

// Stores the value and reports a change; floats compare with an unordered-false inequality, so NaN never
// counts as a change.
template <class T> bool Assign(T& field, T value)
{
    // Uses only operator<, so T needs no equality. For a float, NaN on either side makes both
    // tests false, and nothing is stored.
    if (!(value < field || field < value))
        return false;
    field = value;
    return true;
}

} // namespace

CLayoutOptions::CLayoutOptions(const CLayoutOptions& other) : ILayoutOptions()
{
    CopyFields(other);
}

CLayoutOptions& CLayoutOptions::operator=(const CLayoutOptions& other)
{
    // Self-assignment is skipped; the event keeps its listeners either way.
    if (this != &other)
        CopyFields(other);
    return *this;
}

void CLayoutOptions::CopyFields(const CLayoutOptions& other)
{
    h_align = other.h_align;
    v_align = other.v_align;
    position = other.position;
    h_position_given = other.h_position_given;
    v_position_given = other.v_position_given;
    width_fraction = other.width_fraction;
    height_fraction = other.height_fraction;
    flex = other.flex;
}

void CLayoutOptions::SetVAlign(int align)
{
    if (Assign(v_align, align))
        m_changedEvent.Notify();
}

void CLayoutOptions::SetHAlign(int align)
{
    if (Assign(h_align, align))
        m_changedEvent.Notify();
}

void CLayoutOptions::SetHPosition(int x)
{
    // The first call always notifies, even with a value equal to the stored one, because the given
    // flag changes. Example: SetHPosition(0) on fresh options still fires.
    if (h_position_given && x == position.x)
        return;
    position.x = x;
    h_position_given = true;
    m_changedEvent.Notify();
}

void CLayoutOptions::SetVPosition(int y)
{
    if (v_position_given && y == position.y)
        return;
    position.y = y;
    v_position_given = true;
    m_changedEvent.Notify();
}

void CLayoutOptions::SetWidthFraction(float fraction)
{
    if (Assign(width_fraction, fraction))
        m_changedEvent.Notify();
}

void CLayoutOptions::SetHeightFraction(float fraction)
{
    if (Assign(height_fraction, fraction))
        m_changedEvent.Notify();
}

void CLayoutOptions::SetFlex(float flex)
{
    if (Assign(this->flex, flex))
        m_changedEvent.Notify();
}

} // namespace Orvik::Layout
