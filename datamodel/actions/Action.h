#pragma once

#include "core/events/Command.h"
#include "core/memory/Ownership.h"
#include "core/values/Enable.h"
#include "datamodel/descriptions/ActionInfo.h"

namespace Orvik::DataModel::Objects
{

// A command with a description and an enabled state, as menus and action buttons show and run it.
class IConstAction : public virtual Core::IConstEnable, public virtual Core::ICommand
{
public:
    ~IConstAction() override = default;
    virtual IConstActionInfo& GetInfo() = 0;
};

// An action whose enabled state can be set.
class IAction : public virtual IConstAction, public virtual Core::IEnable
{
public:
    ~IAction() override = default;
};

// An action over any command, with its own enabled flag (true at construction); it runs the command only
// while enabled. Runs on the caller's thread.
class CAction : public virtual IAction
{
public:
    // Owned 1: the action deletes the command with itself. A null command executes nothing.
    CAction(Core::ICommand* command, int owned);
    ~CAction() override = default;

    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChanged; }
    // The description, writable by the action's creator (its name is the label menus show).
    CActionInfo& GetInfo() override { return m_info; }
    // Stores a different state and notifies; the same state does nothing.
    void Enable(bool enabled) override;
    void Execute() override;

private:
    CActionInfo m_info;
    Core::TOwnership<Core::ICommand> m_command;
    Core::CEventProvider m_enableChanged;
    bool m_enabled = true;
};

} // namespace Orvik::DataModel::Objects
