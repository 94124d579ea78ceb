#pragma once

#include "core/containers/DynamicVector.h"
#include "core/containers/GrowthStrategy.h"
#include "core/log/MessageLog.h"
#include "core/strings/CharString.h"

namespace Orvik::CoreUtilities
{

// A message log in memory: the messages in insertion order, readable by the log's owner (to report them).
// Its level accepts every message level. Used by one thread at a time.
class CMemMessageLog : public Orvik::Core::IMessageLog
{
public:
    struct CMessage
    {
        int type = 0;
        Orvik::Core::CCharString text;
        unsigned int level = 0;
    };

    using CMessages = Orvik::Core::TDynamicVector<CMessage, Orvik::Core::CExpGrowthStrategy,
                                                  Orvik::Core::TEqualOperatorCopier>;

    CMemMessageLog() = default;
    CMemMessageLog(const CMemMessageLog&) = delete;
    CMemMessageLog& operator=(const CMemMessageLog&) = delete;

    // Appends the message when its level is not above the log's level (unsigned comparison).
    void AddMessage(int type, const char* text, unsigned int level) override;
    ~CMemMessageLog() override = default;
    void Clear() override;
    void RemoveMessagesOfType(int type) override;
    // The messages whose level the log accepts (with the log's level, all of them).
    int GetCount() const override;
    int GetCountOfType(int type) const override;

    // Every message in insertion order.
    const CMessages& GetMessages() const { return m_messages; }

private:
    unsigned int m_logLevel = ~0u;
    CMessages m_messages;
};

} // namespace Orvik::CoreUtilities
