/*
 * Builds the native half of a window. CreateClass registers a run-time subclass whose methods are
 * plain functions that find the window object with FromNative and call its virtuals.
 * CreateNativeOfClass makes the window from the stored frame, asks NotifyCreate, then adds the
 * resize and will-close observers and applies the stored state. The native window is released when
 * closed. Its dealloc runs OnDealloc, which sends the superclass dealloc through DefaultProc and
 * only then clears m_window and m_nativeSuperclass.
 */
#include "gui/windows/WindowBase.h"

#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/OSXCoordinates.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/osx/ObjCClasses.h"
#include "gui/widgets/WidgetAdapter.h"
#include "gui/windows/WindowMessages.h"
#include "platform/appkit/foundation/NSNotificationCenter.h"
#include "platform/appkit/foundation/NSThread.h"
#include "platform/appkit/foundation/RunLoop.h"

#include <memory>
#include <string>

namespace Orvik::GUI
{

using namespace Cocoa;
using Private::COSXNativeBoolReturnEvent;
using Private::COSXNativeEvent;
using Private::COSXNativeNSEvent;

namespace
{

// Passed as the backing: argument of initWithContentRect:, the buffered backing store.
constexpr NSUInteger kBufferedBacking = 2;

constinit const TMessage<void(id)> kOnResized("CWindowBase_OnResized:");
constinit const TMessage<void(id)> kOnWillClose("CWindowBase_OnWillClose:");

// A class is itself an object, so class methods such as defaultCenter or currentThread can be sent
// to it.
id ClassObject(Class cls)
{
    return reinterpret_cast<id>(cls);
}

id CurrentThread()
{
    return OSX::kCurrentThread(ClassObject(NSThreadClass()));
}

id NotificationCenter()
{
    return OSX::kDefaultCenter(ClassObject(NSNotificationCenterClass()));
}

void KeyDownEntry(id self, SEL sel, id event)
{
    // Only a native window that still has a window object reacts, and OnKeyDown then ignores
    // arguments that are not NSEvents.
    if (CWindowBase* window = CWindowBase::FromNative(self))
    {
        COSXNativeNSEvent native(self, sel, event);
        window->OnKeyDown(native);
    }
}

// acceptsFirstResponder and canBecomeKeyWindow: the window object's answer, NO without one.
template <void (CWindowBase::*Answer)(COSXNativeBoolReturnEvent&)> BOOL BoolQueryEntry(id self, SEL sel)
{
    CWindowBase* window = CWindowBase::FromNative(self);
    if (!window)
    {
        return NO;
    }
    COSXNativeBoolReturnEvent event(self, sel);
    (window->*Answer)(event);
    return event.GetResult();
}

void KeyStateEntry(id self, SEL sel)
{
    COSXNativeEvent event(self, sel);
    // The superclass implementation runs first, so the key state has already changed when the
    // focus-changed event fires. Both becomeKeyWindow and resignKeyWindow land here.
    event.CallDefault(CWidgetBase::ClassBeyond(self, sel, imp_implementationWithFunction(&KeyStateEntry)));
    if (CWindowBase* window = CWindowBase::FromNative(self))
    {
        window->HandleKeyStateChange();
    }
}

void WillCloseEntry(id self, SEL, id)
{
    if (CWindowBase* window = CWindowBase::FromNative(self))
    {
        window->OnWillClose();
        // A closing child leaves its parent here, so the parent no longer holds it.
        if (id parent = OSX::kParentWindow(self))
        {
            OSX::kRemoveChildWindow(parent, self);
        }
    }
}

void DeallocEntry(id self, SEL sel)
{
    COSXNativeEvent event(self, sel);
    if (CWindowBase* window = CWindowBase::FromNative(self))
    {
        window->OnDealloc(event);
        return;
    }
    // A window whose object has let go of it (see the destructor and DestroyNative) still needs
    // its superclass dealloc, which ClassBeyond finds from this entry's implementation.
    event.CallDefault(CWidgetBase::ClassBeyond(self, sel, imp_implementationWithFunction(&DeallocEntry)));
}

void ResizedEntry(id self, SEL, id)
{
    if (CWindowBase* window = CWindowBase::FromNative(self))
    {
        window->HandleResize();
    }
}

} // namespace

// The thread invoker and timer provider start on the constructing thread and run loop;
// CreateNativeOfClass moves them to the window's.
CWindowBase::CWindowBase() : m_timerProvider(CFRunLoopGetCurrent()), m_threadInvoker(CurrentThread())
{
    NSApplicationLoad();
}

CWindowBase::~CWindowBase()
{
    if (m_window)
    {
        // The native window outlives nothing of ours: its methods find no window object any more, and its
        // dealloc goes straight to the superclass.
        id window = m_window;
        SetWindowObject(window, nullptr);
        RemoveObservers();
        ClearNativeMembers();
        CAutoreleasePool pool;
        CloseWindow(window);
    }
}

CWindowBase* CWindowBase::FromNative(Cocoa::id window)
{
    // The dynamic_cast yields null for a native window with no object, or with an object that is
    // not a CWindowBase.
    return dynamic_cast<CWindowBase*>(GetWindowObject(window));
}

IWidget* CWindowBase::GetContent()
{
    return m_window ? GetOrCreateWidget(OSX::kContentView(m_window)) : nullptr;
}

void CWindowBase::SetContent(IWidget* content, bool owned)
{
    StoreContent(content, owned);
    id view = content ? content->GetNativeView() : nullptr;
    if (m_window && view)
    {
        // Read before setContentView:, which resizes the view to the window's current content
        // area; the window then takes the view's former size.
        NSSize size = OSX::kFrame(view).size;
        OSX::kSetContentView(m_window, view);
        OSX::kSetContentSize(m_window, size);
    }
}

void CWindowBase::DestroyNative()
{
    if (!m_window)
    {
        return;
    }
    // Closing releases the window. When that was the last reference, its dealloc ran OnDealloc,
    // which already cleared m_window.
    CWindowRoot::DestroyNative();
    if (m_window)
    {
        // Still retained elsewhere (a modal run, a pool): the window object lets go of it now.
        m_nativeDestroyedEvent.Notify();
        COSXNativeEvent event(nullptr, nullptr);
        OnNativeDestroy(event);
        SetWindowObject(m_window, nullptr);
        RemoveObservers();
        ClearNativeMembers();
    }
}

void CWindowBase::DefaultProc(INativeEvent& event)
{
    if (m_window && m_nativeSuperclass)
    {
        event.CallDefault(m_nativeSuperclass);
    }
}

Cocoa::Class CWindowBase::GetOrCreateClass(Cocoa::Class superclass, const char* baseName)
{
    m_nativeSuperclass = superclass;
    // Routes through the virtual CreateClass, so a subclass such as CWindow can add to the class
    // when it is first made.
    return GetOrCreateSubclass(superclass, baseName,
                               [this](Class super, const char* name) { return CreateClass(super, name); });
}

Cocoa::Class CWindowBase::CreateClass(Cocoa::Class superclass, const char* name)
{
    Class cls = AllocateObjCClass(name, GetClassName(superclass));
    if (!cls)
    {
        return nullptr;
    }
    class_addMethod(cls, sel_registerName("keyDown:"), imp_implementationWithFunction(&KeyDownEntry), "v@:@");
    class_addMethod(cls, sel_registerName("acceptsFirstResponder"),
                    imp_implementationWithFunction(&BoolQueryEntry<&CWindowBase::AcceptsFirstResponder>),
                    "c@:");
    class_addMethod(cls, sel_registerName("canBecomeKeyWindow"),
                    imp_implementationWithFunction(&BoolQueryEntry<&CWindowBase::CanBecomeKeyWindow>), "c@:");
    // One implementation serves both becomeKeyWindow and resignKeyWindow, since either way only
    // the focus-changed event fires.
    IMP keyState = imp_implementationWithFunction(&KeyStateEntry);
    class_addMethod(cls, sel_registerName("becomeKeyWindow"), keyState, "v@:");
    class_addMethod(cls, sel_registerName("resignKeyWindow"), keyState, "v@:");
    class_addMethod(cls, kOnWillClose.Selector(), imp_implementationWithFunction(&WillCloseEntry), "v@:@");
    class_addMethod(cls, sel_registerName("dealloc"), imp_implementationWithFunction(&DeallocEntry), "v@:");
    class_addMethod(cls, kOnResized.Selector(), imp_implementationWithFunction(&ResizedEntry), "v@:@");
    return cls;
}

bool CWindowBase::CreateNativeOfClass(Cocoa::id parent, Cocoa::Class superclass, const char* baseName,
                                      Cocoa::NSUInteger styleMask)
{
    CAutoreleasePool pool;
    if (m_window)
    {
        DestroyNative();
    }
    Class cls = GetOrCreateClass(superclass, baseName);
    if (!cls)
    {
        m_nativeSuperclass = nullptr;
        return false;
    }
    Core::C2DRectangle rect(m_position, m_size);
    // The stored frame is converted to Cocoa coordinates against the main screen, then turned into
    // the content rect that initWithContentRect: expects.
    NSRect frame = OSX::RectToCocoa(rect, OSX::MainScreenReference());
    NSRect content = OSX::kContentRectForFrameRectStyle(ClassObject(NSWindowClass()), frame, styleMask);
    id window =
        OSX::kInitWithContentRect(class_createInstance(cls, 0), content, styleMask, kBufferedBacking, YES);
    if (!window)
    {
        m_nativeSuperclass = nullptr;
        return false;
    }
    // The object is attached before m_window is set, so the entry functions find it from the
    // start.
    SetWindowObject(window, static_cast<IObject*>(this));
    OSX::kSetAutorecalculatesKeyViewLoop(window, YES);
    // A parent that is not an NSWindow is ignored. A child below its parent's level is raised to
    // it; for example, level 0 under a parent at level 3 becomes 3.
    if ((parent = AsNSWindow(parent)))
    {
        OSX::kSetParentWindow(window, parent);
        if (OSX::kLevel(window) < OSX::kLevel(parent))
        {
            OSX::kSetLevel(window, OSX::kLevel(parent));
        }
    }
    m_window = window;
    // The window's thread may not be the one that made this object (a host thread, perhaps ended since).
    SetThread(CurrentThread());
    m_timerProvider.SetRunLoop(CFRunLoopGetCurrent());
    Private::COSXOpenEvent openEvent(rect);
    if (!NotifyCreate(openEvent))
    {
        // A refusing events target gets no window, and m_window is cleared again in case closing
        // left it set.
        DestroyNative();
        m_window = nullptr;
        return false;
    }
    if (m_window)
    {
        AddObservers();
        // From here on, closing releases the native window, and its dealloc tears down the native
        // side.
        OSX::kSetReleasedWhenClosed(m_window, YES);
        OSX::kRecalculateKeyViewLoop(m_window);
        CDefaultButtonManager& manager = GetDefaultButtonManager();
        manager.SetDefaultButton(manager.GetDefaultButton());
        ShowWindow(m_window, m_visible);
        SetWindowFlag(m_window, m_enabled);
        SetWindowTitle(m_window, m_title.GetText());
        SetWindowAlpha(m_window, m_opacity);
    }
    return m_window != nullptr;
}

void CWindowBase::AddObservers()
{
    if (!m_window)
    {
        return;
    }
    id center = NotificationCenter();
    // The window observes only its own notifications, through the selectors that CreateClass
    // added.
    OSX::kAddObserver(center, m_window, kOnResized.Selector(), NSWindowDidResizeNotification(), m_window);
    OSX::kAddObserver(center, m_window, kOnWillClose.Selector(), NSWindowWillCloseNotification(), m_window);
}

void CWindowBase::RemoveObservers()
{
    if (!m_window)
    {
        return;
    }
    id center = NotificationCenter();
    OSX::kRemoveObserver(center, m_window, NSWindowDidResizeNotification(), m_window);
    OSX::kRemoveObserver(center, m_window, NSWindowWillCloseNotification(), m_window);
}

void CWindowBase::OnDealloc(INativeEvent& event)
{
    // Order matters. Listeners and the events target hear of the destruction while the window is
    // intact, and the observers go before the object is freed. ClearNativeMembers comes last
    // because DefaultProc needs m_window and m_nativeSuperclass to send the superclass dealloc.
    m_nativeDestroyedEvent.Notify();
    OnNativeDestroy(event);
    RemoveObservers();
    if (auto* asEvent = dynamic_cast<IEvent*>(&event))
    {
        m_nativeEvents.Notify(*asEvent);
    }
    DefaultProc(event);
    ClearNativeMembers();
}

void CWindowBase::OnKeyDown(INativeEvent& event)
{
    if (AsNSEvent(event.GetNSEvent()))
    {
        OnKey(event);
    }
}

void CWindowBase::OnNativeDestroy(INativeEvent&)
{
    // Calls still pending for the window's thread are dropped, not run.
    m_threadInvoker.SetThread(nullptr);
    m_threadInvoker.ClearPending();
}

void CWindowBase::HandleResize()
{
    // Called for its effect: it refreshes m_size from the native frame before OnResized and the
    // listeners read it.
    GetSize();
    OnResized();
    m_sizeChangedEvent.Notify();
    Private::CDummyEvent dummy;
    m_nativeEvents.Notify(dummy);
}

void CWindowBase::ClearNativeMembers()
{
    m_window = nullptr;
    m_nativeSuperclass = nullptr;
}

} // namespace Orvik::GUI
