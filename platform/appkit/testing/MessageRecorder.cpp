/*
 * Builds one NSObject subclass per recorder, with one pointer instance variable pointing back to
 * the recorder and one recording method per selector. Every message lands in Record, which finds
 * the recorder through that instance variable and appends the call under the recorder's mutex.
 * Calls copies the list under the same mutex.
 */
#include "platform/appkit/testing/MessageRecorder.h"

#include "platform/appkit/foundation/NSObject.h"
#include "platform/appkit/foundation/NSThread.h"

#include <atomic>
#include <cstdio>

namespace Cocoa::Testing
{

namespace
{

constexpr const char* kRecorderIvar = "recorder";

CMessageRecorder* RecorderOf(id self)
{
    void* recorder = nullptr;
    object_getInstanceVariable(self, kRecorderIvar, &recorder);
    return static_cast<CMessageRecorder*>(recorder);
}

} // namespace

CMessageRecorder::CMessageRecorder(std::vector<std::string> selectors)
{
    static std::atomic<int> counter{0};
    char name[64];
    // The counter gives every recorder a distinct class name, such as MessageRecorder_0 and then
    // MessageRecorder_1, because objc_allocateClassPair refuses a name already in use.
    std::snprintf(name, sizeof name, "MessageRecorder_%d", counter.fetch_add(1));
    m_class = objc_allocateClassPair(NSObjectClass(), name, 0);
    // Alignment exponent 3 means 8 bytes. The instance variable must be added before
    // objc_registerClassPair, which comes last.
    class_addIvar(m_class, kRecorderIvar, sizeof(void*), 3, "^v");
    for (const std::string& selector : selectors)
    {
        // A trailing colon decides how many arguments the method takes: "observe:" gets Record and
        // "ping" gets RecordNoArgument.
        bool takesArgument = !selector.empty() && selector.back() == ':';
        IMP imp = takesArgument ? imp_implementationWithFunction(&CMessageRecorder::Record)
                                : imp_implementationWithFunction(&CMessageRecorder::RecordNoArgument);
        class_addMethod(m_class, sel_registerName(selector.c_str()), imp, takesArgument ? "v@:@" : "v@:");
    }
    objc_registerClassPair(m_class);
}

CMessageRecorder::~CMessageRecorder()
{
    objc_disposeClassPair(m_class);
}

id CMessageRecorder::NewObject()
{
    id obj = class_createInstance(m_class, 0);
    // object_setInstanceVariable writes the recorder pointer into the new object, which Record
    // reads back. The object has the count of 1 set by class_createInstance.
    object_setInstanceVariable(obj, kRecorderIvar, this);
    return obj;
}

std::vector<CMessageRecorder::Call> CMessageRecorder::Calls() const
{
    std::lock_guard guard(m_lock);
    return m_calls;
}

std::vector<std::string> CMessageRecorder::Selectors() const
{
    std::vector<std::string> names;
    // Copies the calls through Calls, so the mutex is taken once.
    for (const Call& call : Calls())
    {
        names.push_back(call.selector);
    }
    return names;
}

void CMessageRecorder::Clear()
{
    std::lock_guard guard(m_lock);
    m_calls.clear();
}

void CMessageRecorder::Record(id self, SEL sel, id argument)
{
    CMessageRecorder* recorder = RecorderOf(self);
    // An object whose recorder pointer is null records nothing.
    if (!recorder)
    {
        return;
    }
    constexpr TMessage<id()> kCurrentThread("currentThread");
    // The thread is fetched before the mutex is taken, so that message send runs outside the
    // recorder's lock.
    id thread = kCurrentThread(static_cast<id>(NSThreadClass()));
    std::lock_guard guard(recorder->m_lock);
    recorder->m_calls.push_back({sel_getName(sel), argument, thread, self});
}

void CMessageRecorder::RecordNoArgument(id self, SEL sel)
{
    Record(self, sel, nullptr);
}

} // namespace Cocoa::Testing
