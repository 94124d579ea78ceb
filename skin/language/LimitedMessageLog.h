#pragma once

#include "core/log/MessageLog.h"

namespace Orvik::SkinEngine
{

// Passes messages on to another log (not owned, may be null) up to a limit; past it, one warning says that
// the following messages are dropped, and nothing more goes through until the count is restarted, except the
// first error when none went through before. Keeps a hostile file from filling memory with messages. Used on
// one thread.
class CLimitedMessageLog : public Core::IMessageLog
{
public:
    CLimitedMessageLog(Core::IMessageLog* target, int limit) : m_pTarget(target), m_limit(limit) {}

    void AddMessage(int type, const char* text, unsigned int level) override;
    void Clear() override;
    void RemoveMessagesOfType(int type) override;
    int GetCount() const override;
    int GetCountOfType(int type) const override;

    // Lets the next messages through again, up to the limit.
    void RestartCount()
    {
        m_passed = 0;
        m_errorPassed = false;
    }

private:
    Core::IMessageLog* m_pTarget;
    int m_limit;
    int m_passed = 0;
    bool m_errorPassed = false;
};

} // namespace Orvik::SkinEngine
