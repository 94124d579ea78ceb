#pragma once

#include "core/events/Command.h"
#include "core/threads/CriticalSection.h"
#include "core/threads/LivenessToken.h"
#include "core/threads/ThreadInvoker.h"
#include "core/threads/TimerProvider.h"

#include <unordered_map>

namespace Orvik::System
{

// A timer provider whose ticks come from a base provider on one thread and run on another: each base tick
// posts the client command to the target invoker, unless the previous post has not run yet, in which case
// the tick is dropped (at most 16 in a row). AddTimer, RemoveTimer, destruction and the posts all happen on
// the target thread. A post that runs after its timer was removed, or after this object was destroyed, does
// nothing. Neither the base nor the target is owned; client commands are not owned.
class CTimerWithThreadSynchronization : public virtual ITimerProvider
{
public:
    // Relays the base ticks of one client command. Its tick runs on the base provider's thread; the done flag
    // (no post pending) is the only state shared with the target thread.
    class CThreadSyncCommandAdapter : public virtual Core::ICommand
    {
    public:
        CThreadSyncCommandAdapter(Core::ICommand* client, CTimerWithThreadSynchronization* owner);

        void Execute() override;
        void MarkDone();

    private:
        static constexpr int kMaxSkippedTicks = 16;

        Core::ICommand* m_client;
        CTimerWithThreadSynchronization* m_owner;
        CLivenessWatch m_ownerAlive;
        bool m_done = true;
        CCriticalSection m_lock;
        int m_skipCount = 0;
    };

    CTimerWithThreadSynchronization(ITimerProvider* base, IThreadInvoker* target);
    // Unregisters and destroys every adapter; posts still queued afterwards do nothing.
    ~CTimerWithThreadSynchronization() override;

    CTimerWithThreadSynchronization(const CTimerWithThreadSynchronization&) = delete;
    CTimerWithThreadSynchronization& operator=(const CTimerWithThreadSynchronization&) = delete;

    // Registers the command's adapter with the base at the period; adding it again changes the period. A null
    // command is ignored (false); otherwise the base's answer.
    bool AddTimer(int periodMs, Core::ICommand* command) override;
    // Unregisters the command; the base destroys its adapter, after a running tick of it has ended. With
    // destroy true the command is destroyed and the pointer nulled.
    void RemoveTimer(Core::ICommand*& command, bool destroy) override;

private:
    using PostedCommand =
        Core::TArgCommandWrapper<Core::TArgCommand<CTimerWithThreadSynchronization, Core::ICommand*>>;

    // On the base thread: hands the client's tick to the target thread.
    void Post(Core::ICommand* client, const CLivenessWatch& alive);
    // On the target thread, while this object lives.
    void RunPosted(Core::ICommand* client);

    ITimerProvider* m_base;
    IThreadInvoker* m_target;
    std::unordered_map<Core::ICommand*, CThreadSyncCommandAdapter*> m_adapters;
    CLivenessToken m_alive;
};

} // namespace Orvik::System
