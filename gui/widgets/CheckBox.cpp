/*
 * Wraps an NSButton as a check box whose state, title and look are mirrored in the widget. The
 * setters store their value and apply it once the view exists, and CreateNative replays them. Each
 * native click runs OnAction, which copies the native state back before telling the handler.
 */
#include "gui/widgets/CheckBox.h"

#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/widgets/ButtonMessages.h"

namespace Orvik::GUI::Widgets
{

CCheckBoxBase::CCheckBoxBase() : m_command(this, &CCheckBoxBase::OnAction)
{
    m_actionTarget = CreateActionTarget(&m_command);
    SetSize(Core::C2DSize(18, 18));
    SetFocusable(true);
}

CCheckBoxBase::~CCheckBoxBase()
{
    OSX::ReleaseActionTarget(m_view, m_actionTarget);
}

bool CCheckBoxBase::CreateNative(IWidget& parent)
{
    CAutoreleasePool pool;
    if (!CreateNativeView(parent.GetNativeView(), Cocoa::NSButtonClass(), "CCheckBoxBase"))
    {
        return false;
    }
    OSX::kSetAllowsMixedState(m_view, Cocoa::NO);
    ApplyLook();
    OSX::ConnectAction(m_view, m_actionTarget);
    // Passing the stored title back is allowed: SetText skips Assign when given its own buffer and
    // only sends the title to the view.
    SetText(m_title.GetText());
    SetChecked(m_checked);
    Invalidate();
    return true;
}

void CCheckBoxBase::ApplyLook()
{
    if (!m_view)
    {
        return;
    }
    // Push-like shows a rounded push-on/push-off button; otherwise the switch type gives the check
    // box look.
    if (m_pushLike)
    {
        OSX::kSetButtonType(m_view, Cocoa::NSButtonTypePushOnPushOff);
        OSX::kSetBezelStyle(m_view, Cocoa::NSBezelStyleRounded);
    }
    else
    {
        OSX::kSetButtonType(m_view, Cocoa::NSButtonTypeSwitch);
    }
}

void CCheckBoxBase::SetText(const char* text)
{
    if (text != m_title.GetText())
    {
        m_title.Assign(text);
    }
    if (m_view)
    {
        OSX::SetButtonTitle(m_view, m_title.GetText());
    }
}

void CCheckBoxBase::SetPushLike(bool pushLike)
{
    m_pushLike = pushLike;
    ApplyLook();
}

void CCheckBoxBase::SetChecked(bool checked)
{
    m_checked = checked;
    if (m_view)
    {
        OSX::kSetState(m_view, checked ? Cocoa::NSOnState : Cocoa::NSOffState);
    }
}

bool CCheckBoxBase::IsChecked() const
{
    // After creation the native state rules, since a click changes it without going through
    // SetChecked.
    return m_view ? OSX::kState(m_view) == Cocoa::NSOnState : m_checked;
}

void CCheckBoxBase::OnAction()
{
    // The stored state follows the native one, so that a later creation shows what the user chose.
    m_checked = IsChecked();
    if (IButtonEventsHandler* handler = GetEventsHandler())
    {
        handler->OnClicked();
    }
}

} // namespace Orvik::GUI::Widgets
