/*
 * Tests the image action button and its invisible variant over an Objects::CAction whose command
 * is a counting CCounter. The ActionButton fixture builds the counter, the action, the button and
 * a Driver in that order, each from the ones before it. The tests check that the command runs only
 * at a release inside the button, that Return runs it at key up, and that each click of a double
 * click runs it. They also check that the button follows the enabled state of whichever action is
 * bound, and stays disabled and inert with none.
 */
#include "widgets/controls/GUIImageActionButton.h"

#include "tests/gui/widgets/WidgetRecorder.h"
#include "tests/widgets/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace Testing;
using GUI::Testing::CCounter;

// An invisible action button over a counting action.
struct ActionButton
{
    // The members are declared in this order, so each is constructed from ones already built and
    // destroyed before them.
    ActionButton() : action(&command, 0), button(&action), drive(button) {}
    void Click()
    {
        drive.Enter();
        drive.Press(1, 1);
        drive.Release(1, 1);
    }
    // Only kPushed counts; disabled, hovered and normal all read as not pushed.
    bool Pushed() { return button.GetPushableState().GetValue() == PushableWidget::kPushed; }

    CCounter command;
    Objects::CAction action;
    CGUIInvisibleActionButton button;
    Driver drive;
};

TEST(GUIImageActionButtonTest, RunsOnceAtAReleaseInside)
{
    ActionButton b;
    b.drive.Enter();
    b.drive.Press(1, 1);
    EXPECT_TRUE(b.Pushed());
    EXPECT_EQ(b.command.count, 0);
    b.drive.Release(1, 1);
    EXPECT_EQ(b.command.count, 1);
    EXPECT_FALSE(b.Pushed());

    // Out and released outside: nothing; out, in, released inside: once.
    b.drive.Press(1, 1);
    // Leaving while held drops the pushed look but keeps the press.
    b.drive.Leave();
    EXPECT_FALSE(b.Pushed());
    // Released at (50, 1), outside the button: the count stays at 1.
    b.drive.Release(50, 1);
    EXPECT_EQ(b.command.count, 1);
    b.drive.Enter();
    // Entering after the release shows no press, because the release ended it.
    EXPECT_FALSE(b.Pushed());
    b.drive.Press(1, 1);
    b.drive.Leave();
    b.drive.Enter();
    // Re-entering while still held brings the pushed look back, and the release inside then runs
    // the command.
    EXPECT_TRUE(b.Pushed());
    b.drive.Release(1, 1);
    EXPECT_EQ(b.command.count, 2);
}

TEST(GUIImageActionButtonTest, ReturnRunsAtKeyUpAndDoubleClickRunsTwice)
{
    ActionButton b;
    EXPECT_TRUE(b.drive.KeyDown(CKey(GUI::kReturn)));
    // A second key down without a key up, as auto-repeat would send, is still accepted and still
    // runs nothing.
    EXPECT_TRUE(b.drive.KeyDown(CKey(GUI::kReturn)));
    EXPECT_TRUE(b.Pushed());
    EXPECT_EQ(b.command.count, 0);
    EXPECT_TRUE(b.drive.KeyUp(CKey(GUI::kReturn)));
    EXPECT_EQ(b.command.count, 1);
    // Space is refused: only Return is taken as a press key here.
    EXPECT_FALSE(b.drive.KeyDown(CKey(GUI::kSpace)));

    b.drive.Enter();
    b.drive.Press(1, 1);
    b.drive.Release(1, 1);
    b.drive.SecondRelease(1, 1);
    // One run from the key and one from each click of the double click: 1 + 1 + 1 = 3.
    EXPECT_EQ(b.command.count, 3);
}

TEST(GUIImageActionButtonTest, FollowsTheEnabledStateOfTheBoundActionOnly)
{
    // Bound actions outlive the button.
    CCounter otherCommand;
    // Declared before the fixture, so this action is destroyed after the button that gets bound to
    // it.
    Objects::CAction other(&otherCommand, 0);
    ActionButton b;
    b.action.Enable(false);
    EXPECT_FALSE(b.button.IsEnabled());
    EXPECT_EQ(b.button.GetPushableState().GetValue(), PushableWidget::kDisabled);
    b.Click();
    EXPECT_EQ(b.command.count, 0);
    b.action.Enable(true);
    EXPECT_TRUE(b.button.IsEnabled());

    // Disabled while held: the release runs nothing, and the button does not come back pushed.
    b.drive.Press(1, 1);
    // Disabling between press and release must cancel the press, not postpone it.
    b.action.Enable(false);
    b.drive.Release(1, 1);
    b.action.Enable(true);
    EXPECT_EQ(b.command.count, 0);
    EXPECT_FALSE(b.Pushed());

    // Rebound: the old action no longer drives the widget, the new one does and runs.
    other.Enable(false);
    // Bound to an action that is already disabled, the button is disabled at once.
    b.button.GetActionPointer().Connect(other);
    EXPECT_FALSE(b.button.IsEnabled());
    // Toggling the old action changes nothing once the button is bound elsewhere.
    b.action.Enable(false);
    b.action.Enable(true);
    EXPECT_FALSE(b.button.IsEnabled());
    other.Enable(true);
    EXPECT_TRUE(b.button.IsEnabled());
    b.Click();
    EXPECT_EQ(otherCommand.count, 1);
    EXPECT_EQ(b.command.count, 0);
}

TEST(GUIImageActionButtonTest, WithoutAnActionTheButtonIsDisabledAndRunsNothing)
{
    CCounter command;
    Objects::CAction action(&command, 0);
    // Built with no action: every input below must be ignored.
    CGUIImageActionButton button(nullptr);
    EXPECT_FALSE(button.IsEnabled());
    Driver drive(button);
    drive.Enter();
    drive.Press(1, 1);
    drive.Release(1, 1);
    drive.KeyDown(CKey(GUI::kReturn));
    drive.KeyUp(CKey(GUI::kReturn));
    button.GetActionPointer().Connect(action);
    EXPECT_TRUE(button.IsEnabled());
    drive.Press(1, 1);
    drive.Release(1, 1);
    // One run only, which shows that the clicks and keys sent before the action was connected ran
    // nothing.
    EXPECT_EQ(command.count, 1);
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
