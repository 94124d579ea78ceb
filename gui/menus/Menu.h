#pragma once

#include "core/events/Command.h"
#include "core/geometry/2DPoint.h"
#include "core/memory/Ownership.h"
#include "datamodel/actions/Action.h"
#include "platform/appkit/runtime/Runtime.h"

#include <vector>

namespace Orvik::GUI
{

class IWidget;

// A native menu built from actions: each action item shows the action's name, follows its enabled state
// and runs it when chosen. Items are only appended; an item's index is its position in the native menu.
class IMenu
{
public:
    // The title, owned by the native menu.
    virtual const char* GetTitle() = 0;
    // Appends an item for the action; owned true hands the action to the menu. A null action gives an empty,
    // disabled item.
    virtual void AddItem(DataModel::Objects::IConstAction* action, bool owned) = 0;
    // Appends an item showing the text, running nothing.
    virtual void AddTextItem(const char* text) = 0;
    virtual void AddSeparator() = 0;
    // Appends an item opening the sub-menu; owned true hands the sub-menu to this menu.
    virtual void AddSubMenu(IMenu* menu, bool owned) = 0;
    // Lets go of the actions and sub-menus (deleting the owned ones), recursively into the sub-menus when
    // asked. The native items stay; choosing one afterwards runs nothing.
    virtual void ClearItemData(bool recursive) = 0;
    // Shows or hides the check mark of the item; nothing for an index without item.
    virtual void SetItemChecked(int index, bool checked) = 0;
    virtual Cocoa::id GetNativeMenu() = 0;
    virtual ~IMenu() = default;
};

// What menus share: the native menu (owned), the item target that turns the choice of a native item into
// its index, and one entry per item holding the item's action or sub-menu. Derived menus decide what a
// choice does. Main thread.
class CMenuBase : public virtual IMenu
{
public:
    explicit CMenuBase(const char* title);
    ~CMenuBase() override;

    CMenuBase(const CMenuBase&) = delete;
    CMenuBase& operator=(const CMenuBase&) = delete;

    const char* GetTitle() override;
    void AddItem(DataModel::Objects::IConstAction* action, bool owned) override;
    void AddTextItem(const char* text) override;
    void AddSeparator() override;
    void AddSubMenu(IMenu* menu, bool owned) override;
    void ClearItemData(bool recursive) override;
    void SetItemChecked(int index, bool checked) override;
    Cocoa::id GetNativeMenu() override { return m_menu; }

    // Called with the index of the chosen item, before the menu's tracking returns.
    virtual void OnItemSelected(int index) = 0;

protected:
    // What one item stands for: its action (with the enable listener that keeps the native item's state in
    // step) or its sub-menu. Null entries stand for separators and text items.
    class CItemData
    {
    public:
        CItemData(DataModel::Objects::IConstAction* action, bool ownedAction, IMenu* subMenu,
                  bool ownedSubMenu, int index, CMenuBase* menu);

        void OnEnableChanged();

        Core::TOwnership<DataModel::Objects::IConstAction> m_action;
        Core::TOwnership<IMenu> m_subMenu;
        Core::TCommand<CItemData> m_enableListener;
        int m_index;
        CMenuBase* m_pMenu;
    };

    // Runs the action of the item at the index, when there is one.
    void RunItemAction(int index);

private:
    Cocoa::id m_menu = nullptr;
    Core::TArgCommand<CMenuBase, int> m_indexCommand;
    Cocoa::id m_itemTarget = nullptr;
    std::vector<CItemData*> m_items;
};

// A menu meant to be attached to another one as a sub-menu: a chosen action item runs its action.
class CMenu : public CMenuBase
{
public:
    explicit CMenu(const char* title) : CMenuBase(title) {}

    void OnItemSelected(int index) override { RunItemAction(index); }
};

// A menu shown on demand over a widget, reporting the index the user chose.
class CPopupMenu : public CMenuBase
{
public:
    CPopupMenu() : CMenuBase("") {}

    // Runs the chosen item's action, then remembers the index (also for separators and text items).
    void OnItemSelected(int index) override;
    // Shows the menu modally at the screen point over the widget's view with the first item selected and
    // returns the chosen index, -1 when the menu was dismissed (or cannot be shown).
    virtual int Show(IWidget* widget, Core::C2DPoint point);

private:
    int m_chosenIndex = -1;
};

} // namespace Orvik::GUI
