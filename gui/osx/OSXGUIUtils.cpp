/*
 * Maps the toolkit's widget and window operations onto NSView and NSWindow messages. Most entries
 * first narrow their argument with AsNSView or AsNSWindow. They then convert toolkit coordinates
 * through a CReference: the view's frame height (none when the view is flipped), the window's
 * frame height, or the main screen's height for screen positions. Widgets and windows are tied to
 * their native objects through named instance variables that are read and written with the
 * runtime. Two run-time classes are built on demand: a flipped subclass of a given view class, and
 * an action target that runs an ICommand.
 */
#include "gui/osx/OSXGUIUtils.h"

#include "core/numbers/FloatToInt.h"
#include "gui/GUIObject.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXCoordinates.h"
#include "gui/osx/ObjCClasses.h"
#include "gui/widgets/WidgetAdapter.h"
#include "platform/appkit/foundation/NSString.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

namespace Orvik::GUI
{

using OSX::CReference;

namespace
{

// Looked up by exact name with the runtime; only a class that declares the variable can hold a
// widget, window object or command.
constexpr const char* kWidgetVariable = "m_GUIWidgetBaseMember";
constexpr const char* kWindowVariable = "m_GUIWindowBaseMember";
constexpr const char* kActionVariable = "m_callbackMember";
// The key ShowWindowOnTop passes to CGWindowLevelForKey.
constexpr int kScreenSaverLevelKey = 13;

// Conversions against a view: its frame height, or nothing for a flipped view.
CReference ViewReference(Cocoa::id view)
{
    // A flipped view already has its origin at the top left, so toolkit and Cocoa y agree and only
    // the number types change.
    if (!view || OSX::kIsFlipped(view))
    {
        return CReference::None();
    }
    return CReference::Height(OSX::kFrame(view).size.height);
}

CReference WindowReference(Cocoa::id window)
{
    // Window base coordinates span the whole frame, so the frame height, not the content height,
    // is the reference.
    return window ? CReference::Height(OSX::kFrame(window).size.height) : CReference::None();
}

bool IsContentView(Cocoa::id view)
{
    // The content view is the one view whose position reads as 0,0 and whose size is set through
    // the window.
    Cocoa::id window = OSX::kWindow(view);
    return window && OSX::kContentView(window) == view;
}

void* ReadVariable(Cocoa::id object, const char* name)
{
    // Starts from null, so a null object, or a class without the variable, reads as null.
    void* value = nullptr;
    if (object)
    {
        Cocoa::object_getInstanceVariable(object, name, &value);
    }
    return value;
}

// Re-inserts the view into its superview above the sibling, or at the front without one.
void ReinsertView(Cocoa::id view, Cocoa::id sibling)
{
    Cocoa::id superview = OSX::kSuperview(view);
    if (!superview)
    {
        return;
    }
    // removeFromSuperview drops the superview's reference, so the retain keeps the view alive
    // until it is added back.
    OSX::kRetain(view);
    OSX::kRemoveFromSuperview(view);
    OSX::kAddSubviewPositioned(superview, view, Cocoa::NSWindowAbove, sibling);
    OSX::kRelease(view);
}

} // namespace

IWidget* GetWidgetObject(Cocoa::id view)
{
    view = AsNSView(view);
    // A widget stored in the view's variable wins; otherwise the answer comes from
    // FindAdoptedWidget for the same view.
    if (auto* widget = static_cast<IWidget*>(ReadVariable(view, kWidgetVariable)))
    {
        return widget;
    }
    return FindAdoptedWidget(view);
}

void SetWidgetObject(Cocoa::id view, IWidget* widget)
{
    if (view)
    {
        Cocoa::object_setInstanceVariable(view, kWidgetVariable, widget);
    }
}

IObject* GetWindowObject(Cocoa::id window)
{
    return static_cast<IObject*>(ReadVariable(AsNSWindow(window), kWindowVariable));
}

void SetWindowObject(Cocoa::id window, IObject* object)
{
    if (window)
    {
        Cocoa::object_setInstanceVariable(window, kWindowVariable, object);
    }
}

bool HasFocus(Cocoa::id view)
{
    Cocoa::id window = OSX::kWindow(AsNSView(view));
    // Focus needs both conditions: the view is first responder and its window is key; a first
    // responder in a background window does not count.
    return window && OSX::kFirstResponder(window) == view && OSX::kIsKeyWindow(window);
}

Cocoa::id GetViewWindow(Cocoa::id view)
{
    return OSX::kWindow(AsNSView(view));
}

Cocoa::id GetParentView(Cocoa::id view)
{
    view = AsNSView(view);
    // The content view reports no parent even though AppKit gives it a superview, so parent chains
    // stop at the window.
    return !view || IsContentView(view) ? nullptr : OSX::kSuperview(view);
}

bool IsViewOpaque(Cocoa::id view)
{
    view = AsNSView(view);
    return view && OSX::kIsOpaque(view);
}

bool IsViewVisible(Cocoa::id view)
{
    view = AsNSView(view);
    return view && !OSX::kIsHiddenOrHasHiddenAncestor(view);
}

void SetViewFocus(Cocoa::id view)
{
    Cocoa::id window = OSX::kWindow(AsNSView(view));
    if (window)
    {
        // Makes the window key whether or not makeFirstResponder: accepted the view.
        OSX::kMakeFirstResponder(window, view);
        OSX::kMakeKeyWindow(window);
    }
}

void PlaceViewAbove(Cocoa::id view, Cocoa::id sibling)
{
    view = AsNSView(view);
    if (view)
    {
        ReinsertView(view, AsNSView(sibling));
    }
}

void BringViewToFront(Cocoa::id view)
{
    view = AsNSView(view);
    if (view)
    {
        ReinsertView(view, nullptr);
    }
}

void RemoveView(Cocoa::id view)
{
    OSX::kRemoveFromSuperview(AsNSView(view));
}

void EnableView(Cocoa::id view, bool enable)
{
    view = AsNSView(view);
    // Only views that answer setEnabled: are sent it; other views are left unchanged.
    if (view && OSX::kRespondsToSelector(view, OSX::kSetEnabled.Selector()))
    {
        OSX::kSetEnabled(view, enable ? Cocoa::YES : Cocoa::NO);
    }
}

void ShowView(Cocoa::id view, bool show)
{
    OSX::kSetHidden(AsNSView(view), show ? Cocoa::NO : Cocoa::YES);
}

void MoveViewBy(Cocoa::id view, const Core::C2DPoint& offset)
{
    view = AsNSView(view);
    if (!view || (offset.x == 0 && offset.y == 0))
    {
        return;
    }
    Cocoa::NSPoint origin = OSX::kFrame(view).origin;
    // Toolkit y grows down and Cocoa y grows up, so the y offset is subtracted: moving down by 5
    // lowers the Cocoa origin by 5.
    OSX::kSetFrameOrigin(view, Cocoa::NSMakePoint(origin.x + offset.x, origin.y - offset.y));
    OSX::kSetNeedsDisplay(view, Cocoa::YES);
}

void InvalidateView(Cocoa::id view)
{
    OSX::kSetNeedsDisplay(AsNSView(view), Cocoa::YES);
}

void InvalidateViewRect(Cocoa::id view, const Core::C2DRectangle& rectangle)
{
    view = AsNSView(view);
    if (view)
    {
        // In an unflipped 100-high view, the toolkit rectangle at y 10 with height 20 becomes
        // Cocoa y 70, covering rows 70 to 89.
        OSX::kSetNeedsDisplayInRect(view, OSX::RectToCocoa(rectangle, ViewReference(view)));
    }
}

bool HitTestView(Cocoa::id view, const Core::C2DPoint& point)
{
    view = AsNSView(view);
    if (!view)
    {
        return false;
    }
    // hitTest: takes its point in the superview's coordinates.
    Cocoa::NSPoint local = OSX::PointToCocoa(point, ViewReference(view));
    Cocoa::id superview = OSX::kSuperview(view);
    // A view without a superview is tested with its own point unconverted.
    return OSX::kHitTest(view, superview ? OSX::kConvertPointToView(view, local, superview) : local) !=
           nullptr;
}

Core::C2DPoint GetViewPosition(Cocoa::id view)
{
    view = AsNSView(view);
    // The content view's frame lies in the window's own view hierarchy, not in a toolkit parent,
    // so it always reads as 0,0.
    if (!view || IsContentView(view))
    {
        return Core::C2DPoint(0, 0);
    }
    // The frame is in the superview's coordinates, so the superview gives the reference; a flipped
    // or missing superview gives none.
    Core::C2DRectangle frame = OSX::RectFromCocoa(OSX::kFrame(view), ViewReference(OSX::kSuperview(view)));
    return Core::C2DPoint(frame.x, frame.y);
}

Core::C2DSize GetViewSize(Cocoa::id view)
{
    view = AsNSView(view);
    return view ? OSX::SizeFromCocoa(OSX::kFrame(view).size) : Core::C2DSize(0, 0);
}

Core::C2DRectangle GetViewRect(Cocoa::id view)
{
    return Core::C2DRectangle(Core::C2DPoint(0, 0), GetViewSize(view));
}

void SetViewSize(Cocoa::id view, const Core::C2DSize& size)
{
    view = AsNSView(view);
    if (!view)
    {
        return;
    }
    // The difference between the window and its content is kept as the border: a 400x322 window
    // with 400x300 content, asked for 500x200, becomes 500x222.
    if (IsContentView(view))
    {
        Cocoa::id window = OSX::kWindow(view);
        Core::C2DSize windowSize = GetWindowSize(window);
        Cocoa::NSSize contentSize = OSX::kFrame(view).size;
        Core::C2DSize newSize(size.width + Core::FloatToInt(windowSize.width - contentSize.width),
                              size.height + Core::FloatToInt(windowSize.height - contentSize.height));
        SetWindowSize(window, newSize);
        return;
    }
    // Read before resizing, because the subview shift below needs the old height.
    double oldHeight = OSX::kFrame(view).size.height;
    Core::C2DRectangle rectangle(GetViewPosition(view), size);
    Cocoa::NSRect frame = OSX::RectToCocoa(rectangle, ViewReference(OSX::kSuperview(view)));
    // Only a view answering NO gets the whole frame, origin included; a view that lacks the
    // selector or answers YES changes only its size and keeps its Cocoa origin.
    if (OSX::kRespondsToSelector(view, OSX::kShouldNotMoveWhileResize.Selector()) &&
        !OSX::kShouldNotMoveWhileResize(view))
    {
        OSX::kSetFrame(view, frame);
    }
    else
    {
        OSX::kSetFrameSize(view, frame.size);
    }
    // A foreign bottom-up container keeps its subviews' distance from its top edge.
    if (!OSX::kIsFlipped(view) && !GetWidgetObject(view))
    {
        // Growing from 100 to 120 high gives 119 - 99 = 20, so each subview moves up by 20;
        // shrinking gives a negative shift.
        int shift = Core::FloatToInt(std::max(size.height - 1.0, 0.0) - std::max(oldHeight - 1.0, 0.0));
        Cocoa::id subviews = OSX::kSubviews(view);
        Cocoa::NSUInteger count = subviews ? OSX::kCount(subviews) : 0;
        for (Cocoa::NSUInteger i = 0; i < count; ++i)
        {
            Cocoa::id subview = OSX::kObjectAtIndex(subviews, i);
            Cocoa::NSPoint origin = OSX::kFrame(subview).origin;
            OSX::kSetFrameOrigin(subview, Cocoa::NSMakePoint(origin.x, origin.y + shift));
            OSX::kSetNeedsDisplay(subview, Cocoa::YES);
        }
    }
    OSX::kSetNeedsDisplay(view, Cocoa::YES);
}

void SetViewPosition(Cocoa::id view, const Core::C2DPoint& position)
{
    view = AsNSView(view);
    if (!view || IsContentView(view))
    {
        return;
    }
    // The current size is kept, and only the origin is recomputed against the superview's height.
    Core::C2DRectangle rectangle(position, GetViewSize(view));
    OSX::kSetFrame(view, OSX::RectToCocoa(rectangle, ViewReference(OSX::kSuperview(view))));
    OSX::kSetNeedsDisplay(view, Cocoa::YES);
}

void SetParentView(Cocoa::id view, Cocoa::id parent)
{
    view = AsNSView(view);
    parent = AsNSView(parent);
    // Moving a view to its current superview is skipped; a null parent still detaches a view that
    // has one.
    if (!view || OSX::kSuperview(view) == parent)
    {
        return;
    }
    // Read before removal, because it needs the old superview's reference; it is reapplied in the
    // new parent so the view keeps its toolkit offset.
    Core::C2DPoint position = GetViewPosition(view);
    // Held until the end: with no new parent the superview's reference may have been the last one.
    OSX::kRetain(view);
    OSX::kRemoveFromSuperview(view);
    if (parent)
    {
        OSX::kAddSubview(parent, view);
        SetViewPosition(view, position);
        OSX::kSetNeedsDisplay(view, Cocoa::YES);
        OSX::kSetNeedsDisplay(parent, Cocoa::YES);
    }
    OSX::kRelease(view);
}

Core::C2DPoint ViewToScreen(Cocoa::id view, const Core::C2DPoint& point)
{
    view = AsNSView(view);
    if (!view)
    {
        return Core::C2DPoint(0, 0);
    }
    Cocoa::NSPoint local = OSX::PointToCocoa(point, ViewReference(view));
    Cocoa::NSPoint base = OSX::kConvertPointToView(view, local, nullptr);
    Cocoa::id window = OSX::kWindow(view);
    // A view outside any window keeps its base point as the screen point, which is then flipped
    // against the main screen.
    Cocoa::NSPoint screen = window ? OSX::kConvertBaseToScreen(window, base) : base;
    return OSX::PointFromCocoa(screen, OSX::MainScreenReference());
}

Core::C2DPoint ScreenToView(Cocoa::id view, const Core::C2DPoint& point)
{
    view = AsNSView(view);
    if (!view)
    {
        return Core::C2DPoint(0, 0);
    }
    // The reverse of ViewToScreen: from the screen to base coordinates, then into the view, then
    // flipped against the view's own height.
    Cocoa::NSPoint screen = OSX::PointToCocoa(point, OSX::MainScreenReference());
    Cocoa::id window = OSX::kWindow(view);
    Cocoa::NSPoint base = window ? OSX::kConvertScreenToBase(window, screen) : screen;
    Cocoa::NSPoint local = OSX::kConvertPointFromView(view, base, nullptr);
    return OSX::PointFromCocoa(local, ViewReference(view));
}

bool IsInKeyWindow(IObject& object)
{
    return IsKeyWindow(object.GetNativeWindow());
}

void WidgetToScreen(IWidget& widget, Core::C2DPoint& point)
{
    point = ViewToScreen(widget.GetNativeView(), point);
}

bool IsKeyWindow(Cocoa::id window)
{
    window = AsNSWindow(window);
    return window && OSX::kIsKeyWindow(window);
}

Cocoa::id GetParentWindow(Cocoa::id window)
{
    return OSX::kParentWindow(AsNSWindow(window));
}

bool IsWindowFullyOpaque(Cocoa::id window)
{
    window = AsNSWindow(window);
    // An exact comparison, so any alpha below 1.0 counts as not fully opaque.
    return window && OSX::kAlphaValue(window) == 1.0;
}

bool IsWindowVisible(Cocoa::id window)
{
    window = AsNSWindow(window);
    return window && OSX::kIsVisible(window);
}

void SetWindowTitle(Cocoa::id window, const char* text)
{
    window = AsNSWindow(window);
    if (!window)
    {
        return;
    }
    // alloc followed by init gives a string this function owns, so it is released once setTitle:
    // has it; null text becomes an empty title.
    Cocoa::id title = OSX::kInitWithUTF8String(
        OSX::kAlloc(reinterpret_cast<Cocoa::id>(Cocoa::NSStringClass())), text ? text : "");
    OSX::kSetTitle(window, title);
    OSX::kRelease(title);
}

void GetWindowTitle(Cocoa::id window, Core::CCharString& title)
{
    window = AsNSWindow(window);
    Cocoa::id text = window ? OSX::kTitle(window) : nullptr;
    // The UTF-8 buffer is used at once; a missing window or title gives an empty string.
    const char* utf8 = text ? OSX::kUTF8String(text) : nullptr;
    title.Assign(utf8 ? utf8 : "");
}

void SetWindowAlpha(Cocoa::id window, float alpha)
{
    OSX::kSetAlphaValue(AsNSWindow(window), alpha);
}

void MakeKeyWindow(Cocoa::id window)
{
    OSX::kMakeKeyWindow(AsNSWindow(window));
}

void ShowWindowAndMakeKey(Cocoa::id window)
{
    OSX::kMakeKeyAndOrderFront(AsNSWindow(window), nullptr);
}

void ShowWindow(Cocoa::id window, bool show)
{
    window = AsNSWindow(window);
    if (show)
    {
        OSX::kOrderFront(window, nullptr);
    }
    else
    {
        OSX::kOrderOut(window, nullptr);
    }
}

void ShowWindowOnTop(Cocoa::id window)
{
    window = AsNSWindow(window);
    if (window)
    {
        // The level comes from CGWindowLevelForKey; the window is then made key and brought to the
        // front.
        OSX::kSetLevel(window, Cocoa::CGWindowLevelForKey(kScreenSaverLevelKey));
        OSX::kMakeKeyAndOrderFront(window, nullptr);
    }
}

void CloseWindow(Cocoa::id window)
{
    window = AsNSWindow(window);
    if (!window)
    {
        return;
    }
    // A child window is first removed from its parent's child windows, then closed.
    if (Cocoa::id parent = OSX::kParentWindow(window))
    {
        OSX::kRemoveChildWindow(parent, window);
    }
    OSX::kClose(window);
}

void SetWindowSize(Cocoa::id window, const Core::C2DSize& size)
{
    window = AsNSWindow(window);
    if (!window)
    {
        return;
    }
    Cocoa::NSRect frame = OSX::kFrame(window);
    // Cocoa frames are anchored at the bottom, so the origin moves to keep the top row fixed: y
    // 500 and height 300 resized to 200 gives 500 + 299 - 199 = 600, and the top stays at 799.
    double y = frame.origin.y + std::max(frame.size.height - 1.0, 0.0) - std::max(size.height - 1.0, 0.0);
    OSX::kSetFrameDisplay(window, Cocoa::NSMakeRect(frame.origin.x, y, size.width, size.height), Cocoa::YES);
}

void MoveWindowBy(Cocoa::id window, const Core::C2DPoint& offset)
{
    window = AsNSWindow(window);
    if (window)
    {
        Cocoa::NSPoint origin = OSX::kFrame(window).origin;
        // The y offset is subtracted, so a positive toolkit offset moves the window down the
        // screen.
        OSX::kSetFrameOrigin(window, Cocoa::NSMakePoint(origin.x + offset.x, origin.y - offset.y));
    }
}

void SetWindowPosition(Cocoa::id window, const Core::C2DPoint& position)
{
    window = AsNSWindow(window);
    if (window)
    {
        Core::C2DRectangle rectangle(position, GetWindowSize(window));
        // Converted against the main screen, so position 0,0 puts the window's top left at the
        // main screen's top left.
        OSX::kSetFrameDisplay(window, OSX::RectToCocoa(rectangle, OSX::MainScreenReference()), Cocoa::YES);
    }
}

Core::C2DSize GetWindowSize(Cocoa::id window)
{
    window = AsNSWindow(window);
    return window ? OSX::SizeFromCocoa(OSX::kFrame(window).size) : Core::C2DSize(0, 0);
}

Core::C2DRectangle GetWindowContentRect(Cocoa::id window)
{
    window = AsNSWindow(window);
    if (!window)
    {
        return Core::C2DRectangle();
    }
    Cocoa::NSRect content = OSX::kContentRectForFrameRect(window, OSX::kFrame(window));
    // CReference::None keeps Cocoa's bottom-up screen coordinates; only rounding and the integer
    // type change.
    return OSX::RectFromCocoa(content, CReference::None());
}

Core::C2DSize GetWindowContentSize(Cocoa::id window)
{
    Core::C2DRectangle content = GetWindowContentRect(window);
    return Core::C2DSize(content.width, content.height);
}

Core::C2DPoint WindowToScreen(Cocoa::id window, const Core::C2DPoint& point)
{
    window = AsNSWindow(window);
    if (!window)
    {
        return Core::C2DPoint(0, 0);
    }
    // Base coordinates are mirrored against the window's frame height: in a 300-high window,
    // toolkit row 0 becomes base y 299.
    Cocoa::NSPoint base = OSX::PointToCocoa(point, WindowReference(window));
    return OSX::PointFromCocoa(OSX::kConvertBaseToScreen(window, base), OSX::MainScreenReference());
}

Core::C2DPoint ScreenToWindow(Cocoa::id window, const Core::C2DPoint& point)
{
    window = AsNSWindow(window);
    if (!window)
    {
        return Core::C2DPoint(0, 0);
    }
    Cocoa::NSPoint screen = OSX::PointToCocoa(point, OSX::MainScreenReference());
    // The inverse of WindowToScreen, mirrored against the main screen first and the window last.
    return OSX::PointFromCocoa(OSX::kConvertScreenToBase(window, screen), WindowReference(window));
}

void SetWindowFlag(Cocoa::id, bool) {}

namespace
{

// Installed as isFlipped on the flipped subclasses, so every instance answers YES.
Cocoa::BOOL AnswerYes(Cocoa::id, Cocoa::SEL)
{
    return Cocoa::YES;
}

// The action method of the target class; it runs the command stored in the target's variable, and
// a target without one does nothing.
void OnAction(Cocoa::id self, Cocoa::SEL, Cocoa::id)
{
    if (auto* command = static_cast<Core::ICommand*>(ReadVariable(self, kActionVariable)))
    {
        command->Execute();
    }
}

constinit const Cocoa::TMessage<void(Cocoa::id)> kOnAction("onAction:");

// Run-time classes are made on the main thread; the lock only keeps two first uses from racing.
std::mutex g_classLock;

} // namespace

Cocoa::Class GetFlippedClass(Cocoa::Class cls)
{
    if (!cls)
    {
        return nullptr;
    }
    // The name is built from the base class's name, so a base class's flipped subclass is found by
    // name on later calls.
    std::string base = std::string("OSXGUIUtils_Flipped_") + GetClassName(cls);
    std::unique_ptr<char[]> name(MakeUniqueClassName(base.c_str()));
    std::lock_guard guard(g_classLock);
    if (Cocoa::Class found = GetClassByName(name.get()))
    {
        return found;
    }
    Cocoa::Class made = AllocateObjCClass(name.get(), GetClassName(cls));
    // The type encoding matches AnswerYes: a char-sized BOOL result, with only self and the
    // selector as arguments.
    Cocoa::class_addMethod(made, OSX::kIsFlipped.Selector(),
                           Cocoa::imp_implementationWithFunction(&AnswerYes), "c@:");
    RegisterObjCClass(made);
    return made;
}

// The selector to give to setAction: together with a target from CreateActionTarget.
Cocoa::SEL GetActionSelector()
{
    return kOnAction.Selector();
}

Cocoa::id CreateActionTarget(Core::ICommand* command)
{
    // The class is resolved once per process by this static initialiser; if a class with that name
    // already exists, it is reused.
    static Cocoa::Class cls = []
    {
        std::unique_ptr<char[]> name(MakeUniqueClassName("COSXActionTarget"));
        std::lock_guard guard(g_classLock);
        if (Cocoa::Class found = GetClassByName(name.get()))
        {
            return found;
        }
        Cocoa::Class made = AllocateObjCClass(name.get(), nullptr);
        // Instance variables can be added only before the class is registered below; the size is
        // one pointer, and the alignment is given as a base-2 log, so 3 means 8 bytes.
        Cocoa::class_addIvar(made, kActionVariable, sizeof(void*), 3, "^{ICommand=^^?}");
        Cocoa::class_addMethod(made, kOnAction.Selector(), Cocoa::imp_implementationWithFunction(&OnAction),
                               "v@:@");
        RegisterObjCClass(made);
        return made;
    }();
    // Only the command pointer is stored in the target; OnAction reads it again on every action.
    Cocoa::id target = OSX::kInit(Cocoa::class_createInstance(cls, 0));
    Cocoa::object_setInstanceVariable(target, kActionVariable, command);
    return target;
}

} // namespace Orvik::GUI
