/*
 * Keeps one repeating CoreFoundation timer per command, keyed by the command pointer, on the
 * provider's run loop and mode. Each timer's info pointer is its command, so Fire only has to call
 * Execute. The map holds the reference from timer creation and drops it on removal or destruction.
 * SetRunLoop moves every live timer to the new loop.
 */
#include "gui/osx/OSXTimerProvider.h"

#include <algorithm>

namespace Orvik::GUI
{

COSXTimerProvider::COSXTimerProvider(Cocoa::CFRunLoopRef runLoop, Cocoa::CFRunLoopMode mode)
    : m_runLoop(runLoop), m_mode(mode)
{
    if (m_runLoop)
    {
        Cocoa::CFRetain(m_runLoop);
    }
}

COSXTimerProvider::~COSXTimerProvider()
{
    for (auto& entry : m_timers)
    {
        Cocoa::CFRunLoopRemoveTimer(m_runLoop, entry.second, m_mode);
        Cocoa::CFRelease(entry.second);
    }
    if (m_runLoop)
    {
        Cocoa::CFRelease(m_runLoop);
    }
}

void COSXTimerProvider::SetRunLoop(Cocoa::CFRunLoopRef runLoop)
{
    if (runLoop == m_runLoop)
    {
        return;
    }
    if (runLoop)
    {
        Cocoa::CFRetain(runLoop);
    }
    for (auto& entry : m_timers)
    {
        Cocoa::CFRunLoopRemoveTimer(m_runLoop, entry.second, m_mode);
        Cocoa::CFRunLoopAddTimer(runLoop, entry.second, m_mode);
    }
    if (m_runLoop)
    {
        Cocoa::CFRelease(m_runLoop);
    }
    m_runLoop = runLoop;
}

void COSXTimerProvider::Fire(Cocoa::CFRunLoopTimerRef, void* info)
{
    if (info)
    {
        static_cast<Core::ICommand*>(info)->Execute();
    }
}

bool COSXTimerProvider::AddTimer(int periodMs, Core::ICommand* command)
{
    if (!m_runLoop || !command)
    {
        return false;
    }
    // A copy is passed because RemoveTimer takes the pointer by reference; with destroy false the
    // command survives and only its old timer goes.
    Core::ICommand* previous = command;
    RemoveTimer(previous, false);
    // A zero interval would make a one-shot timer.
    double interval = std::max(periodMs, 1) * 0.001;
    // The context has no retain or release callbacks, so the command must outlive its timer.
    Cocoa::CFRunLoopTimerContext context{0, command, nullptr, nullptr, nullptr};
    // For example, 250 ms first fires 0.25 s from now and then every 0.25 s; 0 or a negative
    // period becomes 1 ms.
    Cocoa::CFRunLoopTimerRef timer =
        Cocoa::CFRunLoopTimerCreate(Cocoa::kCFAllocatorDefault, Cocoa::CFAbsoluteTimeGetCurrent() + interval,
                                    interval, 0, 0, &Fire, &context);
    if (!timer)
    {
        return false;
    }
    Cocoa::CFRunLoopAddTimer(m_runLoop, timer, m_mode);
    m_timers[command] = timer;
    return true;
}

void COSXTimerProvider::RemoveTimer(Core::ICommand*& command, bool destroy)
{
    // Without a run loop the map is not searched, but destroy still deletes the command.
    if (m_runLoop)
    {
        auto found = m_timers.find(command);
        if (found != m_timers.end())
        {
            Cocoa::CFRunLoopTimerRef timer = found->second;
            m_timers.erase(found);
            Cocoa::CFRunLoopRemoveTimer(m_runLoop, timer, m_mode);
            Cocoa::CFRelease(timer);
        }
    }
    if (destroy && command)
    {
        delete command;
        command = nullptr;
    }
}

} // namespace Orvik::GUI
