/*
 * Builds modal panel windows from NSPanel and NSView subclasses made at run time, plus one shared
 * target object. Callbacks reach C++ through four process-wide maps keyed by the Objective-C
 * object: the CPanelWindow and its key handler by window, the IPanelView by view, and the action
 * by button or field. CPanelWindow creates the window and adds controls whose top-down frames it
 * flips. It keeps each view retained until its destructor unregisters and releases it. Run enters
 * the application's modal loop and Stop ends it once; WrapText separately breaks text into lines
 * for drawing.
 */
#include "platform/appkit/panels/PanelWindow.h"

#include "platform/appkit/controls/ControlInternals.h"
#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/ModalRuns.h"

#include <cmath>
#include <map>

namespace Cocoa::Private
{

namespace
{

constinit const TMessage<id(NSRect, NSUInteger, NSUInteger, BOOL)>
    kInitWindow("initWithContentRect:styleMask:backing:defer:");
constinit const TMessage<void(BOOL)> kSetReleasedWhenClosed("setReleasedWhenClosed:");
constinit const TMessage<void()> kCenter("center");
constinit const TMessage<void(id)> kSetTarget("setTarget:");
constinit const TMessage<void(SEL)> kSetAction("setAction:");
constinit const TMessage<void(NSUInteger)> kSetBezelStyle("setBezelStyle:");
constinit const TMessage<NSModalResponse(id)> kRunModalForWindow("runModalForWindow:");
constinit const TMessage<void(id)> kSelectText("selectText:");
constinit const TMessage<NSInteger()> kClickCount("clickCount");

// The registries live on the heap and are never freed, so they stay usable whatever order static
// objects are destroyed in; each maps an Objective-C object to the C++ side that answers it.
std::map<id, CPanelWindow*>& Windows()
{
    static auto* windows = new std::map<id, CPanelWindow*>;
    return *windows;
}
std::map<id, IPanelView*>& Views()
{
    static auto* views = new std::map<id, IPanelView*>;
    return *views;
}
std::map<id, std::function<void()>>& Actions()
{
    static auto* actions = new std::map<id, std::function<void()>>;
    return *actions;
}
std::map<id, std::function<bool(const std::string&, NSUInteger)>>& KeyHandlers()
{
    static auto* handlers = new std::map<id, std::function<bool(const std::string&, NSUInteger)>>;
    return *handlers;
}

// The window: keys go to the panel's own handler first (Escape, the list's arrows), then as usual.
void WindowSendEvent(id self, SEL, id event)
{
    // Only key-down events are offered to the handler; when there is no handler, it is empty or it
    // returns false, the event goes on to NSPanel's sendEvent: as usual.
    if (event && kType(event) == NSEventTypeKeyDown)
    {
        auto handler = KeyHandlers().find(self);
        if (handler != KeyHandlers().end() && handler->second &&
            handler->second(TextOf(kCharacters(event)), kModifierFlags(event)))
        {
            return;
        }
    }
    kSendEvent.Super(self, NSPanelClass(), event);
}

// The views drawn and driven by the panel's code.
IPanelView* ViewOf(id self)
{
    auto it = Views().find(self);
    return it == Views().end() ? nullptr : it->second;
}
void ViewDrawRect(id self, SEL, NSRect)
{
    CGContextRef port = CurrentPort();
    // Draws only when a C++ view is registered for this object and a current graphics port exists.
    if (IPanelView* view = ViewOf(self); view && port)
    {
        view->Draw(port, kBounds(self));
    }
}
BOOL ViewIsFlipped(id, SEL)
{
    // Flipped so that y grows downward, matching the top-down rows that IPanelView draws and
    // receives clicks in.
    return YES;
}
void ViewMouseDown(id self, SEL, id event)
{
    if (IPanelView* view = ViewOf(self))
    {
        // The click point is converted from window coordinates into this view's flipped
        // coordinates, and passed with the event's click count so double clicks can be told apart.
        view->MouseDown(BaseToView(self, kLocationInWindow(event)), kClickCount(event));
    }
}
void ViewKeyDown(id self, SEL, id event)
{
    IPanelView* view = ViewOf(self);
    // Keys the C++ view declines, and any key of an unregistered view, go to NSView's keyDown: so
    // they keep travelling up the responder chain.
    if (!view || !view->KeyDown(TextOf(kCharacters(event))))
    {
        kKeyDown.Super(self, NSViewClass(), event);
    }
}
BOOL ViewAcceptsFirstResponder(id self, SEL)
{
    IPanelView* view = ViewOf(self);
    // Only views whose C++ side asks for focus can become first responder.
    return view && view->AcceptsFocus() ? YES : NO;
}

// The target of the panel's buttons and fields.
void TargetAct(id, SEL, id sender)
{
    // One target serves every button and field, so the sender is what identifies the action to
    // run.
    auto it = Actions().find(sender);
    if (it != Actions().end() && it->second)
    {
        // Copying matters: if the action destroys the CPanelWindow, its destructor erases this map
        // entry, which would otherwise destroy the function while it is running.
        auto action = it->second; // the action may end the panel
        action();
    }
}

// The window and view classes made at run time, and the single target instance that every panel's
// controls share.
struct Classes
{
    Class window;
    Class view;
    id target;
};

const Classes& TheClasses()
{
    // Built once, on first use, through function-local static initialisation; each class gets its
    // methods before it is registered, and the target instance is never released, so every
    // control's target stays valid.
    static const Classes classes = []
    {
        Classes made{};
        made.window = objc_allocateClassPair(NSPanelClass(), "_StandInPanelWindow", 0);
        AddMethod(made.window, "sendEvent:", WindowSendEvent, "v@:@");
        objc_registerClassPair(made.window);
        made.view = objc_allocateClassPair(NSViewClass(), "_StandInPanelView", 0);
        AddMethod(made.view, "drawRect:", ViewDrawRect, "v@:{CGRect=}");
        AddMethod(made.view, "isFlipped", ViewIsFlipped, "c@:");
        AddMethod(made.view, "mouseDown:", ViewMouseDown, "v@:@");
        AddMethod(made.view, "keyDown:", ViewKeyDown, "v@:@");
        AddMethod(made.view, "acceptsFirstResponder", ViewAcceptsFirstResponder, "c@:");
        objc_registerClassPair(made.view);
        Class target = objc_allocateClassPair(NSObjectClass(), "_StandInPanelTarget", 0);
        AddMethod(target, "act:", TargetAct, "v@:@");
        objc_registerClassPair(target);
        made.target = class_createInstance(target, 0);
        return made;
    }();
    return classes;
}

} // namespace

CPanelWindow::CPanelWindow(const std::string& title, NSSize size) : m_size(size)
{
    // Uses the NSPanel subclass, so sendEvent: routes keys through the handler set by OnKey; the
    // rectangle starts at the origin and center below places the window on the screen.
    m_window = kInitWindow(kAllocMsg(static_cast<id>(TheClasses().window)),
                           NSMakeRect(0, 0, size.width, size.height),
                           NSWindowStyleMaskTitled | NSWindowStyleMaskClosable, 2, YES);
    // Closing must not release the window, because the destructor releases it itself after calling
    // close.
    kSetReleasedWhenClosed(m_window, NO);
    objc_msgSend<void, id>(m_window, sel_registerName("setTitle:"), MakeString(title.c_str()));
    // Above the editor, as the platform's own panels are.
    objc_msgSend<void, NSInteger>(m_window, sel_registerName("setLevel:"), NSModalPanelWindowLevel);
    kCenter(m_window);
    // Registers this object under its window for as long as it lives; the destructor removes the
    // entry.
    Windows()[m_window] = this;
}

CPanelWindow::~CPanelWindow()
{
    // Map entries are erased first, so events delivered while the window closes find no action or
    // IPanelView that may already be gone; the window is closed next, then the retained views and
    // window are released.
    for (id view : m_views)
    {
        Views().erase(view);
        Actions().erase(view);
    }
    KeyHandlers().erase(m_window);
    Windows().erase(m_window);
    kClose(m_window);
    for (id view : m_views)
    {
        Release(view);
    }
    Release(m_window);
}

NSRect CPanelWindow::Flip(NSRect frame) const
{
    // Turns a top-down frame into the content view's bottom-up coordinates: with a content height
    // of 200, a frame at y 10 that is 30 high lands at y 200 - 10 - 30 = 160.
    frame.origin.y = m_size.height - frame.origin.y - frame.size.height;
    return frame;
}

id CPanelWindow::AddButton(const std::string& title, NSRect frame, std::function<void()> action)
{
    id button = kInitWithFrame(kAllocMsg(static_cast<id>(NSButtonClass())), Flip(frame));
    kSetTitle(button, MakeString(title.c_str()));
    kSetBezelStyle(button, 1);
    // The shared target's act: looks the sender up in Actions, so the action is stored under the
    // button itself.
    kSetTarget(button, TheClasses().target);
    kSetAction(button, sel_registerName("act:"));
    Actions()[button] = std::move(action);
    kAddSubview(kContentView(m_window), button);
    // Kept in m_views so the destructor can erase its entries and release it.
    m_views.push_back(button);
    return button;
}

id CPanelWindow::AddField(const std::string& text, NSRect frame, std::function<void()> onReturn)
{
    id field = kInitWithFrame(kAllocMsg(static_cast<id>(NSTextFieldClass())), Flip(frame));
    kSetStringValue(field, MakeString(text.c_str()));
    kSetTarget(field, TheClasses().target);
    kSetAction(field, sel_registerName("act:"));
    // Runs onReturn, through the same shared target, whenever the field sends its action.
    Actions()[field] = std::move(onReturn);
    kAddSubview(kContentView(m_window), field);
    m_views.push_back(field);
    return field;
}

id CPanelWindow::AddView(IPanelView& panelView, NSRect frame)
{
    id view = kInitWithFrame(kAllocMsg(static_cast<id>(TheClasses().view)), Flip(frame));
    // Only a pointer is stored, so the IPanelView must outlive this window; its callbacks are
    // reached through it until the destructor erases the entry.
    Views()[view] = &panelView;
    kAddSubview(kContentView(m_window), view);
    m_views.push_back(view);
    return view;
}

void CPanelWindow::OnKey(std::function<bool(const std::string&, NSUInteger)> handler)
{
    // One handler per window; a later call replaces the earlier one.
    KeyHandlers()[m_window] = std::move(handler);
}

void CPanelWindow::Focus(id view)
{
    kMakeFirstResponder(m_window, view);
    // A text field also gets its whole text selected, so typing replaces it.
    if (IsKindOf(view, NSTextFieldClass()))
    {
        kSelectText(view, nullptr);
    }
}

void CPanelWindow::Redraw(id view)
{
    kSetNeedsDisplay(view, YES);
}

NSModalResponse CPanelWindow::Run(NSModalResponse closed)
{
    // Reset before each run so that a Stop from an earlier run does not count for this one.
    m_stopped = false;
    NSModalResponse response = kRunModalForWindow(NSApp(), m_window);
    // Only a run ended through Stop reports the response it was given; a run that ends any other
    // way, such as through the close box, answers closed.
    return m_stopped ? response : closed;
}

void CPanelWindow::Stop(NSModalResponse response)
{
    // Only the first Stop of a run ends the session; later calls, such as from a second click
    // before the loop returns, are ignored.
    if (!m_stopped)
    {
        m_stopped = true;
        StopModalSessionOf(m_window, response);
    }
}

// Each paragraph between line breaks is split at spaces, and words are joined while the line fits;
// a word that would overflow starts the next line, and a lone word wider than width still becomes
// a line of its own.
std::vector<std::string> WrapText(const std::string& text, CGFloat width, const CTFont* font)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;)
    {
        size_t end = text.find('\n', start);
        std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t at = 0;
        while (at <= paragraph.size())
        {
            size_t space = paragraph.find(' ', at);
            std::string word =
                paragraph.substr(at, space == std::string::npos ? std::string::npos : space - at);
            std::string longer = line.empty() ? word : line + " " + word;
            // For example, if "aa bb" fits but "aa bb cc" does not, "aa bb" is pushed and "cc"
            // starts the next line.
            if (!line.empty() && TextWidth(longer, font) > width)
            {
                lines.push_back(line);
                line = word;
            }
            else
            {
                line = longer;
            }
            if (space == std::string::npos)
            {
                break;
            }
            at = space + 1;
        }
        // Each paragraph adds at least one line, so empty text gives one empty line and a trailing
        // line break gives a final empty line.
        lines.push_back(line);
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return lines;
}

} // namespace Cocoa::Private
