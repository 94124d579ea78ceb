/*
 * Keeps the target's snapshots in a list with an iterator to the current one; the end iterator
 * means there is none. SaveState writes the target over the current snapshot and keeps the result
 * only if something changed, dropping any redo branch and, past the depth limit, the oldest state.
 * Undo and Redo search from the current position for a snapshot that would change the target and
 * let the target read it. Refresh works out both availability flags after every change and fires
 * only the events whose flag flipped.
 */
#include "serialization/history/IncrementalHistoryManager.h"

#include <iterator>
#include <utility>

namespace Orvik::Serialization
{

CIncrementalHistoryManager::CIncrementalHistoryManager(ISerializable* target)
    : m_current(m_states.end()), m_target(target)
{
}

CIncrementalHistoryManager::~CIncrementalHistoryManager()
{
    Clear();
}

bool CIncrementalHistoryManager::CanUndo() const
{
    return m_canUndo;
}

bool CIncrementalHistoryManager::CanRedo() const
{
    return m_canRedo;
}

std::unique_ptr<CIncrementalMemDataObject>
CIncrementalHistoryManager::NewSnapshot(const CIncrementalMemDataObject* base) const
{
    auto snapshot = std::make_unique<CIncrementalMemDataObject>(base);
    snapshot->SetNoteItem(m_note.GetText());
    return snapshot;
}

bool CIncrementalHistoryManager::ChangesNothing(const CIncrementalMemDataObject& state) const
{
    // The target written over the snapshot shares every value with it exactly when the two hold the same.
    const auto probe = NewSnapshot(&state);
    m_target->Serialize(*probe);
    return probe->IsUnchanged();
}

CIncrementalHistoryManager::CStates::iterator CIncrementalHistoryManager::UndoTarget()
{
    if (m_target == nullptr || m_current == m_states.end())
        return m_states.end();
    // Walks backwards from the current snapshot: with states A B C, current C and B equal to the
    // target, undo lands on A.
    for (auto state = m_current; state != m_states.begin();)
    {
        --state;
        if (!ChangesNothing(**state))
            return state;
    }
    return m_states.end();
}

CIncrementalHistoryManager::CStates::iterator CIncrementalHistoryManager::RedoTarget()
{
    if (m_target == nullptr || m_current == m_states.end())
        return m_states.end();
    for (auto state = std::next(m_current); state != m_states.end(); ++state)
    {
        if (!ChangesNothing(**state))
            return state;
    }
    return m_states.end();
}

void CIncrementalHistoryManager::Refresh(bool redoFirst)
{
    if (m_inStep)
        return;
    // std::exchange stores the new flag and returns the old one, so each event fires only when its
    // flag flipped.
    const bool undoBefore = std::exchange(m_canUndo, UndoTarget() != m_states.end());
    const bool redoBefore = std::exchange(m_canRedo, RedoTarget() != m_states.end());
    const bool undoChanged = undoBefore != m_canUndo;
    const bool redoChanged = redoBefore != m_canRedo;
    if (redoFirst && redoChanged)
        m_redoChanged.Notify();
    if (undoChanged)
        m_undoChanged.Notify();
    if (!redoFirst && redoChanged)
        m_redoChanged.Notify();
}

void CIncrementalHistoryManager::SaveState()
{
    if (m_target == nullptr)
        return;
    // The new snapshot is written over the current one, so only the values that differ from it are
    // its own.
    const CIncrementalMemDataObject* base = m_current != m_states.end() ? m_current->get() : nullptr;
    auto snapshot = NewSnapshot(base);
    m_target->Serialize(*snapshot);
    if (snapshot->IsUnchanged())
    {
        // No step, but the current snapshot takes the new note, so that a later undo back to it gives it.
        if (snapshot->NoteChanged())
            Rewrite(**m_current);
        return;
    }

    if (m_current != m_states.end())
    {
        // States after the current one form the redo branch, lost to the new step: states A B C
        // with current A become A D, with current D and a count of 2.
        const auto firstDropped = std::next(m_current);
        m_count -= static_cast<int>(std::distance(firstDropped, m_states.end()));
        m_states.erase(firstDropped, m_states.end());
    }
    m_current = m_states.insert(m_states.end(), std::move(snapshot));
    ++m_count;

    // With a depth of 2 and three states, A goes and B becomes the oldest; SetBase(nullptr) leaves
    // B on no base, since its former base has just been destroyed.
    if (m_maxDepth != -1 && m_count > m_maxDepth)
    {
        // Only with a depth of 0, where the single new state is also the oldest; the history is
        // then empty and has no current state.
        const bool droppingCurrent = m_current == m_states.begin();
        m_states.pop_front();
        --m_count;
        if (!m_states.empty())
            m_states.front()->SetBase(nullptr);
        if (droppingCurrent)
            m_current = m_states.end();
    }
    Refresh(false);
}

void CIncrementalHistoryManager::UpdateCurrentState()
{
    if (m_target == nullptr)
        return;
    if (m_states.empty())
    {
        SaveState();
        return;
    }
    Rewrite(**m_current);
}

void CIncrementalHistoryManager::Rewrite(CIncrementalMemDataObject& state)
{
    // Clearing and resetting first makes the rewrite start from an empty snapshot on the same
    // base.
    state.Clear();
    state.ResetUnchanged();
    m_target->Serialize(state);
}

void CIncrementalHistoryManager::AmendAllStates(const std::function<void(IReadWriteDataStream&)>& amend)
{
    // Oldest first: a rewritten item shares what the state before it already holds.
    for (const auto& state : m_states)
        amend(*state);
    Refresh(false);
}

void CIncrementalHistoryManager::Undo()
{
    if (!m_inStep)
        MoveTo(UndoTarget(), false);
}

void CIncrementalHistoryManager::Redo()
{
    if (!m_inStep)
        MoveTo(RedoTarget(), true);
}

void CIncrementalHistoryManager::MoveTo(CStates::iterator state, bool redo)
{
    if (state != m_states.end())
    {
        m_current = state;
        // While the target reads, m_inStep makes Undo, Redo and Refresh do nothing, so a callback
        // from DeSerialize cannot move the position; the single Refresh afterwards works out the
        // flags.
        m_inStep = true;
        m_target->DeSerialize(**m_current);
        m_inStep = false;
    }
    Refresh(redo);
}

void CIncrementalHistoryManager::Clear()
{
    m_states.clear();
    m_current = m_states.end();
    m_count = 0;
    // Both flags become false, and an event fires for each one that was true before, redo first.
    Refresh(true);
}

} // namespace Orvik::Serialization
