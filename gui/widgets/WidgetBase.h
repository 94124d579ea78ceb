#pragma once

#include "core/events/Command.h"
#include "gui/osx/OSXEvents.h"
#include "gui/osx/OSXThreadInvoker.h"
#include "gui/osx/OSXTimerProvider.h"
#include "gui/widgets/WidgetRoot.h"

#include <atomic>

namespace Orvik::GUI
{

// The native side of a native widget: the run-time view class whose methods call back into the widget, the
// interception of the view's input, responder, frame, enable and dealloc calls, pointer tracking through a
// tracking area, invalidation (optionally followed by one asynchronous redraw on the widget's thread), the
// widget's timer provider and thread invoker, and the teardown of the native side in every order (the widget
// first, the view first, or the view's parent first). Owns its tracking area and pointer tracker; never
// owns the view. Creates no views: CWidget makes them, CWidgetAdapter adopts foreign ones.
// Thread: the user-interface thread; only Invalidate and InvalidateRect may come from another thread, and
// only with asynchronous invalidation on.
class CWidgetBase : public CWidgetRoot
{
public:
    CWidgetBase();
    ~CWidgetBase() override;

    System::ITimerProvider& GetTimerProvider() override { return m_timerProvider; }
    System::IThreadInvoker& GetThreadInvoker() override { return m_threadInvoker; }

    bool HasFocus() const override { return m_hasFocus; }
    void SetOpacity(float opacity) override;
    void Invalidate() override;
    void InvalidateRect(const Core::C2DRectangle& rectangle) override;
    void AdjustRect(Core::C2DRectangle&, bool) override {}
    bool IsFocusable() const override;
    void SetFocusable(bool focusable) override { m_focusable = focusable; }
    void SetAsyncInvalidate(bool async) override { m_asyncInvalidate = async; }
    void DestroyNative() override;
    void DefaultProc(INativeEvent& event) override;

    // The run-time class named MakeUniqueClassName(baseName) + "_" + the superclass's name, made and
    // registered on first use; the superclass becomes this widget's default processing.
    Cocoa::Class GetOrCreateClass(Cocoa::Class superclass, const char* baseName);
    // Binds the thread invoker and the timers to the calling thread, the one that made the view (not always
    // the one that made the widget: a host thread, perhaps ended since).
    void BindToCurrentThread();
    // Calls every listener of the native-events provider with the event.
    void NotifyNativeEvent(const IEvent& event) { m_nativeEvents.Notify(event); }

    // Entry points of the run-time classes (called by the methods of the views and of the tracker).
    void HandleTrackingEvent(Private::COSXNativeNSEvent& event);
    void HandleFrameChange();
    Cocoa::BOOL HandleBecomeFirstResponder(Private::COSXNativeBoolReturnEvent& event);
    Cocoa::BOOL HandleResignFirstResponder(Private::COSXNativeBoolReturnEvent& event);
    void HandleSetEnabled(Private::COSXNativeBoolEvent& event);
    void SetShouldNotMoveWhileResize() { m_shouldNotMoveWhileResize = true; }
    bool ShouldNotMoveWhileResize() const { return m_shouldNotMoveWhileResize; }
    bool GetFocusableMember() const { return m_focusable; }
    // Whether an asynchronous redraw is posted and has not run yet.
    bool IsRedrawPending() const { return m_redrawPending.load(); }

    virtual Cocoa::Class CreateClass(Cocoa::Class superclass, const char* name);
    virtual void StartNotifications();
    virtual void StopNotifications();
    virtual void OnNativeDestroy(INativeEvent& event);
    virtual void ProcessNativeEvent(Private::COSXNativeNSEvent& event) { DefaultProc(event); }
    virtual void OnPointerTracking(Private::COSXNativeNSEvent&) {}
    virtual void OnDestroyNative(INativeEvent& event);
    virtual void OnFrameChanged() {}
    virtual void OnHitTest(Private::COSXNativeHitTestEvent& event) { DefaultProc(event); }
    virtual void OnAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event) { DefaultProc(event); }
    virtual void OnBecomeFirstResponder(Private::COSXNativeBoolReturnEvent& event) { DefaultProc(event); }
    virtual void OnResignFirstResponder(Private::COSXNativeBoolReturnEvent& event) { DefaultProc(event); }
    virtual void OnNativeEnable(Private::COSXNativeBoolEvent&) {}

    // The widget of a view of the toolkit's classes or an adopted view, as CWidgetBase; null for none.
    static CWidgetBase* FromView(Cocoa::id view);
    // The nearest class above the object's class whose implementation of the selector is not the given one:
    // default processing of a view that lost its widget, which never re-enters a toolkit entry however the
    // class was subclassed.
    static Cocoa::Class ClassBeyond(Cocoa::id self, Cocoa::SEL selector, Cocoa::IMP own);

protected:
    // Adds the methods every widget view class has to a class being made.
    static void AddBaseMethods(Cocoa::Class cls);
    void PostRedrawIfAsync();
    void OnAsyncRedraw();
    // Forgets the attached view after its teardown.
    void ClearNativeMembers();

    Cocoa::Class m_nativeSuperclass = nullptr;
    COSXTimerProvider m_timerProvider;
    COSXThreadInvoker m_threadInvoker;
    Cocoa::id m_trackingArea = nullptr;
    Cocoa::id m_pointerTracker = nullptr;
    bool m_hasFocus = false;
    bool m_notificationsOn = false;
    Core::C2DSize m_lastSize;
    bool m_focusable = false;
    bool m_shouldNotMoveWhileResize = false;
    // Set by the invalidating thread, cleared by the redraw on the widget's thread.
    std::atomic<bool> m_redrawPending{false};
    bool m_asyncInvalidate = false;
    Core::TCommand<CWidgetBase> m_redrawCommand;
};

} // namespace Orvik::GUI
