#pragma once

#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/osx/SystemServices.h"

// The NSButton messages that the push button and the check box send.

namespace Orvik::GUI::OSX
{

inline constinit const TMessage<void(BOOL)> kSetAllowsMixedState("setAllowsMixedState:");
inline constinit const TMessage<void(NSUInteger)> kSetButtonType("setButtonType:");
inline constinit const TMessage<void(NSUInteger)> kSetBezelStyle("setBezelStyle:");
inline constinit const TMessage<void(id)> kPerformClick("performClick:");
inline constinit const TMessage<void(id)> kSetDefaultButtonCell("setDefaultButtonCell:");
inline constinit const TMessage<id()> kDefaultButtonCell("defaultButtonCell");

// Shows the UTF-8 text as the button's title.
inline void SetButtonTitle(id button, const char* text)
{
    id title = CreateNSString(text);
    kSetTitle(button, title);
    kRelease(title);
}

// Makes the button send onAction: to the target.
inline void ConnectAction(id button, id target)
{
    kSetAction(button, GetActionSelector());
    kSetTarget(button, target);
}

// Releases the action target after cutting the button off it: the view may outlive its widget.
inline void ReleaseActionTarget(id button, id& target)
{
    if (button)
    {
        kSetTarget(button, nullptr);
    }
    kRelease(target);
    target = nullptr;
}

} // namespace Orvik::GUI::OSX
