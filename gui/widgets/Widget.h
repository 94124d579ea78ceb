#pragma once

#include "graphics/bitmaps/Bitmap.h"
#include "gui/InputTargets.h"
#include "gui/widgets/WidgetBase.h"

namespace Orvik::GUI
{

// The native widget that makes its own view: a run-time subclass of a Cocoa view class, whose input becomes
// typed events for the widget's mouse and keyboard targets, whose size, position, enable, creation,
// destruction and window changes go to its events target, and whose drawing runs the widget's graphics,
// optionally through an offscreen bitmap. Subclasses choose the Cocoa class in CreateNative, supply graphics
// with GetGraphics and may replace any of the three targets (asked anew for every event). Owns its offscreen
// bitmap and the default targets. User-interface thread.
class CWidget : public CWidgetBase, public virtual ICreatableWidget
{
public:
    CWidget();
    ~CWidget() override;

    // IChildCreate
    bool CreateInLightWidget(ILightWidget& parent) override { return CreateNativeInLightWidget(parent); }
    bool CreateInWindow(IWindow& parent) override { return CreateNativeInWindow(parent); }
    bool Create(IWidget& parent) override { return CreateNative(parent); }

    void NoOperation() override {}
    void SetOffscreenMode(int mode) override;
    bool IsTransparent() const override;
    void SetSize(const Core::C2DSize& size) override;

    virtual bool CreateNativeInLightWidget(ILightWidget& parent);
    virtual bool CreateNativeInWindow(IWindow& parent);
    virtual bool CreateNative(IWidget& parent) = 0;
    // Whether a point of the widget (toolkit coordinates) belongs to it.
    virtual bool HitTestContent(const Core::C2DPoint& point);
    virtual bool NotifyCreate(const IWindowCreateEvent& event) { return GetEventsTarget().OnCreate(event); }
    virtual void Paint(Private::COSXNativeDrawEvent& event);
    virtual void NotifyMoveToWindow(INativeEvent& event);
    virtual Graphics::I2DGraphics* GetGraphics() { return nullptr; }
    virtual IWidgetEventsTarget& GetEventsTarget() { return m_nativeEventsHandler; }
    virtual IMouseTarget& GetMouseTarget() { return m_nativeMouseTarget; }
    virtual IKeyboardTarget& GetKeyboardTarget() { return m_nativeKeyboardTarget; }

    // Makes the view inside the parent view (replacing an attached one) from a run-time subclass of the
    // superclass named after baseName. False, with no view, when the parent is no view or OnCreate refuses.
    bool CreateNativeView(Cocoa::id parentView, Cocoa::Class superclass, const char* baseName);
    // A plain view (NSView, base name "CWidget") inside the given view or the parent's view.
    bool CreateInNativeView(Cocoa::id parentView);
    bool CreatePlainNative(IWidget& parent) { return CreateInNativeView(parent.GetNativeView()); }

    Cocoa::Class CreateClass(Cocoa::Class superclass, const char* name) override;
    void ProcessNativeEvent(Private::COSXNativeNSEvent& event) override;
    void OnPointerTracking(Private::COSXNativeNSEvent& event) override;
    void OnDestroyNative(INativeEvent& event) override;
    void OnFrameChanged() override;
    void OnHitTest(Private::COSXNativeHitTestEvent& event) override;
    void OnAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event) override;
    void OnBecomeFirstResponder(Private::COSXNativeBoolReturnEvent& event) override;
    void OnResignFirstResponder(Private::COSXNativeBoolReturnEvent& event) override;
    void OnNativeEnable(Private::COSXNativeBoolEvent& event) override;

    // The offscreen bitmap at the widget's size, made again after a resize; null for an empty widget.
    Graphics::IBitmap* GetOffscreenBitmap();
    int GetOffscreenMode() const { return m_offscreenMode; }

private:
    using MouseCall = void (IMouseTarget::*)(const IMouseEvent&);
    void ProcessButtonUp(Private::COSXNativeNSEvent& event, bool& buttonDown, MouseCall up, MouseCall click,
                         MouseCall doubleClick);
    void ProcessFlagsChanged(Private::COSXNativeNSEvent& event);
    void ProcessModifier(Private::COSXNativeNSEvent& event, Cocoa::NSUInteger flags, Cocoa::NSUInteger mask,
                         int key);
    bool HasNativeTargets();

    CNativeWidgetEventsHandler m_nativeEventsHandler;
    CNativeMouseTarget m_nativeMouseTarget;
    CNativeKeyboardTarget m_nativeKeyboardTarget;
    bool m_rightButtonDown = false;
    bool m_leftButtonDown = false;
    bool m_thirdButtonDown = false;
    Cocoa::NSUInteger m_modifierFlags = 0;
    Graphics::IBitmap* m_pOffscreenBitmap = nullptr;
    int m_offscreenMode = kOffscreenCard;
};

} // namespace Orvik::GUI
