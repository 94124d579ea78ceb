/*
 * Wraps an NSButton as a push button. The constructor makes the action target around a command
 * bound to OnAction, and CreateNative builds the view and connects it to that target. Each native
 * action, whether from the mouse, Return on the default button or Click, reaches OnAction and
 * notifies the clicked event. The title lives in the widget and is pushed to the view whenever
 * both exist.
 */
#include "gui/widgets/Button.h"

#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/widgets/ButtonMessages.h"

namespace Orvik::GUI::Widgets
{

CButton::CButton() : m_command(this, &CButton::OnAction)
{
    m_actionTarget = CreateActionTarget(&m_command);
    SetSize(Core::C2DSize(80, 25));
    SetFocusable(true);
}

CButton::~CButton()
{
    if (m_view)
    {
        // The view may outlive the button (its window keeps the default button cell): nothing it sends may
        // reach the released target, and Return must no longer click it.
        SetDefault(false);
    }
    OSX::ReleaseActionTarget(m_view, m_actionTarget);
}

bool CButton::CreateNative(IWidget& parent)
{
    CAutoreleasePool pool;
    if (!CreateNativeView(parent.GetNativeView(), Cocoa::NSButtonClass(), "CButton"))
    {
        return false;
    }
    OSX::kSetAllowsMixedState(m_view, Cocoa::NO);
    OSX::kSetButtonType(m_view, Cocoa::NSButtonTypeMomentaryLight);
    OSX::ConnectAction(m_view, m_actionTarget);
    OSX::kSetBezelStyle(m_view, Cocoa::NSBezelStyleRounded);
    ApplyTitle();
    return true;
}

void CButton::SetText(const char* text)
{
    m_title.Assign(text);
    ApplyTitle();
}

void CButton::ApplyTitle()
{
    if (m_view)
    {
        OSX::SetButtonTitle(m_view, m_title.GetText());
    }
}

void CButton::SetDefault(bool isDefault)
{
    // With no window to hold a default cell, the call does nothing.
    Cocoa::id window = GetViewWindow(m_view);
    if (!window)
    {
        return;
    }
    Cocoa::id cell = OSX::kCell(m_view);
    if (isDefault)
    {
        OSX::kSetDefaultButtonCell(window, cell);
    }
    else if (OSX::kDefaultButtonCell(window) == cell)
    {
        OSX::kSetDefaultButtonCell(window, nullptr);
    }
}

void CButton::Click()
{
    if (m_view)
    {
        OSX::kPerformClick(m_view, nullptr);
    }
}

void CButton::OnAction()
{
    m_clickedEvent.Notify();
}

} // namespace Orvik::GUI::Widgets
