#pragma once

#include "core/events/Command.h"
#include "core/threads/MessageLoop.h"

#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace Orvik::DataModel::Testing
{

// A running message loop that tests drive: run code on its thread and wait, hold its thread so that posted
// commands stay queued, and wait until everything queued so far has run.
class CTestLoop
{
public:
    CTestLoop() { m_loop.Start(); }

    System::IThreadInvoker* GetInvoker() { return &m_loop; }

    // Runs the function on the loop thread and returns after it ran.
    void Run(std::function<void()> function)
    {
        m_loop.Invoke(new CFunctionCommand(std::move(function)), true);
    }

    // Blocks the loop thread, behind what is queued, until Release.
    void Hold()
    {
        m_gate = std::promise<void>();
        auto held = std::make_shared<std::promise<void>>();
        std::future<void> heldFuture = held->get_future();
        m_loop.InvokeAsync(new CFunctionCommand(
                               [held, future = m_gate.get_future().share()]
                               {
                                   held->set_value();
                                   future.wait();
                               }),
                           true);
        heldFuture.wait();
    }
    void Release() { m_gate.set_value(); }

    // Returns once every command queued so far has run; answers the loop thread's id.
    std::thread::id Drain()
    {
        auto done = std::make_shared<std::promise<std::thread::id>>();
        std::future<std::thread::id> future = done->get_future();
        m_loop.InvokeAsync(new CFunctionCommand([done] { done->set_value(std::this_thread::get_id()); }),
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

} // namespace Orvik::DataModel::Testing
