/*
 * Tests COSXThreadInvoker, which runs commands on a target thread. Invoke waits until the command
 * has run, or runs it at once when called on the target itself. InvokeAsync queues the command on
 * the target's run loop. When the second argument is true the invoker owns the command and deletes
 * it whether it ran or was dropped. CCountedCommand counts runs and deletions in atomics owned by
 * each test and records the NSThread it ran on. CTargetThread supplies a thread spinning its own
 * run loop, for the cross-thread and stress tests.
 */
#include "gui/osx/OSXThreadInvoker.h"

#include "platform/appkit/foundation/NSThread.h"
#include "platform/appkit/foundation/RunLoop.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace Orvik::GUI
{
namespace
{

using namespace Cocoa;

// Message for +[NSThread currentThread]; the tests compare these NSThread objects to tell threads
// apart.
constinit const TMessage<id()> kCurrentThread("currentThread");

id CurrentThread()
{
    NSApplicationLoad();
    return kCurrentThread(reinterpret_cast<id>(NSThreadClass()));
}

// Counts its runs and its destruction in shared counters, and notes the thread it ran on.
class CCountedCommand : public Core::ICommand
{
public:
    // Keeps references to the test's counters, so the counters must outlive every command made
    // with them.
    CCountedCommand(std::atomic<int>& runs, std::atomic<int>& deletes) : m_runs(runs), m_deletes(deletes) {}
    ~CCountedCommand() override { ++m_deletes; }
    void Execute() override
    {
        ranOn = CurrentThread();
        ++m_runs;
    }
    // Overwritten on each run, so it holds the thread of the latest run.
    id ranOn = nullptr;

private:
    std::atomic<int>& m_runs;
    std::atomic<int>& m_deletes;
};

// Runs a function as a command.
template <class F> class TFunctionCommand : public Core::ICommand
{
public:
    explicit TFunctionCommand(F f) : m_f(std::move(f)) {}
    void Execute() override { m_f(); }

private:
    F m_f;
};

// A thread running its own run loop until told to stop.
class CTargetThread
{
public:
    // m_nsThread and m_stop are declared before m_thread, so they are initialised before the
    // thread starts using them.
    CTargetThread()
        : m_thread(
              [this]
              {
                  m_nsThread.store(CurrentThread());
                  while (!m_stop.load())
                  {
                      // Runs the loop in 5 ms slices so a stop request is noticed within one
                      // slice.
                      CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.005, false);
                  }
                  // Whatever is still queued is dropped when the thread ends.
              })
    {
        // Waits until the thread has published its NSThread, so Get never returns null once
        // construction is done.
        while (!m_nsThread.load())
        {
            std::this_thread::yield();
        }
    }
    ~CTargetThread() { Stop(); }
    void Stop()
    {
        m_stop.store(true);
        // The joinable check makes a second Stop (from the destructor after an explicit Stop) do
        // nothing.
        if (m_thread.joinable())
        {
            m_thread.join();
        }
    }
    id Get() const { return m_nsThread.load(); }

private:
    std::atomic<id> m_nsThread{nullptr};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(ThreadInvokerTest, WithoutAThreadNothingRunsAndOwnedCommandsAreFreed)
{
    std::atomic<int> runs{0};
    std::atomic<int> deletes{0};
    COSXThreadInvoker invoker;
    EXPECT_FALSE(invoker.Invoke(new CCountedCommand(runs, deletes), true));
    EXPECT_FALSE(invoker.InvokeAsync(new CCountedCommand(runs, deletes), true));
    CCountedCommand kept(runs, deletes);
    EXPECT_FALSE(invoker.InvokeAsync(&kept, false));
    EXPECT_FALSE(invoker.Invoke(nullptr, true));
    EXPECT_EQ(runs.load(), 0);
    // Both owned commands were deleted without running, and the non-owned one was left alone.
    EXPECT_EQ(deletes.load(), 2);
    // Something that is not a thread counts as none.
    invoker.SetThread(reinterpret_cast<id>(NSObjectClass()));
    EXPECT_FALSE(invoker.Invoke(&kept, false));
}

TEST(ThreadInvokerTest, InvokeOnTheTargetThreadItselfRunsAtOnce)
{
    std::atomic<int> runs{0};
    std::atomic<int> deletes{0};
    // On its own thread Invoke runs the command at once, and an owned command is deleted as soon
    // as it has run.
    COSXThreadInvoker invoker(CurrentThread());
    EXPECT_TRUE(invoker.Invoke(new CCountedCommand(runs, deletes), true));
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(deletes.load(), 1);
    CCountedCommand kept(runs, deletes);
    EXPECT_TRUE(invoker.Invoke(&kept, false));
    EXPECT_EQ(runs.load(), 2);
    EXPECT_EQ(kept.ranOn, CurrentThread());
}

TEST(ThreadInvokerTest, AsyncCommandsRunFromTheRunLoopOrAreDroppedWithTheInvoker)
{
    std::atomic<int> runs{0};
    std::atomic<int> deletes{0};
    {
        COSXThreadInvoker invoker(CurrentThread());
        EXPECT_TRUE(invoker.InvokeAsync(new CCountedCommand(runs, deletes), true));
        EXPECT_EQ(runs.load(), 0);
        // A zero-second run handles the sources that are already pending once and then returns.
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.0, false);
        EXPECT_EQ(runs.load(), 1);
        EXPECT_EQ(deletes.load(), 1);

        EXPECT_TRUE(invoker.InvokeAsync(new CCountedCommand(runs, deletes), true));
    }
    // The invoker went first: the command was freed without running, and the late callback does nothing.
    EXPECT_EQ(deletes.load(), 2);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.0, false);
    EXPECT_EQ(runs.load(), 1);

    COSXThreadInvoker invoker(CurrentThread());
    invoker.InvokeAsync(new CCountedCommand(runs, deletes), true);
    // With the thread cleared, ClearPending drops the queued command; a later InvokeAsync fails
    // and deletes its owned command at once.
    invoker.SetThread(nullptr);
    invoker.ClearPending();
    EXPECT_EQ(deletes.load(), 3);
    EXPECT_FALSE(invoker.InvokeAsync(new CCountedCommand(runs, deletes), true));
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.0, false);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(deletes.load(), 4);
}

TEST(ThreadInvokerTest, CommandsOfTwoInvokersOnOneThreadNestEitherWayAndOneMayEndTheOther)
{
    std::atomic<int> runs{0};
    std::atomic<int> deletes{0};
    auto first = std::make_unique<COSXThreadInvoker>(CurrentThread());
    COSXThreadInvoker second(CurrentThread());
    // A command of the first runs the run loop (as a dialog does), which runs a command of the second.
    TFunctionCommand nested(
        [&]
        {
            second.InvokeAsync(new CCountedCommand(runs, deletes), true);
            CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.0, false);
        });
    // The nested run loop inside the first invoker's command delivers the second invoker's queued
    // command.
    EXPECT_TRUE(first->Invoke(&nested, false));
    EXPECT_EQ(runs.load(), 1);
    // Then a command of the second ends the first, which has a command queued: it is dropped at once.
    EXPECT_TRUE(first->InvokeAsync(new CCountedCommand(runs, deletes), true));
    TFunctionCommand ending([&] { first.reset(); });
    EXPECT_TRUE(second.Invoke(&ending, false));
    // The count of 2 is the command that ran in the nested loop plus the first invoker's queued
    // command, deleted when that invoker is destroyed inside the second's command.
    EXPECT_EQ(deletes.load(), 2);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.0, false);
    EXPECT_EQ(runs.load(), 1);
}

TEST(ThreadInvokerTest, InvokeWaitsForTheCommandOnTheTargetThread)
{
    CTargetThread target;
    std::atomic<int> runs{0};
    std::atomic<int> deletes{0};
    COSXThreadInvoker invoker(target.Get());
    CCountedCommand command(runs, deletes);
    // Blocks until the target thread has run the command, so the count is already 1 when the call
    // returns.
    EXPECT_TRUE(invoker.Invoke(&command, false));
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(command.ranOn, target.Get());
    EXPECT_NE(command.ranOn, CurrentThread());
}

TEST(ThreadInvokerTest, ManyThreadsPostWhileInvokersAreDestroyed)
{
    constexpr int kPosters = 6;
    constexpr int kRounds = 40;
    constexpr int kPerRound = 12;
    // 6 × 40 × 12 = 2880 commands, each with its own counters so a double run or double delete
    // shows up.
    constexpr int kTotal = kPosters * kRounds * kPerRound;
    // Value-initialised to zero, and kept outside the scope below so the counters outlive the
    // target thread and every invoker.
    auto runs = std::make_unique<std::atomic<int>[]>(kTotal);
    auto deletes = std::make_unique<std::atomic<int>[]>(kTotal);
    {
        CTargetThread target;
        std::vector<std::thread> posters;
        for (int p = 0; p < kPosters; ++p)
        {
            posters.emplace_back(
                [&, p]
                {
                    for (int round = 0; round < kRounds; ++round)
                    {
                        COSXThreadInvoker invoker(target.Get());
                        for (int i = 0; i < kPerRound; ++i)
                        {
                            // Unique per command: poster 1, round 2, item 3 gives (1 × 40 + 2) ×
                            // 12 + 3 = 507.
                            int index = (p * kRounds + round) * kPerRound + i;
                            auto* command = new CCountedCommand(runs[index], deletes[index]);
                            // Now and then a waiting call among the asynchronous ones.
                            if (i == kPerRound / 2 && round % 4 == 0)
                            {
                                invoker.Invoke(command, true);
                            }
                            else
                            {
                                invoker.InvokeAsync(command, true);
                            }
                        }
                        // Destroyed with commands still queued on the target thread.
                    }
                });
        }
        for (std::thread& poster : posters)
        {
            poster.join();
        }
        target.Stop();
    }
    int ran = 0;
    for (int i = 0; i < kTotal; ++i)
    {
        // Every command must be deleted exactly once and run at most once, whether it ran, was
        // dropped with its invoker, or was still queued when the thread stopped.
        ASSERT_LE(runs[i].load(), 1) << i;
        ASSERT_EQ(deletes[i].load(), 1) << i;
        ran += runs[i].load();
    }
    EXPECT_GT(ran, 0);
}

} // namespace
} // namespace Orvik::GUI
