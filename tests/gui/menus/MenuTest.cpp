/*
 * Checks that menus built from actions, separators, text items and sub-menus run the picked item's
 * action, report a pop-up's pick, and delete only what they own. Picks come from a script of
 * queued answers, which SetUp clears and switches on, and which ShowAnswering fills before showing
 * a pop-up over a widget in the test window's content view. The counting action and the watched
 * menu record runs and deletions in counters that the test body owns and reads afterwards.
 * TearDown undoes SetUp in reverse order, so the widget is gone before the window fixture tears
 * down.
 */
#include "gui/menus/Menu.h"
#include "gui/menus/MenuMessages.h"
#include "gui/widgets/CustomWidget.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{

using namespace Testing;
using DataModel::Objects::CAction;

// Sends the native menu the same message a real item pick would, so the menu's own dispatch runs
// without showing anything.
constinit const TMessage<void(NSInteger)> kPerformActionForItemAtIndex("performActionForItemAtIndex:");

// An action that counts its runs, named as the menu should show it.
class CCountedAction : public CAction
{
public:
    // When deleted is given, the destructor increments it, so a test can tell an owned action was
    // deleted by its menu.
    explicit CCountedAction(const char* name, int* deleted = nullptr)
        : CAction(&m_counter, 0), m_pDeleted(deleted)
    {
        GetInfo().SetName(name);
    }
    ~CCountedAction() override
    {
        if (m_pDeleted)
        {
            ++*m_pDeleted;
        }
    }
    int Runs() const { return m_counter.count; }

private:
    CCounter m_counter;
    int* m_pDeleted;
};

// A sub-menu that reports its deletion.
class CWatchedMenu : public CMenu
{
public:
    // The counter is held by reference, so it must outlive the menu.
    CWatchedMenu(const char* title, int& deleted) : CMenu(title), m_deleted(deleted) {}
    ~CWatchedMenu() override { ++m_deleted; }

private:
    int& m_deleted;
};

// Menus answered from the script, shown over a widget in a test window.
class MenuTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        // Answers and shown menus left by an earlier test would otherwise be consumed or counted
        // here.
        Cocoa::Script::Reset();
        Cocoa::Script::SetScriptOnly(true);
        m_widget.SetPosition(Core::C2DPoint(10, 10));
        m_widget.SetSize(Core::C2DSize(50, 30));
        // An assertion in SetUp ends the test before any menu is shown over a widget that was
        // never created.
        ASSERT_TRUE(m_widget.CreateInNativeView(m_content));
    }
    void TearDown() override
    {
        m_widget.DestroyNative();
        Cocoa::Script::SetScriptOnly(false);
        Cocoa::Script::Reset();
        CWindowTest::TearDown();
    }

    // Answers are consumed in queue order, one per menu opened: with {0, 0} the first picks the
    // sub-menu's item in the pop-up and the second picks inside the sub-menu. An empty list queues
    // nothing, which the tests expect to answer -1.
    int ShowAnswering(CPopupMenu& menu, std::initializer_list<NSInteger> answers)
    {
        for (NSInteger answer : answers)
        {
            Cocoa::Script::QueueMenuAnswer(answer);
        }
        return menu.Show(&m_widget, m_widget.GetScreenPosition());
    }

    CCustomWidget m_widget;
};

TEST_F(MenuTest, PopupReportsThePickAndRunsTheItemsAction)
{
    CCountedAction first("First"), second("Second");
    CPopupMenu menu;
    menu.AddItem(&first, false);
    menu.AddSeparator();
    menu.AddItem(&second, false);
    menu.AddTextItem("Just text");

    // Indices count separators: First is 0, the separator 1, Second 2, Just text 3. The
    // separator's title is recorded as empty.
    EXPECT_EQ(ShowAnswering(menu, {2}), 2);
    EXPECT_EQ(first.Runs(), 0);
    EXPECT_EQ(second.Runs(), 1);
    ASSERT_FALSE(Cocoa::Script::MenusShown().empty());
    EXPECT_EQ(Cocoa::Script::MenusShown().back().titles,
              (std::vector<std::string>{"First", "", "Second", "Just text"}));

    // A text item runs nothing but is still the user's pick.
    EXPECT_EQ(ShowAnswering(menu, {3}), 3);
    // The total is still 1, so picking the text item ran neither action.
    EXPECT_EQ(first.Runs() + second.Runs(), 1);
    // Dismissing, or picking what cannot be picked, answers -1.
    EXPECT_EQ(ShowAnswering(menu, {-1}), -1);
    // Index 1 is the separator.
    EXPECT_EQ(ShowAnswering(menu, {1}), -1);
    EXPECT_EQ(ShowAnswering(menu, {}), -1);
}

TEST_F(MenuTest, SeparatorsAndTextItemsRunNothingButAPopupRemembersThem)
{
    CCountedAction action("Run");
    CMenu menu("Plain");
    menu.AddSeparator();
    menu.AddTextItem("Text");
    menu.AddItem(&action, false);
    // The items are separator 0, text 1 and action 2, so none of these indices, including those
    // out of range, reaches the action.
    for (int index : {-1, 0, 1, 3, 100})
    {
        menu.OnItemSelected(index);
    }
    EXPECT_EQ(action.Runs(), 0);
    kPerformActionForItemAtIndex(menu.GetNativeMenu(), 2);
    EXPECT_EQ(action.Runs(), 1);
    EXPECT_STREQ(menu.GetTitle(), "Plain");
}

TEST_F(MenuTest, SubMenuPicksRunTheirActionsAndOwnedSubMenusDieWithTheParent)
{
    int deletedMenus = 0;
    int deletedActions = 0;
    {
        CPopupMenu menu;
        // Presets is owned by the pop-up and Kept is not, so at scope end one is deleted with the
        // pop-up and the other by its own destructor, giving 2. Warm is owned by Presets, giving
        // one deleted action.
        auto* presets = new CWatchedMenu("Presets", deletedMenus);
        auto* preset = new CCountedAction("Warm", &deletedActions);
        presets->AddItem(preset, true);
        CWatchedMenu kept("Kept", deletedMenus);
        menu.AddSubMenu(presets, true);
        menu.AddSubMenu(&kept, false);
        // A sub-menu appears as an item titled with the sub-menu's title.
        EXPECT_EQ(TitleOf(OSX::kItemAtIndex(menu.GetNativeMenu(), 0)), "Presets");

        // The choice inside the sub-menu is the sub-menu's own; the pop-up reports no pick of its items.
        EXPECT_EQ(ShowAnswering(menu, {0, 0}), -1);
        EXPECT_EQ(preset->Runs(), 1);
        EXPECT_EQ(deletedMenus, 0);
    }
    // The owned sub-menu and its owned action went with the parent; the one not owned lived to its scope end.
    EXPECT_EQ(deletedMenus, 2);
    EXPECT_EQ(deletedActions, 1);
}

TEST_F(MenuTest, ASubMenuDeletedBeforeItsParentRunsNothingWhenPicked)
{
    CCountedAction action("Gone");
    CPopupMenu menu;
    auto* sub = new CMenu("Sub");
    sub->AddItem(&action, false);
    menu.AddSubMenu(sub, false);
    // The pop-up still holds the sub-menu it does not own. Picking through it must run nothing.
    delete sub;
    EXPECT_EQ(ShowAnswering(menu, {0, 0}), -1);
    EXPECT_EQ(action.Runs(), 0);
}

TEST_F(MenuTest, ItemsFollowTheirActionsEnabledState)
{
    CCountedAction action("Toggle");
    CCountedAction disabledFirst("Off");
    CPopupMenu menu;
    menu.AddItem(&action, false);
    id item = OSX::kItemAtIndex(menu.GetNativeMenu(), 0);
    EXPECT_TRUE(kIsEnabled(item));
    // Disabling the action updates the item already created, not only items made later.
    action.Enable(false);
    EXPECT_FALSE(kIsEnabled(item));
    // A disabled first item still opens the menu; the user can only dismiss it.
    EXPECT_EQ(ShowAnswering(menu, {0}), -1);
    EXPECT_EQ(Cocoa::Script::MenusShown().size(), 1u);
    EXPECT_EQ(action.Runs(), 0);
    action.Enable(true);
    EXPECT_TRUE(kIsEnabled(item));

    // An action disabled before it is added yields an item that starts disabled.
    disabledFirst.Enable(false);
    menu.AddItem(&disabledFirst, false);
    EXPECT_FALSE(kIsEnabled(OSX::kItemAtIndex(menu.GetNativeMenu(), 1)));
}

TEST_F(MenuTest, ANullActionGivesAnEmptyDisabledItem)
{
    CPopupMenu menu;
    // The item is owned and has no action. A pick on it must not touch one.
    menu.AddItem(nullptr, true);
    id item = OSX::kItemAtIndex(menu.GetNativeMenu(), 0);
    EXPECT_EQ(TitleOf(item), "");
    EXPECT_FALSE(kIsEnabled(item));
    menu.OnItemSelected(0);
}

TEST_F(MenuTest, CheckMarksOnlyOnExistingItems)
{
    CPopupMenu menu;
    menu.AddTextItem("A");
    menu.AddTextItem("B");
    // With two items, index 2 and -1 are out of range and ignored. Only B gets the check.
    menu.SetItemChecked(1, true);
    menu.SetItemChecked(2, true);
    menu.SetItemChecked(-1, true);
    EXPECT_EQ(OSX::kState(OSX::kItemAtIndex(menu.GetNativeMenu(), 0)), NSOffState);
    EXPECT_EQ(OSX::kState(OSX::kItemAtIndex(menu.GetNativeMenu(), 1)), NSOnState);
    menu.SetItemChecked(1, false);
    EXPECT_EQ(OSX::kState(OSX::kItemAtIndex(menu.GetNativeMenu(), 1)), NSOffState);
}

TEST_F(MenuTest, ClearedItemsRunNothingAndForgetTheirActions)
{
    int deletedActions = 0;
    CCountedAction kept("Kept");
    auto* owned = new CCountedAction("Owned", &deletedActions);
    CMenu sub("Sub");
    auto* subAction = new CCountedAction("Deep", &deletedActions);
    sub.AddItem(subAction, true);
    CPopupMenu menu;
    menu.AddItem(&kept, false);
    menu.AddItem(owned, true);
    menu.AddSubMenu(&sub, false);

    // The two deleted actions are Owned and Deep, the action owned by the sub-menu that the pop-up
    // does not own. Kept is not owned and survives.
    menu.ClearItemData(true);
    EXPECT_EQ(deletedActions, 2);
    // The native items stay, run nothing, and no longer follow the action.
    EXPECT_EQ(OSX::kNumberOfItems(menu.GetNativeMenu()), 3);
    EXPECT_EQ(ShowAnswering(menu, {0}), 0);
    EXPECT_EQ(kept.Runs(), 0);
    // After clearing, the item no longer mirrors its action's enabled state.
    kept.Enable(false);
    EXPECT_TRUE(kIsEnabled(OSX::kItemAtIndex(menu.GetNativeMenu(), 0)));
}

TEST_F(MenuTest, ShowWithoutAWidgetAnswersNoPick)
{
    CPopupMenu menu;
    menu.AddTextItem("A");
    Cocoa::Script::QueueMenuAnswer(0);
    // Without a widget nothing is shown. The queued answer stays unused until TearDown resets the
    // script.
    EXPECT_EQ(menu.Show(nullptr, Core::C2DPoint(0, 0)), -1);
}

} // namespace
} // namespace Orvik::GUI
