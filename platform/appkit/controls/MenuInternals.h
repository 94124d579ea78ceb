#pragma once

#include "platform/appkit/views/AppKit.h"

#include <vector>

// Provides: what the tracking of a menu on the screen or from the script reads of NSMenu and NSMenuItem, and
// the tracking itself. Main thread only.

namespace Cocoa::Private
{

struct MenuItemState
{
    bool separator;
    id title; // an NSString
    NSInteger state;
    id submenu; // nil for none
};

std::vector<id> MenuItemsOf(id menu);
MenuItemState MenuItemStateOf(id item);
// Whether the item of the menu can be chosen (not a separator, enabled as the menu's rules say).
bool MenuCanChoose(id menu, id item);
// The item at the index, nil outside the items.
id MenuItemAt(id menu, NSInteger index);

// Where a menu opened from the control shows: its top-left corner at the bottom-left of the frame, in
// screen pixels with rows from the top; at the pointer when the control is in no window.
void MenuPlace(id view, NSRect frame, int* x, int* y);
// Asks which item of the menu is chosen, descending into submenus: the script when it holds an answer or
// there is no screen, else the user. Returns the chosen item of this menu (the one holding the submenu when
// the choice was made below) and the leaf item chosen.
id TrackMenuChoice(id menu, id& leaf, id window, int x, int y, int minimumWidth);

} // namespace Cocoa::Private
