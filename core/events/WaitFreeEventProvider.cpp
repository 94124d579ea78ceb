#include "core/events/WaitFreeEventProvider.h"

#include <algorithm>
#include <thread>

namespace Orvik::System
{

using Core::ICommand;

namespace
{

constexpr int kInitialCapacity = 4;

// The notifications running on this thread, innermost first, as frames on its own stack: a removal made
// inside a notification must not wait for that notification.
struct CNotificationFrame
{
    const void* provider;
    CNotificationFrame* outer;
};

// Initial-exec: in a library loaded at run time, the first touch of ordinary thread-local data on a thread
// allocates its block (under the loader's lock), and a host's audio thread may be new and must not. The
// model puts the library's thread-local data in the static block every thread gets at its start, so it is
// kept to a few words.
[[gnu::tls_model("initial-exec")]] thread_local CNotificationFrame* t_notifications = nullptr;

} // namespace

CWaitFreeEventProvider::CSlots::CSlots(int size) : capacity(size), items(new std::atomic<ICommand*>[size])
{
    for (int i = 0; i < capacity; ++i)
        items[i].store(nullptr, std::memory_order_relaxed);
}

CWaitFreeEventProvider::CWaitFreeEventProvider()
{
    m_arrays.push_back(std::make_unique<CSlots>(kInitialCapacity));
    m_slots.store(m_arrays.back().get());
}

CWaitFreeEventProvider::~CWaitFreeEventProvider() = default;

void CWaitFreeEventProvider::AddListener(ICommand* listener)
{
    if (listener == nullptr)
        return;
    const std::lock_guard<std::mutex> guard(m_writers);
    CSlots* slots = m_slots.load();
    const int used = slots->used.load();
    if (used < slots->capacity)
    {
        slots->items[used].store(listener);
        slots->used.store(used + 1);
        return;
    }
    int live = 1;
    for (int i = 0; i < used; ++i)
        live += slots->items[i].load() != nullptr ? 1 : 0;
    auto larger = std::make_unique<CSlots>(std::max(kInitialCapacity, 2 * live));
    int next = 0;
    for (int i = 0; i < used; ++i)
        if (ICommand* item = slots->items[i].load())
            larger->items[next++].store(item, std::memory_order_relaxed);
    larger->items[next++].store(listener, std::memory_order_relaxed);
    larger->used.store(next, std::memory_order_relaxed);
    m_slots.store(larger.get());
    m_arrays.push_back(std::move(larger));
    // The arrays replaced so far go once no notification can be walking them; inside one of this thread's
    // own notifications they stay until a later addition.
    if (OwnNotifications() > 0)
        return;
    WaitForOtherNotifications();
    m_arrays.erase(m_arrays.begin(), m_arrays.end() - 1);
}

void CWaitFreeEventProvider::RemoveListener(ICommand* listener)
{
    if (listener == nullptr)
        return;
    {
        const std::lock_guard<std::mutex> guard(m_writers);
        // Every array a notification may still walk: the current one and those it replaced.
        for (const std::unique_ptr<CSlots>& slots : m_arrays)
        {
            const int used = slots->used.load();
            for (int i = 0; i < used; ++i)
                if (slots->items[i].load() == listener)
                    slots->items[i].store(nullptr);
        }
    }
    WaitForOtherNotifications();
}

void CWaitFreeEventProvider::RemoveListenerRef(ICommand*& listener, bool destroy)
{
    if (listener == nullptr)
        return;
    RemoveListener(listener);
    if (destroy)
    {
        delete listener;
        listener = nullptr;
    }
}

void CWaitFreeEventProvider::Notify() const
{
    // The count goes up before the slots are read: a removal that cleared a slot and then saw no
    // notification running knows that none can still call what it removed.
    m_notifying.fetch_add(1);
    CNotificationFrame frame{this, t_notifications};
    t_notifications = &frame;
    const CSlots* slots = m_slots.load();
    const int used = slots->used.load();
    for (int i = 0; i < used; ++i)
        if (ICommand* listener = slots->items[i].load())
            listener->Execute();
    t_notifications = frame.outer;
    m_notifying.fetch_sub(1);
}

int CWaitFreeEventProvider::OwnNotifications() const
{
    int own = 0;
    for (const CNotificationFrame* frame = t_notifications; frame != nullptr; frame = frame->outer)
        own += frame->provider == this ? 1 : 0;
    return own;
}

void CWaitFreeEventProvider::WaitForOtherNotifications() const
{
    const int own = OwnNotifications();
    while (m_notifying.load() > own)
        std::this_thread::yield();
}

} // namespace Orvik::System
