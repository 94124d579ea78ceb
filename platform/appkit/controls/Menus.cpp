// NSMenuItem: +separatorItem, -initWithTitle:action:keyEquivalent:, -isSeparatorItem, -title, -setTitle:,
// -action, -setAction:, -target, -setTarget:, -isEnabled, -setEnabled:, -state, -setState:, -tag, -setTag:,
// -submenu, -setSubmenu:, -hasSubmenu, -menu, -keyEquivalent.
// NSMenu: -initWithTitle:, -init, -title, -setTitle:, -addItem:, -addItemWithTitle:action:keyEquivalent:,
// -insertItem:atIndex:, -removeItemAtIndex:, -removeAllItems, -itemAtIndex:, -indexOfItem:, -numberOfItems,
// -itemArray, -setSubmenu:forItem:, -autoenablesItems, -setAutoenablesItems:, -performActionForItemAtIndex:.
// NSPopUpButtonCell: -initTextCell:, -initTextCell:pullsDown:, -menu, -setMenu:, -pullsDown, -setPullsDown:,
// -setAltersStateOfSelectedItem:, -setAutoenablesItems:, -addItemWithTitle:, -removeAllItems, -numberOfItems,
// -itemAtIndex:, -selectItemAtIndex:, -indexOfSelectedItem, -selectedItem, -titleOfSelectedItem,
// -synchronizeTitleAndSelectedItem, -setObjectValue:, -objectValue, -performClickWithFrame:inView:.
// NSPopUpButton: +cellClass, -initWithFrame:pullsDown:, the cell's item methods, -menu, -setMenu:,
// -mouseDown:, -performClick:, -drawRect:.
// Tracking a menu is modal: the menu's answer comes from the script (ScriptedAnswers.h) when one is queued or
// there is no screen, else from the user, the menu shown on the screen below the control; the chosen item's
// action reaches its target (or, for an item without one, the pop-up's own action reaches the pop-up's
// target) before the tracking call returns. Disabled items and separators cannot be chosen.

#include "platform/appkit/controls/ControlInternals.h"
#include "platform/appkit/controls/Drawing.h"
#include "platform/appkit/controls/MenuInternals.h"
#include "platform/appkit/foundation/NSNumber.h"
#include "platform/appkit/windows/ModalRuns.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Cocoa
{

namespace
{

using Private::Cell;

// Per-item state shared by all NSMenuItem methods; the title and key equivalent are owned copies,
// and the destructor releases only title, key equivalent and submenu.
struct ItemBody
{
    id title = nullptr;
    id keyEquivalent = nullptr;
    SEL action = nullptr;
    // Held without a retain: the destructor never releases it, so the target must outlive the
    // item.
    id target = nullptr;
    // Kept false for a separator by both +separatorItem and -setEnabled:.
    bool enabled = true;
    bool separator = false;
    NSInteger state = NSOffState;
    NSInteger tag = 0;
    id submenu = nullptr; // retained
    // Back pointer set by MenuInsertItem and cleared on removal or when the menu dies; not
    // retained, so it never keeps the menu alive.
    id menu = nullptr;    // the menu holding the item

    ~ItemBody()
    {
        Release(title);
        Release(keyEquivalent);
        Release(submenu);
    }
};
using Item = Private::TObjectBody<ItemBody>;

// The items vector owns one retain per item, taken on insertion and given back on removal or
// destruction.
struct MenuBody
{
    id title = nullptr;
    std::vector<id> items; // retained
    bool autoenables = true;

    // Each item's back pointer is cleared before its release, so an item that something else still
    // retains never points at the freed menu.
    ~MenuBody()
    {
        Release(title);
        for (id item : items)
        {
            Item::Of(item).menu = nullptr;
            Release(item);
        }
    }
};
using Menu = Private::TObjectBody<MenuBody>;

// Selection state for a pop-up cell; selected is an index into the menu's items, with -1 for none.
struct PopUpBody
{
    id menu = nullptr; // retained
    NSInteger selected = -1;
    bool pullsDown = false;
    // When true, a non-pull-down pop-up moves NSOnState from the old selected item to the new one
    // on each selection.
    bool altersState = true;

    ~PopUpBody() { Release(menu); }
};
using PopUp = Private::TObjectBody<PopUpBody>;

// Filled in by InstallMenuClasses once each class is registered; until then the IsKindOf checks
// that use them see nullptr.
Class g_item = nullptr;
Class g_menu = nullptr;
Class g_popUpCell = nullptr;
Class g_popUp = nullptr;

constinit const TMessage<id(id, SEL, id)> kInitItem("initWithTitle:action:keyEquivalent:");
constinit const TMessage<NSInteger()> kIntegerValue("integerValue");
constinit const TMessage<id(NSInteger)> kNumberWithInteger("numberWithInteger:");

// Returns an owned string in both cases, so a nil title or key equivalent becomes an empty string
// and the fields are never null after init.
id CopyOrEmpty(id string)
{
    return string ? Private::kCopy(string) : Private::NewString("");
}

// ---- NSMenuItem

id ItemInit(id self, SEL, id title, SEL action, id keyEquivalent)
{
    // The target is left nil and the item stays enabled; only title, key equivalent and action are
    // set here.
    auto& body = Item::Of(self);
    Private::Assign(body.title, CopyOrEmpty(title));
    Private::Assign(body.keyEquivalent, CopyOrEmpty(keyEquivalent));
    body.action = action;
    return self;
}

id ItemPlainInit(id self, SEL)
{
    // An item with an empty title, an empty key equivalent and no action.
    return ItemInit(self, nullptr, nullptr, nullptr, nullptr);
}

id ItemSeparator(id cls, SEL)
{
    // The instance is made and initialised directly, then handed back autoreleased, so the caller
    // does not own it.
    id item = ItemPlainInit(class_createInstance(static_cast<Class>(cls), 0), nullptr);
    Item::Of(item).separator = true;
    Item::Of(item).enabled = false;
    return Autorelease(item);
}

BOOL ItemIsSeparator(id self, SEL)
{
    return Item::Of(self).separator ? YES : NO;
}
id ItemTitle(id self, SEL)
{
    return Item::Of(self).title;
}
void ItemSetTitle(id self, SEL, id title)
{
    Private::Assign(Item::Of(self).title, CopyOrEmpty(title));
}
SEL ItemAction(id self, SEL)
{
    return Item::Of(self).action;
}
void ItemSetAction(id self, SEL, SEL action)
{
    Item::Of(self).action = action;
}
id ItemTarget(id self, SEL)
{
    return Item::Of(self).target;
}
void ItemSetTarget(id self, SEL, id target)
{
    Item::Of(self).target = target;
}
BOOL ItemIsEnabled(id self, SEL)
{
    return Item::Of(self).enabled ? YES : NO;
}
void ItemSetEnabled(id self, SEL, BOOL flag)
{
    // A separator ignores the flag and stays disabled.
    Item::Of(self).enabled = flag != NO && !Item::Of(self).separator;
}
NSInteger ItemState(id self, SEL)
{
    return Item::Of(self).state;
}
void ItemSetState(id self, SEL, NSInteger state)
{
    Item::Of(self).state = state;
}
NSInteger ItemTag(id self, SEL)
{
    return Item::Of(self).tag;
}
void ItemSetTag(id self, SEL, NSInteger tag)
{
    Item::Of(self).tag = tag;
}
id ItemSubmenu(id self, SEL)
{
    return Item::Of(self).submenu;
}
void ItemSetSubmenu(id self, SEL, id submenu)
{
    // The submenu is retained here because the destructor releases it.
    Private::Assign(Item::Of(self).submenu, Retain(submenu));
}
BOOL ItemHasSubmenu(id self, SEL)
{
    return Item::Of(self).submenu ? YES : NO;
}
id ItemMenu(id self, SEL)
{
    return Item::Of(self).menu;
}
id ItemKeyEquivalent(id self, SEL)
{
    return Item::Of(self).keyEquivalent;
}

// ---- NSMenu

id MenuInitWithTitle(id self, SEL, id title)
{
    Private::Assign(Menu::Of(self).title, CopyOrEmpty(title));
    return self;
}

id MenuInit(id self, SEL)
{
    return MenuInitWithTitle(self, nullptr, nullptr);
}

id MenuTitle(id self, SEL)
{
    return Menu::Of(self).title;
}

void MenuSetTitle(id self, SEL, id title)
{
    Private::Assign(Menu::Of(self).title, CopyOrEmpty(title));
}

// Refuses anything that is not an NSMenuItem, an item already held by some menu (an item lives in
// one menu at a time) and an index outside 0...count; index equal to the count appends, e.g. index
// 3 on three items adds a fourth.
void MenuInsertItem(id self, SEL, id item, NSInteger index)
{
    auto& items = Menu::Of(self).items;
    if (!IsKindOf(item, g_item) || Item::Of(item).menu || index < 0 ||
        index > static_cast<NSInteger>(items.size()))
    {
        return;
    }
    // The menu takes its own retain; the back pointer is set only once the insert succeeded.
    items.insert(items.begin() + index, Retain(item));
    Item::Of(item).menu = self;
}

void MenuAddItem(id self, SEL, id item)
{
    // Appends by inserting at the current count, so it shares MenuInsertItem's checks.
    MenuInsertItem(self, nullptr, item, static_cast<NSInteger>(Menu::Of(self).items.size()));
}

id MenuAddItemWithTitle(id self, SEL, id title, SEL action, id keyEquivalent)
{
    // The new item starts owned by this call; once the menu has retained it the local reference is
    // dropped, so the returned item is kept alive by the menu alone.
    id item = kInitItem(Private::kAllocMsg(static_cast<id>(g_item)), title, action, keyEquivalent);
    MenuAddItem(self, nullptr, item);
    Release(item);
    return item;
}

// An index outside the items does nothing.
void MenuRemoveItemAtIndex(id self, SEL, NSInteger index)
{
    auto& items = Menu::Of(self).items;
    if (index < 0 || index >= static_cast<NSInteger>(items.size()))
    {
        return;
    }
    id item = items[static_cast<size_t>(index)];
    items.erase(items.begin() + index);
    // The back pointer is cleared before the release so the item can be added to another menu if
    // it survives.
    Item::Of(item).menu = nullptr;
    Release(item);
}

void MenuRemoveAllItems(id self, SEL)
{
    // Removes from the end, one item at a time, so each item gets the same clearing and release as
    // a single removal.
    while (!Menu::Of(self).items.empty())
    {
        MenuRemoveItemAtIndex(self, nullptr, static_cast<NSInteger>(Menu::Of(self).items.size()) - 1);
    }
}

// Out-of-range indexes, including -1, give nullptr rather than failing; the pop-up code relies on
// this for its "no selection" index.
id MenuItemAtIndex(id self, SEL, NSInteger index)
{
    const auto& items = Menu::Of(self).items;
    return index >= 0 && index < static_cast<NSInteger>(items.size()) ? items[static_cast<size_t>(index)]
                                                                      : nullptr;
}

// Compares by pointer identity; -1 when the item is not in this menu.
NSInteger MenuIndexOfItem(id self, SEL, id item)
{
    const auto& items = Menu::Of(self).items;
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<NSInteger>(it - items.begin());
}

NSInteger MenuNumberOfItems(id self, SEL)
{
    return static_cast<NSInteger>(Menu::Of(self).items.size());
}

id MenuItemArray(id self, SEL)
{
    return Private::ArrayOf(Menu::Of(self).items);
}

// The submenu is set only when the item belongs to this menu; otherwise the call is ignored.
void MenuSetSubmenuForItem(id self, SEL, id submenu, id item)
{
    if (MenuIndexOfItem(self, nullptr, item) >= 0)
    {
        ItemSetSubmenu(item, nullptr, submenu);
    }
}

BOOL MenuAutoenables(id self, SEL)
{
    return Menu::Of(self).autoenables ? YES : NO;
}

void MenuSetAutoenables(id self, SEL, BOOL flag)
{
    Menu::Of(self).autoenables = flag != NO;
}

// With automatic enabling an item can be chosen when its target answers its action, or when it has none (a
// pop-up's own action then applies); without, its own flag decides, as it does for an item with a submenu.
bool CanChoose(id menu, id item)
{
    // Separators are refused first, whatever their enabled flag or the menu's setting.
    const auto& body = Item::Of(item);
    if (body.separator)
    {
        return false;
    }
    if (!Menu::Of(menu).autoenables || body.submenu)
    {
        return body.enabled;
    }
    // For example, with automatic enabling an item whose action is copy: is choosable only when
    // its target's class responds to copy:; an item with no target is then refused.
    return !body.action ||
           (body.target && class_respondsToSelector(object_getClass(body.target), body.action));
}

// Returns false when there is nothing to send, which lets the pop-up fall back to its own control
// action; the item itself is the action's argument.
bool SendItemAction(id item)
{
    const auto& body = Item::Of(item);
    if (!body.action || !body.target)
    {
        return false;
    }
    objc_msgSend<void, id>(body.target, body.action, item);
    return true;
}

void MenuPerformActionAtIndex(id self, SEL, NSInteger index)
{
    // Sends the item's action without checking whether the item can be chosen; an index outside
    // the items does nothing.
    if (id item = MenuItemAtIndex(self, nullptr, index))
    {
        SendItemAction(item);
    }
}

// ---- NSPopUpButtonCell

id NewMenu()
{
    // Returns a fresh, owned, empty menu.
    return MenuInit(class_createInstance(g_menu, 0), nullptr);
}

id PopUpCellInitPullsDown(id self, SEL, id title, BOOL pullsDown)
{
    // The button cell's own initialiser runs first with the title, then the pop-up state is set up
    // with a new empty menu and no selection.
    Private::kInitTextCell.Super(self, NSButtonCellClass(), title);
    auto& body = PopUp::Of(self);
    Private::Assign(body.menu, NewMenu());
    body.pullsDown = pullsDown != NO;
    return self;
}

id PopUpCellInit(id self, SEL, id title)
{
    return PopUpCellInitPullsDown(self, nullptr, title, NO);
}

id PopUpCellMenu(id self, SEL)
{
    return PopUp::Of(self).menu;
}

void PopUpCellSetMenu(id self, SEL, id menu)
{
    auto& body = PopUp::Of(self);
    // The previous selection index would point into the old menu, so it is reset to none and the
    // cell title is resynchronised.
    Private::Assign(body.menu, Retain(menu));
    body.selected = -1;
    Private::SynchronizePopUpTitle(self);
}

BOOL PopUpCellPullsDown(id self, SEL)
{
    return PopUp::Of(self).pullsDown ? YES : NO;
}

void PopUpCellSetPullsDown(id self, SEL, BOOL flag)
{
    PopUp::Of(self).pullsDown = flag != NO;
    // Switching mode changes which item supplies the title, so the title is rebuilt at once.
    Private::SynchronizePopUpTitle(self);
}

void PopUpCellSetAlters(id self, SEL, BOOL flag)
{
    PopUp::Of(self).altersState = flag != NO;
}

// Applies to the current menu only; a menu set later keeps its own setting.
void PopUpCellSetAutoenables(id self, SEL, BOOL flag)
{
    if (id menu = PopUp::Of(self).menu)
    {
        MenuSetAutoenables(menu, nullptr, flag);
    }
}

void PopUpCellAddItem(id self, SEL, id title)
{
    if (id menu = PopUp::Of(self).menu)
    {
        MenuAddItemWithTitle(menu, nullptr, title, nullptr, nullptr);
        // The first item added to a pop-up that is not a pull-down becomes selected; the selection
        // goes through a message send so a subclass's -selectItemAtIndex: also runs.
        if (PopUp::Of(self).selected < 0 && !PopUp::Of(self).pullsDown)
        {
            objc_msgSend<void, NSInteger>(self, sel_registerName("selectItemAtIndex:"), 0);
        }
        Private::SynchronizePopUpTitle(self);
    }
}

void PopUpCellRemoveAll(id self, SEL)
{
    if (id menu = PopUp::Of(self).menu)
    {
        MenuRemoveAllItems(menu, nullptr);
    }
    PopUp::Of(self).selected = -1;
    Private::SynchronizePopUpTitle(self);
}

NSInteger PopUpCellCount(id self, SEL)
{
    id menu = PopUp::Of(self).menu;
    return menu ? MenuNumberOfItems(menu, nullptr) : 0;
}

id PopUpCellItemAt(id self, SEL, NSInteger index)
{
    id menu = PopUp::Of(self).menu;
    return menu ? MenuItemAtIndex(menu, nullptr, index) : nullptr;
}

// -1 selects nothing; another index outside the items changes nothing.
void PopUpCellSelect(id self, SEL, NSInteger index)
{
    auto& body = PopUp::Of(self);
    // Range is -1...count-1; with three items, 3 or -2 is ignored while -1 clears the selection.
    if (index < -1 || index >= PopUpCellCount(self, nullptr))
    {
        return;
    }
    // For index 2 replacing index 0: item 0 goes to NSOffState and item 2 to NSOnState; with a
    // selection of -1 there is no old item to clear.
    if (body.altersState && !body.pullsDown)
    {
        if (id old = PopUpCellItemAt(self, nullptr, body.selected))
        {
            Item::Of(old).state = NSOffState;
        }
        if (id item = PopUpCellItemAt(self, nullptr, index))
        {
            Item::Of(item).state = NSOnState;
        }
    }
    body.selected = index;
    Private::SynchronizePopUpTitle(self);
}

NSInteger PopUpCellSelectedIndex(id self, SEL)
{
    return PopUp::Of(self).selected;
}

id PopUpCellSelectedItem(id self, SEL)
{
    return PopUpCellItemAt(self, nullptr, PopUp::Of(self).selected);
}

id PopUpCellSelectedTitle(id self, SEL)
{
    id item = PopUpCellSelectedItem(self, nullptr);
    // With no selected item the title is an empty string, never nil.
    return item ? Item::Of(item).title : Private::MakeString("");
}

void PopUpCellSynchronize(id self, SEL)
{
    Private::SynchronizePopUpTitle(self);
}

void PopUpCellSetObjectValue(id self, SEL, id value)
{
    // A nil value selects nothing; anything else is read through -integerValue, and a number
    // outside the items is ignored by PopUpCellSelect.
    PopUpCellSelect(self, nullptr, value ? kIntegerValue(value) : -1);
}

id PopUpCellObjectValue(id self, SEL)
{
    // Reports the selected index as an NSNumber, -1 when nothing is selected.
    return kNumberWithInteger(static_cast<id>(NSNumberClass()), PopUp::Of(self).selected);
}

void PopUpCellPerformClick(id self, SEL, NSRect frame, id view)
{
    id menu = PopUp::Of(self).menu;
    // A cell without a menu or a disabled cell does not open.
    if (!menu || !Cell::Of(self).enabled)
    {
        return;
    }
    // Self, menu and control are retained for the whole modal tracking, since the chosen item's
    // action may replace the menu or release the control before this method finishes.
    Retain(self);
    Retain(menu);
    // Without a view the cell's own control view is used for the window and the fallback action.
    id control = view ? view : Cell::Of(self).controlView;
    Retain(control);
    id leaf = nullptr;
    int x = 0;
    int y = 0;
    Private::MenuPlace(view, frame, &x, &y);
    id window = control ? Private::kWindow(control) : nullptr;
    // What the chosen item does (a dialog it opens) belongs to the control's editor too.
    Private::CEventContext context(window);
    id chosen = Private::TrackMenuChoice(menu, leaf, window, x, y, static_cast<int>(frame.size.width));
    if (chosen)
    {
        // Only a pop-up that is not a pull-down changes its selection, and only when the chosen
        // item is the one left in leaf.
        if (!PopUp::Of(self).pullsDown && leaf == chosen)
        {
            PopUpCellSelect(self, nullptr, MenuIndexOfItem(menu, nullptr, chosen));
        }
        // An item with its own action and target handles the choice; otherwise the control's
        // action is sent.
        if (!SendItemAction(leaf) && control)
        {
            Private::SendControlAction(control);
        }
    }
    Release(control);
    Release(menu);
    Release(self);
}

// ---- NSPopUpButton

Class PopUpCellClass(id, SEL)
{
    // Makes NSPopUpButton's cell an NSPopUpButtonCell.
    return g_popUpCell;
}

id PopUpInitPullsDown(id self, SEL, NSRect frame, BOOL pullsDown)
{
    // The pull-down flag is applied only when the button has a cell after the frame initialiser.
    self = Private::kInitWithFrame(self, frame);
    if (id cell = Private::kCell(self))
    {
        PopUpCellSetPullsDown(cell, nullptr, pullsDown);
    }
    return self;
}

id PopUpCellOf(id self)
{
    id cell = Private::kCell(self);
    // A cell of any other kind yields nullptr, so each forwarder below falls back to its default
    // value.
    return IsKindOf(cell, g_popUpCell) ? cell : nullptr;
}

// Calls the cell-level function on the button's pop-up cell; without one it returns a
// value-initialised R, i.e. nullptr, 0 or NO, or nothing for void.
template <class R, class... Args> R Forward(id self, R (*function)(id, SEL, Args...), Args... args)
{
    id cell = PopUpCellOf(self);
    return cell ? function(cell, nullptr, args...) : R();
}

id PopUpMenu(id self, SEL)
{
    return Forward(self, PopUpCellMenu);
}
void PopUpSetMenu(id self, SEL, id menu)
{
    Forward(self, PopUpCellSetMenu, menu);
}
void PopUpSetPullsDown(id self, SEL, BOOL flag)
{
    Forward(self, PopUpCellSetPullsDown, flag);
}
BOOL PopUpPullsDown(id self, SEL)
{
    return Forward(self, PopUpCellPullsDown);
}
void PopUpSetAutoenables(id self, SEL, BOOL flag)
{
    Forward(self, PopUpCellSetAutoenables, flag);
}
void PopUpAddItem(id self, SEL, id title)
{
    Forward(self, PopUpCellAddItem, title);
}
void PopUpRemoveAll(id self, SEL)
{
    Forward(self, PopUpCellRemoveAll);
}
NSInteger PopUpCount(id self, SEL)
{
    return Forward(self, PopUpCellCount);
}
id PopUpItemAt(id self, SEL, NSInteger index)
{
    return Forward(self, PopUpCellItemAt, index);
}
// Changes that affect the title also mark the button itself for redisplay.
void PopUpSelect(id self, SEL, NSInteger index)
{
    Forward(self, PopUpCellSelect, index);
    Private::kSetNeedsDisplay(self, YES);
}
NSInteger PopUpSelectedIndex(id self, SEL)
{
    // Written out rather than forwarded so a button without a pop-up cell reports -1, not
    // Forward's default of 0.
    return PopUpCellOf(self) ? PopUpCellSelectedIndex(PopUpCellOf(self), nullptr) : -1;
}
id PopUpSelectedItem(id self, SEL)
{
    return Forward(self, PopUpCellSelectedItem);
}
id PopUpSelectedTitle(id self, SEL)
{
    return Forward(self, PopUpCellSelectedTitle);
}
void PopUpSynchronize(id self, SEL)
{
    Forward(self, PopUpCellSynchronize);
    Private::kSetNeedsDisplay(self, YES);
}
void PopUpSetObjectValue(id self, SEL, id value)
{
    Forward(self, PopUpCellSetObjectValue, value);
    Private::kSetNeedsDisplay(self, YES);
}
id PopUpObjectValue(id self, SEL)
{
    return Forward(self, PopUpCellObjectValue);
}

void PopUpPerformClick(id self, SEL, id)
{
    if (id cell = PopUpCellOf(self))
    {
        // The menu is placed against the button's whole bounds, with the button as the view.
        PopUpCellPerformClick(cell, nullptr, Private::kBounds(self), self);
        Private::kSetNeedsDisplay(self, YES);
    }
}

void PopUpMouseDown(id self, SEL, id)
{
    // A press opens the menu straight away through the same path as -performClick:.
    PopUpPerformClick(self, nullptr, nullptr);
}

// Paints a face, a frame, the cell title and a square drop mark; nothing is drawn without a
// current port or a pop-up cell.
void PopUpDrawRect(id self, SEL, NSRect)
{
    CGContextRef port = Private::CurrentPort();
    id cell = PopUpCellOf(self);
    if (!port || !cell)
    {
        return;
    }
    NSRect bounds = Private::kBounds(self);
    const auto& body = Cell::Of(cell);
    Private::FillBox(port, bounds, Private::kFaceColour);
    Private::FrameBox(port, bounds, Private::kEdgeColour);
    Private::Rgb text = body.enabled ? Private::kTextColour : Private::kDisabledTextColour;
    NSRect label = bounds;
    // Leaves 16 points on the right for the drop mark; a button narrower than that gets a
    // zero-width label.
    label.size.width = std::max<CGFloat>(0, label.size.width - 16);
    Private::DrawTextInBox(port, Private::TextOf(body.title), label, 6, Private::kIsFlipped(self), text,
                           Private::FontOf(body.font));
    // The drop mark: a small square at the right end.
    CGFloat side = std::min<CGFloat>(6, bounds.size.height / 3);
    // For bounds 100 wide and 12 high the mark is 4 square (12/3), its left edge 11 in from the
    // right, and its top 4 below the top.
    Private::FillBox(
        port, NSMakeRect(NSMaxX(bounds) - 11, bounds.origin.y + (bounds.size.height - side) / 2, side, side),
        text);
}

} // namespace

namespace Private
{

// Returns a copy of the vector, so later insertions or removals do not change it; the ids in it
// take no extra retain.
std::vector<id> MenuItemsOf(id menu)
{
    return Menu::Of(menu).items;
}

// Bundles the fields a caller needs to show an item, read straight from the item body.
MenuItemState MenuItemStateOf(id item)
{
    const auto& body = Item::Of(item);
    return MenuItemState{body.separator, body.title, body.state, body.submenu};
}

bool MenuCanChoose(id menu, id item)
{
    return CanChoose(menu, item);
}

id MenuItemAt(id menu, NSInteger index)
{
    return MenuItemAtIndex(menu, nullptr, index);
}

// A pull-down always shows its first item's title regardless of the selection; otherwise the
// selected item's title, or an empty string when nothing is selected.
void SynchronizePopUpTitle(id cell)
{
    const auto& body = PopUp::Of(cell);
    id item =
        body.pullsDown ? PopUpCellItemAt(cell, nullptr, 0) : PopUpCellItemAt(cell, nullptr, body.selected);
    // The cell gets its own copy, and the previous title is released before the new one is stored.
    id title = item ? kCopy(Item::Of(item).title) : NewString("");
    Release(Cell::Of(cell).title);
    Cell::Of(cell).title = title;
    // The control view is asked to redisplay each time the title is rebuilt.
    kSetNeedsDisplay(Cell::Of(cell).controlView, YES);
}

// Each class's methods are added before objc_registerClassPair, and its global is set only
// afterwards; the type strings use q for NSInteger, c for BOOL and : for a selector.
void InstallMenuClasses()
{
    Class item = TObjectBody<ItemBody>::Define(NSObjectClass(), "NSMenuItem");
    AddClassMethod(item, "separatorItem", ItemSeparator, "@@:");
    AddMethod(item, "initWithTitle:action:keyEquivalent:", ItemInit, "@@:@:@");
    AddMethod(item, "init", ItemPlainInit, "@@:");
    AddMethod(item, "isSeparatorItem", ItemIsSeparator, "c@:");
    AddMethod(item, "title", ItemTitle, "@@:");
    AddMethod(item, "setTitle:", ItemSetTitle, "v@:@");
    AddMethod(item, "action", ItemAction, ":@:");
    AddMethod(item, "setAction:", ItemSetAction, "v@::");
    AddMethod(item, "target", ItemTarget, "@@:");
    AddMethod(item, "setTarget:", ItemSetTarget, "v@:@");
    AddMethod(item, "isEnabled", ItemIsEnabled, "c@:");
    AddMethod(item, "setEnabled:", ItemSetEnabled, "v@:c");
    AddMethod(item, "state", ItemState, "q@:");
    AddMethod(item, "setState:", ItemSetState, "v@:q");
    AddMethod(item, "tag", ItemTag, "q@:");
    AddMethod(item, "setTag:", ItemSetTag, "v@:q");
    AddMethod(item, "submenu", ItemSubmenu, "@@:");
    AddMethod(item, "setSubmenu:", ItemSetSubmenu, "v@:@");
    AddMethod(item, "hasSubmenu", ItemHasSubmenu, "c@:");
    AddMethod(item, "menu", ItemMenu, "@@:");
    AddMethod(item, "keyEquivalent", ItemKeyEquivalent, "@@:");
    objc_registerClassPair(item);
    g_item = item;

    Class menu = TObjectBody<MenuBody>::Define(NSObjectClass(), "NSMenu");
    AddMethod(menu, "initWithTitle:", MenuInitWithTitle, "@@:@");
    AddMethod(menu, "init", MenuInit, "@@:");
    AddMethod(menu, "title", MenuTitle, "@@:");
    AddMethod(menu, "setTitle:", MenuSetTitle, "v@:@");
    AddMethod(menu, "addItem:", MenuAddItem, "v@:@");
    AddMethod(menu, "addItemWithTitle:action:keyEquivalent:", MenuAddItemWithTitle, "@@:@:@");
    AddMethod(menu, "insertItem:atIndex:", MenuInsertItem, "v@:@q");
    AddMethod(menu, "removeItemAtIndex:", MenuRemoveItemAtIndex, "v@:q");
    AddMethod(menu, "removeAllItems", MenuRemoveAllItems, "v@:");
    AddMethod(menu, "itemAtIndex:", MenuItemAtIndex, "@@:q");
    AddMethod(menu, "indexOfItem:", MenuIndexOfItem, "q@:@");
    AddMethod(menu, "numberOfItems", MenuNumberOfItems, "q@:");
    AddMethod(menu, "itemArray", MenuItemArray, "@@:");
    AddMethod(menu, "setSubmenu:forItem:", MenuSetSubmenuForItem, "v@:@@");
    AddMethod(menu, "autoenablesItems", MenuAutoenables, "c@:");
    AddMethod(menu, "setAutoenablesItems:", MenuSetAutoenables, "v@:c");
    AddMethod(menu, "performActionForItemAtIndex:", MenuPerformActionAtIndex, "v@:q");
    objc_registerClassPair(menu);
    g_menu = menu;

    Class cell = TObjectBody<PopUpBody>::Define(NSButtonCellClass(), "NSPopUpButtonCell");
    AddMethod(cell, "initTextCell:", PopUpCellInit, "@@:@");
    AddMethod(cell, "initTextCell:pullsDown:", PopUpCellInitPullsDown, "@@:@c");
    AddMethod(cell, "menu", PopUpCellMenu, "@@:");
    AddMethod(cell, "setMenu:", PopUpCellSetMenu, "v@:@");
    AddMethod(cell, "pullsDown", PopUpCellPullsDown, "c@:");
    AddMethod(cell, "setPullsDown:", PopUpCellSetPullsDown, "v@:c");
    AddMethod(cell, "setAltersStateOfSelectedItem:", PopUpCellSetAlters, "v@:c");
    AddMethod(cell, "setAutoenablesItems:", PopUpCellSetAutoenables, "v@:c");
    AddMethod(cell, "addItemWithTitle:", PopUpCellAddItem, "v@:@");
    AddMethod(cell, "removeAllItems", PopUpCellRemoveAll, "v@:");
    AddMethod(cell, "numberOfItems", PopUpCellCount, "q@:");
    AddMethod(cell, "itemAtIndex:", PopUpCellItemAt, "@@:q");
    AddMethod(cell, "selectItemAtIndex:", PopUpCellSelect, "v@:q");
    AddMethod(cell, "indexOfSelectedItem", PopUpCellSelectedIndex, "q@:");
    AddMethod(cell, "selectedItem", PopUpCellSelectedItem, "@@:");
    AddMethod(cell, "titleOfSelectedItem", PopUpCellSelectedTitle, "@@:");
    AddMethod(cell, "synchronizeTitleAndSelectedItem", PopUpCellSynchronize, "v@:");
    AddMethod(cell, "setObjectValue:", PopUpCellSetObjectValue, "v@:@");
    AddMethod(cell, "objectValue", PopUpCellObjectValue, "@@:");
    AddMethod(cell, "performClickWithFrame:inView:", PopUpCellPerformClick, "v@:{CGRect=}@");
    objc_registerClassPair(cell);
    g_popUpCell = cell;

    // The button class holds no state of its own: every pop-up method reaches the cell through
    // PopUpCellOf.
    Class popUp = objc_allocateClassPair(NSButtonClass(), "NSPopUpButton", 0);
    AddClassMethod(popUp, "cellClass", PopUpCellClass, "#@:");
    AddMethod(popUp, "initWithFrame:pullsDown:", PopUpInitPullsDown, "@@:{CGRect=}c");
    AddMethod(popUp, "menu", PopUpMenu, "@@:");
    AddMethod(popUp, "setMenu:", PopUpSetMenu, "v@:@");
    AddMethod(popUp, "setPullsDown:", PopUpSetPullsDown, "v@:c");
    AddMethod(popUp, "pullsDown", PopUpPullsDown, "c@:");
    AddMethod(popUp, "setAutoenablesItems:", PopUpSetAutoenables, "v@:c");
    AddMethod(popUp, "addItemWithTitle:", PopUpAddItem, "v@:@");
    AddMethod(popUp, "removeAllItems", PopUpRemoveAll, "v@:");
    AddMethod(popUp, "numberOfItems", PopUpCount, "q@:");
    AddMethod(popUp, "itemAtIndex:", PopUpItemAt, "@@:q");
    AddMethod(popUp, "selectItemAtIndex:", PopUpSelect, "v@:q");
    AddMethod(popUp, "indexOfSelectedItem", PopUpSelectedIndex, "q@:");
    AddMethod(popUp, "selectedItem", PopUpSelectedItem, "@@:");
    AddMethod(popUp, "titleOfSelectedItem", PopUpSelectedTitle, "@@:");
    AddMethod(popUp, "synchronizeTitleAndSelectedItem", PopUpSynchronize, "v@:");
    AddMethod(popUp, "setObjectValue:", PopUpSetObjectValue, "v@:@");
    AddMethod(popUp, "objectValue", PopUpObjectValue, "@@:");
    AddMethod(popUp, "performClick:", PopUpPerformClick, "v@:@");
    AddMethod(popUp, "mouseDown:", PopUpMouseDown, "v@:@");
    AddMethod(popUp, "drawRect:", PopUpDrawRect, "v@:{CGRect=}");
    objc_registerClassPair(popUp);
    g_popUp = popUp;
}

} // namespace Private

// These look the classes up by their registered names rather than reading this file's globals.
Class NSMenuClass()
{
    return Private::AppKitClass("NSMenu");
}
Class NSMenuItemClass()
{
    return Private::AppKitClass("NSMenuItem");
}
Class NSPopUpButtonCellClass()
{
    return Private::AppKitClass("NSPopUpButtonCell");
}
Class NSPopUpButtonClass()
{
    return Private::AppKitClass("NSPopUpButton");
}

} // namespace Cocoa
