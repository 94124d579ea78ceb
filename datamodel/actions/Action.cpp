/*
 * Gates an action's command by its enabled flag; changing the flag notifies listeners.
 */
#include "datamodel/actions/Action.h"

namespace Orvik::DataModel::Objects
{

CAction::CAction(Core::ICommand* command, int owned) : m_command(command, owned) {}

void CAction::Enable(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_enableChanged.Notify();
}

void CAction::Execute()
{
    // When disabled or without a command, Execute does nothing.
    if (m_enabled && m_command.Get() != nullptr)
        m_command.Get()->Execute();
}

} // namespace Orvik::DataModel::Objects
