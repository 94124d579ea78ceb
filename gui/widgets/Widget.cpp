/*
 * Turns a Cocoa view into a toolkit widget. CreateClass builds a run-time subclass whose drawing,
 * opacity, window-move and first-click entries find the widget through the view and call it.
 * CreateNativeView makes and links the view, and ProcessNativeEvent, OnPointerTracking and the
 * responder handlers turn native input into calls on the mouse, keyboard and events targets. Paint
 * runs the widget's graphics straight onto the view's context, or through an offscreen bitmap. The
 * button-down flags and the last modifier flags persist between events, so presses pair with
 * releases and modifier changes can be detected.
 */
#include "gui/widgets/Widget.h"

#include "graphics/regions/Simple2DRegion.h"
#include "graphics/surfaces/DrawSurface.h"
#include "gui/lightwidgets/HostedCreation.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXCoordinates.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/osx/ObjCClasses.h"
#include "gui/osx/SystemServices.h"
#include "gui/widgets/WidgetAdapter.h"
#include "gui/windows/WindowInterfaces.h"
#include "platform/appkit/foundation/NSThread.h"
#include "platform/graphics/CoreGraphics.h"

#include <memory>

namespace Orvik::GUI
{

using namespace Cocoa;
using Private::COSXMouseEvent;
using Private::COSXNativeBoolEvent;
using Private::COSXNativeBoolReturnEvent;
using Private::COSXNativeDrawEvent;
using Private::COSXNativeEvent;
using Private::COSXNativeHitTestEvent;
using Private::COSXNativeNSEvent;

namespace
{

// Name of the pointer-sized instance variable CreateClass adds; it is set to the widget when the
// view is made and set back to null whenever the widget and view part, so the view never points at
// a destroyed widget.
constexpr const char* kWidgetMemberVariable = "m_GUIWidgetMember";
constexpr NSUInteger kOptionMask = 0x80000;
constexpr NSUInteger kShiftMask = 0x20000;

constinit const TMessage<NSInteger()> kClickCount("clickCount");
constinit const TMessage<id()> kCurrentContext("currentContext");
constinit const TMessage<void()> kSaveGraphicsState("saveGraphicsState");
constinit const TMessage<void()> kRestoreGraphicsState("restoreGraphicsState");
constinit const TMessage<void*()> kGraphicsPort("graphicsPort");
constinit const TMessage<void(const NSRect**, NSInteger*)> kGetRectsBeingDrawn("getRectsBeingDrawn:count:");
constinit const TMessage<void()> kViewDidMoveToWindow("viewDidMoveToWindow");

// A press's place in its series of quick clicks as the mouse targets see it: a double click ends a series
// and the next quick press starts a new one, so the presenter's unbounded count reads 1, 2, 1, 2, ... and
// every click of a quick series reaches the targets, as a click or as the double click that stands for the
// second click of a pair.
NSInteger ClickInSeries(id nsEvent)
{
    const NSInteger clicks = kClickCount(nsEvent);
    // For a count of 3: 2 - 3 % 2 = 1, and for 4: 2 - 0 = 2; a count of 0 or 1 passes through
    // unchanged.
    return clicks <= 1 ? clicks : 2 - clicks % 2;
}

id ClassObject(Class cls)
{
    return reinterpret_cast<id>(cls);
}

// A non-flipped view has its origin at the bottom, so converting to toolkit coordinates needs its
// height; a flipped view or no view needs no reference.
OSX::CReference ViewReference(id view)
{
    return !view || OSX::kIsFlipped(view) ? OSX::CReference::None()
                                          : OSX::CReference::Height(OSX::kFrame(view).size.height);
}

// Views linked to a widget that is no CWidget, such as adopted views, give null here, and each
// entry then falls back to its native behaviour.
CWidget* WidgetOfView(id view)
{
    return dynamic_cast<CWidget*>(GetWidgetObject(view));
}

void DrawRectEntry(id self, SEL sel, NSRect rect)
{
    // A view that has lost its widget draws nothing: the superclass drawing is not called.
    if (CWidget* widget = WidgetOfView(self))
    {
        COSXNativeDrawEvent event(self, sel, rect);
        widget->Paint(event);
    }
}

BOOL IsOpaqueEntry(id self, SEL sel);

BOOL IsOpaqueEntry(id self, SEL sel)
{
    if (CWidget* widget = WidgetOfView(self))
    {
        return widget->IsTransparent() ? NO : YES;
    }
    // The entry's own implementation is passed so that ClassBeyond can find the class past the one
    // using it, and the super call does not land on this entry again.
    return OSX::kIsOpaque.Super(
        self, CWidgetBase::ClassBeyond(self, sel, imp_implementationWithFunction(&IsOpaqueEntry)));
}

void ViewDidMoveToWindowEntry(id self, SEL sel)
{
    // With a widget the move is reported through NotifyMoveToWindow and the superclass is not
    // messaged here.
    if (CWidget* widget = WidgetOfView(self))
    {
        COSXNativeEvent event(self, sel);
        widget->NotifyMoveToWindow(event);
        return;
    }
    kViewDidMoveToWindow.Super(
        self, CWidgetBase::ClassBeyond(self, sel, imp_implementationWithFunction(&ViewDidMoveToWindowEntry)));
}

// Any linked view, adopted ones included, takes the click that activates its window instead of
// dropping it.
BOOL AcceptsFirstMouseEntry(id self, SEL, id)
{
    return GetWidgetObject(self) ? YES : NO;
}

// Keeps both links in step; passing null unlinks both.
void SetWidgetMembers(id view, CWidget* widget)
{
    SetWidgetObject(view, widget);
    object_setInstanceVariable(view, kWidgetMemberVariable, widget);
}

} // namespace

CWidget::CWidget() : m_nativeEventsHandler(this), m_nativeMouseTarget(this), m_nativeKeyboardTarget(this)
{
    m_pCursor = new CCursor(CreateNativeSystemCursor(0));
}

// The view can outlive the widget, since its superview still retains it, so its back-pointer is
// cleared first.
CWidget::~CWidget()
{
    if (m_view)
    {
        object_setInstanceVariable(m_view, kWidgetMemberVariable, nullptr);
    }
    delete m_pOffscreenBitmap;
    m_pOffscreenBitmap = nullptr;
}

bool CWidget::CreateNativeInLightWidget(ILightWidget& parent)
{
    // The stored position is relative to the light widget; the view lives in the host's view.
    return CreateInHostOf(*this, parent, [this](IWidget& host) { return Create(host); });
}

bool CWidget::CreateNativeInWindow(IWindow& window)
{
    // The window's handle is no view: the widget is made inside the window's content view, and becomes the
    // window's content (not owned) only once it exists.
    IWidget* contentView = GetOrCreateWidget(OSX::kContentView(AsNSWindow(window.GetNativeHandle())));
    if (!contentView || !Create(*contentView))
    {
        return false;
    }
    window.SetContent(this, false);
    return true;
}

// Leaving bitmap mode frees the bitmap; entering it allocates nothing, since GetOffscreenBitmap
// makes one on the next paint.
void CWidget::SetOffscreenMode(int mode)
{
    if (mode == m_offscreenMode)
    {
        return;
    }
    m_offscreenMode = mode;
    if (mode != kOffscreenBitmap)
    {
        delete m_pOffscreenBitmap;
        m_pOffscreenBitmap = nullptr;
    }
}

// Checked in order: partial opacity, then the graphics' own transparency, then the native isOpaque
// answer run through the superclass. The cast is needed because GetGraphics is not const.
bool CWidget::IsTransparent() const
{
    if (GetOpacity() < 1.0f)
    {
        return true;
    }
    auto* self = const_cast<CWidget*>(this);
    if (Graphics::I2DGraphics* graphics = self->GetGraphics())
    {
        return graphics->HasTransparency();
    }
    COSXNativeBoolReturnEvent event(m_view, OSX::kIsOpaque.Selector());
    if (m_view && m_nativeSuperclass)
    {
        event.CallDefault(m_nativeSuperclass);
    }
    return !event.GetResult();
}

void CWidget::SetSize(const Core::C2DSize& size)
{
    // With a view attached the graphics are not resized here.
    if (!m_view)
    {
        if (Graphics::I2DGraphics* graphics = GetGraphics())
        {
            graphics->SetSize(size);
        }
    }
    CWidgetRoot::SetSize(size);
}

// An opaque widget owns every point; a transparent one owns only the points its graphics hit, or
// all points when it has no graphics.
bool CWidget::HitTestContent(const Core::C2DPoint& point)
{
    if (!IsMouseSensitive())
    {
        return false;
    }
    if (!IsTransparent())
    {
        return true;
    }
    Graphics::I2DGraphics* graphics = GetGraphics();
    return !graphics || graphics->HitTest(point);
}

void CWidget::NotifyMoveToWindow(INativeEvent& event)
{
    GUI::Private::CEvent wrapped(event);
    GetEventsTarget().OnMoveToWindow(wrapped);
}

Cocoa::Class CWidget::CreateClass(Cocoa::Class superclass, const char* name)
{
    // The base class may refuse the class; then nothing is added and null is returned.
    Class cls = CWidgetBase::CreateClass(superclass, name);
    if (!cls)
    {
        return nullptr;
    }
    class_addMethod(cls, sel_registerName("drawRect:"), imp_implementationWithFunction(&DrawRectEntry),
                    "v@:{CGRect={CGPoint=dd}{CGSize=dd}}");
    class_addMethod(cls, OSX::kIsOpaque.Selector(), imp_implementationWithFunction(&IsOpaqueEntry), "c@:");
    class_addMethod(cls, kViewDidMoveToWindow.Selector(),
                    imp_implementationWithFunction(&ViewDidMoveToWindowEntry), "v@:");
    class_addMethod(cls, sel_registerName("acceptsFirstMouse:"),
                    imp_implementationWithFunction(&AcceptsFirstMouseEntry), "c@:@");
    // The runtime takes the alignment as a power of two, so 3 gives pointer alignment.
    class_addIvar(cls, "m_GUIWidgetBaseMember", sizeof(void*), 3, "^v");
    class_addIvar(cls, kWidgetMemberVariable, sizeof(void*), 3, "^v");
    return cls;
}

bool CWidget::CreateNativeView(Cocoa::id parentView, Cocoa::Class superclass, const char* baseName)
{
    // An existing view is destroyed first, so one widget holds at most one view.
    if (m_view)
    {
        DestroyNative();
    }
    Core::C2DRectangle rect(GetPositionInWindow(), GetSize());
    Class cls = GetOrCreateClass(superclass, baseName);
    if (!cls)
    {
        return false;
    }
    parentView = AsNSView(parentView);
    id view =
        OSX::kInitWithFrame(OSX::kAlloc(ClassObject(cls)), OSX::RectToCocoa(rect, ViewReference(parentView)));
    if (!view)
    {
        return false;
    }
    // Linked before ShowView, so entries the view runs at once already find their widget.
    SetWidgetMembers(view, this);
    ShowView(view, m_visible);
    if (!parentView)
    {
        // The view never belonged to this widget: its dealloc must not report a destruction.
        SetWidgetMembers(view, nullptr);
        OSX::kRelease(view);
        return false;
    }
    OSX::kAddSubview(parentView, view);
    // The view's frame comes from the position in the window and the size, converted with the
    // parent's reference.
    m_view = view;
    // A control's own enabling runs as its default processing, which needs the view member.
    EnableView(view, m_enabled);
    SetOpacity(GetOpacity());
    BindToCurrentThread();
    Private::COSXOpenEvent openEvent(rect);
    // A refused creation tears the view down and leaves the widget without one; the function then
    // returns false.
    if (!NotifyCreate(openEvent))
    {
        DestroyNative();
        m_view = nullptr;
    }
    StartNotifications();
    m_lastSize = GetSize();
    HandleFrameChange();
    m_sizeChangedEvent.Notify();
    // Balances the alloc: from here the superview's retain alone keeps the view alive.
    OSX::kRelease(view);
    return m_view != nullptr;
}

bool CWidget::CreateInNativeView(Cocoa::id parentView)
{
    return CreateNativeView(parentView, NSViewClass(), "CWidget");
}

void CWidget::ProcessNativeEvent(COSXNativeNSEvent& event)
{
    id nsEvent = event.GetNSEvent();
    NSUInteger type = nsEvent ? OSX::kType(nsEvent) : 0;
    switch (type)
    {
    case NSEventTypeLeftMouseDown:
    {
        // The flag is set before the mouse event is built, so the event reports the left button as
        // down.
        m_leftButtonDown = true;
        COSXMouseEvent mouse(event, m_leftButtonDown, m_thirdButtonDown, m_rightButtonDown);
        // The second press of a quick pair is not reported as a press; its release reports the
        // double click instead.
        if (ClickInSeries(nsEvent) <= 1)
        {
            GetMouseTarget().OnLeftButtonDown(mouse);
        }
        break;
    }
    case NSEventTypeLeftMouseUp:
        ProcessButtonUp(event, m_leftButtonDown, &IMouseTarget::OnLeftButtonUp, &IMouseTarget::OnLeftClick,
                        &IMouseTarget::OnLeftDoubleClick);
        break;
    case NSEventTypeRightMouseDown:
    {
        COSXMouseEvent mouse(event, m_leftButtonDown, m_thirdButtonDown, m_rightButtonDown);
        m_rightButtonDown = true;
        if (ClickInSeries(nsEvent) <= 1)
        {
            GetMouseTarget().OnRightButtonDown(mouse);
        }
        break;
    }
    case NSEventTypeRightMouseUp:
        ProcessButtonUp(event, m_rightButtonDown, &IMouseTarget::OnRightButtonUp, &IMouseTarget::OnRightClick,
                        &IMouseTarget::OnRightDoubleClick);
        break;
    case NSEventTypeLeftMouseDragged:
    case NSEventTypeRightMouseDragged:
    case NSEventTypeOtherMouseDragged:
    {
        COSXMouseEvent mouse(event, m_leftButtonDown, m_thirdButtonDown, m_rightButtonDown);
        GetMouseTarget().OnMouseDrag(mouse);
        break;
    }
    case NSEventTypeKeyDown:
    case NSEventTypeKeyUp:
    {
        Private::COSXKeyEvent key(event);
        IKeyboardTarget& target = GetKeyboardTarget();
        // A key the target refuses goes to native default processing, so the view's own key
        // handling still runs.
        if (!target.AcceptsKey(key))
        {
            DefaultProc(event);
        }
        else if (type == NSEventTypeKeyDown)
        {
            target.OnKeyDown(key);
        }
        else
        {
            target.OnKeyUp(key);
        }
        break;
    }
    case NSEventTypeFlagsChanged:
        // Modifier changes are translated and are also passed on natively.
        ProcessFlagsChanged(event);
        DefaultProc(event);
        break;
    case NSEventTypeScrollWheel:
    {
        Private::COSXMouseWheelEvent wheel(event);
        GetMouseTarget().OnMouseWheel(wheel);
        break;
    }
    default:
        // Events with no view to process them are dropped.
        if (m_view)
        {
            DefaultProc(event);
        }
        break;
    }
}

void CWidget::ProcessButtonUp(COSXNativeNSEvent& event, bool& buttonDown, MouseCall up, MouseCall click,
                              MouseCall doubleClick)
{
    // Only a release whose press reached this view completes a click.
    bool wasDown = buttonDown;
    // Cleared before the mouse event is built, so the release reports the button as up; the up
    // call is made even for a release whose press went elsewhere.
    buttonDown = false;
    COSXMouseEvent mouse(event, m_leftButtonDown, m_thirdButtonDown, m_rightButtonDown);
    IMouseTarget& target = GetMouseTarget();
    (target.*up)(mouse);
    if (!wasDown)
    {
        return;
    }
    if (ClickInSeries(event.GetNSEvent()) <= 1)
    {
        (target.*click)(mouse);
    }
    else
    {
        (target.*doubleClick)(mouse);
    }
}

void CWidget::ProcessFlagsChanged(COSXNativeNSEvent& event)
{
    NSUInteger flags = OSX::kModifierFlags(event.GetNSEvent());
    // Only option and shift become key events. Example: pressing option sets its bit while the
    // stored flags lack it, so the target receives OnKeyDown for kOption.
    ProcessModifier(event, flags, kOptionMask, kOption);
    ProcessModifier(event, flags, kShiftMask, kShift);
    // Stored after both comparisons, so the next event is compared against this one.
    m_modifierFlags = flags;
}

void CWidget::ProcessModifier(COSXNativeNSEvent& event, NSUInteger flags, NSUInteger mask, int key)
{
    if ((flags & mask) == (m_modifierFlags & mask))
    {
        return;
    }
    Private::COSXModifierKeyEvent keyEvent(event, key);
    IKeyboardTarget& target = GetKeyboardTarget();
    if (!target.AcceptsKey(keyEvent))
    {
        return;
    }
    if (flags & mask)
    {
        target.OnKeyDown(keyEvent);
    }
    else
    {
        target.OnKeyUp(keyEvent);
    }
}

void CWidget::OnPointerTracking(COSXNativeNSEvent& event)
{
    id nsEvent = event.GetNSEvent();
    NSUInteger type = nsEvent ? OSX::kType(nsEvent) : 0;
    if (type == NSEventTypeMouseMoved)
    {
        COSXMouseEvent mouse(event, m_leftButtonDown, m_thirdButtonDown, m_rightButtonDown);
        // Entering and leaving follow the content hit test, so transparent areas of the view count
        // as outside.
        if (HitTestContent(mouse.GetPosition()))
        {
            if (!m_mouseOver)
            {
                m_mouseOver = true;
                GetMouseTarget().OnMouseEnter(mouse);
                m_mouseOverChangedEvent.Notify();
            }
            GetMouseTarget().OnMouseMove(mouse);
        }
        else if (m_mouseOver)
        {
            m_mouseOver = false;
            GetMouseTarget().OnMouseLeave(mouse);
            m_mouseOverChangedEvent.Notify();
        }
    }
    else if (type == NSEventTypeMouseExited && m_mouseOver)
    {
        m_mouseOver = false;
        GUI::Private::CEvent wrapped(event);
        GetMouseTarget().OnMouseLeave(wrapped);
        m_mouseOverChangedEvent.Notify();
    }
}

void CWidget::OnHitTest(COSXNativeHitTestEvent& event)
{
    // Native hit testing runs first; only a hit on this very view is refined.
    DefaultProc(event);
    if (!m_view || event.GetResult() != m_view)
    {
        return;
    }
    NSPoint point = *static_cast<const NSPoint*>(event.GetArguments());
    // The point arrives in the superview's coordinates and is converted to this view before the
    // content test.
    NSPoint inView = OSX::kConvertPointToView(OSX::kSuperview(m_view), point, m_view);
    if (!HitTestContent(OSX::PointFromCocoa(inView, ViewReference(m_view))))
    {
        // A point outside the content makes the view report no hit.
        event.SetResult(nil);
    }
}

bool CWidget::HasNativeTargets()
{
    // True only while both the keyboard and the mouse target are still the defaults.
    return &GetKeyboardTarget() == &m_nativeKeyboardTarget && &GetMouseTarget() == &m_nativeMouseTarget;
}

void CWidget::OnAcceptsFirstResponder(COSXNativeBoolReturnEvent& event)
{
    // Replaced targets make the view always accept focus; the default targets leave the answer to
    // the native class.
    if (!HasNativeTargets())
    {
        event.SetResult(YES);
        return;
    }
    DefaultProc(event);
}

void CWidget::OnBecomeFirstResponder(COSXNativeBoolReturnEvent& event)
{
    // The target is told of the focus gain before the answer is chosen, whatever that answer turns
    // out to be.
    GetKeyboardTarget().OnSetFocus(event);
    if (!HasNativeTargets())
    {
        event.SetResult(YES);
    }
}

void CWidget::OnResignFirstResponder(COSXNativeBoolReturnEvent& event)
{
    GetKeyboardTarget().OnKillFocus(event);
    if (!HasNativeTargets())
    {
        event.SetResult(YES);
    }
}

void CWidget::OnNativeEnable(COSXNativeBoolEvent& event)
{
    Private::COSXEnableEvent enable(event);
    GetEventsTarget().OnEnable(enable);
}

void CWidget::OnFrameChanged()
{
    // Size is reported before position.
    Private::COSXSizeEvent size(GetSize());
    GetEventsTarget().OnSize(size);
    Private::COSXPositionEvent position(GetPosition());
    GetEventsTarget().OnPosition(position);
}

void CWidget::OnDestroyNative(INativeEvent& event)
{
    // The target hears of the destruction while the view is still linked, then the link is cleared
    // before the base class releases the view.
    GUI::Private::CEvent wrapped(event);
    GetEventsTarget().OnDestroy(wrapped);
    if (m_view)
    {
        object_setInstanceVariable(m_view, kWidgetMemberVariable, nullptr);
    }
    CWidgetBase::OnDestroyNative(event);
}

void CWidget::Paint(COSXNativeDrawEvent& event)
{
    Graphics::I2DGraphics* graphics = GetGraphics();
    if (!graphics)
    {
        // Without graphics the native class draws the view.
        DefaultProc(event);
        return;
    }
    id context = kCurrentContext(ClassObject(NSGraphicsContextClass()));
    if (!context || !m_view)
    {
        return;
    }
    kSaveGraphicsState(context);
    auto port = static_cast<CGContextRef>(kGraphicsPort(context));
    bool flipped = OSX::kIsFlipped(m_view);
    // A non-flipped view gets its coordinate system flipped to a top-left origin, and the text
    // matrix is flipped so glyphs stay upright.
    if (!flipped && port)
    {
        CGContextSetTextMatrix(port, CGAffineTransform{1, 0, 0, -1, 0, 0});
        CGContextTranslateCTM(port, 0, OSX::kBounds(m_view).size.height);
        CGContextScaleCTM(port, 1, -1);
    }
    if (std::unique_ptr<Graphics::IAdaptedDrawSurface> surface{Graphics::CreateDrawSurface(port)})
    {
        OSX::CReference reference = ViewReference(m_view);
        const NSRect* rects = nullptr;
        NSInteger count = 0;
        kGetRectsBeingDrawn(m_view, &rects, &count);
        // The dirty area is the union of the rectangles being drawn, in toolkit coordinates, and
        // limits what the graphics redraw.
        Graphics::CSimple2DRegion region{Core::C2DRectangle()};
        for (NSInteger i = 0; i < count; ++i)
        {
            region.UnionWithRectangle(OSX::RectFromCocoa(rects[i], reference));
        }
        Graphics::IBitmap* bitmap = m_offscreenMode == kOffscreenBitmap ? GetOffscreenBitmap() : nullptr;
        if (bitmap)
        {
            // A transparent widget's bitmap is cleared so that the last frame's pixels do not show
            // through.
            if (IsTransparent())
            {
                bitmap->Clear();
            }
            std::unique_ptr<Graphics::IDrawSurface> offscreen{bitmap->CreateDrawSurface()};
            if (offscreen)
            {
                graphics->Draw(*offscreen, &region);
            }
            offscreen.reset();
            // Only the dirty rectangles are copied back, each to the same position it has in the
            // bitmap.
            for (NSInteger i = 0; i < count; ++i)
            {
                Core::C2DRectangle r = OSX::RectFromCocoa(rects[i], reference);
                Core::C2DPoint at(r.x, r.y);
                surface->DrawBitmapAlpha(*bitmap, at, at, Core::C2DSize(r.width, r.height), 255);
            }
        }
        else if (m_offscreenMode != kOffscreenBitmap)
        {
            graphics->Draw(*surface, &region);
        }
        // Detached before the graphics state is restored so the surface stops using the view's
        // context.
        surface->DetachNativeContext();
    }
    kRestoreGraphicsState(context);
}

Graphics::IBitmap* CWidget::GetOffscreenBitmap()
{
    Core::C2DSize size = GetSize();
    // Any size change drops the old bitmap and a new one is made at the current size; a width or
    // height of zero yields null.
    if (m_pOffscreenBitmap && m_pOffscreenBitmap->GetSize().Differs(size))
    {
        delete m_pOffscreenBitmap;
        m_pOffscreenBitmap = nullptr;
    }
    if (!m_pOffscreenBitmap && size.width > 0 && size.height > 0)
    {
        m_pOffscreenBitmap = new Graphics::CDIBBitmap(size, 24);
    }
    return m_pOffscreenBitmap;
}

} // namespace Orvik::GUI
