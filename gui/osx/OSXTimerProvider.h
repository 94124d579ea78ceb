#pragma once

#include "core/threads/TimerProvider.h"
#include "platform/appkit/foundation/RunLoop.h"

#include <unordered_map>

namespace Orvik::GUI
{

// Timers that run commands on one run loop, in one of its modes: by default the default mode (not during
// modal runs or mouse tracking); a provider for what a modal window shows uses the common modes, which its
// modal run and its menus' tracking run in. Each widget and window owns one of the default mode, bound to the
// run loop current at its construction and bound again to the loop of the thread that makes its native view
// or window (an object may be made on a host thread that has ended before its view is). Holds a reference to
// its loop. One timer per command; the commands are never owned. Meant for the run loop's own thread: the map
// has no lock.
class COSXTimerProvider : public virtual System::ITimerProvider
{
public:
    explicit COSXTimerProvider(Cocoa::CFRunLoopRef runLoop,
                               Cocoa::CFRunLoopMode mode = Cocoa::kCFRunLoopDefaultMode);
    ~COSXTimerProvider() override;
    // Moves every timer to the loop, keeping its next fire date and period.
    void SetRunLoop(Cocoa::CFRunLoopRef runLoop);
    COSXTimerProvider(const COSXTimerProvider&) = delete;
    COSXTimerProvider& operator=(const COSXTimerProvider&) = delete;

    // Replaces any timer of the command by one firing every period (at least 1 ms), first one period from
    // now. False, and nothing done, without a run loop or command.
    bool AddTimer(int periodMs, Core::ICommand* command) override;
    // Stops the command's timer; then, with destroy, deletes the command and nulls the pointer, whether it
    // had a timer or not.
    void RemoveTimer(Core::ICommand*& command, bool destroy) override;

private:
    static void Fire(Cocoa::CFRunLoopTimerRef timer, void* info);

    Cocoa::CFRunLoopRef m_runLoop;
    Cocoa::CFRunLoopMode m_mode;
    std::unordered_map<Core::ICommand*, Cocoa::CFRunLoopTimerRef> m_timers;
};

} // namespace Orvik::GUI
