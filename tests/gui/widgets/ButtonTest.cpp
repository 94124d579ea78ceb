/*
 * Checks push buttons, a check box and CDefaultButtonManager in the content view of a test window.
 * The tests set text, state, enabling and position before creation and check they reach the native
 * control. Clicks come either from the control's own Click or from the window driver at content
 * pixels, and Return goes to the window's default button cell. CCheckBox records its checked state
 * after each click and CRecordingButton records every SetDefault call before passing it on, so the
 * tests can read the order in which the manager hands the default role between buttons and how it
 * follows focus and the death of a button.
 */
#include "gui/widgets/Button.h"
#include "gui/widgets/ButtonMessages.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/WidgetAdapter.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{

using namespace Testing;
using Cocoa::Testing::CWindowDriver;
using Widgets::CButton;
using Widgets::CCheckBoxBase;

// The box is its own events handler; recording IsChecked inside OnClicked captures the state after
// each click has toggled it.
class CCheckBox : public CCheckBoxBase, public IButtonEventsHandler
{
public:
    IButtonEventsHandler* GetEventsHandler() override { return this; }
    void OnClicked() override { states.push_back(IsChecked()); }

    std::vector<bool> states;
};

// A button that records what the default-button manager tells it.
class CRecordingButton : public CButton
{
public:
    // Forwarding after recording keeps the native default cell changing as it would for a plain
    // button.
    void SetDefault(bool isDefault) override
    {
        calls.push_back(isDefault);
        CButton::SetDefault(isDefault);
    }
    std::vector<bool> calls;
};

// Buttons made in the content view of a 200 x 100 window.
class ButtonTest : public CWindowTest
{
protected:
    // Wraps the window's content view as the widget every control here is created in.
    IWidget& Content() { return *GetOrCreateWidget(m_content); }
    // A failed ASSERT_TRUE here returns only from Make, so the calling test carries on after the
    // failure is reported.
    void Make(CWidget& button, int x, int y)
    {
        button.SetPosition(Core::C2DPoint(x, y));
        ASSERT_TRUE(button.Create(Content()));
    }
};

TEST_F(ButtonTest, APushButtonIsSetUpAndReportsEveryKindOfClick)
{
    CButton button;
    // A new button is 80 x 25, so at (10, 10) it covers columns 10 to 89 and rows 10 to 34: (20,
    // 20) is inside and (150, 80) is not.
    EXPECT_EQ(button.GetSize().width, 80);
    EXPECT_EQ(button.GetSize().height, 25);
    button.SetText("Ok");
    button.Click(); // nothing to click yet
    CCounter clicked;
    button.GetClickedEvent()->AddListener(&clicked);
    EXPECT_EQ(clicked.count, 0);

    Make(button, 10, 10);
    id view = button.GetNativeView();
    // The native view's class name contains CButton_NSButton.
    EXPECT_NE(std::string(Cocoa::object_getClassName(view)).find("CButton_NSButton"), std::string::npos);
    EXPECT_EQ(TitleOf(view), "Ok") << "a title set before creation is shown";
    EXPECT_TRUE(button.IsFocusable());

    button.Click();
    EXPECT_EQ(clicked.count, 1);
    CWindowDriver driver(m_window);
    driver.Click(20, 20);
    EXPECT_EQ(clicked.count, 2);
    driver.Click(150, 80); // outside the button
    EXPECT_EQ(clicked.count, 2);

    button.SetText("Cancel");
    EXPECT_EQ(TitleOf(view), "Cancel");
    // Setting null text shows an empty title.
    button.SetText(nullptr);
    EXPECT_EQ(TitleOf(view), "");
}

TEST_F(ButtonTest, TheDefaultButtonIsClickedByReturnAndOnlyItsOwnerGivesTheRoleUp)
{
    CButton ok;
    CButton cancel;
    Make(ok, 10, 10);
    Make(cancel, 100, 10);
    CCounter okClicked;
    ok.GetClickedEvent()->AddListener(&okClicked);

    ok.SetDefault(true);
    EXPECT_EQ(OSX::kDefaultButtonCell(m_window), OSX::kCell(ok.GetNativeView()));
    // Only the button that holds the default role gives it up, so cancel turning it off leaves
    // ok's cell in place.
    cancel.SetDefault(false); // not the default: nothing changes
    EXPECT_EQ(OSX::kDefaultButtonCell(m_window), OSX::kCell(ok.GetNativeView()));
    // Return clicks the default button through the window.
    CWindowDriver(m_window).KeyDown("\r");
    EXPECT_EQ(okClicked.count, 1);
    ok.SetDefault(false);
    EXPECT_EQ(OSX::kDefaultButtonCell(m_window), nullptr);
}

TEST_F(ButtonTest, ADeadButtonLeavesNoDefaultCellBehind)
{
    auto button = std::make_unique<CButton>();
    Make(*button, 10, 10);
    button->SetDefault(true);
    // The extra retain keeps the native view alive after the CButton is destroyed, so the click
    // below can still be sent to it.
    OSX::kRetain(button->GetNativeView()); // someone else keeps the view
    id view = button->GetNativeView();
    button.reset();
    EXPECT_EQ(OSX::kDefaultButtonCell(m_window), nullptr);
    OSX::kPerformClick(view, nullptr); // reaches no released target
    OSX::kRelease(view);
}

TEST_F(ButtonTest, ACheckBoxReportsEachClickOnceAndKeepsItsStateAcrossCreation)
{
    CCheckBox box;
    // A new check box is 18 wide; text, checked state and push look are all set before it has a
    // native view.
    EXPECT_EQ(box.GetSize().width, 18);
    box.SetText("Enable");
    box.SetChecked(true);
    EXPECT_TRUE(box.IsChecked());
    box.SetPushLike(true);
    Make(box, 10, 10);
    id view = box.GetNativeView();
    EXPECT_EQ(TitleOf(view), "Enable");
    EXPECT_EQ(OSX::kState(view), NSOnState) << "a state set before creation is applied";

    CWindowDriver driver(m_window);
    // Starting checked, two clicks give false and then true.
    driver.Click(15, 15);
    driver.Click(15, 15);
    EXPECT_EQ(box.states, (std::vector<bool>{false, true}));

    // Back from the push look to a switch: clicking still toggles.
    box.SetPushLike(false);
    // From checked, the third click unchecks, making three entries in all.
    driver.Click(15, 15);
    EXPECT_EQ(box.states.back(), false);
    EXPECT_EQ(box.states.size(), 3u);

    // The user's last choice survives the native button.
    box.DestroyNative();
    EXPECT_FALSE(box.IsChecked());
    box.SetChecked(true);
    ASSERT_TRUE(box.Create(Content()));
    EXPECT_TRUE(box.IsChecked());
    box.SetChecked(false);
    EXPECT_EQ(OSX::kState(box.GetNativeView()), NSOffState);
}

// A control disabled before its native view exists is made disabled: it shows so and takes no click until it
// is enabled.
TEST_F(ButtonTest, AControlDisabledBeforeCreationIsMadeDisabled)
{
    CButton button;
    CCheckBox box;
    CCounter clicked;
    button.GetClickedEvent()->AddListener(&clicked);
    // Both controls are disabled before creation and are made in that state.
    button.Enable(false);
    box.Enable(false);
    Make(button, 10, 10);
    Make(box, 10, 50);
    EXPECT_FALSE(kIsEnabled(button.GetNativeView()));
    EXPECT_FALSE(kIsEnabled(box.GetNativeView()));
    CWindowDriver driver(m_window);
    driver.Click(20, 20);
    driver.Click(15, 55);
    EXPECT_EQ(clicked.count, 0);
    EXPECT_TRUE(box.states.empty());

    button.Enable(true);
    box.Enable(true);
    driver.Click(20, 20);
    driver.Click(15, 55);
    EXPECT_EQ(clicked.count, 1);
    // The box starts unchecked, so its first enabled click records true.
    EXPECT_EQ(box.states, std::vector<bool>{true});
}

TEST_F(ButtonTest, TheManagerRegistersOnceAndFollowsFocus)
{
    CRecordingButton a;
    CRecordingButton b;
    Make(a, 10, 10);
    Make(b, 100, 10);
    CDefaultButtonManager manager;
    EXPECT_EQ(manager.GetDefaultButton(), nullptr);

    // Registering the current button again gives the sequence true, false, true: it is first told
    // to give up the role and then to take it back.
    manager.SetDefaultButton(&a);
    manager.SetDefaultButton(&a);
    EXPECT_EQ(a.calls, (std::vector<bool>{true, false, true}));
    // Moving the role tells a to give it up and b to take it.
    manager.SetDefaultButton(&b);
    EXPECT_EQ(a.calls.back(), false);
    EXPECT_EQ(b.calls, (std::vector<bool>{true}));

    // Null only forgets: b still shows as the default.
    manager.SetDefaultButton(nullptr);
    EXPECT_EQ(manager.GetDefaultButton(), nullptr);
    EXPECT_EQ(OSX::kDefaultButtonCell(m_window), OSX::kCell(b.GetNativeView()));

    // A registered button claims the role when its focus changes.
    a.calls.clear();
    b.calls.clear();
    a.SetFocus(true);
    EXPECT_EQ(manager.GetDefaultButton(), &a);
    EXPECT_EQ(a.calls, (std::vector<bool>{true}));
    EXPECT_TRUE(b.calls.empty()) << "null was current: nobody is told to give up";
    EXPECT_EQ(OSX::kDefaultButtonCell(m_window), OSX::kCell(a.GetNativeView()));
}

// The manager notices when a registered button dies: the role is left unheld and another
// registered button can claim it by taking focus.
TEST_F(ButtonTest, TheRoleIsClaimedAgainAfterTheFirstDefaultButtonDies)
{
    auto first = std::make_unique<CButton>();
    CRecordingButton second;
    Make(*first, 10, 10);
    Make(second, 100, 10);
    {
        CDefaultButtonManager manager;
        manager.SetDefaultButton(first.get());
        manager.SetDefaultButton(&second);
        manager.SetDefaultButton(first.get());
        // first is current when it dies, so the manager then holds no default button.
        first.reset();
        EXPECT_EQ(manager.GetDefaultButton(), nullptr);

        second.calls.clear();
        second.SetFocus(true);
        EXPECT_EQ(manager.GetDefaultButton(), &second);
        EXPECT_EQ(second.calls, (std::vector<bool>{true}));
        EXPECT_EQ(OSX::kDefaultButtonCell(m_window), OSX::kCell(second.GetNativeView()));
    }
    // The manager is gone: focus changes reach nobody.
    second.calls.clear();
    second.SetFocus(false);
    // A new button is made and focused after the manager is gone, and second is still told
    // nothing.
    Make(*(first = std::make_unique<CButton>()), 10, 40);
    first->SetFocus(true);
    EXPECT_TRUE(second.calls.empty());
}

} // namespace
} // namespace Orvik::GUI
