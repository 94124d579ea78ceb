#pragma once

#include "gui/InputTargets.h"
#include "gui/windows/WindowBase.h"

namespace Orvik::GUI
{

// The creatable window that dialogs derive from: creation inside a parent widget, window, light widget or
// native window; the two flavours (a titled, closable window, or a titled utility panel without zoom and
// miniaturise buttons); a modal run that ends when the window closes; centring; and closing on Escape when
// asked to. Each dialog chooses its flavour in CreateNative and may supply its own events target, whose
// OnCreate builds the dialog's widgets. Owned by its creator. User-interface thread.
class CWindow : public CWindowBase, public virtual ICreatableWindow
{
public:
    CWindow();
    ~CWindow() override;

    // IChildCreate
    bool CreateInLightWidget(ILightWidget& parent) override { return CreateNativeInLightWidget(parent); }
    bool CreateInWindow(IWindow& parent) override { return CreateNativeInWindow(parent); }
    bool Create(IWidget& parent) override { return CreateNativeInWidget(parent); }
    virtual bool CreateInNativeWindow(Cocoa::id parent) { return CreateNative(parent); }

    virtual bool CreateNativeInLightWidget(ILightWidget& parent);
    virtual bool CreateNativeInWindow(IWindow& parent);
    virtual bool CreateNativeInWidget(IWidget& parent);
    // Makes the native window inside the parent (an NSWindow or null): a dialog calls CreateNativeWindow or
    // CreateNativePanel.
    virtual bool CreateNative(Cocoa::id parent) = 0;
    virtual IWidgetEventsTarget* GetEventsTarget() { return &m_eventsHandler; }
    virtual IKeyboardTarget* GetKeyboardTarget() { return &m_keyboardTarget; }

    Cocoa::Class CreateClass(Cocoa::Class superclass, const char* name) override;
    void OnNativeDestroy(INativeEvent& event) override;
    // Escape closes the window when close-on-Escape is set; every other key goes to the superclass.
    void OnKey(INativeEvent& event) override;
    void CanBecomeKeyWindow(Private::COSXNativeBoolReturnEvent& event) override;
    void OnWillClose() override;

    // Runs the window modally until it closes or the run is stopped; returns at once without a native
    // window.
    void RunModal();
    void Center();
    bool IsRunningModal() const { return m_modal; }

protected:
    // A titled, closable NSWindow.
    bool CreateNativeWindow(Cocoa::id parent);
    // A titled utility NSPanel, no child window of the parent but at least at its level.
    bool CreateNativePanel(Cocoa::id parent);
    bool NotifyCreate(const IWindowCreateEvent& event) override;

private:
    CNativeWidgetEventsHandler m_eventsHandler;
    CNativeKeyboardTarget m_keyboardTarget;
    bool m_modal = false;
};

} // namespace Orvik::GUI
