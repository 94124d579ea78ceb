#pragma once

#include "core/threads/TimerProvider.h"

namespace Orvik::SkinEngine
{

// A timer provider whose timers are accepted and never fire, so that time objects of a model can be built
// and looked at without time passing (model dumps, tests, fuzzing). Destroys removed commands when asked.
class CStillTimers : public System::ITimerProvider
{
public:
    bool AddTimer(int, Core::ICommand*) override { return true; }
    void RemoveTimer(Core::ICommand*& command, bool destroy) override
    {
        if (destroy)
        {
            delete command;
            command = nullptr;
        }
    }
};

} // namespace Orvik::SkinEngine
