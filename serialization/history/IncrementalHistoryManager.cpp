#include "serialization/history/IncrementalHistoryManager.h"

#include <iterator>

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
    return m_current != m_states.end() && m_current != m_states.begin();
}

bool CIncrementalHistoryManager::CanRedo() const
{
    return m_current != m_states.end() && std::next(m_current) != m_states.end();
}

void CIncrementalHistoryManager::SaveState()
{
    const bool redoBefore = CanRedo();
    const bool undoBefore = CanUndo();
    if (m_target == nullptr)
        return;
    const CIncrementalMemDataObject* base = m_current != m_states.end() ? m_current->get() : nullptr;
    auto snapshot = std::make_unique<CIncrementalMemDataObject>(base);
    m_target->Serialize(*snapshot);
    if (snapshot->IsUnchanged())
        return;

    if (m_current != m_states.end())
    {
        const auto firstDropped = std::next(m_current);
        m_count -= static_cast<int>(std::distance(firstDropped, m_states.end()));
        m_states.erase(firstDropped, m_states.end());
    }
    m_current = m_states.insert(m_states.end(), std::move(snapshot));
    ++m_count;

    if (m_maxDepth != -1 && m_count > m_maxDepth)
    {
        const bool droppingCurrent = m_current == m_states.begin();
        m_states.pop_front();
        --m_count;
        if (!m_states.empty())
            m_states.front()->SetBase(nullptr);
        if (droppingCurrent)
            m_current = m_states.end();
    }

    if (!undoBefore && CanUndo())
        m_undoChanged.Notify();
    if (redoBefore)
        m_redoChanged.Notify();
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
    CIncrementalMemDataObject& current = **m_current;
    current.Clear();
    current.ResetUnchanged();
    m_target->Serialize(current);
}

void CIncrementalHistoryManager::AmendAllStates(const std::function<void(IReadWriteDataStream&)>& amend)
{
    // Oldest first: a rewritten item shares what the state before it already holds.
    for (const auto& state : m_states)
        amend(*state);
}

void CIncrementalHistoryManager::Undo()
{
    if (!CanUndo() || m_target == nullptr)
        return;
    const bool redoBefore = CanRedo();
    --m_current;
    m_target->DeSerialize(**m_current);
    if (!CanUndo())
        m_undoChanged.Notify();
    if (!redoBefore)
        m_redoChanged.Notify();
}

void CIncrementalHistoryManager::Redo()
{
    if (!CanRedo() || m_target == nullptr)
        return;
    const bool undoBefore = CanUndo();
    ++m_current;
    m_target->DeSerialize(**m_current);
    if (!CanRedo())
        m_redoChanged.Notify();
    if (!undoBefore)
        m_undoChanged.Notify();
}

void CIncrementalHistoryManager::Clear()
{
    const bool redoBefore = CanRedo();
    const bool undoBefore = CanUndo();
    m_states.clear();
    m_current = m_states.end();
    m_count = 0;
    if (redoBefore)
        m_redoChanged.Notify();
    if (undoBefore)
        m_undoChanged.Notify();
}

} // namespace Orvik::Serialization
