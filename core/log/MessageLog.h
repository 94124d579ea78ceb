#pragma once

namespace Orvik::Core
{

// The types of a message.
inline constexpr int kError = 0;
inline constexpr int kWarning = 1;
inline constexpr int kInformation = 2;

// Receives typed text messages: type 0 error, 1 warning, 2 info; the level lets a log filter messages.
class IMessageLog
{
public:
    // Records a copy of the text when the log accepts the level.
    virtual void AddMessage(int type, const char* text, unsigned int level) = 0;
    virtual ~IMessageLog() = default;
    virtual void Clear() = 0;
    // Erases every message of the type; the others keep their order.
    virtual void RemoveMessagesOfType(int type) = 0;
    virtual int GetCount() const = 0;
    virtual int GetCountOfType(int type) const = 0;
};

} // namespace Orvik::Core
