/*
 * Tests TConstAsyncActionWrapper, whose Execute queues the owner's member call on an invoker
 * thread and returns at once. IsEnabled asks the owner's getter directly, and the owner's event is
 * relayed as the enable-changed event. CHistory stands in for the owner. CTestLoop supplies the
 * invoker and can hold, release and drain its queue.
 */
#include "datamodel/actions/ConstAsyncActionWrapper.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/datamodel/support/TestLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;
using Testing::CTestLoop;

// An undo history in miniature: a count of steps and an event for their availability.
class CHistory
{
public:
    void Undo()
    {
        undoThread = std::this_thread::get_id();
        ++undos;
    }
    bool CanUndo() const { return steps > 0; }
    Core::IEventProvider* GetUndoChangedEvent() { return &undoChanged; }

    void Record()
    {
        ++steps;
        // Notifies only when the first step appears, which is when CanUndo turns true.
        if (steps == 1)
            undoChanged.Notify();
    }

    // Atomic because Undo increments it on the loop thread while the test reads it on its own.
    std::atomic<int> undos{0};
    std::thread::id undoThread;
    int steps = 0;
    Core::CEventProvider undoChanged;
};

using CUndoAction = TConstAsyncActionWrapper<CHistory>;

TEST(ConstAsyncActionWrapperTest, ExecuteReturnsBeforeTheMemberRunsOnTheInvokerThread)
{
    CHistory history;
    CTestLoop loop;
    CUndoAction undo(loop.GetInvoker(), &history, &CHistory::Undo, &CHistory::CanUndo,
                     &CHistory::GetUndoChangedEvent);
    // Holding the loop keeps both queued calls from running until Release, so undos is still 0
    // before that.
    loop.Hold();
    undo.Execute();
    undo.Execute();
    EXPECT_EQ(history.undos, 0);
    loop.Release();
    const std::thread::id loopThread = loop.Drain();
    EXPECT_EQ(history.undos, 2);
    EXPECT_EQ(history.undoThread, loopThread);
    EXPECT_NE(loopThread, std::this_thread::get_id());
}

TEST(ConstAsyncActionWrapperTest, ReportsTheOwnersStateAtTheMomentAndRelaysItsEvent)
{
    CHistory history;
    CTestLoop loop;
    CUndoAction undo(loop.GetInvoker(), &history, &CHistory::Undo, &CHistory::CanUndo,
                     &CHistory::GetUndoChangedEvent);
    CEventCounter changed(undo.GetEnableChangedEvent());
    EXPECT_FALSE(undo.IsEnabled());
    history.Record();
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_EQ(changed.Count(), 1);

    CUndoAction plain(loop.GetInvoker(), &history, &CHistory::Undo);
    history.steps = 0;
    // Built without a getter, the wrapper reports enabled whatever the owner's state.
    EXPECT_TRUE(plain.IsEnabled());
}

TEST(ConstAsyncActionWrapperTest, RunQueuedAfterDestructionDoesNothing)
{
    CHistory history;
    CTestLoop loop;
    auto undo = std::make_unique<CUndoAction>(loop.GetInvoker(), &history, &CHistory::Undo,
                                              &CHistory::CanUndo, &CHistory::GetUndoChangedEvent);
    loop.Hold();
    undo->Execute();
    // Destroyed while its call is queued; that call then runs without reaching the owner.
    undo.reset();
    loop.Release();
    loop.Drain();
    EXPECT_EQ(history.undos, 0);
    // The owner's event no longer reaches the destroyed wrapper.
    history.Record();
}

} // namespace
} // namespace Orvik::DataModel::Objects
