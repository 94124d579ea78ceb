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
// the current position and let the target read that snapshot back; they never create or destroy states. The
// target is not owned; without one only CanUndo, CanRedo and Clear do anything. A failing Serialize or
// DeSerialize of the target is ignored. No locks: one thread at a time. Listeners run synchronously after the
// state changed.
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
    int GetStateCount() const { return m_count; }

    bool CanRedo() const override;
    bool CanUndo() const override;
    void Redo() override;
    void Undo() override;
    void SaveState() override;
    // Rewrites the current snapshot from the target, or saves a first one into an empty history. No event.
    void UpdateCurrentState() override;
    // Lets amend rewrite items of every kept state, oldest first, on both sides of the current one: for a
    // change that belongs to no step and must survive any undo or redo. A snapshot read afterwards holds
    // what amend wrote; amend must not call back into the history. No step, no event.
    void AmendAllStates(const std::function<void(IReadWriteDataStream&)>& amend);
    void Clear() override;
    Core::IEventProvider* GetRedoChangedEvent() override { return &m_redoChanged; }
    Core::IEventProvider* GetUndoChangedEvent() override { return &m_undoChanged; }

private:
    using CStates = std::list<std::unique_ptr<CIncrementalMemDataObject>>;

    CStates m_states;
    CStates::iterator m_current;
    ISerializable* m_target;
    Core::CEventProvider m_undoChanged;
    Core::CEventProvider m_redoChanged;
    int m_count = 0;
    int m_maxDepth = -1;
};

} // namespace Orvik::Serialization
