/*
 * Builds native Cocoa menus from actions and keeps one entry in m_items for each native item at
 * the same position: a CItemData for action items and sub-menu items, null for separators and text
 * items. The item target made in the constructor gets each item's menuItemSelected: and runs
 * m_indexCommand with the item's index, which calls the derived OnItemSelected. CMenu then runs
 * the action, while CPopupMenu runs it and records the index, which Show returns once tracking
 * ends. Each action item's enable listener copies the action's enabled state onto its native item.
 */
#include "gui/menus/Menu.h"

#include "gui/GUIObject.h"
#include "gui/menus/MenuItemTarget.h"
#include "gui/menus/MenuMessages.h"
#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/OSXCoordinates.h"
#include "gui/osx/SystemServices.h"

namespace Orvik::GUI
{

using namespace Cocoa;
using DataModel::Objects::IConstAction;

namespace
{

id ClassObject(Class cls)
{
    // Cocoa class objects take messages like instances, so the cast lets class methods such as
    // alloc and separatorItem go through the id-typed messages.
    return reinterpret_cast<id>(cls);
}

// Appends an item titled with the text that sends menuItemSelected: to the target (no action when the
// selector is null); returns the item, owned by the menu.
id AppendItem(id menu, const char* title, SEL action, id target)
{
    id text = CreateNSString(title);
    id empty = CreateNSString("");
    // The menu creates and keeps the item, so both strings are released right after; the empty key
    // equivalent gives the item no shortcut.
    id item = OSX::kAddItemWithTitleActionKey(menu, text, action, empty);
    OSX::kRelease(empty);
    OSX::kRelease(text);
    if (target)
    {
        OSX::kSetTarget(item, target);
    }
    return item;
}

} // namespace

CMenuBase::CItemData::CItemData(IConstAction* action, bool ownedAction, IMenu* subMenu, bool ownedSubMenu,
                                int index, CMenuBase* menu)
    : m_action(action, ownedAction ? 1 : 0), m_subMenu(subMenu, ownedSubMenu ? 1 : 0),
      m_enableListener(this, &CItemData::OnEnableChanged), m_index(index), m_pMenu(menu)
{
}

void CMenuBase::CItemData::OnEnableChanged()
{
    IConstAction* action = m_action.Get();
    // The item is looked up again by index each time, and sub-menu entries have no action, so
    // either lookup can leave nothing to do.
    if (id item = OSX::ItemAtIndexIfAny(m_pMenu->GetNativeMenu(), m_index); item && action)
    {
        OSX::kSetEnabled(item, action->IsEnabled() ? YES : NO);
    }
}

CMenuBase::CMenuBase(const char* title) : m_indexCommand(this, &CMenuBase::OnItemSelected)
{
    CAutoreleasePool pool;
    // The target is made before the native menu exists and gets the menu two steps below.
    m_itemTarget = CreateMenuItemTarget(&m_indexCommand, nullptr);
    m_menu = OSX::kInit(OSX::kAlloc(ClassObject(NSMenuClass())));
    // With autoenabling on, AppKit would recompute each item's enabled state itself and override
    // what AddItem and OnEnableChanged set.
    OSX::kSetAutoenablesItems(m_menu, NO);
    SetMenuItemTargetMenu(m_itemTarget, m_menu);
    id text = CreateNSString(title);
    OSX::kSetTitle(m_menu, text);
    OSX::kRelease(text);
}

CMenuBase::~CMenuBase()
{
    // Not recursive: only this menu's own entries are let go here.
    ClearItemData(false);
    // A parent menu may keep the native menu as its sub-menu: its items must not reach the target any more.
    for (NSInteger i = 0, count = OSX::kNumberOfItems(m_menu); i < count; ++i)
    {
        OSX::kSetTarget(OSX::kItemAtIndex(m_menu, i), nullptr);
    }
    OSX::kRelease(m_menu);
    OSX::kRelease(m_itemTarget);
}

const char* CMenuBase::GetTitle()
{
    id title = OSX::kTitle(m_menu);
    return title ? OSX::kUTF8String(title) : "";
}

void CMenuBase::AddItem(IConstAction* action, bool owned)
{
    CAutoreleasePool pool;
    // An item without action shows nothing and cannot be chosen.
    const char* name = action ? action->GetInfo().GetName() : "";
    // Native items and entries are appended together, so the entry's index is the item's position:
    // after a separator and a text item, this item gets index 2.
    id item = AppendItem(m_menu, name, GetMenuItemSelectedSelector(), m_itemTarget);
    auto* entry = new CItemData(action, owned, nullptr, false, static_cast<int>(m_items.size()), this);
    if (action)
    {
        action->GetEnableChangedEvent()->AddListener(&entry->m_enableListener);
    }
    m_items.push_back(entry);
    OSX::kSetEnabled(item, action && action->IsEnabled() ? YES : NO);
}

void CMenuBase::AddTextItem(const char* text)
{
    CAutoreleasePool pool;
    AppendItem(m_menu, text, GetMenuItemSelectedSelector(), m_itemTarget);
    // The null entry keeps m_items aligned with the native items, so later indices still match.
    m_items.push_back(nullptr);
}

void CMenuBase::AddSeparator()
{
    OSX::kAddItem(m_menu, OSX::kSeparatorItem(ClassObject(NSMenuItemClass())));
    m_items.push_back(nullptr);
}

void CMenuBase::AddSubMenu(IMenu* menu, bool owned)
{
    CAutoreleasePool pool;
    // No action or target: AppKit opens the sub-menu itself, so choosing this item never reaches
    // OnItemSelected.
    id item = AppendItem(m_menu, menu ? menu->GetTitle() : "", nullptr, nullptr);
    if (menu)
    {
        OSX::kSetSubmenuForItem(m_menu, menu->GetNativeMenu(), item);
    }
    m_items.push_back(new CItemData(nullptr, false, menu, owned, static_cast<int>(m_items.size()), this));
}

void CMenuBase::ClearItemData(bool recursive)
{
    // Taken out first: an action deleted below may not reach this list again.
    std::vector<CItemData*> items;
    items.swap(m_items);
    for (CItemData* entry : items)
    {
        if (!entry)
        {
            continue;
        }
        // Cleared before the entry is deleted below, since deleting the entry may take an owned
        // sub-menu with it.
        if (recursive && entry->m_subMenu.Get())
        {
            entry->m_subMenu.Get()->ClearItemData(true);
        }
        if (IConstAction* action = entry->m_action.Get())
        {
            // Detached first, so a later enable change of the action cannot call a deleted entry.
            action->GetEnableChangedEvent()->RemoveListener(&entry->m_enableListener);
        }
        delete entry;
    }
}

void CMenuBase::SetItemChecked(int index, bool checked)
{
    if (id item = OSX::ItemAtIndexIfAny(m_menu, index))
    {
        OSX::kSetState(item, checked ? NSOnState : NSOffState);
    }
}

void CMenuBase::RunItemAction(int index)
{
    // After ClearItemData m_items is empty, so every index returns here and a chosen item runs
    // nothing.
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
    {
        return;
    }
    CItemData* entry = m_items[static_cast<size_t>(index)];
    if (entry && entry->m_action.Get())
    {
        entry->m_action.Get()->Execute();
    }
}

void CPopupMenu::OnItemSelected(int index)
{
    RunItemAction(index);
    m_chosenIndex = index;
}

int CPopupMenu::Show(IWidget* widget, Core::C2DPoint point)
{
    // Reset first, so a menu dismissed without a choice returns -1.
    m_chosenIndex = -1;
    if (!widget)
    {
        return -1;
    }
    CAutoreleasePool pool;
    id view = widget->GetNativeView();
    ScreenToViewPoint(view, point);
    // An unflipped view measures y from its bottom, so the rectangle is converted using the view's
    // height; a flipped view or no view needs no reference.
    OSX::CReference reference = !view || OSX::kIsFlipped(view)
                                    ? OSX::CReference::None()
                                    : OSX::CReference::Height(OSX::kFrame(view).size.height);
    NSRect rect = OSX::RectToCocoa(Core::C2DRectangle(point, Core::C2DSize(10, 10)), reference);
    id empty = CreateNSString("");
    // A temporary pop-up cell (not pulling down) hosts the menu; performClickWithFrame:inView:
    // tracks the menu before returning, and OnItemSelected sets m_chosenIndex during that
    // tracking.
    id cell = OSX::kInitTextCellPullsDown(OSX::kAlloc(ClassObject(NSPopUpButtonCellClass())), empty, NO);
    OSX::kRelease(empty);
    // Choosing an item must not toggle its state, so check marks set by SetItemChecked stay as
    // they are.
    OSX::kSetAltersStateOfSelectedItem(cell, NO);
    OSX::kSetAutoenablesItems(cell, NO);
    OSX::kSetMenu(cell, GetNativeMenu());
    OSX::kSelectItemAtIndex(cell, 0);
    OSX::kPerformClickWithFrameInView(cell, rect, view);
    OSX::kRelease(cell);
    return m_chosenIndex;
}

} // namespace Orvik::GUI
