/*
 * Tests CAction, which runs a command only while enabled and owns that command when its second
 * constructor argument is 1. Also tests TActionWrapper, which binds an owner's member functions
 * for run, enabled state, setter and change event. For any of these left out, the wrapper falls
 * back to its own state and notification. CCountingCommand counts runs and, when given a pointer,
 * destructions.
 */
#include "datamodel/actions/Action.h"
#include "datamodel/actions/ActionWrapper.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;

class CCountingCommand : public Core::ICommand
{
public:
    explicit CCountingCommand(int& runs, int* destroyed = nullptr) : m_runs(runs), m_destroyed(destroyed) {}
    ~CCountingCommand() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    void Execute() override { ++m_runs; }

private:
    int& m_runs;
    int* m_destroyed;
};

TEST(ActionTest, RunsOnlyWhileEnabled)
{
    int runs = 0;
    CCountingCommand command(runs);
    CAction action(&command, 0);
    CEventCounter changed(action.GetEnableChangedEvent());
    EXPECT_TRUE(action.IsEnabled());
    action.Execute();
    // Disabled, Execute skips the command, so runs stays 1.
    action.Enable(false);
    action.Execute();
    EXPECT_EQ(runs, 1);
    action.Enable(true);
    action.Enable(true);
    // The repeated Enable(true) is not a change, so there are two events: false, then true.
    EXPECT_EQ(changed.Count(), 2);
    action.Execute();
    EXPECT_EQ(runs, 2);
}

TEST(ActionTest, DeletesOnlyAnOwnedCommand)
{
    int runs = 0;
    int destroyed = 0;
    // Flag 1 makes the action delete its command; flag 0 below leaves the borrowed one alone.
    delete new CAction(new CCountingCommand(runs, &destroyed), 1);
    EXPECT_EQ(destroyed, 1);
    {
        CCountingCommand borrowed(runs, &destroyed);
        delete new CAction(&borrowed, 0);
        EXPECT_EQ(destroyed, 1);
    }
    CAction empty(nullptr, 1);
    // With no command, Execute has nothing to run.
    empty.Execute();
    EXPECT_EQ(runs, 0);
}

TEST(ActionTest, DescriptionIsWritableByItsCreator)
{
    CAction action(nullptr, 0);
    action.GetInfo().SetName("Copy");
    // The mutable info from GetInfo sets the name. The const interface reads it back, with no
    // graphics set by default.
    IConstAction& readOnly = action;
    EXPECT_STREQ(readOnly.GetInfo().GetName(), "Copy");
    EXPECT_EQ(readOnly.GetInfo().GetGraphics(), nullptr);
}

// An owner with an enabled state, a setter and an event.
class CEditor
{
public:
    void Run() { ++runs; }
    bool CanRun() const { return canRun; }
    void SetCanRun(bool value)
    {
        // Returns early on an equal value, so the owner's event fires only on a real change.
        if (value == canRun)
            return;
        canRun = value;
        changed.Notify();
    }
    Core::IEventProvider* GetCanRunChangedEvent() { return &changed; }

    int runs = 0;
    bool canRun = true;
    Core::CEventProvider changed;
};

TEST(ActionWrapperTest, WithoutMembersKeepsItsOwnState)
{
    CEditor editor;
    TActionWrapper<CEditor> action(&editor, &CEditor::Run);
    CEventCounter changed(action.GetEnableChangedEvent());
    EXPECT_TRUE(action.IsEnabled());
    action.Enable(false);
    EXPECT_FALSE(action.IsEnabled());
    action.Enable(false);
    EXPECT_EQ(changed.Count(), 1);
    // Execute does not look at the state.
    action.Execute();
    EXPECT_EQ(editor.runs, 1);
}

TEST(ActionWrapperTest, OwnerEventIsTheOnlyNotification)
{
    CEditor editor;
    TActionWrapper<CEditor> action(&editor, &CEditor::Run, &CEditor::CanRun, &CEditor::SetCanRun,
                                   &CEditor::GetCanRunChangedEvent);
    CEventCounter changed(action.GetEnableChangedEvent());
    // Enable goes through SetCanRun, whose own notify is the one event counted; the wrapper adds
    // none of its own.
    action.Enable(false);
    EXPECT_FALSE(editor.canRun);
    EXPECT_EQ(changed.Count(), 1);
    editor.SetCanRun(true);
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_TRUE(action.IsEnabled());
}

TEST(ActionWrapperTest, SetterWithoutEventNotifiesItself)
{
    CEditor editor;
    TActionWrapper<CEditor> action(&editor, &CEditor::Run, &CEditor::CanRun, &CEditor::SetCanRun);
    CEventCounter changed(action.GetEnableChangedEvent());
    action.Enable(false);
    EXPECT_EQ(changed.Count(), 1);
    // A direct field write fires no event but shows through the getter. Since the getter already
    // says true, Enable(true) neither calls the setter nor notifies.
    editor.canRun = true;
    EXPECT_TRUE(action.IsEnabled());
    action.Enable(true);
    EXPECT_EQ(changed.Count(), 1);
}

TEST(ActionWrapperTest, DestructionLeavesTheOwnerEvent)
{
    CEditor editor;
    {
        TActionWrapper<CEditor> action(&editor, &CEditor::Run, nullptr, nullptr,
                                       &CEditor::GetCanRunChangedEvent);
        CEventCounter changed(action.GetEnableChangedEvent());
        editor.SetCanRun(false);
        EXPECT_EQ(changed.Count(), 1);
    }
    // The destroyed wrapper has left the owner's event, so this notify must not reach it; the test
    // passes by running through.
    editor.SetCanRun(true);
}

} // namespace
} // namespace Orvik::DataModel::Objects
