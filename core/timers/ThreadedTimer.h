#pragma once

#include "core/events/MTEventProvider.h"
#include "core/threads/MessageLoop.h"
#include "core/threads/ThreadInvoker.h"
#include "core/threads/TimerProvider.h"
#include "core/timers/TimerWithThreadSynchronization.h"
#include "core/values/Enable.h"

namespace Orvik::System
{

// A timer provider whose periods are measured on a thread of its own and whose client commands run on a
// target thread (typically the user-interface thread), skipping ticks while a previous one is still pending
// there. Disabling stops its thread and keeps the registrations. Use it from the target thread; its enable
// event may be observed from any thread. The target invoker is not owned.
class CThreadedTimer : public virtual ITimerProvider, public virtual Core::IEnable
{
public:
    // With enabled true the thread starts at once.
    CThreadedTimer(IThreadInvoker* target, bool enabled);
    // Unregisters every client, then stops and joins the thread.
    ~CThreadedTimer() override = default;

    CThreadedTimer(const CThreadedTimer&) = delete;
    CThreadedTimer& operator=(const CThreadedTimer&) = delete;

    bool AddTimer(int periodMs, Core::ICommand* command) override;
    void RemoveTimer(Core::ICommand*& command, bool destroy) override;

    // Starts or stops the thread on a change, then fires the enable-changed event.
    void Enable(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChanged; }

private:
    CMessageLoop m_loop;
    CTimerWithThreadSynchronization m_timer;
    bool m_enabled;
    CMTEventProvider m_enableChanged;
};

} // namespace Orvik::System
