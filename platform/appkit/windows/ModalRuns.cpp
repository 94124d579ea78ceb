#include "platform/appkit/windows/ModalRuns.h"

#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/foundation/RunLoopInternals.h"
#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/Presenter.h"

#include <algorithm>
#include <vector>

namespace Cocoa
{

namespace
{

constinit const TMessage<id()> kParentWindow("parentWindow");
constinit const TMessage<void()> kUpdateWindows("updateWindows");
constinit const TMessage<void(NSModalResponse)> kStopModalWithCode("stopModalWithCode:");
constinit const TMessage<void(id)> kOrderOut("orderOut:");

// The runs open now, innermost last.
std::vector<Private::CModalRun*> g_runs;
// What the main thread is doing for an editor, innermost last: a run over it (`run` set), an event
// dispatched to it, or work of its own (which claims every run opened inside it).
struct Context
{
    id root;
    bool owns;
    Private::CModalRun* run = nullptr;
};
std::vector<Context> g_contexts;
// Editors closing: runs over them end at once. A window that goes leaves it (ForgetClosingWindow), so a
// window made later at its address never inherits its closing.
std::vector<id> g_closing;
// Work waiting for an editor's frames, held under another editor's runs, to leave the stack.
struct AfterFrames
{
    id root;
    std::function<void()> then;
};
std::vector<AfterFrames> g_afterFrames;

bool HasFrames(id root)
{
    return std::any_of(g_contexts.begin(), g_contexts.end(),
                       [root](const Context& context) { return context.root == root; });
}

// Called as a context leaves the stack: work whose editor has no frame left on it is posted to the main
// loop, which runs it once the frame that is leaving has returned too.
void PostWorkAfterFrames()
{
    for (auto it = g_afterFrames.begin(); it != g_afterFrames.end();)
    {
        if (HasFrames(it->root))
        {
            ++it;
            continue;
        }
        Private::PostWork(CFRunLoopGetMain(), std::move(it->then), nullptr);
        it = g_afterFrames.erase(it);
    }
}

bool IsClosing(id root)
{
    return root && std::find(g_closing.begin(), g_closing.end(), root) != g_closing.end();
}

const Context* InnermostContext()
{
    return g_contexts.empty() ? nullptr : &g_contexts.back();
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
        // Cancelled (the editor closes): the run ends as an abort does, and its window goes from the screen
        // at once, also while runs of other editors opened over it keep it on the stack.
        Private::CModalRun run(window,
                               [&session, window]
                               {
                                   session.stopped = true;
                                   session.response = NSModalResponseAbort;
                                   kOrderOut(window, nullptr);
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
    // Inside an editor's own work the run is the editor's, whatever window it runs over (a panel without a
    // parent, a dialog over a window the editor has since replaced). Otherwise a window of its own (an alert,
    // a panel) run while an editor's event or run is handled belongs to that editor: closing the editor must
    // end it too.
    const Context* context = InnermostContext();
    id root = RootWindowOf(window);
    if (context && context->owns)
    {
        m_root = context->root;
    }
    else
    {
        m_root = root && (root != window || !context) ? root : context ? context->root : nullptr;
    }
    g_runs.push_back(this);
    g_contexts.push_back({m_root, context && context->owns, this});
    if (IsClosing(m_root))
    {
        Cancel();
    }
}

CModalRun::~CModalRun()
{
    g_contexts.pop_back();
    g_runs.erase(std::remove(g_runs.begin(), g_runs.end(), this), g_runs.end());
    PostWorkAfterFrames();
    // A press right after a menu or dialog went (the menu opened again at once) is a click of its own.
    if (IWindowPresenter* presenter = WindowPresenter())
    {
        presenter->RestartClicks();
    }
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
    g_contexts.push_back({RootWindowOf(window), false});
}

CEventContext::~CEventContext()
{
    g_contexts.pop_back();
    PostWorkAfterFrames();
}

id CurrentWorkRoot()
{
    const Context* context = InnermostContext();
    return context ? context->root : nullptr;
}

bool WorkUnderWay(id root)
{
    return root && std::any_of(g_contexts.begin(), g_contexts.end(),
                               [&](const Context& context) { return context.root == root; });
}

bool IsClosingWindow(id window)
{
    return IsClosing(window);
}

void ForgetClosingWindow(id window)
{
    g_closing.erase(std::remove(g_closing.begin(), g_closing.end(), window), g_closing.end());
}

void CancelModalRunsOf(id root)
{
    if (!root)
    {
        return;
    }
    for (CModalRun* run : std::vector<CModalRun*>(g_runs))
    {
        if (run->Root() == root)
        {
            run->Cancel();
        }
    }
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

bool RunsModalSession(id window)
{
    return window && std::any_of(g_modalSessions.begin(), g_modalSessions.end(),
                                 [window](const ModalSession* session)
                                 { return session->window == window && !session->stopped; });
}

void StopModalSessionOf(id window, NSModalResponse code)
{
    const auto session =
        std::find_if(g_modalSessions.rbegin(), g_modalSessions.rend(),
                     [window](const ModalSession* each) { return each->window == window && !each->stopped; });
    if (session == g_modalSessions.rend())
    {
        kStopModalWithCode(NSApp(), code);
        return;
    }
    (*session)->stopped = true;
    (*session)->response = code;
    CFRunLoopStop(CFRunLoopGetCurrent());
    if (HeldBeneathAnotherRun(window))
    {
        kOrderOut(window, nullptr);
    }
}

bool HeldBeneathAnotherRun(id window)
{
    const auto session = std::find_if(g_modalSessions.begin(), g_modalSessions.end(),
                                      [window](const ModalSession* each) { return each->window == window; });
    return window && session != g_modalSessions.end() &&
           std::any_of(session + 1, g_modalSessions.end(),
                       [](const ModalSession* each) { return !each->stopped; });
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
    // Only the editor's own: another editor's run opened above them stays up, and theirs return once it has.
    Private::CancelModalRunsOf(root);
    const auto open = std::count_if(g_runs.begin(), g_runs.end(),
                                    [root](const Private::CModalRun* run) { return run->Root() == root; });
    // The editor's own work still on the stack counts too: its objects are in use until it returns.
    const auto owned =
        std::count_if(g_contexts.begin(), g_contexts.end(),
                      [root](const Context& context) { return context.owns && context.root == root; });
    return static_cast<size_t>(open + owned);
}

bool NSWindowIsClosing(id window)
{
    id root = Private::RootWindowOf(window);
    return root && IsClosing(root);
}

bool NSWindowAfterHeldRuns(id window, std::function<void()> then)
{
    id root = Private::RootWindowOf(window);
    // Held: a run of another editor, not ending, is above the editor's innermost frame.
    auto innermost = std::find_if(g_contexts.rbegin(), g_contexts.rend(),
                                  [root](const Context& context) { return context.root == root; });
    if (!root || innermost == g_contexts.rend() ||
        std::none_of(g_contexts.rbegin(), innermost,
                     [root](const Context& context)
                     { return context.run && !context.run->Cancelled() && context.root != root; }))
    {
        return false;
    }
    g_afterFrames.push_back({root, std::move(then)});
    return true;
}

void NSWindowBeginOwnWork(id window)
{
    id root = Private::RootWindowOf(window);
    g_contexts.push_back({root, root != nullptr});
}

void NSWindowEndOwnWork()
{
    g_contexts.pop_back();
    PostWorkAfterFrames();
}

void NSWindowEndClosing(id window)
{
    id root = Private::RootWindowOf(window);
    g_closing.erase(std::remove(g_closing.begin(), g_closing.end(), root), g_closing.end());
}

} // namespace Cocoa
