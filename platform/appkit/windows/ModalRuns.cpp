#include "platform/appkit/windows/ModalRuns.h"

#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/foundation/RunLoopInternals.h"
#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/NSWindow.h"

#include <algorithm>
#include <vector>

namespace Cocoa
{

namespace
{

constinit const TMessage<id()> kParentWindow("parentWindow");
constinit const TMessage<void()> kUpdateWindows("updateWindows");
constinit const TMessage<void(NSModalResponse)> kStopModalWithCode("stopModalWithCode:");

// The runs open now, innermost last, and the editors of the events being dispatched.
std::vector<Private::CModalRun*> g_runs;
std::vector<id> g_eventRoots;
// Editors closing: runs over them end at once.
std::vector<id> g_closing;

bool IsClosing(id root)
{
    return root && std::find(g_closing.begin(), g_closing.end(), root) != g_closing.end();
}

id ContextRoot()
{
    id run = g_runs.empty() ? nullptr : g_runs.back()->Root();
    id event = g_eventRoots.empty() ? nullptr : g_eventRoots.back();
    return run ? run : event;
}

struct ModalSession
{
    id window;
    bool stopped = false;
    NSModalResponse response = NSModalResponseStop;
};

std::vector<ModalSession*> g_modalSessions;

NSModalResponse AppRunModal(id self, SEL, id window)
{
    if (!window || !IsKindOf(window, NSWindowClass()))
    {
        return NSModalResponseAbort;
    }
    Retain(window);
    ModalSession session{window};
    g_modalSessions.push_back(&session);
    {
        // Cancelled (the editor closes): the run ends as an abort does.
        Private::CModalRun run(window,
                               [&session]
                               {
                                   session.stopped = true;
                                   session.response = NSModalResponseAbort;
                               });
        if (!session.stopped)
        {
            Private::kMakeKeyAndOrderFront(window, nullptr);
        }
        // Each pass also runs the work posted to the main thread, so a host's calls and other editors go on.
        while (!session.stopped)
        {
            kUpdateWindows(self);
            CFRunLoopRunInMode(NSModalPanelRunLoopMode, 0.05, true);
        }
    }
    g_modalSessions.erase(std::remove(g_modalSessions.begin(), g_modalSessions.end(), &session),
                          g_modalSessions.end());
    Release(window);
    return session.response;
}

void AppStopModalWithCode(id, SEL, NSModalResponse code)
{
    for (auto it = g_modalSessions.rbegin(); it != g_modalSessions.rend(); ++it)
    {
        if (!(*it)->stopped)
        {
            (*it)->stopped = true;
            (*it)->response = code;
            CFRunLoopStop(CFRunLoopGetCurrent());
            return;
        }
    }
}

void AppStopModal(id self, SEL)
{
    kStopModalWithCode(self, NSModalResponseStop);
}

void AppAbortModal(id self, SEL)
{
    kStopModalWithCode(self, NSModalResponseAbort);
}

id AppModalWindow(id, SEL)
{
    for (auto it = g_modalSessions.rbegin(); it != g_modalSessions.rend(); ++it)
    {
        if (!(*it)->stopped)
        {
            return (*it)->window;
        }
    }
    return nullptr;
}

} // namespace

namespace Private
{

id RootWindowOf(id window)
{
    // A parent chain is short; the bound only guards against a cycle.
    for (int depth = 0; window && depth < 64; ++depth)
    {
        id parent = kParentWindow(window);
        if (!parent)
        {
            break;
        }
        window = parent;
    }
    return window;
}

CModalRun::CModalRun(id window, std::function<void()> cancel) : m_cancel(std::move(cancel))
{
    // A window of its own (an alert, a panel) run while an editor's event or run is handled belongs to that
    // editor: closing the editor must end it too.
    id root = RootWindowOf(window);
    id context = ContextRoot();
    m_root = root && (root != window || !context) ? root : context;
    g_runs.push_back(this);
    if (IsClosing(m_root))
    {
        Cancel();
    }
}

CModalRun::~CModalRun()
{
    g_runs.erase(std::remove(g_runs.begin(), g_runs.end(), this), g_runs.end());
}

void CModalRun::Cancel()
{
    if (m_cancelled)
    {
        return;
    }
    m_cancelled = true;
    if (m_cancel)
    {
        m_cancel();
    }
    // Not a stop request: one left over would end the next, unrelated run. The run notices at its next pass.
    CFRunLoopWakeUp(CFRunLoopGetMain());
}

CEventContext::CEventContext(id window)
{
    g_eventRoots.push_back(RootWindowOf(window));
}

CEventContext::~CEventContext()
{
    g_eventRoots.pop_back();
}

void CancelAllModalRuns()
{
    for (CModalRun* run : std::vector<CModalRun*>(g_runs))
    {
        run->Cancel();
    }
}

bool BlockedByModalRun(id window)
{
    for (auto it = g_modalSessions.rbegin(); it != g_modalSessions.rend(); ++it)
    {
        if ((*it)->stopped)
        {
            continue;
        }
        id modal = (*it)->window;
        if (!window || RootWindowOf(window) != RootWindowOf(modal))
        {
            return false;
        }
        // The modal window and the windows it owns keep their input.
        for (int depth = 0; window && depth < 64; ++depth, window = kParentWindow(window))
        {
            if (window == modal)
            {
                return false;
            }
        }
        return true;
    }
    return false;
}

void EndModalSessionsOf(id window)
{
    for (ModalSession* session : g_modalSessions)
    {
        if (session->window == window && !session->stopped)
        {
            session->stopped = true;
            session->response = NSModalResponseAbort;
            CFRunLoopStop(CFRunLoopGetCurrent());
        }
    }
}

void InstallModalMethods(Class app)
{
    SetMainThreadEndHook(CancelAllModalRuns);
    AddMethod(app, "runModalForWindow:", AppRunModal, "q@:@");
    AddMethod(app, "stopModal", AppStopModal, "v@:");
    AddMethod(app, "stopModalWithCode:", AppStopModalWithCode, "v@:q");
    AddMethod(app, "abortModal", AppAbortModal, "v@:");
    AddMethod(app, "modalWindow", AppModalWindow, "@@:");
}

} // namespace Private

size_t NSWindowCancelModalRuns(id window)
{
    id root = Private::RootWindowOf(window);
    if (!root)
    {
        return 0;
    }
    if (!IsClosing(root))
    {
        g_closing.push_back(root);
    }
    auto lowest = std::find_if(g_runs.begin(), g_runs.end(),
                               [root](const Private::CModalRun* run) { return run->Root() == root; });
    const size_t open = static_cast<size_t>(g_runs.end() - lowest);
    for (auto it = lowest; it != g_runs.end(); ++it)
    {
        (*it)->Cancel();
    }
    return open;
}

void NSWindowEndClosing(id window)
{
    id root = Private::RootWindowOf(window);
    g_closing.erase(std::remove(g_closing.begin(), g_closing.end(), root), g_closing.end());
}

} // namespace Cocoa
