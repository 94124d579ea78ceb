/*
 * Passes messages on to a target log until m_limit have gone through, then sends one warning that
 * later messages are dropped. The first type-0 message is still forwarded whenever it arrives. The
 * other methods forward straight to the target, and a null target turns every call into a no-op.
 */
#include "skin/language/LimitedMessageLog.h"

namespace Orvik::SkinEngine
{

void CLimitedMessageLog::AddMessage(int type, const char* text, unsigned int level)
{
    if (m_pTarget == nullptr)
        return;
    // The first error is what failed the parse: it is reported even past the limit.
    const bool firstError = type == 0 && !m_errorPassed;
    if (m_passed < m_limit || firstError)
    {
        m_pTarget->AddMessage(type, text, level);
        m_errorPassed = m_errorPassed || type == 0;
    }
    else if (m_passed == m_limit)
        m_pTarget->AddMessage(1, "Too many messages: the following ones are not reported.", level);
    // Counting stops at m_limit + 1, so the notice is sent once and the counter cannot overflow.
    if (m_passed <= m_limit)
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
