#include "skin/language/LimitedMessageLog.h"

namespace Orvik::SkinEngine
{

void CLimitedMessageLog::AddMessage(int type, const char* text, unsigned int level)
{
    if (m_pTarget == nullptr || m_passed > m_limit)
        return;
    if (m_passed < m_limit)
        m_pTarget->AddMessage(type, text, level);
    else
        m_pTarget->AddMessage(1, "Too many messages: the following ones are not reported.", level);
    ++m_passed;
}

void CLimitedMessageLog::Clear()
{
    if (m_pTarget != nullptr)
        m_pTarget->Clear();
}

void CLimitedMessageLog::RemoveMessagesOfType(int type)
{
    if (m_pTarget != nullptr)
        m_pTarget->RemoveMessagesOfType(type);
}

int CLimitedMessageLog::GetCount() const
{
    return m_pTarget != nullptr ? m_pTarget->GetCount() : 0;
}

int CLimitedMessageLog::GetCountOfType(int type) const
{
    return m_pTarget != nullptr ? m_pTarget->GetCountOfType(type) : 0;
}

} // namespace Orvik::SkinEngine
