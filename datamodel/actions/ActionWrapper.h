#pragma once

#include "datamodel/actions/Action.h"

namespace Orvik::DataModel::Objects
{

// An action that calls members of an owner it does not own: one to execute and, each optional, one to ask
// the enabled state, one to set it and one to get the owner's enable-change event, whose notifications the
// wrapper relays as its own. Execute does not test the enabled state. The owner (and its event) must
// outlive the wrapper. Runs on the caller's thread.
template <class Owner> class TActionWrapper : public virtual IAction
{
public:
    using ExecuteMember = void (Owner::*)();
    using IsEnabledMember = bool (Owner::*)() const;
    using SetEnabledMember = void (Owner::*)(bool);
    using EnableEventMember = Core::IEventProvider* (Owner::*)();

    TActionWrapper(Owner* owner, ExecuteMember execute, IsEnabledMember isEnabled = nullptr,
                   SetEnabledMember setEnabled = nullptr, EnableEventMember enableEvent = nullptr)
        : m_execute(owner, execute), m_isEnabled(isEnabled), m_setEnabled(setEnabled),
          m_enableEvent(enableEvent), m_ownerEventListener(this, &TActionWrapper::OnOwnerEnableChanged),
          m_owner(owner)
    {
        if (m_enableEvent)
            (m_owner->*m_enableEvent)()->AddListener(&m_ownerEventListener);
    }

    ~TActionWrapper() override
    {
        if (m_enableEvent)
            (m_owner->*m_enableEvent)()->RemoveListener(&m_ownerEventListener);
    }

    TActionWrapper(const TActionWrapper&) = delete;
    TActionWrapper& operator=(const TActionWrapper&) = delete;

    // With an is-enabled member its answer, remembered as the last known state; otherwise that state.
    bool IsEnabled() const override
    {
        if (m_isEnabled)
            m_enabled = (m_owner->*m_isEnabled)();
        return m_enabled;
    }

    // A new state is remembered and handed to the owner's set-enabled member, if any. The wrapper notifies
    // its own event unless the owner has both a setter and an event, whose notification is then relayed.
    void Enable(bool enabled) override
    {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        if (m_setEnabled)
            (m_owner->*m_setEnabled)(enabled);
        if (m_setEnabled && m_enableEvent)
            return;
        m_enableChanged.Notify();
    }

    void Execute() override { m_execute.Execute(); }

    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChanged; }
    CActionInfo& GetInfo() override { return m_info; }

private:
    void OnOwnerEnableChanged() { m_enableChanged.Notify(); }

    CActionInfo m_info;
    Core::TCommand<Owner> m_execute;
    IsEnabledMember m_isEnabled;
    SetEnabledMember m_setEnabled;
    EnableEventMember m_enableEvent;
    Core::CEventProvider m_enableChanged;
    Core::TCommand<TActionWrapper> m_ownerEventListener;
    mutable bool m_enabled = true;
    Owner* m_owner;
};

} // namespace Orvik::DataModel::Objects
