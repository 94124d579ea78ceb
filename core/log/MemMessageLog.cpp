/*
 * Keeps messages in a growable vector and filters them by level both when adding and when
 * counting.
 */
#include "core/log/MemMessageLog.h"

namespace Orvik::CoreUtilities
{

void CMemMessageLog::AddMessage(int type, const char* text, unsigned int level)
{
    if (level > m_logLevel)
    {
        return;
    }
    const int index = m_messages.GetSize();
    // Grows by one slot and fills that record in place.
    m_messages.SetSize(index + 1, false);
    CMessage& message = m_messages[index];
    message.type = type;
    message.text.Assign(text);
    message.level = level;
}

void CMemMessageLog::Clear()
{
    m_messages.SetSize(0, true);
}

void CMemMessageLog::RemoveMessagesOfType(int type)
{
    const int count = m_messages.GetSize();
    int kept = 0;
    // Stable in-place compaction: types 0,1,0,2 with type 0 removed leave 1,2 at the front and
    // kept 2.
    for (int i = 0; i < count; ++i)
    {
        if (m_messages[i].type == type)
        {
            continue;
        }
        if (kept != i)
        {
            m_messages[kept] = m_messages[i];
        }
        ++kept;
    }
    // The records past the new size stay allocated; free their texts now rather than at the next reuse.
    for (int i = kept; i < count; ++i)
    {
        m_messages[i].text.Empty(true);
    }
    m_messages.SetSize(kept, false);
}

int CMemMessageLog::GetCount() const
{
    int count = 0;
    for (int i = 0; i < m_messages.GetSize(); ++i)
    {
        // The log's level is ~0u, so every stored message counts.
        count += m_messages[i].level <= m_logLevel ? 1 : 0;
    }
    return count;
}

int CMemMessageLog::GetCountOfType(int type) const
{
    int count = 0;
    for (int i = 0; i < m_messages.GetSize(); ++i)
    {
        count += m_messages[i].type == type && m_messages[i].level <= m_logLevel ? 1 : 0;
    }
    return count;
}

} // namespace Orvik::CoreUtilities
