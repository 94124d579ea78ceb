#pragma once

#include "core/threads/LivenessToken.h"
#include "core/threads/ThreadInvoker.h"
#include "datamodel/actions/Action.h"

namespace Orvik::DataModel::Objects
{

// A read-only action whose execution runs later on another thread: Execute
// posts the owner's execute member to the thread invoker and returns at once; a
// post that runs after the wrapper was destroyed does nothing (destroying the
// wrapper waits for a run in progress on another thread). The enabled state is
// the answer of the owner's optional is-enabled member (true without one),
// asked on the caller's thread; the owner's optional enable-change event is
// relayed as the wrapper's own. The owner and its event must outlive the
// wrapper; the invoker must outlive it too. Execute does not test the enabled
// state.
template <class Owner> class TConstAsyncActionWrapper : public virtual IConstAction
{
public:
    using ExecuteMember = void (Owner::*)();
    using IsEnabledMember = bool (Owner::*)() const;
    using EnableEventMember = Core::IEventProvider* (Owner::*)();

    TConstAsyncActionWrapper(System::IThreadInvoker* invoker, Owner* owner, ExecuteMember execute,
                             IsEnabledMember isEnabled = nullptr, EnableEventMember enableEvent = nullptr)
        : m_execute(owner, execute), m_invoker(invoker), m_isEnabled(isEnabled), m_enableEvent(enableEvent),
          m_ownerEventListener(this, &TConstAsyncActionWrapper::OnOwnerEnableChanged), m_owner(owner)
    {
        if (m_enableEvent)
            (m_owner->*m_enableEvent)()->AddListener(&m_ownerEventListener);
    }

    ~TConstAsyncActionWrapper() override
    {
        m_liveness.Revoke();
        if (m_enableEvent)
            (m_owner->*m_enableEvent)()->RemoveListener(&m_ownerEventListener);
    }

    TConstAsyncActionWrapper(const TConstAsyncActionWrapper&) = delete;
    TConstAsyncActionWrapper& operator=(const TConstAsyncActionWrapper&) = delete;

    bool IsEnabled() const override { return m_isEnabled ? (m_owner->*m_isEnabled)() : true; }

    void Execute() override
    {
        using CPost = System::TGuardedCommand<Core::TCommand<Owner>>;
        m_invoker->InvokeAsync(new CPost(System::CLivenessWatch(m_liveness), m_execute), true);
    }

    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChanged; }
    CActionInfo& GetInfo() override { return m_info; }

private:
    void OnOwnerEnableChanged() { m_enableChanged.Notify(); }

    CActionInfo m_info;
    Core::TCommand<Owner> m_execute;
    System::IThreadInvoker* m_invoker;
    IsEnabledMember m_isEnabled;
    EnableEventMember m_enableEvent;
    Core::CEventProvider m_enableChanged;
    Core::TCommand<TConstAsyncActionWrapper> m_ownerEventListener;
    Owner* m_owner;
    System::CLivenessToken m_liveness;
};

} // namespace Orvik::DataModel::Objects
