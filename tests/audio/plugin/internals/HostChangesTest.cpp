#include "audio/plugin/internals/AudioPluginInternals.h"
#include "tests/audio/plugin/InternalsTestSupport.h"

#include <gtest/gtest.h>

// Parameters the host sets (its automation or controls, or a mapped control change) beside the user's undo
// steps: no step of their own, and no undo, redo or load of a kept state takes them back.

namespace Orvik::Audio::Plugin
{
namespace
{

using namespace Testing;

class HostChangesTest : public ::testing::Test
{
protected:
    // The parameter's plain value, set as the host sets it.
    void HostSets(int index, float value)
    {
        instance.params[index].SetValue(value);
        instance.internals.OnHostChangedParameter(index, value);
    }
    // A user's edit: the value, then its undo step.
    void UserSets(int index, float value)
    {
        instance.params[index].SetValue(value);
        history.SaveState();
    }
    float Value(int index) { return instance.params[index].GetValue(); }

    CTestStaticSettings settings;
    CTestInstance instance{settings};
    CAudioPluginInternalsBase::CLockedHistory& history = instance.internals.GetHistory();
};

// Two user steps, then the host moves a parameter and Bypass: undoing both steps and redoing them changes
// only what the steps changed, and the host's change adds no step.
TEST_F(HostChangesTest, UndoAndRedoKeepWhatTheHostSetAfterTheSteps)
{
    history.SaveState();
    UserSets(1, 4.0f);
    UserSets(2, 3.0f);
    HostSets(3, 170.0f);
    HostSets(0, 1.0f);
    EXPECT_EQ(history.GetStateCount(), 3);

    history.Undo();
    EXPECT_EQ(Value(2), 0.0f);
    EXPECT_EQ(Value(1), 4.0f);
    history.Undo();
    EXPECT_EQ(Value(1), 1.0f);
    EXPECT_EQ(Value(3), 170.0f);
    EXPECT_EQ(Value(0), 1.0f);
    EXPECT_FALSE(history.CanUndo());
    history.Redo();
    history.Redo();
    EXPECT_EQ(Value(1), 4.0f);
    EXPECT_EQ(Value(2), 3.0f);
    EXPECT_EQ(Value(3), 170.0f);
    EXPECT_EQ(Value(0), 1.0f);
    EXPECT_EQ(history.GetStateCount(), 3);
}

// The host moves a parameter, the user edits another: Undo takes back the edit only. The user then edits the
// host's parameter too: Undo of that edit returns it to the host's value, not to the one before the host.
TEST_F(HostChangesTest, UndoOfTheNextStepReturnsToTheHostsValue)
{
    history.SaveState();
    HostSets(3, 170.0f);
    UserSets(2, 3.0f);
    history.Undo();
    EXPECT_EQ(Value(2), 0.0f);
    EXPECT_EQ(Value(3), 170.0f);

    UserSets(3, 120.0f);
    history.Undo();
    EXPECT_EQ(Value(3), 170.0f);
    history.Redo();
    EXPECT_EQ(Value(3), 120.0f);
}

// The host sets a parameter, then the user edits that parameter before any fold: the edit is a step of its
// own, whose Undo returns to the host's value, and a host value reported late is the one folded, not the
// parameter's value at the fold.
TEST_F(HostChangesTest, AUsersEditOfTheHostsParameterIsAStepOfItsOwn)
{
    history.SaveState();
    UserSets(1, 4.0f);
    HostSets(3, 170.0f);
    UserSets(3, 120.0f);
    EXPECT_EQ(history.GetStateCount(), 3);
    history.Undo();
    EXPECT_EQ(Value(3), 170.0f);
    EXPECT_EQ(Value(1), 4.0f) << "the step before was taken back";
    history.Redo();
    EXPECT_EQ(Value(3), 120.0f);

    instance.params[2].SetValue(-1.0f);
    instance.internals.OnHostChangedParameter(2, -3.0f);
    history.Undo();
    EXPECT_EQ(Value(2), -3.0f);
}

// After an Undo the host sets the very parameter the undone step had changed: Redo keeps the host's value
// and brings back the rest of the step.
TEST_F(HostChangesTest, RedoNeverTakesBackWhatTheHostSetAfterTheUndo)
{
    history.SaveState();
    instance.params[1].SetValue(4.0f);
    UserSets(2, 3.0f);
    history.Undo();
    ASSERT_EQ(Value(2), 0.0f);
    HostSets(2, -2.0f);
    history.Redo();
    EXPECT_EQ(Value(2), -2.0f);
    EXPECT_EQ(Value(1), 4.0f);
}

// A state loaded over a host's change (a program or chunk, a preset file) is one step: its Undo returns to
// the state before the load, with the host's value.
TEST_F(HostChangesTest, UndoOfALoadReturnsToTheStateBeforeItWithTheHostsValues)
{
    history.SaveState();
    HostSets(3, 170.0f);
    ReadState(instance.internals, "<version>2</version><inputParams><paramCount>3</paramCount>"
                                  "<param0>2</param0><param1>3</param1><param2>110</param2></inputParams>");
    history.SaveState();
    EXPECT_EQ(Value(3), 110.0f);
    history.Undo();
    EXPECT_EQ(Value(3), 170.0f);
    EXPECT_EQ(Value(1), 1.0f);
    history.Redo();
    EXPECT_EQ(Value(3), 110.0f);
    EXPECT_EQ(Value(1), 2.0f);
}

} // namespace
} // namespace Orvik::Audio::Plugin
