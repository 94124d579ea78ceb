#pragma once

#include "core/events/Command.h"
#include "core/threads/CriticalSection.h"

#include <memory>

namespace Orvik::System
{

// Lets work that an object posted to another thread find out whether the object still exists. The object
// holds the token; every post holds a CLivenessWatch of it and runs only inside a CLivenessGuard that finds
// the token alive. The state shared by both sides lives as long as its last holder.
class CLivenessToken
{
public:
    CLivenessToken();
    // Revokes.
    ~CLivenessToken();

    CLivenessToken(const CLivenessToken&) = delete;
    CLivenessToken& operator=(const CLivenessToken&) = delete;

    // From now on every guard finds the token dead. Waits for a guard held on another thread to end; on the
    // guard's own thread it returns at once, and the guarded code must then touch nothing of the owner.
    void Revoke();

    // Shared by the token and its watches: the flag is read and written only under the lock.
    struct CState
    {
        CCriticalSection lock;
        bool alive = true;
    };

private:
    friend class CLivenessWatch;
    std::shared_ptr<CState> m_state;
};

// The posted side of a token: copyable, valid after the token is gone.
class CLivenessWatch
{
public:
    explicit CLivenessWatch(const CLivenessToken& token) : m_state(token.m_state) {}

private:
    friend class CLivenessGuard;
    std::shared_ptr<CLivenessToken::CState> m_state;
};

// Holds the token's lock for its lifetime, so that the owner cannot be destroyed on another thread meanwhile.
class CLivenessGuard
{
public:
    explicit CLivenessGuard(const CLivenessWatch& watch) : m_state(watch.m_state.get())
    {
        m_state->lock.Lock();
    }
    ~CLivenessGuard() { m_state->lock.Unlock(); }

    CLivenessGuard(const CLivenessGuard&) = delete;
    CLivenessGuard& operator=(const CLivenessGuard&) = delete;

    bool IsAlive() const { return m_state->alive; }

private:
    CLivenessToken::CState* m_state;
};

// A command to post: runs the command it holds (a copy) only while the watched token is alive.
template <class Cmd> class TGuardedCommand : public virtual Core::ICommand
{
public:
    TGuardedCommand(const CLivenessWatch& watch, const Cmd& command) : m_watch(watch), m_command(command) {}

    void Execute() override
    {
        CLivenessGuard guard(m_watch);
        if (guard.IsAlive())
            m_command.Execute();
    }

private:
    CLivenessWatch m_watch;
    Cmd m_command;
};

} // namespace Orvik::System
