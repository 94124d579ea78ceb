#pragma once

#include "core/events/EventProvider.h"
#include "core/strings/CharString.h"
#include "gui/DefaultButtonManager.h"
#include "gui/widgets/Widget.h"

namespace Orvik::GUI::Widgets
{

// A push button with a title over NSButton, 80 x 25 by default, that takes part in keyboard navigation and
// fires its clicked event when clicked by the mouse, the keyboard or Click. A title set before creation is
// kept and shown once the button exists. Owns its action target (the object the native button sends its
// action to). User-interface thread.
class CButton : public CWidget, public virtual IButton
{
public:
    CButton();
    ~CButton() override;

    bool CreateNative(IWidget& parent) override;
    void SetDefault(bool isDefault) override;
    void Click() override;

    void SetText(const char* text);
    const char* GetText() const { return m_title.GetText(); }
    Core::IEventProvider* GetClickedEvent() { return &m_clickedEvent; }

private:
    void OnAction();
    void ApplyTitle();

    Core::CEventProvider m_clickedEvent;
    Cocoa::id m_actionTarget = nullptr;
    Core::TCommand<CButton> m_command;
    Core::CCharString m_title;
};

} // namespace Orvik::GUI::Widgets
