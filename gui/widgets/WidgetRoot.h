#pragma once

#include "gui/Cursor.h"
#include "gui/GUIObject.h"

namespace Orvik::GUI
{

// The part of every native widget that does not depend on how its view is made: the widget's state in plain
// members, so that every setter works before a view exists (values are stored and applied at creation), and
// the mapping of each operation onto the attached view. Owns the widget's events and its copy of the cursor;
// the view is not owned. Abstract: CWidgetBase attaches views and intercepts their calls. User-interface
// thread only.
class CWidgetRoot : public virtual IWidget, public virtual IWindowProc
{
public:
    CWidgetRoot() = default;
    ~CWidgetRoot() override;
    CWidgetRoot(const CWidgetRoot&) = delete;
    CWidgetRoot& operator=(const CWidgetRoot&) = delete;

    // IObject
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChangedEvent; }
    void Enable(bool enabled) override;
    Cocoa::id GetNativeWindow() const override;
    void Show(bool visible) override;
    bool IsVisible() const override { return m_visible; }
    bool IsShown() const override;
    Core::IEventProvider* GetVisibilityChangedEvent() override { return &m_visibilityChangedEvent; }
    void SetPosition(const Core::C2DPoint& position) override;
    void Move(const Core::C2DPoint& offset) override;
    Core::C2DPoint GetPosition() const override;
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    Core::IEventProvider* GetFocusChangedEvent() override { return &m_focusChangedEvent; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_opacity; }
    Core::IEventProvider* GetOpacityChangedEvent() override { return &m_opacityChangedEvent; }
    Core::TIArgEventProvider<const IEvent&>* GetNativeEventProvider() override { return &m_nativeEvents; }

    // IWidgetBase
    void SetAutoFocus(bool autoFocus) override { m_autoFocus = autoFocus; }
    bool IsAutoFocus() const override { return m_autoFocus; }
    bool IsMouseOver() const override { return m_mouseOver; }
    bool HitTest(const Core::C2DPoint& point) override;
    Core::TIArgEventProvider<const Core::C2DPoint&>* GetMouseOverPositionEvent() override
    {
        return &m_mouseOverPositionEvent;
    }
    Core::IEventProvider* GetMouseOverChangedEvent() override { return &m_mouseOverChangedEvent; }
    void SetMouseSensitive(bool sensitive) override { m_mouseSensitive = sensitive; }
    bool IsMouseSensitive() const override { return m_mouseSensitive; }
    void SetCursor(ICursor* cursor) override;
    ICursor* GetCursor() override { return m_pCursor; }
    Core::C2DPoint GetPositionInHost() const override { return GetPositionInWindow(); }

    // IWidget
    Cocoa::id GetNativeView() const override { return m_view; }
    IWidget* GetParent() override;
    void SetParent(IWidget& parent) override;
    Containers::TIIterator<IWidget*>* GetChildren() override;
    void BringAbove(IWidget& sibling) override;
    Core::C2DPoint GetPositionInWindow() const override;
    Core::C2DPoint GetScreenPosition() const override;

    // ISystemObject and the size interfaces
    void DestroyNative() override;
    Core::IEventProvider* GetNativeDestroyedEvent() override { return &m_nativeDestroyedEvent; }
    bool IsCreated() const override { return m_view != nullptr; }
    void SetSize(const Core::C2DSize& size) override;
    Core::C2DSize GetSize() const override;
    Core::IEventProvider* GetSizeChangedEvent() override { return &m_sizeChangedEvent; }
    Core::C2DSize GetClientSize() const override;
    Core::C2DRectangle GetClientRect() const override;
    virtual Core::IEventProvider* GetDestroyedEvent() { return &m_destroyedEvent; }

protected:
    Cocoa::id m_view = nullptr;
    ICursor* m_pCursor = nullptr;
    Core::CEventProvider m_mouseOverChangedEvent;
    bool m_mouseOver = false;
    Core::CEventProvider m_destroyedEvent;
    Core::CEventProvider m_nativeDestroyedEvent;
    Core::CEventProvider m_sizeChangedEvent;
    Core::CEventProvider m_focusChangedEvent;
    Core::TArgEventProvider<const Core::C2DPoint&> m_mouseOverPositionEvent;
    Core::TArgEventProvider<const IEvent&> m_nativeEvents;
    Core::CEventProvider m_opacityChangedEvent;
    Core::CEventProvider m_enableChangedEvent;
    Core::CEventProvider m_visibilityChangedEvent;
    bool m_enabled = true;
    // The getters refresh these from the view, hence mutable.
    mutable Core::C2DSize m_size;
    bool m_visible = true;
    mutable Core::C2DPoint m_position;
    float m_opacity = 1.0f;
    bool m_mouseSensitive = true;
    bool m_autoFocus = false;
};

} // namespace Orvik::GUI
