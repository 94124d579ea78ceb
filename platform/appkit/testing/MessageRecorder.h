#pragma once

#include "platform/appkit/runtime/Runtime.h"

#include <mutex>
#include <string>
#include <vector>

// Provides: CMessageRecorder, objects for tests that record the messages the code under test sends them.

namespace Cocoa::Testing
{

// Makes objects that answer the given selectors (each returning nothing, with one object argument when the
// name ends in ':', else none) by recording the call: selector, argument and the NSThread it ran on. Usable
// as a notification observer, a perform target or an action target. Any thread may send; the recorder must
// outlive its objects' calls. Objects are returned retained; release them before the recorder goes.
class CMessageRecorder
{
public:
    struct Call
    {
        std::string selector;
        id argument;
        id thread;
        id receiver;
    };

    explicit CMessageRecorder(std::vector<std::string> selectors);
    ~CMessageRecorder();
    CMessageRecorder(const CMessageRecorder&) = delete;
    CMessageRecorder& operator=(const CMessageRecorder&) = delete;

    id NewObject();
    std::vector<Call> Calls() const;
    std::vector<std::string> Selectors() const;
    void Clear();

private:
    static void Record(id self, SEL sel, id argument);
    static void RecordNoArgument(id self, SEL sel);

    Class m_class = nullptr;
    mutable std::mutex m_lock;
    std::vector<Call> m_calls;
};

} // namespace Cocoa::Testing
