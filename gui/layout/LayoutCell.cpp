/*
 * Implements the base cell's update protocol and a per-thread cache of a group's displayed state.
 * Update measures an active cell, then either re-arranges it in place or hands the work to its
 * parent. CDisplayedScope objects form a stack through their outer pointers. IsDisplayed trusts
 * the innermost scope only while the visibility and parent generation is unchanged.
 */
#include "gui/layout/LayoutCell.h"

namespace Orvik::Layout
{

namespace
{

// Changes of any cell's visibility or parent on this thread; a held displayed state is valid only while this
// stays as it was when the state was taken.
thread_local unsigned t_displayGeneration = 0;
thread_local CLayoutCell::CDisplayedScope* t_innermostScope = nullptr;

} // namespace

CLayoutCell::CDisplayedScope::CDisplayedScope(const CLayoutCell& group)
    : m_group(&group), m_displayed(group.IsDisplayed()), m_generation(t_displayGeneration),
      m_outer(t_innermostScope)
{
    // The scope pushes itself here and its destructor pops it, so scopes must end in the reverse
    // order of their creation, as block-scoped locals do.
    t_innermostScope = this;
}

CLayoutCell::CDisplayedScope::~CDisplayedScope()
{
    t_innermostScope = m_outer;
}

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

void CLayoutCell::SetParent(IGroupLayoutCell* parent)
{
    m_parent = parent;
    // Any parent change makes every held displayed state on this thread stale.
    ++t_displayGeneration;
}

void CLayoutCell::Detach()
{
    if (m_parent == nullptr)
        return;
    m_parent->RemoveCell(this, false);
    m_parent = nullptr;
    ++t_displayGeneration;
}

void CLayoutCell::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    ++t_displayGeneration;
    m_visibilityChanged = true;
    Update();
}

bool CLayoutCell::IsDisplayed() const
{
    if (!m_visible)
        return false;
    if (m_parent == nullptr)
        return true;
    const CDisplayedScope* scope = t_innermostScope;
    // Only the innermost scope is consulted, and only when it was taken for this cell's own
    // parent. Both sides are compared as ILayoutCell pointers, so they name the same subobject. A
    // stale generation falls back to climbing the tree.
    if (scope != nullptr && scope->m_group == static_cast<const ILayoutCell*>(m_parent) &&
        scope->m_generation == t_displayGeneration)
        return scope->m_displayed;
    return m_parent->IsDisplayed();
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
    // An inactive cell stays dirty, and SetActive(true) later runs the update.
    if (!m_active)
        return;
    const Core::C2DSize before = m_size;
    UpdateSize();
    // Without a parent, or with both size and visibility unchanged, the change stays inside this
    // cell; otherwise the parent re-measures.
    if (m_parent == nullptr || (!m_visibilityChanged && !m_size.Differs(before)))
        Arrange(m_position);
    else
        m_parent->Update();
    m_visibilityChanged = false;
}

} // namespace Orvik::Layout
