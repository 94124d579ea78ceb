/*
 * Tests the shared CMessageLoopThread held through TSingletonInstance. The first holder creates
 * and starts one loop that every holder sees, and the instance outlives every holder but the last.
 */
#include "core/threads/MessageLoopThread.h"
#include "tests/core/threads/MessageLoopProbe.h"
#include "tests/core/threads/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace Orvik::System
{
namespace
{

using CLoopThreadHolder = Core::TSingletonInstance<CMessageLoopThread, CCriticalSection>;
using Testing::CFunctionCommand;
using Testing::CTrackedCommand;

TEST(CMessageLoopThreadTest, FirstHolderCreatesAndStartsItLastHolderStopsAndFreesIt)
{
    auto first = std::make_unique<CLoopThreadHolder>();
    auto second = std::make_unique<CLoopThreadHolder>();
    CMessageLoopThread* loop = first->GetInstance();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(second->GetInstance(), loop);

    pthread_t loopThread = pthread_self();
    CFunctionCommand where([&] { loopThread = pthread_self(); });
    // Invoke from the test thread runs the command on the loop's own thread.
    EXPECT_TRUE(loop->Invoke(&where, false));
    EXPECT_FALSE(pthread_equal(loopThread, pthread_self()));

    // Stopped, the loop keeps what is queued until it is destroyed.
    loop->Stop();
    std::atomic<int> runs{0};
    std::atomic<int> destructions{0};
    loop->InvokeAsync(new CTrackedCommand(runs, destructions), true);
    // After Stop, the owned command stays queued through the first holder's release and is deleted
    // unrun only when the last holder goes.
    first.reset();
    EXPECT_EQ(CMessageLoopProbe::QueuedCount(*loop), 1);
    EXPECT_EQ(destructions, 0);
    second.reset();
    EXPECT_EQ(destructions, 1);
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace Orvik::System
