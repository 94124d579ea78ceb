#include "core/threads/CommandThread.h"

namespace Orvik::System
{

CCommandThread::CCommandThread(Core::ICommand* command, bool owned, bool start)
    : CThread(&CCommandThread::RunCommand, this, false), m_command(command, owned ? 1 : 0)
{
    // Started only now: the thread must not run before the command is held.
    if (start)
        Start();
}

void CCommandThread::RunCommand(void* thread)
{
    Core::ICommand* command = static_cast<CCommandThread*>(thread)->m_command.Get();
    if (command != nullptr)
        command->Execute();
}

} // namespace Orvik::System
