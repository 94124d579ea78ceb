#include "gui/osx/OSXThreadInvoker.h"

#include "core/threads/AutoLock.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/ObjCClasses.h"
#include "platform/appkit/foundation/NSThread.h"

#include <memory>

namespace Orvik::GUI
{

namespace
{

constexpr const char* kRecordVariable = "ObjCCallbackClass_callbackData";
constinit const Cocoa::TMessage<void()> kOnCallback("OnCallback");
constinit const Cocoa::TMessage<void(Cocoa::SEL, Cocoa::id, Cocoa::id, Cocoa::BOOL)>
    kPerformOnThread("performSelector:onThread:withObject:waitUntilDone:");

using CallbackStruct = COSXThreadInvoker::CallbackStruct;

CallbackStruct* RecordOf(Cocoa::id self)
{
    void* record = nullptr;
    Cocoa::object_getInstanceVariable(self, kRecordVariable, &record);
    return static_cast<CallbackStruct*>(record);
}

void OnCallback(Cocoa::id self, Cocoa::SEL)
{
    if (CallbackStruct* record = RecordOf(self))
    {
        record->Run();
    }
}

// The record lives as long as its callback object: the run loop holds the object while the call is queued
// and lets it go after running it, or when the thread ends without running it. So no run of it is under way
// here, and the execution lock is not taken: a run of another call may hold it for long (a menu or a modal
// dialog runs nested inside it), and the poster of a call that has run lets the object go on its own thread.
void Dealloc(Cocoa::id self, Cocoa::SEL sel)
{
    if (CallbackStruct* record = RecordOf(self))
    {
        Cocoa::object_setInstanceVariable(self, kRecordVariable, nullptr);
        if (record->Claim())
        {
            record->command.Set(nullptr, 0);
        }
        delete record;
    }
    Cocoa::objc_super super{self, Cocoa::NSObjectClass()};
    Cocoa::objc_msgSendSuper<void>(&super, sel);
}

Cocoa::Class CallbackClass()
{
    static Cocoa::Class cls = []
    {
        std::unique_ptr<char[]> name(MakeUniqueClassName("COSXThreadInvoker_ObjCCallback"));
        Cocoa::Class found = GetClassByName(name.get());
        if (found)
        {
            return found;
        }
        Cocoa::Class made = AllocateObjCClass(name.get(), nullptr);
        Cocoa::class_addIvar(made, kRecordVariable, sizeof(void*), 3,
                             "^{CallbackStruct={TOwnership<Orvik::Core::ICommand>=^^?^{ICommand}i}@^{"
                             "COSXThreadInvoker}}");
        Cocoa::class_addMethod(made, kOnCallback.Selector(),
                               Cocoa::imp_implementationWithFunction(&OnCallback), "v@:");
        Cocoa::class_addMethod(made, Cocoa::sel_registerName("dealloc"),
                               Cocoa::imp_implementationWithFunction(&Dealloc), "v@:");
        RegisterObjCClass(made);
        return made;
    }();
    return cls;
}

// Deletes the command when it is owned.
void DropCommand(Core::ICommand* command, bool owned)
{
    Core::TOwnership<Core::ICommand> ownership(command, owned ? 1 : 0);
}

} // namespace

bool CallbackStruct::Claim()
{
    Core::CAutoLock lock(&state->pendingLock);
    return state->pending.erase(this) != 0;
}

void CallbackStruct::Run()
{
    Core::CAutoLock execution(&state->executionLock);
    if (!Claim())
    {
        return;
    }
    if (Core::ICommand* target = command.Get())
    {
        target->Execute();
    }
    command.Set(nullptr, 0);
}

COSXThreadInvoker::COSXThreadInvoker(Cocoa::id thread)
    : m_state(std::make_shared<CState>()), m_thread(nullptr)
{
    SetThread(thread);
}

COSXThreadInvoker::~COSXThreadInvoker()
{
    ClearPending();
    SetThread(nullptr);
}

void COSXThreadInvoker::SetThread(Cocoa::id thread)
{
    // Anything but a thread counts as none.
    if (GUI::IsKindOf(thread, Cocoa::NSThreadClass()))
    {
        OSX::kRetain(thread);
    }
    else
    {
        thread = nullptr;
    }
    Cocoa::id previous = nullptr;
    {
        Core::CAutoLock lock(&m_state->pendingLock);
        previous = m_thread.exchange(thread);
    }
    if (previous)
    {
        OSX::kRelease(previous);
    }
}

void COSXThreadInvoker::ClearPending()
{
    // A clear waits for a command of this invoker running on another thread. On the thread that runs the
    // commands the execution lock is free, or held further down this thread's own stack (a dialog's run loop
    // nested in a command of this invoker), and is taken without waiting. It is tried first so that only a real
    // wait orders it after the locks this thread holds: that thread nests several invokers' commands inside
    // each other's (dialogs) and clears one invoker from inside another's command, in either order, which
    // never waits and so can never deadlock.
    System::CCriticalSection& execution = m_state->executionLock;
    if (!execution.TryLock())
    {
        execution.Lock();
    }
    {
        Core::CAutoLock lock(&m_state->pendingLock);
        for (CallbackStruct* record : m_state->pending)
        {
            record->command.Set(nullptr, 0);
        }
        m_state->pending.clear();
    }
    execution.Unlock();
}

bool COSXThreadInvoker::Invoke(Core::ICommand* command, bool owned)
{
    return Post(command, owned, true);
}

bool COSXThreadInvoker::InvokeAsync(Core::ICommand* command, bool owned)
{
    return Post(command, owned, false);
}

bool COSXThreadInvoker::Post(Core::ICommand* command, bool owned, bool wait)
{
    Cocoa::id thread = nullptr;
    {
        // The thread is held while posting: the invoker may be bound to another one meanwhile.
        Core::CAutoLock lock(&m_state->pendingLock);
        thread = m_thread.load();
        if (thread)
        {
            OSX::kRetain(thread);
        }
    }
    if (!thread)
    {
        DropCommand(command, owned);
        return false;
    }
    auto* record =
        new CallbackStruct{Core::TOwnership<Core::ICommand>(command, owned ? 1 : 0), nullptr, m_state};
    record->callback = Cocoa::class_createInstance(CallbackClass(), 0);
    Cocoa::object_setInstanceVariable(record->callback, kRecordVariable, record);
    {
        Core::CAutoLock lock(&m_state->pendingLock);
        m_state->pending.insert(record);
    }
    Cocoa::id callback = record->callback;
    kPerformOnThread(callback, kOnCallback.Selector(), thread, nullptr, wait ? Cocoa::YES : Cocoa::NO);
    OSX::kRelease(thread);
    // The queue holds its own reference while the call waits; this one was only needed to post it.
    OSX::kRelease(callback);
    return true;
}

} // namespace Orvik::GUI
