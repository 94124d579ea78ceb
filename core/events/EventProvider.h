#pragma once

#include "core/events/Command.h"
#include "core/events/ListenerList.h"

namespace Orvik::Core
{

// The listening side of an event. A provider never owns its listeners.
class IEventProvider
{
public:
    // Appends the listener (not null); a listener added twice runs twice per notification.
    virtual void AddListener(ICommand* listener) = 0;
    // The same as AddListener.
    virtual void AddListenerRef(ICommand* listener) = 0;
    // With a null listener does nothing. Otherwise removes every entry of the listener; then, with destroy
    // true, destroys the listener and sets the caller's pointer to null.
    virtual void RemoveListenerRef(ICommand*& listener, bool destroy) = 0;
    // Removes every entry of the listener; removing an unknown listener does nothing.
    virtual void RemoveListener(ICommand* listener) = 0;
    virtual ~IEventProvider() = default;
};

// The firing side of an event, kept by its owner.
class INotify
{
public:
    virtual void Notify() const = 0;
    virtual ~INotify() = default;
};

// An event with ICommand listeners, called synchronously on the notifying thread in insertion order.
// Listeners may add, remove and notify during a notification, and may destroy the provider: a nested
// notification skips the listeners already running, a listener added during a notification runs in it, a
// removed listener is never called again, and notifications of a destroyed provider stop at once. Not
// thread-safe: see CMTEventProvider.
class CEventProvider : public virtual IEventProvider, public virtual INotify
{
public:
    CEventProvider() = default;
    ~CEventProvider() override = default;

    CEventProvider(const CEventProvider&) = delete;
    CEventProvider& operator=(const CEventProvider&) = delete;

    void AddListener(ICommand* listener) override;
    void AddListenerRef(ICommand* listener) override;
    void RemoveListenerRef(ICommand*& listener, bool destroy) override;
    void RemoveListener(ICommand* listener) override;
    void Notify() const override;

protected:
    // Runs the notification; false when a listener destroyed the provider.
    bool NotifyListeners() const;
    int ActiveNotificationCount() const { return m_listeners.ActiveWalkCount(); }

private:
    TListenerList<ICommand> m_listeners;
};

} // namespace Orvik::Core
