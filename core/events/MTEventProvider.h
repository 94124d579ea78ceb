#pragma once

#include "core/events/EventProvider.h"
#include "core/threads/CriticalSection.h"

namespace Orvik::System
{

// A CEventProvider usable from several threads: every operation holds the provider's recursive lock, and
// Notify holds it while all listeners run. A listener may therefore add, remove or notify on the same
// provider, but must never wait for another thread that uses this provider: that wait would never end.
// Another thread that adds, removes or notifies during a notification waits until it has finished.
// Destruction must not race with other threads; a listener may destroy the provider, which releases the lock
// its notifications hold.
class CMTEventProvider : public Core::CEventProvider
{
public:
    CMTEventProvider() = default;
    ~CMTEventProvider() override;

    void AddListener(Core::ICommand* listener) override;
    void AddListenerRef(Core::ICommand* listener) override;
    void RemoveListenerRef(Core::ICommand*& listener, bool destroy) override;
    void RemoveListener(Core::ICommand* listener) override;
    void Notify() const override;

private:
    mutable CCriticalSection m_lock;
};

} // namespace Orvik::System
