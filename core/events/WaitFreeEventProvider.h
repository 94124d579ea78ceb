#pragma once

#include "core/events/EventProvider.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvik::System
{

// An event for a source that notifies on the audio thread while listeners come and go on another thread:
// Notify takes no lock and never waits, so the notifying thread is never held by a thread that adds or
// removes a listener (no priority inversion). Adding and removing serialize among themselves; removing (and
// an addition that needs a larger array) waits until every notification running on another thread has ended,
// so a removed (or destroyed) listener is never called once the removal returned.
//
// Listeners run in insertion order on the notifying thread. A listener may notify again, and may add or
// remove listeners of this provider; a listener added during a notification may or may not run in it, a
// removed one no longer runs. A listener must not remove a listener while another thread notifies this
// provider and waits for the first thread meanwhile (the removal would wait for it in turn). The provider
// must not be destroyed while any thread notifies it, nor by one of its listeners.
class CWaitFreeEventProvider : public virtual Core::IEventProvider, public virtual Core::INotify
{
public:
    CWaitFreeEventProvider();
    ~CWaitFreeEventProvider() override;

    CWaitFreeEventProvider(const CWaitFreeEventProvider&) = delete;
    CWaitFreeEventProvider& operator=(const CWaitFreeEventProvider&) = delete;

    void AddListener(Core::ICommand* listener) override;
    void AddListenerRef(Core::ICommand* listener) override { AddListener(listener); }
    void RemoveListenerRef(Core::ICommand*& listener, bool destroy) override;
    void RemoveListener(Core::ICommand* listener) override;
    void Notify() const override;

private:
    // A fixed array of listener slots, filled from the front; a removed listener leaves a null slot. A full
    // array is replaced by a compacted one with room to grow; the old one is freed once no notification can
    // still be walking it.
    struct CSlots
    {
        explicit CSlots(int capacity);
        const int capacity;
        std::atomic<int> used{0};
        std::unique_ptr<std::atomic<Core::ICommand*>[]> items;
    };

    // Waits until no other thread is inside a notification of this provider.
    void WaitForOtherNotifications() const;
    int OwnNotifications() const;

    std::atomic<CSlots*> m_slots;
    std::vector<std::unique_ptr<CSlots>> m_arrays;
    mutable std::atomic<int> m_notifying{0};
    std::mutex m_writers;
};

} // namespace Orvik::System
