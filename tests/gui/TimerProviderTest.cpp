/*
 * Tests COSXTimerProvider, which puts a repeating run-loop timer on a given loop for each command.
 * Periods are in milliseconds, and each command has at most one timer. Timers fire only in the
 * provider's mode: the default mode unless another, such as the common modes, is given.
 * RemoveTimer takes the command pointer by reference and, when asked, deletes the command and
 * nulls the pointer. The fixture creates a CFakeClock started at 1000.0, and the tests check fire
 * times to within 1e-9. TimersOf lists what is scheduled on a loop.
 */
#include "gui/osx/OSXTimerProvider.h"

#include "platform/appkit/testing/FakeClock.h"
#include "platform/appkit/testing/RunLoopInspector.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace Orvik::GUI
{
namespace
{

using namespace Cocoa;
using Cocoa::Testing::CFakeClock;

// Records when it ran; counts its own destruction.
class CFireRecorder : public Core::ICommand
{
public:
    // A null counter means destruction is not counted.
    explicit CFireRecorder(int* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CFireRecorder() override
    {
        if (m_destroyed)
        {
            ++*m_destroyed;
        }
    }
    // Records the current absolute time on each run, so the tests can check counts and spacing.
    void Execute() override { fires.push_back(CFAbsoluteTimeGetCurrent()); }
    std::vector<CFAbsoluteTime> fires;

private:
    int* m_destroyed;
};

class TimerProviderTest : public ::testing::Test
{
protected:
    TimerProviderTest() { NSApplicationLoad(); }
    // The false argument keeps the loop running for the whole time instead of returning after the
    // first source.
    static void Run(double seconds, CFRunLoopMode mode = kCFRunLoopDefaultMode)
    {
        CFRunLoopRunInMode(mode, seconds, false);
    }
    CFakeClock m_clock{1000.0};
};

TEST_F(TimerProviderTest, ATimerFiresEveryPeriodOnTheRunLoopInTheDefaultModeOnly)
{
    CFireRecorder command;
    COSXTimerProvider provider(CFRunLoopGetCurrent());
    ASSERT_TRUE(provider.AddTimer(100, &command));
    // A quarter second in the modal panel mode fires nothing, because a default-mode timer is not
    // serviced there.
    Run(0.25, NSModalPanelRunLoopMode);
    EXPECT_TRUE(command.fires.empty());
    // Two periods have passed by now, yet the late timer fires only once; the next two fires come
    // 0.1 apart, keeping the original phase.
    Run(0.01);
    // The late timer fires once and keeps its phase.
    ASSERT_EQ(command.fires.size(), 1u);
    Run(0.2);
    ASSERT_EQ(command.fires.size(), 3u);
    EXPECT_NEAR(command.fires[2] - command.fires[1], 0.1, 1e-9);
}

// A provider for what a modal window shows: its timers go on in the modal run and in menu tracking.
TEST_F(TimerProviderTest, ACommonModesProviderFiresInModalRunsAndTrackingToo)
{
    CFireRecorder command;
    // In the common modes the timer also fires in the modal panel and event tracking modes, once
    // per 100 ms run in each.
    COSXTimerProvider provider(CFRunLoopGetCurrent(), kCFRunLoopCommonModes);
    ASSERT_TRUE(provider.AddTimer(100, &command));
    Run(0.15, NSModalPanelRunLoopMode);
    EXPECT_EQ(command.fires.size(), 1u);
    Run(0.1, NSEventTrackingRunLoopMode);
    EXPECT_EQ(command.fires.size(), 2u);
    Run(0.1);
    EXPECT_EQ(command.fires.size(), 3u);
    Core::ICommand* removed = &command;
    provider.RemoveTimer(removed, false);
    EXPECT_TRUE(Cocoa::Testing::TimersOf(CFRunLoopGetCurrent()).empty());
}

TEST_F(TimerProviderTest, AddingTheSameCommandAgainReplacesItsTimer)
{
    CFireRecorder command;
    COSXTimerProvider provider(CFRunLoopGetCurrent());
    provider.AddTimer(100, &command);
    m_clock.Advance(0.03);
    CFAbsoluteTime second = CFAbsoluteTimeGetCurrent();
    // The second add replaces the 100 ms timer with one 50 ms timer, whose fires count from the
    // second add: at 0.05 and 0.10 after it.
    provider.AddTimer(50, &command);
    auto timers = Cocoa::Testing::TimersOf(CFRunLoopGetCurrent());
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_NEAR(timers[0].interval, 0.05, 1e-12);
    Run(0.12);
    ASSERT_EQ(command.fires.size(), 2u);
    EXPECT_NEAR(command.fires[0] - second, 0.05, 1e-9);
    EXPECT_NEAR(command.fires[1] - second, 0.10, 1e-9);
}

TEST_F(TimerProviderTest, RemovingStopsTheTimerAndMayDestroyTheCommand)
{
    int destroyed = 0;
    Core::ICommand* command = new CFireRecorder(&destroyed);
    COSXTimerProvider provider(CFRunLoopGetCurrent());
    provider.AddTimer(10, command);
    // Without destroy, the timer goes and the command stays, so it never fires.
    provider.RemoveTimer(command, false);
    EXPECT_TRUE(Cocoa::Testing::TimersOf(CFRunLoopGetCurrent()).empty());
    Run(0.05);
    EXPECT_TRUE(static_cast<CFireRecorder*>(command)->fires.empty());
    // No timer any more: destroy still deletes the command and nulls the pointer.
    provider.RemoveTimer(command, true);
    EXPECT_EQ(command, nullptr);
    EXPECT_EQ(destroyed, 1);
    Core::ICommand* none = nullptr;
    // A null pointer with destroy is accepted and does nothing.
    provider.RemoveTimer(none, true);
}

TEST_F(TimerProviderTest, PeriodsBelowOneMillisecondRepeatEveryMillisecond)
{
    CFireRecorder command;
    COSXTimerProvider provider(CFRunLoopGetCurrent());
    // A period of 0 is raised to 1 ms, so a 10.5 ms run fires 10 times.
    provider.AddTimer(0, &command);
    auto timers = Cocoa::Testing::TimersOf(CFRunLoopGetCurrent());
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_NEAR(timers[0].interval, 0.001, 1e-12);
    Run(0.0105);
    EXPECT_EQ(command.fires.size(), 10u);
}

TEST_F(TimerProviderTest, WithoutARunLoopOnlyTheDestroyPartRuns)
{
    int destroyed = 0;
    Core::ICommand* command = new CFireRecorder(&destroyed);
    COSXTimerProvider provider(nullptr);
    // With no run loop no timer can be added, for a command or for null.
    EXPECT_FALSE(provider.AddTimer(10, command));
    EXPECT_FALSE(provider.AddTimer(10, nullptr));
    provider.RemoveTimer(command, true);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TimerProviderTest, DestructionRemovesTheTimersButNotTheCommands)
{
    int destroyed = 0;
    CFireRecorder first(&destroyed);
    CFireRecorder second(&destroyed);
    {
        COSXTimerProvider provider(CFRunLoopGetCurrent());
        provider.AddTimer(10, &first);
        provider.AddTimer(20, &second);
        EXPECT_EQ(Cocoa::Testing::TimersOf(CFRunLoopGetCurrent()).size(), 2u);
    }
    EXPECT_TRUE(Cocoa::Testing::TimersOf(CFRunLoopGetCurrent()).empty());
    Run(0.05);
    EXPECT_TRUE(first.fires.empty());
    EXPECT_EQ(destroyed, 0);
}

// A provider made on a thread that has ended since (a host's worker thread) keeps that thread's loop alive,
// and its timers go on on the loop of the thread that binds it later, with their period and phase.
TEST_F(TimerProviderTest, TimersMoveToTheLoopTheProviderIsBoundToEvenAfterTheirThreadEnded)
{
    CFireRecorder command;
    std::unique_ptr<COSXTimerProvider> provider;
    std::thread(
        [&]
        {
            // The provider and its timer are created on a worker thread that ends at once.
            provider = std::make_unique<COSXTimerProvider>(CFRunLoopGetCurrent());
            provider->AddTimer(10, &command);
        })
        .join();
    // SetRunLoop moves the timer to this loop with its 10 ms period; it first fires 10 ms after
    // start and twice within 25 ms.
    provider->SetRunLoop(CFRunLoopGetCurrent());
    auto timers = Cocoa::Testing::TimersOf(CFRunLoopGetCurrent());
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_NEAR(timers[0].interval, 0.01, 1e-12);
    const CFAbsoluteTime start = CFAbsoluteTimeGetCurrent();
    Run(0.025);
    ASSERT_EQ(command.fires.size(), 2u);
    EXPECT_NEAR(command.fires[0] - start, 0.01, 1e-9);
    // Added after the move, a timer goes to the new loop too; all go with the provider.
    CFireRecorder later;
    provider->AddTimer(10, &later);
    EXPECT_EQ(Cocoa::Testing::TimersOf(CFRunLoopGetCurrent()).size(), 2u);
    provider.reset();
    EXPECT_TRUE(Cocoa::Testing::TimersOf(CFRunLoopGetCurrent()).empty());
}

TEST_F(TimerProviderTest, ACommandMayRemoveItsOwnTimerWhileFiring)
{
    class CSelfRemoving : public Core::ICommand
    {
    public:
        explicit CSelfRemoving(COSXTimerProvider& provider) : m_provider(provider) {}
        void Execute() override
        {
            ++count;
            Core::ICommand* self = this;
            // Removing its own timer from inside Execute stops it after one fire, where 0.1 s of
            // running would otherwise give about 10.
            m_provider.RemoveTimer(self, false);
        }
        int count = 0;

    private:
        COSXTimerProvider& m_provider;
    };
    COSXTimerProvider provider(CFRunLoopGetCurrent());
    CSelfRemoving command(provider);
    provider.AddTimer(10, &command);
    Run(0.1);
    EXPECT_EQ(command.count, 1);
}

} // namespace
} // namespace Orvik::GUI
