#pragma once

#include "core/events/Command.h"
#include "core/memory/Ownership.h"
#include "core/threads/Thread.h"

namespace Orvik::System
{

// A thread that runs one command's Execute once. With owned true the command is destroyed with this object;
// the owner joins the thread before destroying it.
class CCommandThread : public CThread
{
public:
    CCommandThread(Core::ICommand* command, bool owned, bool start);
    ~CCommandThread() override = default;

private:
    static void RunCommand(void* thread);

    Core::TOwnership<Core::ICommand> m_command;
};

} // namespace Orvik::System
