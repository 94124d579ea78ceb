#include "datamodel/actions/ConstAsyncActionWrapper.h"
#include "core/threads/MessageLoop.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;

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
        if (steps == 1)
            undoChanged.Notify();
    }

    std::atomic<int> undos{0};
    std::thread::id undoThread;
    int steps = 0;
    Core::CEventProvider undoChanged;
};

// A running message loop whose thread can be held, so that posts stay queued, and drained.
class CLoop
{
public:
    CLoop() { m_loop.Start(); }

    System::IThreadInvoker* GetInvoker() { return &m_loop; }

    // Blocks the loop thread until Release.
    void Hold()
    {
        m_gate = std::promise<void>();
        m_loop.InvokeAsync(new CFunctionCommand([future = m_gate.get_future().share()] { future.wait(); }),
                           true);
    }
    void Release() { m_gate.set_value(); }

    // Returns once every command queued so far has run; answers the loop thread's id.
    std::thread::id Drain()
    {
        std::promise<std::thread::id> done;
        std::future<std::thread::id> future = done.get_future();
        m_loop.InvokeAsync(new CFunctionCommand([&done] { done.set_value(std::this_thread::get_id()); }),
                           true);
        return future.get();
    }

private:
    class CFunctionCommand : public Core::ICommand
    {
    public:
        explicit CFunctionCommand(std::function<void()> function) : m_function(std::move(function)) {}
        void Execute() override { m_function(); }

    private:
        std::function<void()> m_function;
    };

    System::CMessageLoop m_loop;
    std::promise<void> m_gate;
};

using CUndoAction = TConstAsyncActionWrapper<CHistory>;

TEST(ConstAsyncActionWrapperTest, ExecuteReturnsBeforeTheMemberRunsOnTheInvokerThread)
{
    CHistory history;
    CLoop loop;
    CUndoAction undo(loop.GetInvoker(), &history, &CHistory::Undo, &CHistory::CanUndo,
                     &CHistory::GetUndoChangedEvent);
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
    CLoop loop;
    CUndoAction undo(loop.GetInvoker(), &history, &CHistory::Undo, &CHistory::CanUndo,
                     &CHistory::GetUndoChangedEvent);
    CEventCounter changed(undo.GetEnableChangedEvent());
    EXPECT_FALSE(undo.IsEnabled());
    history.Record();
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_EQ(changed.Count(), 1);

    CUndoAction plain(loop.GetInvoker(), &history, &CHistory::Undo);
    history.steps = 0;
    EXPECT_TRUE(plain.IsEnabled());
}

TEST(ConstAsyncActionWrapperTest, RunQueuedAfterDestructionDoesNothing)
{
    CHistory history;
    CLoop loop;
    auto undo = std::make_unique<CUndoAction>(loop.GetInvoker(), &history, &CHistory::Undo,
                                              &CHistory::CanUndo, &CHistory::GetUndoChangedEvent);
    loop.Hold();
    undo->Execute();
    undo.reset();
    loop.Release();
    loop.Drain();
    EXPECT_EQ(history.undos, 0);
    // The owner's event no longer reaches the destroyed wrapper.
    history.Record();
}

} // namespace
} // namespace Orvik::DataModel::Objects
