#pragma once

#include "core/strings/CharString.h"
#include "gui/widgets/Widget.h"

namespace Orvik::GUI
{

// Told when a check box was clicked; it reads the new state from the check box.
class IButtonEventsHandler
{
public:
    virtual void OnClicked() = 0;
    virtual ~IButtonEventsHandler() = default;
};

namespace Widgets
{

// A two-state check box over NSButton (18 x 18 by default), or on request a push-on/push-off button, that
// reports each click to the handler a derived class supplies. The title, the look and the checked state set
// before creation are kept and applied when the native button is made; the mixed state is never used. Owns
// its action target. User-interface thread.
class CCheckBoxBase : public CWidget
{
public:
    CCheckBoxBase();
    ~CCheckBoxBase() override;

    bool CreateNative(IWidget& parent) override;
    virtual IButtonEventsHandler* GetEventsHandler() = 0;

    void SetText(const char* text);
    const char* GetText() const { return m_title.GetText(); }
    void SetPushLike(bool pushLike);
    bool IsPushLike() const { return m_pushLike; }
    void SetChecked(bool checked);
    // The native button's state; the stored one before creation.
    bool IsChecked() const;

private:
    void OnAction();
    void ApplyLook();

    Cocoa::id m_actionTarget = nullptr;
    Core::TCommand<CCheckBoxBase> m_command;
    bool m_pushLike = false;
    Core::CCharString m_title;
    bool m_checked = false;
};

} // namespace Widgets

} // namespace Orvik::GUI
