#pragma once

#include "core/events/Command.h"
#include "platform/appkit/runtime/Runtime.h"

// The Cocoa object that native menu items send their action to: its menuItemSelected: looks the sending item
// up in the menu it was given and runs its command with the item's index. Menus and the native drop-down
// list use it. Its class ("CPopupMenu_CMenuItemTarget" under the image prefix) is made on first use. The
// target refers to its command and its menu without owning either; whoever creates it releases it.
// Main thread.

namespace Orvik::GUI
{

// The selector the target answers, for the action of native items.
Cocoa::SEL GetMenuItemSelectedSelector();
// A new target (the caller releases it) running the command with the index of a chosen item of the menu;
// the menu may be null and given later.
Cocoa::id CreateMenuItemTarget(Core::TIArgCommand<int>* command, Cocoa::id menu);
// Gives the target the menu whose items it indexes.
void SetMenuItemTargetMenu(Cocoa::id target, Cocoa::id menu);

} // namespace Orvik::GUI
