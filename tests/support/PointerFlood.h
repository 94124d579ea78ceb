#pragma once

// Include after gtest or benchmark: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Orvik::Testing
{

// A mouse that reports faster than any editor redraws: a thread of its own, on a connection of its own, moves
// the pointer through XTest back and forth between two screen points one pixel apart, at a given rate or as
// fast as the server takes the moves, until stopped. Counts the moves sent, so a test can tell what happened
// while it ran.
class CPointerFlood
{
public:
    // The root window's pixel to move about (the second point is one pixel below), and the moves per second;
    // 0: as many as the server takes.
    CPointerFlood(int rootX, int rootY, long perSecond = 0)
    {
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr)
            return;
        m_thread = std::thread(
            [this, rootX, rootY, perSecond]
            {
                const int screen = DefaultScreen(m_display);
                const auto start = std::chrono::steady_clock::now();
                for (long sent = 1; !m_stop.load(std::memory_order_relaxed); ++sent)
                {
                    XTestFakeMotionEvent(m_display, screen, rootX, rootY + static_cast<int>(sent & 1),
                                         CurrentTime);
                    // In batches, each taken by the server before the next: the server's pace, not the
                    // socket's.
                    if (sent % kBatch == 0)
                    {
                        XSync(m_display, False);
                        m_sent.store(sent, std::memory_order_release);
                        // The mouse's own clock: the batch's moves are spread over their share of a second.
                        if (perSecond > 0)
                            std::this_thread::sleep_until(
                                start + std::chrono::microseconds(sent * 1000000 / perSecond));
                    }
                }
                XSync(m_display, False);
            });
    }
    ~CPointerFlood() { Stop(); }
    CPointerFlood(const CPointerFlood&) = delete;
    CPointerFlood& operator=(const CPointerFlood&) = delete;

    bool Running() const { return m_thread.joinable(); }
    // The moves the server has taken so far.
    long Sent() const { return m_sent.load(std::memory_order_acquire); }

    void Stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        m_display = nullptr;
    }

private:
    static constexpr long kBatch = 32;

    Display* m_display = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_sent{0};
    std::thread m_thread;
};

} // namespace Orvik::Testing
