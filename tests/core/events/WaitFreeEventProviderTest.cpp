#include "core/events/WaitFreeEventProvider.h"
#include "tests/core/threads/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::System
{
namespace
{

using Testing::CFunctionCommand;

TEST(CWaitFreeEventProviderTest, ListenersRunInOrderAndChangesDuringANotificationHold)
{
    CWaitFreeEventProvider provider;
    std::string calls;
    CFunctionCommand* removedLater = nullptr;
    std::vector<std::unique_ptr<CFunctionCommand>> listeners;
    for (char name = 'a'; name <= 'j'; ++name)
        listeners.push_back(std::make_unique<CFunctionCommand>([&calls, name] { calls += name; }));
    // 'b' removes itself and 'h' (beyond the first array's room) at its first call.
    listeners[1] = std::make_unique<CFunctionCommand>(
        [&]
        {
            calls += 'b';
            provider.RemoveListener(listeners[1].get());
            provider.RemoveListener(removedLater);
        });
    removedLater = listeners[7].get();
    for (auto& listener : listeners)
        provider.AddListener(listener.get());
    provider.AddListener(listeners[0].get());

    provider.Notify();
    EXPECT_EQ(calls, "abcdefgija");
    calls.clear();
    provider.Notify();
    EXPECT_EQ(calls, "acdefgija");

    Core::ICommand* owned = new CFunctionCommand([&calls] { calls += 'z'; });
    provider.AddListenerRef(owned);
    provider.RemoveListenerRef(owned, true);
    EXPECT_EQ(owned, nullptr);
    provider.RemoveListener(listeners[0].get());
    calls.clear();
    provider.Notify();
    EXPECT_EQ(calls, "cdefgij");
}

// A listener removed and destroyed on one thread is never called afterwards by another thread's notifications
// (the sanitizers see a late call as use of freed memory).
TEST(CWaitFreeEventProviderTest, RemovedListenersAreNeverCalledByAnotherThreadsNotification)
{
    CWaitFreeEventProvider provider;
    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    std::thread notifier(
        [&]
        {
            while (!stop.load())
                provider.Notify();
        });
    for (int round = 0; round < 2000; ++round)
    {
        auto* counter = new std::atomic<int>(0);
        Core::ICommand* listener =
            new CFunctionCommand([counter, &calls] { calls += ++*counter > 0 ? 1 : 0; });
        provider.AddListener(listener);
        // Several at once, so that the slot arrays grow and are replaced while the notifier walks them.
        std::vector<Core::ICommand*> others;
        for (int i = 0; i < round % 6; ++i)
        {
            others.push_back(new CFunctionCommand([counter] { counter->load(); }));
            provider.AddListener(others.back());
        }
        provider.RemoveListenerRef(listener, true);
        for (Core::ICommand*& other : others)
            provider.RemoveListenerRef(other, true);
        delete counter;
    }
    stop = true;
    notifier.join();
    SUCCEED() << calls.load() << " calls";
}

} // namespace
} // namespace Orvik::System
