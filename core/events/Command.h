#pragma once

namespace Orvik::Core
{

// The framework's callback object: listeners, timer clients and calls handed to other threads are commands.
// A command is destroyed through its interface; it never owns its target.
class ICommand
{
public:
    virtual void Execute() = 0;
    virtual ~ICommand() = default;
};

// A command taking one argument. It is not an ICommand: bind its argument with TArgCommandWrapper to get one.
template <class Arg> class TIArgCommand
{
public:
    virtual void Execute(Arg argument) = 0;
    virtual ~TIArgCommand() = default;
};

// A command with a result.
template <class R> class TIReturnCommand
{
public:
    virtual R Execute() = 0;
    virtual ~TIReturnCommand() = default;
};

// A command taking one argument and giving a result.
template <class R, class Arg> class TIArgReturnCommand
{
public:
    virtual R Execute(Arg argument) = 0;
    virtual ~TIArgReturnCommand() = default;
};

// The concrete commands below call a member function of a target object that they do not own; whoever holds
// the command keeps the target alive while the command can run. Execute checks nothing. A virtual member
// function reaches the target's most derived override.

// Calls a member function taking nothing.
template <class T> class TCommand : public virtual ICommand
{
public:
    using Method = void (T::*)();

    TCommand(T* target, Method method) : m_method(method), m_target(target) {}

    void Execute() override { (m_target->*m_method)(); }

private:
    Method m_method;
    T* m_target;
};

// Calls a const member function taking nothing; relays one event to another provider's Notify, for example.
template <class T> class TConstCommand : public virtual ICommand
{
public:
    using Method = void (T::*)() const;

    TConstCommand(const T* target, Method method) : m_method(method), m_target(target) {}

    void Execute() override { (m_target->*m_method)(); }

private:
    Method m_method;
    const T* m_target;
};

// Calls a member function with the argument passed through unchanged (a reference as the same reference).
template <class T, class Arg> class TArgCommand : public virtual TIArgCommand<Arg>
{
public:
    using ArgType = Arg;
    using Method = void (T::*)(Arg);

    TArgCommand(T* target, Method method) : m_method(method), m_target(target) {}

    void Execute(Arg argument) override { (m_target->*m_method)(static_cast<Arg>(argument)); }

private:
    Method m_method;
    T* m_target;
};

// TArgCommand over a const member function.
template <class T, class Arg> class TConstArgCommand : public virtual TIArgCommand<Arg>
{
public:
    using ArgType = Arg;
    using Method = void (T::*)(Arg) const;

    TConstArgCommand(const T* target, Method method) : m_method(method), m_target(target) {}

    void Execute(Arg argument) override { (m_target->*m_method)(static_cast<Arg>(argument)); }

private:
    Method m_method;
    const T* m_target;
};

// Calls a member function taking nothing and hands back its result.
template <class T, class R> class TReturnCommand : public virtual TIReturnCommand<R>
{
public:
    using Method = R (T::*)();

    TReturnCommand(T* target, Method method) : m_method(method), m_target(target) {}

    R Execute() override { return (m_target->*m_method)(); }

private:
    Method m_method;
    T* m_target;
};

// Calls a member function with one argument and hands back its result.
template <class T, class R, class Arg> class TArgReturnCommand : public virtual TIArgReturnCommand<R, Arg>
{
public:
    using Method = R (T::*)(Arg);

    TArgReturnCommand(T* target, Method method) : m_method(method), m_target(target) {}

    R Execute(Arg argument) override { return (m_target->*m_method)(static_cast<Arg>(argument)); }

private:
    Method m_method;
    T* m_target;
};

// Turns an argument command (a TArgCommand or TConstArgCommand) into an ICommand by binding its argument.
// A value argument is copied at construction; a reference or pointer argument is kept as that reference or
// pointer only, so what it designates must stay alive until the wrapper has executed.
template <class Cmd> class TArgCommandWrapper : public virtual ICommand
{
public:
    using ArgType = typename Cmd::ArgType;

    TArgCommandWrapper(const Cmd& command, ArgType argument)
        : m_command(command), m_argument(static_cast<ArgType>(argument))
    {
    }

    void Execute() override { m_command.Execute(static_cast<ArgType>(m_argument)); }

private:
    Cmd m_command;
    ArgType m_argument;
};

} // namespace Orvik::Core
