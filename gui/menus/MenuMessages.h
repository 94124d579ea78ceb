#pragma once

#include "gui/osx/CocoaMessages.h"

// The messages the toolkit sends to native menus, their items and pop-up controls.

namespace Orvik::GUI::OSX
{

inline constinit const TMessage<void(BOOL)> kSetAutoenablesItems("setAutoenablesItems:");
inline constinit const TMessage<id(id, SEL, id)>
    kAddItemWithTitleActionKey("addItemWithTitle:action:keyEquivalent:");
inline constinit const TMessage<void(id)> kAddItem("addItem:");
inline constinit const TMessage<id()> kSeparatorItem("separatorItem");
inline constinit const TMessage<void(id, id)> kSetSubmenuForItem("setSubmenu:forItem:");
inline constinit const TMessage<NSInteger()> kNumberOfItems("numberOfItems");
inline constinit const TMessage<id(NSInteger)> kItemAtIndex("itemAtIndex:");
inline constinit const TMessage<id()> kMenu("menu");
inline constinit const TMessage<void(id)> kSetMenu("setMenu:");
inline constinit const TMessage<void(NSInteger)> kSelectItemAtIndex("selectItemAtIndex:");
inline constinit const TMessage<id(id, BOOL)> kInitTextCellPullsDown("initTextCell:pullsDown:");
inline constinit const TMessage<void(BOOL)> kSetPullsDown("setPullsDown:");
inline constinit const TMessage<void(BOOL)> kSetAltersStateOfSelectedItem("setAltersStateOfSelectedItem:");
inline constinit const TMessage<void(NSRect, id)>
    kPerformClickWithFrameInView("performClickWithFrame:inView:");
inline constinit const TMessage<void(id)> kAddItemWithTitle("addItemWithTitle:");
inline constinit const TMessage<void(id)> kSetObjectValue("setObjectValue:");
inline constinit const TMessage<void()> kSynchronizeTitleAndSelectedItem("synchronizeTitleAndSelectedItem");

// The item at the index of a menu or pop-up control, or null when the index is outside its items.
inline id ItemAtIndexIfAny(id menu, NSInteger index)
{
    return menu && index >= 0 && index < kNumberOfItems(menu) ? kItemAtIndex(menu, index) : nullptr;
}

} // namespace Orvik::GUI::OSX
