#pragma once

#include "core/events/ArgEventProvider.h"
#include "core/events/EventProvider.h"
#include "core/geometry/2DRectangle.h"
#include "core/iterators/Iterator.h"
#include "core/threads/ThreadInvoker.h"
#include "core/threads/TimerProvider.h"
#include "core/values/Enable.h"
#include "graphics/elements/2DGraphics.h"
#include "gui/Events.h"

// The vocabulary of the toolkit: what every GUI object (native widget, light widget, window) offers, and the
// notifications a native widget sends. Pure interfaces, inherited virtually so that an object implements each
// once however many paths lead to it; objects are destroyed through them.
//
// Coordinates are integer pixels, origin at the parent's top-left corner, y downwards. Every setter works
// before the native object exists (the value is stored and applied at creation) and every change event fires
// only when the value really changes. Event getters never return null.

namespace Orvik::GUI
{

class ICursor;
class ILightWidget;
class IWindow;

class IObject : public virtual Core::IEnable, public virtual Graphics::I2DSize
{
public:
    // The native window holding the object, or null.
    virtual Cocoa::id GetNativeWindow() const = 0;
    virtual void Show(bool visible) = 0;
    // The requested visibility.
    virtual bool IsVisible() const = 0;
    // Visible itself and inside a shown parent.
    virtual bool IsShown() const = 0;
    virtual Core::IEventProvider* GetVisibilityChangedEvent() = 0;
    virtual void SetPosition(const Core::C2DPoint& position) = 0;
    virtual void Move(const Core::C2DPoint& offset) = 0;
    virtual Core::C2DPoint GetPosition() const = 0;
    virtual void BringToFront() = 0;
    virtual bool IsTransparent() const = 0;
    virtual void SetFocus(bool focus) = 0;
    virtual bool HasFocus() const = 0;
    virtual Core::IEventProvider* GetFocusChangedEvent() = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    virtual Core::IEventProvider* GetOpacityChangedEvent() = 0;
    // Its listeners receive every input or native event after the object processed it.
    virtual Core::TIArgEventProvider<const IEvent&>* GetNativeEventProvider() = 0;
};

// What native and light widgets have in common.
class IWidgetBase : public virtual IObject
{
public:
    enum EWidgetState
    {
        kDisabled = 0,
        kNormal = 1,
        kFocus = 2,
        kMouseOver = 3,
    };

    virtual void SetAutoFocus(bool autoFocus) = 0;
    virtual bool IsAutoFocus() const = 0;
    virtual bool IsMouseOver() const = 0;
    virtual bool HitTest(const Core::C2DPoint& point) = 0;
    virtual Core::TIArgEventProvider<const Core::C2DPoint&>* GetMouseOverPositionEvent() = 0;
    virtual Core::IEventProvider* GetMouseOverChangedEvent() = 0;
    virtual void SetMouseSensitive(bool sensitive) = 0;
    virtual bool IsMouseSensitive() const = 0;
    virtual void InvalidateRect(const Core::C2DRectangle& rectangle) = 0;
    virtual void Invalidate() = 0;
    // The widget keeps its own clone of the cursor; null removes it.
    virtual void SetCursor(ICursor* cursor) = 0;
    virtual ICursor* GetCursor() = 0;
    virtual Core::C2DPoint GetPositionInHost() const = 0;
};

// The native side of a widget or window.
class ISystemObject
{
public:
    // Destroys the native view or window; the object stays and can be created again.
    virtual void DestroyNative() = 0;
    virtual Core::IEventProvider* GetNativeDestroyedEvent() = 0;
    virtual bool IsCreated() const = 0;
    virtual Core::C2DSize GetClientSize() const = 0;
    virtual Core::C2DRectangle GetClientRect() const = 0;
    virtual System::ITimerProvider& GetTimerProvider() = 0;
    virtual System::IThreadInvoker& GetThreadInvoker() = 0;
    virtual ~ISystemObject() = default;
};

// A widget backed by a native view.
class IWidget : public virtual IWidgetBase, public virtual ISystemObject
{
public:
    enum EOffscreenMode
    {
        kOffscreenNone = 0,
        kOffscreenCard = 1,
        kOffscreenBitmap = 2,
    };

    // Null before creation and after destruction of the view.
    virtual Cocoa::id GetNativeView() const = 0;
    virtual void AdjustRect(Core::C2DRectangle& rectangle, bool client) = 0;
    virtual IWidget* GetParent() = 0;
    virtual void SetParent(IWidget& parent) = 0;
    // A new iterator over the widgets of the child views; the caller deletes it.
    virtual Containers::TIIterator<IWidget*>* GetChildren() = 0;
    virtual void BringAbove(IWidget& sibling) = 0;
    virtual bool IsFocusable() const = 0;
    virtual void SetFocusable(bool focusable) = 0;
    virtual Core::C2DPoint GetPositionInWindow() const = 0;
    virtual Core::C2DPoint GetScreenPosition() const = 0;
    // Does nothing in every widget class; nothing calls it.
    virtual void NoOperation() = 0;
    virtual void SetOffscreenMode(int mode) = 0;
    virtual void SetAsyncInvalidate(bool async) = 0;
};

// Creation of the native object inside a parent; each returns true when the native object now exists.
class IChildCreate
{
public:
    virtual bool CreateInLightWidget(ILightWidget& parent) = 0;
    virtual bool Create(IWidget& parent) = 0;
    virtual bool CreateInWindow(IWindow& parent) = 0;
    virtual ~IChildCreate() = default;
};

class ICreatableWidget : public virtual IWidget, public virtual IChildCreate
{
};

// Performs the platform's own behaviour for an intercepted call that nobody consumed.
class IWindowProc
{
public:
    virtual void DefaultProc(INativeEvent& event) = 0;
    virtual ~IWindowProc() = default;
};

// Notifications of a native widget.
class IWidgetBaseEventsTarget
{
public:
    virtual void OnSize(const ISizeEvent& event) = 0;
    virtual void OnPosition(const IPositionEvent& event) = 0;
    virtual void OnEnable(const IEnableEvent& event) = 0;
    // Sent by nothing; targets ignore it or pass it on.
    virtual void OnReserved(const IEvent& event) = 0;
    virtual ~IWidgetBaseEventsTarget() = default;
};

class IWidgetEventsTarget : public virtual IWidgetBaseEventsTarget
{
public:
    // False makes the creation fail and the native object is destroyed again.
    virtual bool OnCreate(const IWindowCreateEvent& event) = 0;
    virtual void OnDestroy(const IEvent& event) = 0;
    virtual void OnMoveToWindow(const IEvent& event) = 0;
};

} // namespace Orvik::GUI
