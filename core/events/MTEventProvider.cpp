#include "core/events/MTEventProvider.h"

#include "core/threads/AutoLock.h"

namespace Orvik::System
{

using Core::CAutoLock;
using Core::ICommand;

CMTEventProvider::~CMTEventProvider()
{
    // Destroyed by one of its own listeners: each notification on the stack holds the lock once and stops
    // without touching the provider again, so release those holds before the lock is destroyed.
    for (int holds = ActiveNotificationCount(); holds > 0; --holds)
        m_lock.Unlock();
}

void CMTEventProvider::AddListener(ICommand* listener)
{
    CAutoLock lock(&m_lock);
    CEventProvider::AddListener(listener);
}

void CMTEventProvider::AddListenerRef(ICommand* listener)
{
    CAutoLock lock(&m_lock);
    CEventProvider::AddListenerRef(listener);
}

void CMTEventProvider::RemoveListenerRef(ICommand*& listener, bool destroy)
{
    CAutoLock lock(&m_lock);
    CEventProvider::RemoveListenerRef(listener, destroy);
}

void CMTEventProvider::RemoveListener(ICommand* listener)
{
    CAutoLock lock(&m_lock);
    CEventProvider::RemoveListener(listener);
}

void CMTEventProvider::Notify() const
{
    m_lock.Lock();
    if (NotifyListeners())
        m_lock.Unlock();
}

} // namespace Orvik::System
