#pragma once

#include "core/memory/Ownership.h"
#include "core/threads/CriticalSection.h"
#include "core/threads/ThreadInvoker.h"
#include "platform/appkit/runtime/Runtime.h"

#include <atomic>
#include <memory>
#include <set>

namespace Orvik::GUI
{

// Runs commands on one thread (the thread of a widget's native view or of a window), posted from any thread,
// waiting for them (Invoke) or not (InvokeAsync). Each posted command runs at most once; an owned command is
// deleted exactly once: after it ran, when the invoker drops it (ClearPending, destruction, no thread), or
// when the target thread ends without running it.
//
// Every post is a record, owned by a small callback object that the target thread's run loop performs; the
// record shares the invoker's pending set and locks, so a callback that arrives after the invoker was
// destroyed finds itself no longer pending and only frees its record. Lock order: the execution lock, then
// the pending-set lock; the execution lock is held while a command runs, so destruction waits for it.
class COSXThreadInvoker : public virtual System::IThreadInvoker
{
public:
    struct CallbackStruct;

    // The target thread (an NSThread, held while it is the target) may be null: invocations then fail until
    // SetThread gives one.
    explicit COSXThreadInvoker(Cocoa::id thread = nullptr);
    ~COSXThreadInvoker() override;
    COSXThreadInvoker(const COSXThreadInvoker&) = delete;
    COSXThreadInvoker& operator=(const COSXThreadInvoker&) = delete;

    // Both return false, deleting an owned command at once, when there is no target thread.
    bool Invoke(Core::ICommand* command, bool owned) override;
    bool InvokeAsync(Core::ICommand* command, bool owned) override;

    void SetThread(Cocoa::id thread);
    Cocoa::id GetThread() const { return m_thread.load(); }
    // Drops every command posted but not yet run, deleting the owned ones.
    void ClearPending();

    // What the invoker and its posted records share.
    struct CState
    {
        std::set<CallbackStruct*> pending;
        System::CCriticalSection pendingLock;
        System::CCriticalSection executionLock;
    };

private:
    bool Post(Core::ICommand* command, bool owned, bool wait);

    std::shared_ptr<CState> m_state;
    std::atomic<Cocoa::id> m_thread;
};

// One posted command.
struct COSXThreadInvoker::CallbackStruct
{
    Core::TOwnership<Core::ICommand> command;
    Cocoa::id callback = nullptr;
    std::shared_ptr<CState> state;

    // Runs the command when the record is still pending (on the target thread).
    void Run();
    // Takes the record out of the pending set; true when it was there, and the caller then owns the command.
    bool Claim();
};

} // namespace Orvik::GUI
