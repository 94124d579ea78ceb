/*
 * Tests check that TSingletonInstance holders, guarded by a critical section, create one shared
 * CShared lazily on the first GetInstance. The instance is destroyed when the last holder that
 * obtained it is destroyed. The counters are atomic because the second test creates and destroys
 * holders on several threads at once.
 */
#include "core/memory/SingletonInstance.h"
#include "core/threads/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace Orvik::Core
{
namespace
{

struct CShared
{
    static inline std::atomic<int> alive{0};
    static inline std::atomic<int> created{0};
    CShared()
    {
        ++alive;
        ++created;
    }
    ~CShared() { --alive; }
    int value = 42;
};

using CSharedHolder = TSingletonInstance<CShared, System::CCriticalSection>;

TEST(TSingletonInstanceTest, FirstRequestCreatesAndLastHolderThatObtainedItDestroys)
{
    CShared::created = 0;
    auto first = std::make_unique<CSharedHolder>();
    auto second = std::make_unique<CSharedHolder>();
    auto bystander = std::make_unique<CSharedHolder>();
    // Constructing holders alone creates nothing.
    EXPECT_EQ(CShared::created, 0);

    CShared* instance = first->GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(first->GetInstance(), instance);
    EXPECT_EQ(second->GetInstance(), instance);
    EXPECT_EQ(CShared::created, 1);

    // A holder that never asked holds no reference.
    bystander.reset();
    // second still holds a reference, so the instance survives first's release.
    first.reset();
    EXPECT_EQ(CShared::alive, 1);
    second.reset();
    EXPECT_EQ(CShared::alive, 0);

    // After every reference is gone, a new request builds a fresh instance, so created reaches 2.
    CSharedHolder again;
    EXPECT_NE(again.GetInstance(), nullptr);
    EXPECT_EQ(CShared::created, 2);
}

TEST(TSingletonInstanceTest, HoldersOnManyThreadsShareOneCountedInstance)
{
    {
        // This holder keeps the instance alive while 6 × 300 short-lived holders come and go, so
        // exactly one instance exists when the threads join.
        CSharedHolder sharedByThreads;
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t)
            threads.emplace_back(
                [&]
                {
                    for (int i = 0; i < 300; ++i)
                    {
                        CSharedHolder own;
                        EXPECT_EQ(own.GetInstance()->value, 42);
                        EXPECT_EQ(sharedByThreads.GetInstance()->value, 42);
                    }
                });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(CShared::alive, 1);
    }
    EXPECT_EQ(CShared::alive, 0);
}

} // namespace
} // namespace Orvik::Core
