#pragma once

#include "core/events/Command.h"
#include "core/memory/Ownership.h"
#include "core/strings/CharString.h"
#include "gui/windows/WindowInterfaces.h"

namespace Orvik::GUI
{

// The part of every window that does not depend on how its native window is made: the window's state in
// plain members, so that every setter works before the native window exists (creation applies the stored
// values), and the mapping of each operation onto the native window while it exists. The window's client
// area follows the size of its content widget. Owns its events, its default-button manager and an owned
// content; the native window is not owned. Abstract: CWindowBase creates the native window. User-interface
// thread only.
class CWindowRoot : public virtual IWindow
{
public:
    CWindowRoot();
    ~CWindowRoot() override;
    CWindowRoot(const CWindowRoot&) = delete;
    CWindowRoot& operator=(const CWindowRoot&) = delete;

    // IObject
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChangedEvent; }
    void Enable(bool enabled) override;
    // The parent window of the native window, or null.
    Cocoa::id GetNativeWindow() const override;
    void Show(bool visible) override;
    bool IsVisible() const override { return m_visible; }
    bool IsShown() const override;
    Core::IEventProvider* GetVisibilityChangedEvent() override { return &m_visibilityChangedEvent; }
    // Positions are the frame's top-left corner in screen pixels.
    void SetPosition(const Core::C2DPoint& position) override;
    void Move(const Core::C2DPoint& offset) override;
    Core::C2DPoint GetPosition() const override;
    void BringToFront() override;
    bool IsTransparent() const override;
    // Only true has an effect: a window never gives the key state away by itself.
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider* GetFocusChangedEvent() override { return &m_focusChangedEvent; }
    // Clamped to 0 .. 1.
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_opacity; }
    Core::IEventProvider* GetOpacityChangedEvent() override { return &m_opacityChangedEvent; }
    Core::TIArgEventProvider<const IEvent&>* GetNativeEventProvider() override { return &m_nativeEvents; }

    // IWindow
    Cocoa::id GetNativeHandle() const override { return m_window; }
    void BringToTopLevel() override;
    void SetTitle(const char* title) override;
    const char* GetTitle() const override;
    CDefaultButtonManager& GetDefaultButtonManager() override { return m_defaultButtonManager; }
    void SetCloseOnEscape(bool close) override { m_closeOnEscape = close; }

    // Sizes are of the whole frame, title bar included; resizing keeps the top edge in place.
    void SetSize(const Core::C2DSize& size) override;
    // 0 x 0 without a native window.
    Core::C2DSize GetSize() const override;
    Core::IEventProvider* GetSizeChangedEvent() override { return &m_sizeChangedEvent; }
    void DestroyNative() override;
    Core::IEventProvider* GetNativeDestroyedEvent() override { return &m_nativeDestroyedEvent; }
    bool IsCreated() const override { return m_window != nullptr; }
    Core::C2DSize GetClientSize() const override;
    // Only its size is meaningful.
    Core::C2DRectangle GetClientRect() const override;
    virtual Core::IEventProvider* GetDestroyedEvent() { return &m_destroyedEvent; }

    bool IsCloseOnEscape() const { return m_closeOnEscape; }

protected:
    // Stores the content (deleting an owned previous one) and follows the new content's size.
    void StoreContent(IWidget* content, bool owned);
    IWidget* GetStoredContent() const { return m_content.Get(); }
    // Makes the client area take the content's size.
    void OnContentSizeChanged();

    Cocoa::id m_window = nullptr;
    Core::CEventProvider m_destroyedEvent;
    Core::CEventProvider m_nativeDestroyedEvent;
    Core::CEventProvider m_sizeChangedEvent;
    Core::CEventProvider m_focusChangedEvent;
    Core::CEventProvider m_opacityChangedEvent;
    Core::CEventProvider m_enableChangedEvent;
    Core::CEventProvider m_visibilityChangedEvent;
    Core::TArgEventProvider<const IEvent&> m_nativeEvents;
    // The getters refresh these from the native window, hence mutable.
    mutable Core::CCharString m_title;
    bool m_enabled = true;
    mutable Core::C2DSize m_size;
    bool m_visible = true;
    mutable Core::C2DPoint m_position;
    float m_opacity = 1.0f;

private:
    void StopFollowingContent();
    // A content that is not owned may die first: the window then forgets it.
    void OnContentDestroyed();

    Core::TOwnership<IWidget> m_content;
    Core::TCommand<CWindowRoot> m_contentResizeCommand;
    Core::TCommand<CWindowRoot> m_contentDestroyedCommand;
    Core::IEventProvider* m_pContentDestroyedEvent = nullptr;
    CDefaultButtonManager m_defaultButtonManager;
    bool m_closeOnEscape = false;
};

} // namespace Orvik::GUI
