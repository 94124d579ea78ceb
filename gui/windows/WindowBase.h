#pragma once

#include "gui/osx/OSXEvents.h"
#include "gui/osx/OSXThreadInvoker.h"
#include "gui/osx/OSXTimerProvider.h"
#include "gui/windows/WindowRoot.h"

namespace Orvik::GUI
{

// The native side of a window: a run-time subclass of NSWindow or NSPanel (one per superclass) whose
// methods call back into this object, the creation and destruction of the native window, its resize and
// close notifications, and the window's timer provider and thread invoker. The native window is released
// when it closes (by the user or by DestroyNative); the object stays, not created, and can be created again.
// Nothing in the toolkit deletes the object: its creator does. User-interface thread.
class CWindowBase : public CWindowRoot, public virtual IWindowProc
{
public:
    CWindowBase();
    ~CWindowBase() override;

    System::ITimerProvider& GetTimerProvider() override { return m_timerProvider; }
    System::IThreadInvoker& GetThreadInvoker() override { return m_threadInvoker; }

    IWidget* GetContent() override;
    // Shows the content's view as the window's content view when both exist, sized to the view.
    void SetContent(IWidget* content, bool owned) override;
    void DestroyNative() override;
    void DefaultProc(INativeEvent& event) override;

    virtual Cocoa::Class CreateClass(Cocoa::Class superclass, const char* name);
    virtual void AddObservers();
    virtual void RemoveObservers();
    virtual void OnDealloc(INativeEvent& event);
    virtual void OnKeyDown(INativeEvent& event);
    virtual void OnNativeDestroy(INativeEvent& event);
    virtual void OnKey(INativeEvent& event) { DefaultProc(event); }
    virtual void OnResized() {}
    virtual void AcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event) { DefaultProc(event); }
    virtual void CanBecomeKeyWindow(Private::COSXNativeBoolReturnEvent& event) { DefaultProc(event); }
    virtual void OnWillClose() {}
    virtual void SetThread(Cocoa::id thread) { m_threadInvoker.SetThread(thread); }

    // Entry points of the run-time class.
    void HandleResize();
    void HandleKeyStateChange() { m_focusChangedEvent.Notify(); }

    // The window object of a native window of the toolkit's classes, or null.
    static CWindowBase* FromNative(Cocoa::id window);

protected:
    // The run-time class for the superclass, made and registered on first use; the superclass becomes the
    // window's default processing.
    Cocoa::Class GetOrCreateClass(Cocoa::Class superclass, const char* baseName);
    // Makes the native window from the stored frame (replacing an existing one), lets the events target
    // accept it and applies the stored state. False, with no native window, when it is refused.
    bool CreateNativeOfClass(Cocoa::id parent, Cocoa::Class superclass, const char* baseName,
                             Cocoa::NSUInteger styleMask);
    // Gives the events target its say on the new native window.
    virtual bool NotifyCreate(const IWindowCreateEvent&) { return true; }

private:
    void ClearNativeMembers();

    Cocoa::Class m_nativeSuperclass = nullptr;
    COSXTimerProvider m_timerProvider;
    COSXThreadInvoker m_threadInvoker;
};

} // namespace Orvik::GUI
