#include "serialization/history/IncrementalHistoryManager.h"

#include "core/events/Command.h"
#include "tests/serialization/SampleObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Orvik::Serialization;
using Orvik::Core::TCommand;
using Orvik::Serialization::Testing::CSampleObject;

namespace
{

// The recorded object: one number that the tests change, and a larger nested part that stays the same.
class CRecordedObject : public ISerializable
{
public:
    int value = 0;
    CSampleObject settings = CSampleObject::Make(2, 3);
    int deSerializeCount = 0;

    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool ok = stream.WriteInt("value", value);
        return stream.WriteObject("settings", settings) && ok;
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        ++deSerializeCount;
        const bool ok = stream.ReadInt("value", value);
        return stream.ReadObject("settings", settings) && ok;
    }
};

// Records the notifications of both events, with the availability each listener sees. Listens until it is
// destroyed or told that the history is gone.
class CEventLog
{
public:
    explicit CEventLog(IHistoryManager& history)
        : m_history(&history), m_undo(this, &CEventLog::OnUndo), m_redo(this, &CEventLog::OnRedo)
    {
        m_history->GetUndoChangedEvent()->AddListener(&m_undo);
        m_history->GetRedoChangedEvent()->AddListener(&m_redo);
    }

    ~CEventLog()
    {
        if (m_history == nullptr)
            return;
        m_history->GetUndoChangedEvent()->RemoveListener(&m_undo);
        m_history->GetRedoChangedEvent()->RemoveListener(&m_redo);
    }

    void ForgetHistory() { m_history = nullptr; }

    // The notifications since the last call.
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

private:
    void OnUndo() { m_events.push_back(m_history->CanUndo() ? "undo on" : "undo off"); }
    void OnRedo() { m_events.push_back(m_history->CanRedo() ? "redo on" : "redo off"); }

    IHistoryManager* m_history;
    TCommand<CEventLog> m_undo;
    TCommand<CEventLog> m_redo;
    std::vector<std::string> m_events;
};

using Events = std::vector<std::string>;

class IncrementalHistoryManagerTest : public ::testing::Test
{
protected:
    // Sets the value and saves it as a new step.
    void SaveValue(int value)
    {
        target.value = value;
        history.SaveState();
    }

    CRecordedObject target;
    CIncrementalHistoryManager history{&target};
    CEventLog log{history};
};

TEST_F(IncrementalHistoryManagerTest, ANewHistoryCanNeitherUndoNorRedo)
{
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    history.Undo();
    history.Redo();
    EXPECT_EQ(target.deSerializeCount, 0);
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(IncrementalHistoryManagerTest, TheSecondChangedSaveMakesUndoAvailable)
{
    SaveValue(1);
    EXPECT_EQ(log.Take(), Events{});
    EXPECT_FALSE(history.CanUndo());
    SaveValue(2);
    EXPECT_EQ(log.Take(), Events{"undo on"});
    EXPECT_TRUE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    SaveValue(3);
    EXPECT_EQ(log.Take(), Events{});
    EXPECT_EQ(history.GetStateCount(), 3);
}

TEST_F(IncrementalHistoryManagerTest, UndoAndRedoRestoreTheStatesAndNotifyAtTheEnds)
{
    SaveValue(1);
    SaveValue(2);
    SaveValue(3);
    log.Take();

    history.Undo();
    EXPECT_EQ(target.value, 2);
    EXPECT_EQ(log.Take(), Events{"redo on"});
    history.Undo();
    EXPECT_EQ(target.value, 1);
    EXPECT_EQ(log.Take(), (Events{"undo off"}));
    history.Undo();
    EXPECT_EQ(target.value, 1);
    EXPECT_EQ(target.deSerializeCount, 2);

    history.Redo();
    EXPECT_EQ(target.value, 2);
    EXPECT_EQ(log.Take(), Events{"undo on"});
    history.Redo();
    EXPECT_EQ(target.value, 3);
    EXPECT_EQ(log.Take(), Events{"redo off"});
    history.Redo();
    EXPECT_EQ(target.deSerializeCount, 4);
    EXPECT_EQ(target.settings, CSampleObject::Make(2, 3));
}

TEST_F(IncrementalHistoryManagerTest, UndoingToTheFirstStateNotifiesUndoThenRedo)
{
    SaveValue(1);
    SaveValue(2);
    log.Take();
    history.Undo();
    EXPECT_EQ(log.Take(), (Events{"undo off", "redo on"}));
    history.Redo();
    EXPECT_EQ(log.Take(), (Events{"redo off", "undo on"}));
}

TEST_F(IncrementalHistoryManagerTest, ASaveWithoutChangeKeepsEverything)
{
    SaveValue(1);
    SaveValue(2);
    history.Undo();
    log.Take();
    history.SaveState();
    EXPECT_EQ(log.Take(), Events{});
    EXPECT_EQ(history.GetStateCount(), 2);
    EXPECT_TRUE(history.CanRedo());
    history.Redo();
    EXPECT_EQ(target.value, 2);
}

TEST_F(IncrementalHistoryManagerTest, AChangedSaveAfterUndoDropsTheRedoBranch)
{
    SaveValue(1);
    SaveValue(2);
    SaveValue(3);
    history.Undo();
    history.Undo();
    log.Take();

    SaveValue(10);
    EXPECT_EQ(log.Take(), (Events{"undo on", "redo off"}));
    EXPECT_EQ(history.GetStateCount(), 2);
    EXPECT_FALSE(history.CanRedo());
    history.Undo();
    EXPECT_EQ(target.value, 1);
    history.Redo();
    EXPECT_EQ(target.value, 10);
}

TEST_F(IncrementalHistoryManagerTest, TheDepthLimitDropsTheOldestStates)
{
    history.SetMaxDepth(3);
    for (int value = 1; value <= 4; ++value)
        SaveValue(value);
    EXPECT_EQ(history.GetStateCount(), 3);
    history.Undo();
    history.Undo();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(target.value, 2);
    // The oldest kept state shared its unchanged settings with the dropped one.
    EXPECT_EQ(target.settings, CSampleObject::Make(2, 3));
    history.Redo();
    history.Redo();
    EXPECT_EQ(target.value, 4);
}

TEST_F(IncrementalHistoryManagerTest, LoweringTheDepthBelowTheStateCountStopsGrowthOnly)
{
    for (int value = 1; value <= 5; ++value)
        SaveValue(value);
    history.SetMaxDepth(2);
    SaveValue(6);
    EXPECT_EQ(history.GetStateCount(), 5);
    for (int undo = 0; undo < 4; ++undo)
        history.Undo();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(target.value, 2);
}

TEST_F(IncrementalHistoryManagerTest, ADepthOfZeroKeepsNothing)
{
    history.SetMaxDepth(0);
    SaveValue(1);
    SaveValue(2);
    EXPECT_EQ(history.GetStateCount(), 0);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(IncrementalHistoryManagerTest, ALimitReachedAfterUndoDropsTheRedoBranchAndTheOldestState)
{
    SaveValue(1);
    SaveValue(2);
    SaveValue(3);
    history.Undo();
    history.Undo();
    log.Take();
    history.SetMaxDepth(1);
    SaveValue(4);
    EXPECT_EQ(history.GetStateCount(), 1);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(log.Take(), (Events{"redo off"}));
    history.SetMaxDepth(-1);
    SaveValue(5);
    history.Undo();
    EXPECT_EQ(target.value, 4);
}

TEST_F(IncrementalHistoryManagerTest, UpdatingTheCurrentStateReplacesItWithoutAStep)
{
    target.value = 1;
    history.UpdateCurrentState();
    EXPECT_EQ(history.GetStateCount(), 1);
    SaveValue(2);
    SaveValue(3);
    history.Undo();
    log.Take();

    target.value = 20;
    target.settings.text = "edited";
    history.UpdateCurrentState();
    EXPECT_EQ(log.Take(), Events{});
    EXPECT_EQ(history.GetStateCount(), 3);
    EXPECT_TRUE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());

    history.Redo();
    EXPECT_EQ(target.value, 3);
    EXPECT_EQ(target.settings.text, CSampleObject::Make(2, 3).text);
    history.Undo();
    EXPECT_EQ(target.value, 20);
    EXPECT_EQ(target.settings.text, "edited");
    history.Undo();
    EXPECT_EQ(target.value, 1);
}

// A value set outside the steps (the "value" item here) is written into every kept state, on both sides of
// the current one: undo and redo then move the other items (the nested text) and leave it. The depth limit
// and later steps work on the amended states as on any others.
TEST_F(IncrementalHistoryManagerTest, AnAmendmentReachesEveryKeptStateWithoutAStep)
{
    history.SetMaxDepth(3);
    const auto saveText = [&](const std::string& text)
    {
        target.settings.text = text;
        history.SaveState();
    };
    saveText("a");
    saveText("b");
    saveText("c");
    history.Undo();
    ASSERT_EQ(target.settings.text, "b");
    log.Take();

    target.value = 42;
    int amended = 0;
    history.AmendAllStates(
        [&](IReadWriteDataStream& state)
        {
            ++amended;
            int stored = -1;
            EXPECT_TRUE(state.ReadInt("value", stored));
            EXPECT_EQ(stored, 0);
            state.WriteInt("value", target.value);
        });
    EXPECT_EQ(amended, 3);
    EXPECT_EQ(log.Take(), Events{});
    EXPECT_EQ(history.GetStateCount(), 3);

    // Oldest, current, newest: every one now holds 42 beside its own text.
    history.Undo();
    EXPECT_EQ(target.settings.text, "a");
    EXPECT_EQ(target.value, 42);
    history.Redo();
    history.Redo();
    EXPECT_EQ(target.settings.text, "c");
    EXPECT_EQ(target.value, 42);

    // Equal to the amended current state: no step. A real change is one, and the oldest state goes.
    history.SaveState();
    EXPECT_EQ(history.GetStateCount(), 3);
    saveText("d");
    EXPECT_EQ(history.GetStateCount(), 3);
    history.Undo();
    history.Undo();
    EXPECT_EQ(target.settings.text, "b");
    EXPECT_EQ(target.value, 42);
    EXPECT_FALSE(history.CanUndo());
}

// Amending the steps' value to the one the target holds leaves snapshots that would change nothing: undo and
// redo pass over them to the next one that changes the target, and become unavailable, with their events,
// when only such snapshots are left on their side.
TEST_F(IncrementalHistoryManagerTest, UndoAndRedoPassOverStatesThatWouldChangeNothing)
{
    const auto save = [&](int value, const std::string& text)
    {
        target.value = value;
        target.settings.text = text;
        history.SaveState();
    };
    const auto amendValue = [&](int value)
    {
        target.value = value;
        history.AmendAllStates([&](IReadWriteDataStream& state) { state.WriteInt("value", value); });
    };
    // Steps of the text between steps of the value: once every state holds the value, each step of the value
    // is the state before it again.
    save(0, "a");
    save(1, "a");
    save(1, "b");
    save(2, "b");
    log.Take();
    amendValue(5);
    EXPECT_EQ(log.Take(), Events{});
    history.Undo();
    EXPECT_EQ(target.settings.text, "a");
    EXPECT_EQ(target.value, 5);
    EXPECT_EQ(log.Take(), (Events{"undo off", "redo on"}));
    EXPECT_EQ(target.deSerializeCount, 1);
    history.Redo();
    EXPECT_EQ(target.settings.text, "b");
    // The newest state holds what the one before it holds: nothing is left to redo.
    EXPECT_EQ(log.Take(), (Events{"redo off", "undo on"}));
    EXPECT_FALSE(history.CanRedo());
    history.Redo();
    EXPECT_EQ(target.deSerializeCount, 2);

    // Steps of the value alone: all of them would change nothing on either side.
    for (const bool undone : {false, true})
    {
        SCOPED_TRACE(undone ? "redo side" : "undo side");
        history.Clear();
        save(0, "c");
        save(1, "c");
        save(2, "c");
        if (undone)
        {
            history.Undo();
            history.Undo();
        }
        log.Take();
        const int reads = target.deSerializeCount;
        amendValue(7);
        EXPECT_EQ(log.Take(), undone ? Events{"redo off"} : Events{"undo off"});
        EXPECT_FALSE(history.CanUndo());
        EXPECT_FALSE(history.CanRedo());
        history.Undo();
        history.Redo();
        EXPECT_EQ(target.deSerializeCount, reads);
        EXPECT_EQ(target.value, 7);
        // A new step of the value makes the one before it count again.
        save(8, "c");
        EXPECT_EQ(log.Take(), Events{"undo on"});
        history.Undo();
        EXPECT_EQ(target.value, 7);
    }
}

// A label kept beside the values (a name): given back with the values by undo and redo, but no change by
// itself. A save that changes it alone takes it into the current state without a step; a state that differs
// from the target by it alone is passed over.
TEST_F(IncrementalHistoryManagerTest, ANoteItemComesBackWithItsStateButIsNoChangeByItself)
{
    struct CNamed : CRecordedObject
    {
        std::string name;
        bool Serialize(IWriteDataStream& stream) const override
        {
            return stream.WriteString("name", name.c_str()) && CRecordedObject::Serialize(stream);
        }
        bool DeSerialize(const IReadDataStream& stream) override
        {
            char* text = nullptr;
            if (stream.ReadString("name", text) && text)
                name = text;
            delete[] text;
            return CRecordedObject::DeSerialize(stream);
        }
    } named;
    CIncrementalHistoryManager notes(&named);
    notes.SetNoteItem("name");
    const auto save = [&](int value, const char* name)
    {
        named.value = value;
        named.name = name;
        notes.SaveState();
    };
    save(1, "one");
    save(2, "two");
    save(2, "renamed");
    EXPECT_EQ(notes.GetStateCount(), 2) << "a new name alone made a step";

    notes.Undo();
    EXPECT_EQ(named.value, 1);
    EXPECT_EQ(named.name, "one");
    notes.Redo();
    EXPECT_EQ(named.value, 2);
    EXPECT_EQ(named.name, "renamed") << "the current state did not take the name saved without a step";

    // Every state holding the value now: the older one differs by its name alone, and is no undo.
    named.value = 3;
    notes.AmendAllStates([&](IReadWriteDataStream& state) { state.WriteInt("value", 3); });
    EXPECT_FALSE(notes.CanUndo());
    const int reads = named.deSerializeCount;
    notes.Undo();
    EXPECT_EQ(named.deSerializeCount, reads);
    EXPECT_EQ(named.name, "renamed");
}

TEST_F(IncrementalHistoryManagerTest, ClearNotifiesRedoThenUndo)
{
    SaveValue(1);
    SaveValue(2);
    SaveValue(3);
    history.Undo();
    log.Take();
    history.Clear();
    EXPECT_EQ(log.Take(), (Events{"redo off", "undo off"}));
    EXPECT_EQ(history.GetStateCount(), 0);
    history.Clear();
    EXPECT_EQ(log.Take(), Events{});
    SaveValue(4);
    EXPECT_FALSE(history.CanUndo());
}

TEST(IncrementalHistoryManagerLifetimeTest, DestructionClearsWithNotifications)
{
    CRecordedObject target;
    auto history = std::make_unique<CIncrementalHistoryManager>(&target);
    CEventLog log(*history);
    target.value = 1;
    history->SaveState();
    target.value = 2;
    history->SaveState();
    target.value = 3;
    history->SaveState();
    history->Undo();
    log.Take();
    history.reset();
    log.ForgetHistory();
    EXPECT_EQ(log.Take(), (Events{"redo off", "undo off"}));
}

TEST(IncrementalHistoryManagerLifetimeTest, WithoutTargetNothingIsRecorded)
{
    CIncrementalHistoryManager history(nullptr);
    CEventLog log(history);
    history.SaveState();
    history.UpdateCurrentState();
    history.Undo();
    history.Redo();
    history.Clear();
    EXPECT_EQ(history.GetStateCount(), 0);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(log.Take(), Events{});
}

} // namespace
