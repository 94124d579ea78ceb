#include "gui/layout/LayoutCell.h"

namespace Orvik::Layout
{

CLayoutCell::CLayoutCell()
{
    m_dirty.SetDirty();
}

void CLayoutCell::SetSize(const Core::C2DSize& size)
{
    if (!size.Differs(m_size))
        return;
    m_size = size;
    m_dirty.SetDirty();
    m_sizeChangedEvent.Notify();
}

void CLayoutCell::Layout(const Core::C2DPoint& position)
{
    UpdateSize();
    Arrange(position);
}

void CLayoutCell::ReapplyRect()
{
    Layout(m_position);
}

void CLayoutCell::Detach()
{
    if (m_parent == nullptr)
        return;
    m_parent->RemoveCell(this, false);
    m_parent = nullptr;
}

void CLayoutCell::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    m_visibilityChanged = true;
    Update();
}

bool CLayoutCell::IsDisplayed() const
{
    if (!m_visible)
        return false;
    return m_parent == nullptr || m_parent->IsDisplayed();
}

void CLayoutCell::SetActive(bool active)
{
    m_active = active;
    if (active && m_dirty.IsDirty())
        Update();
}

void CLayoutCell::Update()
{
    m_dirty.SetDirty();
    if (!m_active)
        return;
    const Core::C2DSize before = m_size;
    UpdateSize();
    if (m_parent == nullptr || (!m_visibilityChanged && !m_size.Differs(before)))
        Arrange(m_position);
    else
        m_parent->Update();
    m_visibilityChanged = false;
}

} // namespace Orvik::Layout
