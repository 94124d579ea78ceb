#pragma once

#include "core/events/EventProvider.h"
#include "serialization/history/HistoryManager.h"
#include "serialization/incremental/IncrementalMemDataObject.h"
#include "serialization/streams/Serializable.h"

#include <functional>
#include <list>
#include <memory>

namespace Orvik::Serialization
{

// A history of snapshots of one serializable target, oldest first, each built on the one before it so that
// unchanged values are shared rather than copied; a save that changed nothing is dropped. Undo and redo move
// the current position and let the target read that snapshot back; they never create or destroy states. A
// snapshot that holds what the target holds now (an amendment can make it so) would change nothing: undo and
// redo pass over such snapshots to the next one that changes the target, and are unavailable when only such
// snapshots are left on their side. The target is not owned; without one only CanUndo, CanRedo and Clear do
// anything. A failing Serialize or DeSerialize of the target is ignored. No locks: one thread at a time.
// Listeners run synchronously after the state changed.
class CIncrementalHistoryManager : public virtual IHistoryManager
{
public:
    explicit CIncrementalHistoryManager(ISerializable* target);
    // Clears the history, notifying as Clear does.
    ~CIncrementalHistoryManager() override;

    CIncrementalHistoryManager(const CIncrementalHistoryManager&) = delete;
    CIncrementalHistoryManager& operator=(const CIncrementalHistoryManager&) = delete;

    // The largest number of states kept, -1 for no limit. It takes effect at the next save that adds a state,
    // which then drops the oldest state: one per save, so lowering the limit below the number of states only
    // stops the history from growing.
    void SetMaxDepth(int depth) { m_maxDepth = depth; }
    // Names a top-level item of the target's state that is no change by itself (a label beside the values,
    // such as a name): a snapshot differing from the target by it alone changes nothing, and a save whose
    // only difference it is rewrites the current snapshot instead of adding a step. Undo and redo still give
    // it back with the rest of a snapshot.
    void SetNoteItem(const char* name) { m_note.Assign(name ? name : ""); }
    int GetStateCount() const { return m_count; }

    bool CanRedo() const override;
    bool CanUndo() const override;
    void Redo() override;
    void Undo() override;
    void SaveState() override;
    // Rewrites the current snapshot from the target, or saves a first one into an empty history. No event:
    // availability is worked out against the target, which this leaves as it is.
    void UpdateCurrentState() override;
    // Lets amend rewrite items of every kept state, oldest first, on both sides of the current one: for a
    // change that belongs to no step and must survive any undo or redo. A snapshot read afterwards holds
    // what amend wrote; amend must not call back into the history. No step; an undo or redo that the
    // amendment left with nothing to change is no longer available, and its event says so.
    void AmendAllStates(const std::function<void(IReadWriteDataStream&)>& amend);
    void Clear() override;
    Core::IEventProvider* GetRedoChangedEvent() override { return &m_redoChanged; }
    Core::IEventProvider* GetUndoChangedEvent() override { return &m_undoChanged; }

private:
    using CStates = std::list<std::unique_ptr<CIncrementalMemDataObject>>;

    // True when reading the snapshot back would leave the target as it is now.
    bool ChangesNothing(const CIncrementalMemDataObject& state) const;
    // A new snapshot built on base (null for none), with the note item named.
    std::unique_ptr<CIncrementalMemDataObject> NewSnapshot(const CIncrementalMemDataObject* base) const;
    // The nearest snapshot before (or after) the current one that would change the target, or the end.
    CStates::iterator UndoTarget();
    CStates::iterator RedoTarget();
    // Writes the target anew into the snapshot, on the base it has.
    void Rewrite(CIncrementalMemDataObject& state);
    // Lets the target read the snapshot back (none at the end), then works out the availability again, the
    // redo event first for a redo.
    void MoveTo(CStates::iterator state, bool redo);
    // Works out the availability again from the target as it is and tells what changed: the redo event
    // first when redoFirst, else the undo event first. Does nothing inside a step of the history's own.
    void Refresh(bool redoFirst);

    CStates m_states;
    CStates::iterator m_current;
    ISerializable* m_target;
    Core::CEventProvider m_undoChanged;
    Core::CEventProvider m_redoChanged;
    int m_count = 0;
    int m_maxDepth = -1;
    Core::CCharString m_note;
    // The availability last worked out, which the events told.
    bool m_canUndo = false;
    bool m_canRedo = false;
    // Inside an undo or redo: the target's read may amend the states meanwhile, and the availability is
    // worked out once the step is over.
    bool m_inStep = false;
};

} // namespace Orvik::Serialization
