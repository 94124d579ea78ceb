#pragma once

#include "platform/appkit/views/AppKit.h"

#include <functional>
#include <vector>

// Provides: the nested runs of the main thread (menu tracking, modal windows, alerts, panels) as one stack,
// so that closing an editor can end the runs over it as their cancel answers would. Main thread only.

namespace Cocoa::Private
{

// The top-level window a window belongs to: its furthest parent (itself without one); null for null.
id RootWindowOf(id window);

// One nested run for its life. Its editor is the root of the window it runs over, or, without one, the
// editor of the run or event around it. Cancelling calls `cancel` (once) and wakes the main loop; a run
// opened over an editor that is closing starts cancelled (cancel is called at once).
class CModalRun
{
public:
    CModalRun(id window, std::function<void()> cancel);
    ~CModalRun();
    CModalRun(const CModalRun&) = delete;
    CModalRun& operator=(const CModalRun&) = delete;

    bool Cancelled() const { return m_cancelled; }
    const bool& CancelledFlag() const { return m_cancelled; }
    id Root() const { return m_root; }
    void Cancel();

private:
    id m_root;
    bool m_cancelled = false;
    std::function<void()> m_cancel;
};

// The editor an event for the window is dispatched to, for runs opened while it is handled.
class CEventContext
{
public:
    explicit CEventContext(id window);
    ~CEventContext();
    CEventContext(const CEventContext&) = delete;
    CEventContext& operator=(const CEventContext&) = delete;
};

// The top-level window of the editor the main thread works for now: the root of the innermost run, event or
// own work; null outside them.
id CurrentWorkRoot();
// Whether the main thread works for the editor whose top-level window is `root`: a run, event or own work of
// it is on the stack.
bool WorkUnderWay(id root);

// Whether the window is a top-level window whose editor is closing (NSWindowCancelModalRuns, until
// NSWindowEndClosing); and its dealloc's part: a window gone is closing no more, whatever its editor said.
bool IsClosingWindow(id window);
void ForgetClosingWindow(id window);

// Ends the runs of the editor whose top-level window is `root` as cancelled, and no other editor's; their
// windows leave the screen at once, whatever runs are above them.
void CancelModalRunsOf(id root);
// Ends every run on the stack (the library's main thread is ending).
void CancelAllModalRuns();

// Whether a user's input event for the window is held back by a modal window: one of the same editor that is
// not the window itself. Windows of other editors (and of the host) keep their input.
bool BlockedByModalRun(id window);

// The key window and every live window (front to back among the visible ones), of the window classes; and the
// screen and application classes' installation.
id KeyWindow();
const std::vector<id>& AllWindows();
void InstallApplicationClasses();

// The modal sessions of NSApplication (runModalForWindow: and its stops).
void InstallModalMethods(Class application);
// The window closes: a modal session run for it ends (it could never end otherwise).
void EndModalSessionsOf(id window);
// Whether a modal session runs for the window now (runModalForWindow:, not stopped yet).
bool RunsModalSession(id window);
// Ends the modal session run for the window with the code, wherever it is among the nested ones: a box
// answered ends its own run, never another editor's opened over it. One with runs still open above it leaves
// the screen at once and returns once they have. Without a session for the window, the innermost one ends.
void StopModalSessionOf(id window, NSModalResponse code);
// Whether the window's modal session (stopped or not) waits beneath another one that runs: its run cannot
// return before that one has.
bool HeldBeneathAnotherRun(id window);

} // namespace Cocoa::Private
