/*
 * Tests CMTEventProvider with several threads. In the first test, four threads each add their own
 * listener, notify and remove it again, many times over, while one shared listener stays
 * registered throughout. In the second, two CEvent signals make another thread call AddListener
 * while a notification is held inside a listener, which shows whether the add waits for the walk
 * to end.
 */
#include "core/events/MTEventProvider.h"
#include "core/events/Command.h"
#include "core/threads/Event.h"
#include "tests/core/threads/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Orvik::System
{
namespace
{

using Testing::CFunctionCommand;

TEST(CMTEventProviderTest, ThreadsAddingRemovingAndNotifyingConcurrentlyEachSeeTheirOwnListener)
{
    CMTEventProvider provider;
    std::atomic<int> sharedCalls{0};
    CFunctionCommand shared([&] { ++sharedCalls; });
    provider.AddListener(&shared);

    constexpr int threadCount = 4;
    constexpr int rounds = 500;
    std::vector<std::thread> threads;
    std::vector<int> ownCalls(threadCount, 0);
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Each own notification runs while the own listener is registered, so it must reach it; other
                // threads' notifications may reach it too.
                CFunctionCommand own([&ownCalls, t] { ++ownCalls[t]; });
                for (int i = 0; i < rounds; ++i)
                {
                    provider.AddListener(&own);
                    provider.Notify();
                    provider.RemoveListener(&own);
                }
            });
    for (std::thread& thread : threads)
        thread.join();

    // Every Notify from every thread reaches the shared listener exactly once: 4 × 500 = 2000
    // calls.
    EXPECT_EQ(sharedCalls, threadCount * rounds);
    // At least rounds, since each of the thread's own notifications reaches its listener; other
    // threads' notifications can add more.
    for (int t = 0; t < threadCount; ++t)
        EXPECT_GE(ownCalls[t], rounds) << "thread " << t;

    // Once the threads have ended only the shared listener is left, so one more notification adds
    // exactly one call.
    sharedCalls = 0;
    provider.Notify();
    EXPECT_EQ(sharedCalls, 1);
}

TEST(CMTEventProviderTest, AddFromAnotherThreadWaitsForRunningNotification)
{
    CMTEventProvider provider;
    CEvent listenerRunning(false);
    CEvent aboutToAdd(false);
    std::atomic<bool> added{false};
    std::atomic<int> lateCalls{0};
    CFunctionCommand late([&] { ++lateCalls; });

    CFunctionCommand blocking(
        [&]
        {
            // Tells the adder that the walk is running, then waits until it is about to add.
            listenerRunning.Set();
            aboutToAdd.Wait(-1);
            // Gives AddListener time to return if it did not block; added must still be false.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_FALSE(added);
        });
    provider.AddListener(&blocking);

    std::thread adder(
        [&]
        {
            listenerRunning.Wait(-1);
            aboutToAdd.Set();
            provider.AddListener(&late);
            added = true;
        });
    provider.Notify();
    adder.join();

    EXPECT_TRUE(added);
    // late was added after the walk had started, and that walk must not have called it.
    EXPECT_EQ(lateCalls, 0);
    provider.RemoveListener(&blocking);
    provider.Notify();
    // With blocking removed, the next notification reaches late.
    EXPECT_EQ(lateCalls, 1);
}

} // namespace
} // namespace Orvik::System
