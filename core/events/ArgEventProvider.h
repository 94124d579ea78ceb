#pragma once

#include "core/events/Command.h"
#include "core/events/ListenerList.h"

namespace Orvik::Core
{

// The listening side of an event with an argument. A provider never owns its listeners; the operations are
// those of IEventProvider.
template <class Arg> class TIArgEventProvider
{
public:
    virtual void AddListener(TIArgCommand<Arg>* listener) = 0;
    virtual void AddListenerRef(TIArgCommand<Arg>* listener) = 0;
    virtual void RemoveListenerRef(TIArgCommand<Arg>*& listener, bool destroy) = 0;
    virtual void RemoveListener(TIArgCommand<Arg>* listener) = 0;
    virtual ~TIArgEventProvider() = default;
};

// The firing side of an event with an argument.
template <class Arg> class TIArgNotify
{
public:
    virtual void Notify(Arg argument) const = 0;
    virtual ~TIArgNotify() = default;
};

// CEventProvider for argument commands: every listener receives the argument given to Notify, a reference
// argument as the very same object. The same guarantees hold for listeners that change or destroy the
// provider during a notification. Not thread-safe.
template <class Arg>
class TArgEventProvider : public virtual TIArgEventProvider<Arg>, public virtual TIArgNotify<Arg>
{
public:
    TArgEventProvider() = default;
    ~TArgEventProvider() override = default;

    TArgEventProvider(const TArgEventProvider&) = delete;
    TArgEventProvider& operator=(const TArgEventProvider&) = delete;

    void AddListener(TIArgCommand<Arg>* listener) override { m_listeners.Add(listener); }

    void AddListenerRef(TIArgCommand<Arg>* listener) override { this->AddListener(listener); }

    void RemoveListenerRef(TIArgCommand<Arg>*& listener, bool destroy) override
    {
        if (listener == nullptr)
            return;
        this->RemoveListener(listener);
        if (destroy)
        {
            delete listener;
            listener = nullptr;
        }
    }

    void RemoveListener(TIArgCommand<Arg>* listener) override { m_listeners.Remove(listener); }

    void Notify(Arg argument) const override
    {
        m_listeners.Walk([&argument](TIArgCommand<Arg>* listener)
                         { listener->Execute(static_cast<Arg>(argument)); });
    }

private:
    TListenerList<TIArgCommand<Arg>> m_listeners;
};

} // namespace Orvik::Core
