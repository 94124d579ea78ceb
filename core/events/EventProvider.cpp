/*
 * Forwards every provider operation to the listener list, which copes with listeners that change
 * or destroy the provider mid-notification.
 */
#include "core/events/EventProvider.h"

namespace Orvik::Core
{

void CEventProvider::AddListener(ICommand* listener)
{
    m_listeners.Add(listener);
}

void CEventProvider::AddListenerRef(ICommand* listener)
{
    AddListener(listener);
}

void CEventProvider::RemoveListenerRef(ICommand*& listener, bool destroy)
{
    if (listener == nullptr)
        return;
    m_listeners.Remove(listener);
    if (destroy)
    {
        delete listener;
        listener = nullptr;
    }
}

void CEventProvider::RemoveListener(ICommand* listener)
{
    m_listeners.Remove(listener);
}

void CEventProvider::Notify() const
{
    NotifyListeners();
}

bool CEventProvider::NotifyListeners() const
{
    // Walk answers false once a listener has destroyed the provider; Notify drops that answer,
    // while derived providers use it.
    return m_listeners.Walk([](ICommand* listener) { listener->Execute(); });
}

} // namespace Orvik::Core
