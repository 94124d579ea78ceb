/*
 * Maps each window operation onto the native window while one exists, and onto plain members
 * otherwise. Getters for position, size and title refresh the mutable members from the native
 * window. Change events fire only when a value actually changes. Two commands track the content
 * widget: its size changes resize the frame, and the destruction of content the window does not
 * own makes the window forget it.
 */
#include "gui/windows/WindowRoot.h"

#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXCoordinates.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/widgets/WidgetRoot.h"

#include <algorithm>

namespace Orvik::GUI
{

IWindow* GetWindowFromNative(Cocoa::id window)
{
    // Null for a null window, for one without an object, or for one whose object is not an
    // IWindow.
    return dynamic_cast<IWindow*>(GetWindowObject(window));
}

CWindowRoot::CWindowRoot()
    : m_contentResizeCommand(this, &CWindowRoot::OnContentSizeChanged),
      m_contentDestroyedCommand(this, &CWindowRoot::OnContentDestroyed)
{
}

CWindowRoot::~CWindowRoot()
{
    // Listeners hear of the destruction first, and then the content's events stop calling into
    // this object.
    m_destroyedEvent.Notify();
    m_window = nullptr;
    StopFollowingContent();
}

void CWindowRoot::Enable(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    m_enabled = enabled;
    // A window holds no view of its own: this reaches nothing, as on the platform.
    EnableView(m_window, enabled);
    m_enableChangedEvent.Notify();
}

Cocoa::id CWindowRoot::GetNativeWindow() const
{
    return GetParentWindow(m_window);
}

void CWindowRoot::Show(bool visible)
{
    if (visible == m_visible)
    {
        return;
    }
    m_visible = visible;
    if (m_window)
    {
        ShowWindow(m_window, visible);
    }
    m_visibilityChangedEvent.Notify();
}

bool CWindowRoot::IsShown() const
{
    return IsWindowVisible(m_window);
}

void CWindowRoot::SetPosition(const Core::C2DPoint& position)
{
    m_position = position;
    // GetPosition overwrites m_position from the native frame, so the final assignment restores
    // the requested value.
    Core::C2DPoint current = GetPosition();
    if (m_window && current.Differs(position))
    {
        SetWindowPosition(m_window, position);
    }
    m_position = position;
}

void CWindowRoot::Move(const Core::C2DPoint& offset)
{
    if (m_window)
    {
        MoveWindowBy(m_window, offset);
        return;
    }
    // Without a window the offset accumulates; for example, (10, 20) moved by (5, -3) gives (15,
    // 17).
    m_position.x += offset.x;
    m_position.y += offset.y;
}

Core::C2DPoint CWindowRoot::GetPosition() const
{
    if (m_window)
    {
        Core::C2DRectangle frame = OSX::RectFromCocoa(OSX::kFrame(m_window), OSX::MainScreenReference());
        m_position = Core::C2DPoint(frame.x, frame.y);
    }
    return m_position;
}

void CWindowRoot::BringToFront()
{
    ShowWindowAndMakeKey(m_window);
}

bool CWindowRoot::IsTransparent() const
{
    return m_window && !IsWindowFullyOpaque(m_window);
}

void CWindowRoot::SetFocus(bool focus)
{
    if (focus)
    {
        MakeKeyWindow(m_window);
    }
}

bool CWindowRoot::HasFocus() const
{
    return IsKeyWindow(m_window);
}

void CWindowRoot::SetOpacity(float opacity)
{
    // For example, 1.5 becomes 1 and -0.2 becomes 0, and an unchanged value fires no event.
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    if (opacity == m_opacity)
    {
        return;
    }
    m_opacity = opacity;
    SetWindowAlpha(m_window, opacity);
    m_opacityChangedEvent.Notify();
}

void CWindowRoot::BringToTopLevel()
{
    ShowWindowOnTop(m_window);
}

void CWindowRoot::SetTitle(const char* title)
{
    m_title.Assign(title);
    if (m_window)
    {
        CAutoreleasePool pool;
        SetWindowTitle(m_window, title);
    }
}

const char* CWindowRoot::GetTitle() const
{
    if (m_window)
    {
        // The native title replaces the stored one, so the returned text matches the window.
        GetWindowTitle(m_window, m_title);
    }
    return m_title.GetText();
}

void CWindowRoot::SetSize(const Core::C2DSize& size)
{
    m_size = size;
    // GetSize refreshes m_size from the window, and the last assignment puts the requested size
    // back. The native window is only touched when the sizes differ.
    if (m_window && GetSize().Differs(size))
    {
        SetWindowSize(m_window, size);
    }
    m_size = size;
}

Core::C2DSize CWindowRoot::GetSize() const
{
    if (!m_window)
    {
        return Core::C2DSize(0, 0);
    }
    m_size = GetWindowSize(m_window);
    return m_size;
}

void CWindowRoot::DestroyNative()
{
    if (m_window)
    {
        CAutoreleasePool pool;
        CloseWindow(m_window);
    }
}

Core::C2DSize CWindowRoot::GetClientSize() const
{
    return GetWindowContentSize(m_window);
}

Core::C2DRectangle CWindowRoot::GetClientRect() const
{
    return GetWindowContentRect(m_window);
}

void CWindowRoot::StoreContent(IWidget* content, bool owned)
{
    StopFollowingContent();
    m_content.Set(content, owned ? 1 : 0);
    if (!content)
    {
        return;
    }
    content->GetSizeChangedEvent()->AddListener(&m_contentResizeCommand);
    // Only content the window does not own is watched for destruction, since owned content dies
    // with the window or when it is replaced.
    if (auto* root = dynamic_cast<CWidgetRoot*>(content); root && !owned)
    {
        m_pContentDestroyedEvent = root->GetDestroyedEvent();
        m_pContentDestroyedEvent->AddListener(&m_contentDestroyedCommand);
    }
}

void CWindowRoot::StopFollowingContent()
{
    if (IWidget* content = m_content.Get())
    {
        content->GetSizeChangedEvent()->RemoveListener(&m_contentResizeCommand);
    }
    if (m_pContentDestroyedEvent)
    {
        m_pContentDestroyedEvent->RemoveListener(&m_contentDestroyedCommand);
        m_pContentDestroyedEvent = nullptr;
    }
}

void CWindowRoot::OnContentDestroyed()
{
    // Its destroyed event fires last in its destructor: the size-changed event still exists.
    StopFollowingContent();
    m_content.Set(nullptr, 0);
}

void CWindowRoot::OnContentSizeChanged()
{
    // The virtual GetContent is null without a native window, so there is then nothing to fit.
    IWidget* content = GetContent();
    if (!content)
    {
        return;
    }
    Core::C2DRectangle client = GetClientRect();
    Core::C2DSize contentSize = content->GetSize();
    Core::C2DSize frame = GetSize();
    // The frame grows by the difference between content and client. For example, a 400 x 300 frame
    // with a 400 x 278 client and 500 x 350 content becomes 500 x 372.
    SetSize(Core::C2DSize(frame.width + contentSize.width - client.width,
                          frame.height + contentSize.height - client.height));
}

} // namespace Orvik::GUI
