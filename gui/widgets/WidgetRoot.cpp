/*
 * Maps each widget operation onto the attached view through helper functions and keeps stored
 * values for when no view is attached: setters store first, and the position and size getters
 * refresh their cache from the view when there is one.
 */
#include "gui/widgets/WidgetRoot.h"

#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/widgets/WidgetAdapter.h"

#include <algorithm>

namespace Orvik::GUI
{

CWidgetRoot::~CWidgetRoot()
{
    // Listeners hear of the destruction while the cursor is still held; the view is only forgotten
    // here.
    m_destroyedEvent.Notify();
    m_view = nullptr;
    delete m_pCursor;
    m_pCursor = nullptr;
}

void CWidgetRoot::Enable(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    // Stored before the view changes, and a repeated value returns early, so listeners hear only
    // real changes.
    m_enabled = enabled;
    EnableView(m_view, enabled);
    m_enableChangedEvent.Notify();
}

Cocoa::id CWidgetRoot::GetNativeWindow() const
{
    return GetViewWindow(m_view);
}

void CWidgetRoot::Show(bool visible)
{
    if (visible == m_visible)
    {
        return;
    }
    m_visible = visible;
    ShowView(m_view, visible);
    m_visibilityChangedEvent.Notify();
}

bool CWidgetRoot::IsShown() const
{
    // Without a view the widget counts as shown.
    return m_view ? IsViewVisible(m_view) : true;
}

void CWidgetRoot::SetPosition(const Core::C2DPoint& position)
{
    m_position = position;
    Core::C2DPoint current = GetPosition();
    if (m_view && current.Differs(position))
    {
        SetViewPosition(m_view, position);
    }
    m_position = position;
}

void CWidgetRoot::Move(const Core::C2DPoint& offset)
{
    if (m_view)
    {
        MoveViewBy(m_view, offset);
    }
    else
    {
        // Without a view only the stored position moves.
        m_position.Offset(offset);
    }
}

Core::C2DPoint CWidgetRoot::GetPosition() const
{
    if (m_view)
    {
        m_position = GetViewPosition(m_view);
    }
    return m_position;
}

void CWidgetRoot::BringToFront()
{
    BringViewToFront(m_view);
}

bool CWidgetRoot::IsTransparent() const
{
    return !IsViewOpaque(m_view);
}

void CWidgetRoot::SetFocus(bool focus)
{
    if (focus)
    {
        SetViewFocus(m_view);
    }
    else if (m_view && GUI::HasFocus(m_view))
    {
        OSX::kMakeFirstResponder(GetViewWindow(m_view), nullptr);
    }
}

void CWidgetRoot::SetOpacity(float opacity)
{
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    // Clamped before comparing, so 1.5 after 1.0 changes nothing and fires no event.
    if (opacity == m_opacity)
    {
        return;
    }
    m_opacity = opacity;
    Invalidate();
    m_opacityChangedEvent.Notify();
}

bool CWidgetRoot::HitTest(const Core::C2DPoint& point)
{
    return HitTestView(m_view, point);
}

void CWidgetRoot::SetCursor(ICursor* cursor)
{
    delete m_pCursor;
    // The widget keeps its own clone; the caller keeps the cursor it passed.
    m_pCursor = cursor ? cursor->Clone() : nullptr;
}

IWidget* CWidgetRoot::GetParent()
{
    // A foreign parent view gets an adapter, so the result may be a new widget the caller does not
    // own.
    return GetOrCreateWidget(GetParentView(m_view));
}

void CWidgetRoot::SetParent(IWidget& parent)
{
    if (m_view)
    {
        SetParentView(m_view, parent.GetNativeView());
    }
}

Containers::TIIterator<IWidget*>* CWidgetRoot::GetChildren()
{
    // The caller owns the returned iterator.
    return new CWidgetIterator(this);
}

void CWidgetRoot::BringAbove(IWidget& sibling)
{
    PlaceViewAbove(m_view, sibling.GetNativeView());
}

Core::C2DPoint CWidgetRoot::GetPositionInWindow() const
{
    // Without a view this falls back to the stored position.
    return m_view ? GetViewPosition(m_view) : GetScreenPosition();
}

Core::C2DPoint CWidgetRoot::GetScreenPosition() const
{
    return m_view ? ViewToScreen(m_view, Core::C2DPoint(0, 0)) : m_position;
}

void CWidgetRoot::DestroyNative()
{
    RemoveView(m_view);
    m_view = nullptr;
}

void CWidgetRoot::SetSize(const Core::C2DSize& size)
{
    m_size = size;
    if (m_view && GetViewSize(m_view).Differs(size))
    {
        SetViewSize(m_view, size);
    }
}

Core::C2DSize CWidgetRoot::GetSize() const
{
    if (m_view)
    {
        m_size = GetViewSize(m_view);
    }
    return m_size;
}

Core::C2DSize CWidgetRoot::GetClientSize() const
{
    return m_view ? GetViewSize(m_view) : m_size;
}

Core::C2DRectangle CWidgetRoot::GetClientRect() const
{
    return Core::C2DRectangle(Core::C2DPoint(0, 0), GetClientSize());
}

} // namespace Orvik::GUI
