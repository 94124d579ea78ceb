/*
 * Builds the Objective-C side of a native widget: run-time view subclasses whose added methods are
 * plain functions that find the widget attached to the view and forward the call, plus a tracker
 * class whose instance owns the view's tracking area and reaches the widget through a pointer in
 * its instance variable. A widget calls GetOrCreateClass, which records the superclass DefaultProc
 * uses, then StartNotifications once its view is attached. Teardown runs through DestroyNative,
 * the view's dealloc reaching OnNativeDestroy, or the destructor.
 */
#include "gui/widgets/WidgetBase.h"

#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/osx/ObjCClasses.h"
#include "gui/osx/SystemServices.h"
#include "platform/appkit/foundation/NSNotificationCenter.h"
#include "platform/appkit/foundation/NSThread.h"
#include "platform/appkit/foundation/RunLoop.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Orvik::GUI
{

using namespace Cocoa;
using Private::COSXNativeBoolEvent;
using Private::COSXNativeBoolReturnEvent;
using Private::COSXNativeEvent;
using Private::COSXNativeHitTestEvent;
using Private::COSXNativeNSEvent;

namespace
{

constexpr const char* kTrackerClassName = "CWidgetBase_ObjCAreaTrackerClass";
constexpr const char* kTrackerVariable = "m_GUIWidgetBaseDataMember";
constexpr NSUInteger kTrackingOptions = 0x643;
constexpr NSUInteger kMouseMovedType = 5;
constexpr NSUInteger kMouseEnteredType = 8;

constinit const TMessage<id()> kDefaultCenter("defaultCenter");
constinit const TMessage<void(id, SEL, id, id)> kAddObserver("addObserver:selector:name:object:");
constinit const TMessage<void(id, id, id)> kRemoveObserver("removeObserver:name:object:");
constinit const TMessage<void(BOOL)> kSetPostsFrameChangedNotifications("setPostsFrameChangedNotifications:");
constinit const TMessage<id(NSRect, NSUInteger, id, id)>
    kInitTrackingArea("initWithRect:options:owner:userInfo:");
constinit const TMessage<void(id)> kAddTrackingArea("addTrackingArea:");
constinit const TMessage<void(id)> kRemoveTrackingArea("removeTrackingArea:");
constinit const TMessage<void(id)> kFrameChanged("CWidgetBase_OnFrameChanged:");

id ClassObject(Class cls)
{
    return reinterpret_cast<id>(cls);
}

// Input entry: mouse, key, flags and wheel calls.
void InputEntry(id self, SEL sel, id event)
{
    // Views with no widget, or an argument that is not an NSEvent, get neither processing nor
    // notification; listeners see the event after the widget's own processing.
    CWidgetBase* widget = CWidgetBase::FromView(self);
    if (!widget || !AsNSEvent(event))
    {
        return;
    }
    COSXNativeNSEvent native(self, sel, event);
    widget->ProcessNativeEvent(native);
    widget->NotifyNativeEvent(native);
}

id HitTestEntry(id self, SEL sel, NSPoint point)
{
    CWidgetBase* widget = CWidgetBase::FromView(self);
    if (!widget)
    {
        return nil;
    }
    COSXNativeHitTestEvent event(self, sel, point);
    widget->OnHitTest(event);
    return event.GetResult();
}

BOOL AcceptsFirstResponderEntry(id self, SEL sel)
{
    CWidgetBase* widget = CWidgetBase::FromView(self);
    if (!widget)
    {
        return NO;
    }
    COSXNativeBoolReturnEvent event(self, sel);
    widget->OnAcceptsFirstResponder(event);
    return event.GetResult();
}

BOOL BecomeFirstResponderEntry(id self, SEL sel)
{
    CWidgetBase* widget = CWidgetBase::FromView(self);
    if (!widget)
    {
        return YES;
    }
    COSXNativeBoolReturnEvent event(self, sel);
    return widget->HandleBecomeFirstResponder(event);
}

BOOL ResignFirstResponderEntry(id self, SEL sel)
{
    CWidgetBase* widget = CWidgetBase::FromView(self);
    if (!widget)
    {
        return YES;
    }
    COSXNativeBoolReturnEvent event(self, sel);
    return widget->HandleResignFirstResponder(event);
}

BOOL CanBecomeKeyViewEntry(id self, SEL)
{
    CWidgetBase* widget = CWidgetBase::FromView(self);
    // Keyboard navigation follows the widget's focusable flag, false until SetFocusable; a view
    // without a widget stays a key view.
    return widget ? (widget->GetFocusableMember() ? YES : NO) : YES;
}

void DeallocEntry(id self, SEL sel)
{
    // A view whose widget is already gone still needs its real dealloc: ClassBeyond skips every
    // class whose dealloc is this entry, so the call cannot loop back here.
    CWidgetBase* widget = CWidgetBase::FromView(self);
    COSXNativeEvent event(self, sel);
    if (widget)
    {
        widget->OnNativeDestroy(event);
    }
    else
    {
        event.CallDefault(CWidgetBase::ClassBeyond(self, sel, imp_implementationWithFunction(&DeallocEntry)));
    }
}

void FrameChangedEntry(id self, SEL, id)
{
    if (CWidgetBase* widget = CWidgetBase::FromView(self))
    {
        widget->HandleFrameChange();
    }
}

void SetEnabledEntry(id self, SEL sel, BOOL value)
{
    if (CWidgetBase* widget = CWidgetBase::FromView(self))
    {
        COSXNativeBoolEvent event(self, sel, value);
        widget->HandleSetEnabled(event);
    }
}

// The argument is ignored: every call sets the flag, and only ClearNativeMembers clears it again.
void SetShouldNotMoveEntry(id self, SEL, BOOL)
{
    if (CWidgetBase* widget = CWidgetBase::FromView(self))
    {
        widget->SetShouldNotMoveWhileResize();
    }
}

BOOL ShouldNotMoveEntry(id self, SEL)
{
    CWidgetBase* widget = CWidgetBase::FromView(self);
    return widget ? (widget->ShouldNotMoveWhileResize() ? YES : NO) : YES;
}

// The pointer tracker's four methods.
void TrackingEntry(id self, SEL sel, id event)
{
    // The widget's destructor clears this variable before releasing the tracker, so calls arriving
    // after that find null and return.
    void* value = nullptr;
    object_getInstanceVariable(self, kTrackerVariable, &value);
    auto* widget = static_cast<CWidgetBase*>(value);
    if (!widget)
    {
        return;
    }
    COSXNativeNSEvent native(widget->GetNativeView(), sel, event);
    widget->HandleTrackingEvent(native);
}

Class GetOrCreateTrackerClass()
{
    std::unique_ptr<char[]> name(MakeUniqueClassName(kTrackerClassName));
    Class cls = GetClassByName(name.get());
    if (cls)
    {
        return cls;
    }
    cls = AllocateObjCClass(name.get(), GetClassName(NSObjectClass()));
    if (!cls)
    {
        // Another thread made it meanwhile.
        return GetClassByName(name.get());
    }
    // The instance variable is added between allocating and registering the class, the only time
    // the runtime accepts one.
    class_addIvar(cls, kTrackerVariable, sizeof(void*), 3, "^v");
    IMP imp = imp_implementationWithFunction(&TrackingEntry);
    for (const char* selector : {"mouseMoved:", "mouseEntered:", "mouseExited:", "cursorUpdate:"})
    {
        class_addMethod(cls, sel_registerName(selector), imp, "v@:@");
    }
    RegisterObjCClass(cls);
    return cls;
}

} // namespace

CWidgetBase::CWidgetBase()
    : m_timerProvider(CFRunLoopGetCurrent()), m_redrawCommand(this, &CWidgetBase::OnAsyncRedraw)
{
    NSApplicationLoad();
    // The tracker lives as long as the widget and points back at it, so tracking areas made later
    // can name it as their owner.
    m_pointerTracker = class_createInstance(GetOrCreateTrackerClass(), 0);
    object_setInstanceVariable(m_pointerTracker, kTrackerVariable, this);
}

CWidgetBase::~CWidgetBase()
{
    if (m_view)
    {
        Cocoa::id view = m_view;
        // Detaching first makes any call from the view during removal, dealloc included, take the
        // no-widget path; StopNotifications runs while m_view is still set, since it only
        // unregisters with a view.
        SetWidgetObject(view, nullptr);
        StopNotifications();
        m_view = nullptr;
        RemoveView(view);
    }
    OSX::kRelease(m_trackingArea);
    m_trackingArea = nullptr;
    // Cleared before the release so a tracker kept alive elsewhere no longer reaches this widget.
    object_setInstanceVariable(m_pointerTracker, kTrackerVariable, nullptr);
    OSX::kRelease(m_pointerTracker);
    m_pointerTracker = nullptr;
}

void CWidgetBase::BindToCurrentThread()
{
    m_threadInvoker.SetThread(OSX::kCurrentThread(reinterpret_cast<id>(NSThreadClass())));
    m_timerProvider.SetRunLoop(CFRunLoopGetCurrent());
}

CWidgetBase* CWidgetBase::FromView(Cocoa::id view)
{
    return dynamic_cast<CWidgetBase*>(GetWidgetObject(view));
}

Cocoa::Class CWidgetBase::ClassBeyond(Cocoa::id self, Cocoa::SEL selector, Cocoa::IMP own)
{
    // Walks up while a class's implementation equals own; null for a null object or when every
    // class up to the root uses own.
    Class cls = self ? object_getClass(self) : nullptr;
    while (cls && class_getMethodImplementation(cls, selector) == own)
    {
        cls = class_getSuperclass(cls);
    }
    return cls;
}

void CWidgetBase::SetOpacity(float opacity)
{
    // The view's alpha is set on every call; the base invalidates and notifies only when the value
    // changed.
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    if (m_view)
    {
        OSX::kSetAlphaValue(m_view, opacity);
    }
    CWidgetRoot::SetOpacity(opacity);
}

void CWidgetBase::Invalidate()
{
    InvalidateView(m_view);
    PostRedrawIfAsync();
}

void CWidgetBase::InvalidateRect(const Core::C2DRectangle& rectangle)
{
    InvalidateViewRect(m_view, rectangle);
    PostRedrawIfAsync();
}

void CWidgetBase::PostRedrawIfAsync()
{
    // The exchange makes two invalidating threads post one redraw between them.
    if (m_asyncInvalidate && !m_redrawPending.exchange(true))
    {
        // If the post fails the flag is cleared again, so a later invalidation can try once more
        // instead of waiting on a redraw that never comes.
        if (!m_threadInvoker.InvokeAsync(&m_redrawCommand, false))
        {
            m_redrawPending = false;
        }
    }
}

void CWidgetBase::OnAsyncRedraw()
{
    // Cleared before drawing, so an invalidation made during the display posts a new redraw.
    m_redrawPending = false;
    if (m_view)
    {
        OSX::kDisplayIfNeeded(m_view);
    }
}

bool CWidgetBase::IsFocusable() const
{
    return m_view && OSX::kCanBecomeKeyView(m_view);
}

void CWidgetBase::DefaultProc(INativeEvent& event)
{
    // Without a view or a recorded superclass there is no default behaviour to run and the event
    // is dropped.
    if (m_view && m_nativeSuperclass)
    {
        event.CallDefault(m_nativeSuperclass);
    }
}

Cocoa::Class CWidgetBase::GetOrCreateClass(Cocoa::Class superclass, const char* baseName)
{
    // Recorded even when the class already exists; the lambda reaches the virtual CreateClass, so
    // derived widgets can add their own methods to a new class.
    m_nativeSuperclass = superclass;
    return GetOrCreateSubclass(superclass, baseName,
                               [this](Class super, const char* name) { return CreateClass(super, name); });
}

void CWidgetBase::AddBaseMethods(Cocoa::Class cls)
{
    IMP input = imp_implementationWithFunction(&InputEntry);
    for (const char* selector :
         {"mouseDown:", "mouseDragged:", "mouseUp:", "rightMouseDown:", "rightMouseDragged:", "rightMouseUp:",
          "otherMouseDown:", "otherMouseDragged:", "otherMouseUp:", "keyDown:", "keyUp:", "flagsChanged:",
          "scrollWheel:"})
    {
        // Adding to a freshly allocated class overrides the superclass's implementation of each
        // selector.
        class_addMethod(cls, sel_registerName(selector), input, "v@:@");
    }
    class_addMethod(cls, sel_registerName("hitTest:"), imp_implementationWithFunction(&HitTestEntry),
                    "@@:{CGPoint=dd}");
    class_addMethod(cls, sel_registerName("acceptsFirstResponder"),
                    imp_implementationWithFunction(&AcceptsFirstResponderEntry), "c@:");
    class_addMethod(cls, sel_registerName("becomeFirstResponder"),
                    imp_implementationWithFunction(&BecomeFirstResponderEntry), "c@:");
    class_addMethod(cls, sel_registerName("resignFirstResponder"),
                    imp_implementationWithFunction(&ResignFirstResponderEntry), "c@:");
    class_addMethod(cls, sel_registerName("canBecomeKeyView"),
                    imp_implementationWithFunction(&CanBecomeKeyViewEntry), "c@:");
    class_addMethod(cls, sel_registerName("dealloc"), imp_implementationWithFunction(&DeallocEntry), "v@:");
    class_addMethod(cls, kFrameChanged.Selector(), imp_implementationWithFunction(&FrameChangedEntry),
                    "v@:@");
    class_addMethod(cls, sel_registerName("setEnabled:"), imp_implementationWithFunction(&SetEnabledEntry),
                    "v@:c");
    class_addMethod(cls, sel_registerName("dvrExtSetShouldNotMoveWhileResize:"),
                    imp_implementationWithFunction(&SetShouldNotMoveEntry), "v@:c");
    class_addMethod(cls, OSX::kShouldNotMoveWhileResize.Selector(),
                    imp_implementationWithFunction(&ShouldNotMoveEntry), "c@:");
}

Cocoa::Class CWidgetBase::CreateClass(Cocoa::Class superclass, const char* name)
{
    // Null when a class of that name cannot be allocated, and then no methods are added.
    Class cls = AllocateObjCClass(name, GetClassName(superclass));
    if (cls)
    {
        AddBaseMethods(cls);
    }
    return cls;
}

void CWidgetBase::StartNotifications()
{
    if (!m_view)
    {
        return;
    }
    id center = kDefaultCenter(ClassObject(NSNotificationCenterClass()));
    // The view observes itself with the frame-changed entry as selector and itself as object
    // filter, so only its own frame changes arrive.
    kAddObserver(center, m_view, kFrameChanged.Selector(), NSViewFrameDidChangeNotification(), m_view);
    kSetPostsFrameChangedNotifications(m_view, YES);
    // Any previous area is released and replaced; the new one covers the bounds at this moment and
    // has the tracker as owner, so its events go to TrackingEntry.
    OSX::kRelease(m_trackingArea);
    m_trackingArea = kInitTrackingArea(OSX::kAlloc(ClassObject(NSTrackingAreaClass())), OSX::kBounds(m_view),
                                       kTrackingOptions, m_pointerTracker, nil);
    kAddTrackingArea(m_view, m_trackingArea);
    m_notificationsOn = true;
}

void CWidgetBase::StopNotifications()
{
    // Unregisters only while notifications are on and a view is attached; the area is released in
    // every case.
    if (m_notificationsOn && m_view)
    {
        id center = kDefaultCenter(ClassObject(NSNotificationCenterClass()));
        kRemoveObserver(center, m_view, NSViewFrameDidChangeNotification(), m_view);
        kRemoveTrackingArea(m_view, m_trackingArea);
    }
    OSX::kRelease(m_trackingArea);
    m_trackingArea = nullptr;
    m_notificationsOn = false;
}

Cocoa::BOOL CWidgetBase::HandleBecomeFirstResponder(COSXNativeBoolReturnEvent& event)
{
    OnBecomeFirstResponder(event);
    BOOL result = event.GetResult();
    // The result comes from the overridable hook; the focus event fires only when focus actually
    // changes, so repeated calls notify once.
    if (result && !m_hasFocus)
    {
        m_hasFocus = true;
        m_focusChangedEvent.Notify();
    }
    return result;
}

Cocoa::BOOL CWidgetBase::HandleResignFirstResponder(COSXNativeBoolReturnEvent& event)
{
    OnResignFirstResponder(event);
    BOOL result = event.GetResult();
    if (result && m_hasFocus)
    {
        m_hasFocus = false;
        m_focusChangedEvent.Notify();
    }
    return result;
}

void CWidgetBase::HandleSetEnabled(COSXNativeBoolEvent& event)
{
    // The view's own setEnabled: runs first, then the hook; a native value equal to m_enabled, as
    // after Enable stored it, notifies nothing.
    DefaultProc(event);
    OnNativeEnable(event);
    bool enabled = event.GetValue() != NO;
    if (enabled != m_enabled)
    {
        m_enabled = enabled;
        m_enableChangedEvent.Notify();
    }
}

void CWidgetBase::HandleTrackingEvent(COSXNativeNSEvent& event)
{
    id view = m_view;
    id nsEvent = event.GetNSEvent();
    NSUInteger type = nsEvent ? OSX::kType(nsEvent) : 0;
    if (type == kMouseMovedType || type == kMouseEnteredType)
    {
        // Climbs to the topmost ancestor and hit-tests there at the event's window location, to
        // learn whether another view, such as a child or an overlapping sibling, is under the
        // pointer.
        id root = OSX::kSuperview(view);
        while (root && OSX::kSuperview(root))
        {
            root = OSX::kSuperview(root);
        }
        NSPoint point = OSX::kConvertPointFromView(root, OSX::kLocationInWindow(nsEvent), nil);
        if (OSX::kHitTest(root, point) != view)
        {
            // A move onto another view ends mouse-over once: the hook sees the event and the
            // change event fires; entered events over another view are dropped.
            if (type == kMouseMovedType && IsMouseOver())
            {
                OnPointerTracking(event);
                if (m_mouseOver)
                {
                    m_mouseOver = false;
                    m_mouseOverChangedEvent.Notify();
                }
            }
            return;
        }
    }
    if (!nsEvent)
    {
        return;
    }
    if (type == kMouseMovedType || type == kMouseEnteredType)
    {
        // The widget's cursor if one is set, else a system cursor made for this call and released
        // once set.
        if (ICursor* cursor = GetCursor())
        {
            SetNativeCursor(cursor->GetNativeCursor());
        }
        else
        {
            id arrow = CreateNativeSystemCursor(0);
            SetNativeCursor(arrow);
            OSX::kRelease(arrow);
        }
    }
    // Exited and cursor-update events skip the cursor change but still reach the hook and the
    // listeners.
    OnPointerTracking(event);
    NotifyNativeEvent(event);
}

void CWidgetBase::HandleFrameChange()
{
    Core::C2DSize size = GetSize();
    bool changed = size.Differs(m_lastSize);
    int32_t a = std::max(size.height - 1, 0);
    int32_t b = std::max(m_lastSize.height - 1, 0);
    // An unflipped view measures y from the bottom, so subviews shift by the height change to keep
    // their distance from the top: heights 100 to 150 give a=149, b=99, adding 50 to each y.
    if (a != b && m_view && !OSX::kIsFlipped(m_view))
    {
        id subviews = OSX::kSubviews(m_view);
        NSUInteger count = OSX::kCount(subviews);
        for (NSUInteger i = 0; i < count; ++i)
        {
            id subview = OSX::kObjectAtIndex(subviews, i);
            NSPoint origin = OSX::kFrame(subview).origin;
            origin.y += a - b;
            OSX::kSetFrameOrigin(subview, origin);
        }
    }
    m_lastSize = GetSize();
    OnFrameChanged();
    if (changed)
    {
        m_sizeChangedEvent.Notify();
    }
    Private::CDummyEvent dummy;
    NotifyNativeEvent(dummy);
}

void CWidgetBase::DestroyNative()
{
    if (!m_view)
    {
        return;
    }
    {
        // The pool drains at the block's end, so the view may be deallocated there; its dealloc
        // runs OnNativeDestroy, which clears m_view.
        CAutoreleasePool pool;
        RemoveView(m_view);
    }
    // Reached only when the view outlived its removal: the teardown its dealloc would have done
    // runs here with an empty event.
    if (m_view)
    {
        m_nativeDestroyedEvent.Notify();
        COSXNativeEvent event(nullptr, nullptr);
        OnDestroyNative(event);
        SetWidgetObject(m_view, nullptr);
        StopNotifications();
        ClearNativeMembers();
    }
}

void CWidgetBase::OnNativeDestroy(INativeEvent& event)
{
    m_nativeDestroyedEvent.Notify();
    OnDestroyNative(event);
    StopNotifications();
    if (auto* asEvent = dynamic_cast<IEvent*>(&event))
    {
        NotifyNativeEvent(*asEvent);
    }
    DefaultProc(event);
    ClearNativeMembers();
}

void CWidgetBase::OnDestroyNative(INativeEvent&)
{
    // Detaches the invoker and drops queued calls, so a redraw posted earlier cannot run once the
    // view is gone.
    m_threadInvoker.SetThread(nullptr);
    m_threadInvoker.ClearPending();
    m_redrawPending = false;
}

void CWidgetBase::ClearNativeMembers()
{
    m_view = nullptr;
    m_nativeSuperclass = nullptr;
    m_shouldNotMoveWhileResize = false;
}

} // namespace Orvik::GUI
