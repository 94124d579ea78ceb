/*
 * Checks the drop-down list through a subclass that records its handler calls, in a 200 x 100
 * parent widget made in SetUp. Scripted answers stand in for the user: a click that opens the menu
 * takes the next queued item, and with none queued the menu is dismissed. The tests check that
 * items, selection and font set before creation are applied at creation and that SelectItem tells
 * the handler nothing. They also check that a pick reports begin, the item and end once each, and
 * that a native control outliving its list object reaches no handler.
 */
#include "gui/widgets/DropDownList.h"
#include "graphics/fonts/Font.h"
#include "gui/menus/MenuMessages.h"
#include "platform/appkit/controls/NSFont.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "platform/graphics/CoreText.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Orvik::GUI::Widgets
{
namespace
{

using namespace Testing;
using Cocoa::Testing::CWindowDriver;

// Messages sent straight to the native popup so the tests read its state without the list's own
// getters.
constinit const TMessage<NSInteger()> kIndexOfSelectedItem("indexOfSelectedItem");
constinit const TMessage<id()> kTitleOfSelectedItem("titleOfSelectedItem");
constinit const TMessage<BOOL()> kPullsDown("pullsDown");

class CRecordingList : public CDropDownListWidgetBase, public IDropDownListEventsHandler
{
public:
    IDropDownListEventsHandler* GetEventsHandler() override { return this; }
    void OnSelectionBegin() override { calls.push_back("begin"); }
    void OnItemSelected(int index) override { calls.push_back("item " + std::to_string(index)); }
    void OnSelectionEnd() override { calls.push_back("end"); }

    std::vector<std::string> calls;
};

// An empty string stands for no selected item.
std::string SelectedTitle(id view)
{
    id title = kTitleOfSelectedItem(view);
    return title ? OSX::kUTF8String(title) : "";
}

// The two fonts below need only different native sizes, which the test asserts before using them.
Graphics::CFont MakeFont(int height)
{
    Graphics::CFont font(nullptr);
    font.SetHeight(height);
    return font;
}

class DropDownListTest : public CWindowTest
{
protected:
    // Queued answers are cleared and script-only mode is turned on before any test runs; TearDown
    // undoes both in reverse order before the base teardown.
    void SetUp() override
    {
        CWindowTest::SetUp();
        Cocoa::Script::Reset();
        Cocoa::Script::SetScriptOnly(true);
        m_parent.SetSize(Core::C2DSize(200, 100));
        ASSERT_TRUE(m_parent.CreateInNativeView(m_content));
    }
    void TearDown() override
    {
        Cocoa::Script::SetScriptOnly(false);
        Cocoa::Script::Reset();
        CWindowTest::TearDown();
    }

    CRecordingWidget m_parent;
};

TEST_F(DropDownListTest, ItemsAndSelectionSetBeforeCreationAreAppliedAtCreation)
{
    CRecordingList list;
    EXPECT_EQ(list.GetSize().width, 80);
    EXPECT_EQ(list.GetSize().height, 25);
    // Reserving room reports the amount reserved but adds no items.
    EXPECT_EQ(list.ReserveItems(13), 13);
    EXPECT_EQ(list.GetItemCount(), 0);
    // AddItem returns the new item's index, counting from 0.
    EXPECT_EQ(list.AddItem("Linear"), 0);
    EXPECT_EQ(list.AddItem("Exponential"), 1);
    EXPECT_EQ(list.AddItem("Logarithmic"), 2);
    EXPECT_EQ(list.GetItemCount(), 3);
    list.SelectItem(1);

    ASSERT_TRUE(list.Create(m_parent));
    id view = list.GetNativeView();
    // The native control is a popup, not a pull-down.
    EXPECT_FALSE(kPullsDown(view));
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(kIndexOfSelectedItem(view), 1);
    EXPECT_EQ(SelectedTitle(view), "Exponential");
    EXPECT_EQ(list.AddItem("S-Curve"), 3);
    EXPECT_EQ(list.GetItemCount(), 4);
    // Building the list in code calls no handler.
    EXPECT_TRUE(list.calls.empty());
}

TEST_F(DropDownListTest, SelectItemTellsNoHandlerButAPickTellsItOnceInOrder)
{
    CRecordingList list;
    list.SetPosition(Core::C2DPoint(10, 10));
    ASSERT_TRUE(list.Create(m_parent));
    for (const char* text : {"A", "B", "C"})
    {
        list.AddItem(text);
    }
    list.SelectItem(1);
    EXPECT_EQ(kIndexOfSelectedItem(list.GetNativeView()), 1);
    EXPECT_TRUE(list.calls.empty());

    // The queued answer picks index 2, "C", when the driver's click opens the menu.
    Cocoa::Script::QueueMenuAnswer(2);
    CWindowDriver driver(m_window);
    driver.Click(20, 20);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"begin", "item 2", "end"}));
    EXPECT_EQ(SelectedTitle(list.GetNativeView()), "C");

    // Dismissing the menu tells nothing.
    list.calls.clear();
    driver.Click(20, 20);
    EXPECT_TRUE(list.calls.empty());
    EXPECT_EQ(SelectedTitle(list.GetNativeView()), "C");
}

TEST_F(DropDownListTest, AControlOutlivingItsListReachesNoHandler)
{
    id view = nullptr;
    {
        CRecordingList list;
        list.AddItem("A");
        list.AddItem("B");
        ASSERT_TRUE(list.Create(m_parent));
        // The retain keeps the native popup alive after the list is destroyed, so its menu action
        // can still be run on item 1 below.
        view = OSX::kRetain(list.GetNativeView());
    }
    Cocoa::TMessage<void(NSInteger)>("performActionForItemAtIndex:")(OSX::kMenu(view), 1);
    OSX::kRelease(view);
}

TEST_F(DropDownListTest, FontSetBeforeCreationIsAppliedAndLaterFontsReplaceIt)
{
    Graphics::CFont small = MakeFont(-11);
    Graphics::CFont large = MakeFont(-24);
    const CGFloat smallSize = CTFontGetSize(small.GetNativeFontConst());
    const CGFloat largeSize = CTFontGetSize(large.GetNativeFontConst());
    ASSERT_NE(smallSize, largeSize);

    CRecordingList list;
    list.SetFont(small);
    ASSERT_TRUE(list.Create(m_parent));
    // Reads the point size of the font the native control actually uses, through CoreText.
    auto nativeSize = [&] { return CTFontGetSize(Cocoa::NSFontGetCTFont(kFont(list.GetNativeView()))); };
    EXPECT_EQ(nativeSize(), smallSize);
    list.SetFont(large);
    EXPECT_EQ(nativeSize(), largeSize);
}

} // namespace
} // namespace Orvik::GUI::Widgets
