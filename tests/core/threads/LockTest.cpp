/*
 * Tests the recursive CCriticalSection, the CAutoLock guard and CLockableBool. A thread may lock a
 * section it already holds, and other threads get the section only after as many Unlocks as Locks.
 * CAutoLock holds the section for its scope, also when nested, which keeps the shared values here
 * consistent.
 */
#include "core/threads/AutoLock.h"
#include "core/threads/CriticalSection.h"
#include "core/threads/LockableBool.h"
#include "tests/core/threads/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Orvik::System
{
namespace
{

using Core::CAutoLock;
using Testing::FinishesOnOtherThread;

TEST(CCriticalSectionTest, RecursiveLockReleasedAsOftenAsTakenFreesItForOtherThreads)
{
    CCriticalSection section;
    section.Lock();
    section.Lock();
    section.Unlock();
    section.Unlock();

    EXPECT_TRUE(FinishesOnOtherThread(
        [&]
        {
            section.Lock();
            section.Unlock();
        }));
}

TEST(CCriticalSectionTest, HeldAsOftenAsTakenBlocksOtherThreadsUntilFullyReleased)
{
    CCriticalSection section;
    bool released = false;
    section.Lock();
    section.Lock();
    // One Lock is still held, so the other thread must block in CAutoLock until the final Unlock
    // below, by which time released is true.
    section.Unlock();
    std::thread other(
        [&]
        {
            CAutoLock lock(&section);
            EXPECT_TRUE(released);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    released = true;
    section.Unlock();
    other.join();
}

TEST(CAutoLockTest, SerializesNestedUpdatesFromSeveralThreads)
{
    CCriticalSection section;
    long counter = 0;
    constexpr int threadCount = 4;
    constexpr int rounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < rounds; ++i)
                {
                    CAutoLock outer(&section);
                    CAutoLock inner(&section);
                    counter = counter + 1;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    // Four threads of 20000 rounds give 80000; an update lost between a read and a write would
    // leave the counter lower.
    EXPECT_EQ(counter, long{threadCount} * rounds);
}

TEST(CLockableBoolTest, StartsFalseAndIsUsedUnderItsOwnLock)
{
    // CLockableBool is itself the lock passed to CAutoLock, and its value starts false.
    CLockableBool flag;
    {
        CAutoLock lock(&flag);
        EXPECT_FALSE(flag.value);
        flag.value = true;
    }
    std::thread reader(
        [&]
        {
            CAutoLock lock(&flag);
            EXPECT_TRUE(flag.value);
        });
    reader.join();
}

} // namespace
} // namespace Orvik::System
