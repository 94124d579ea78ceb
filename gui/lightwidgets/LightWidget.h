#pragma once

#include "core/events/ArgEventProvider.h"
#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/iterators/Iterator.h"
#include "core/memory/Ownership.h"
#include "core/values/Value.h"
#include "graphics/elements/2DGraphics.h"
#include "gui/GUIObject.h"
#include "gui/InputTargets.h"

#include <cstdint>
#include <list>
#include <map>

namespace Orvik::Graphics
{
class IBitmap;
}

namespace Orvik::GUI
{

class ILightWidget;

// Focus and capture of one tree of light widgets, kept by its host.
class IInputManager
{
public:
    // Each setter returns the previous holder.
    virtual ILightWidget* SetFocus(ILightWidget* widget) = 0;
    virtual ILightWidget* GetFocus() = 0;
    virtual ILightWidget* SetCapture(ILightWidget* widget) = 0;
    virtual ILightWidget* GetCapture() = 0;
    virtual bool IsCaptured(ILightWidget* widget) = 0;
    // Forgets every reference to the widget (focus, capture, the widget under the mouse): it is leaving its
    // tree or being destroyed.
    virtual void Forget(ILightWidget* widget) = 0;
    virtual ~IInputManager() = default;
};

// A windowless widget: drawn and fed input by the native widget hosting its tree. Children are positioned
// relative to their parent; the last child is drawn last and hit first.
class ILightWidget : public virtual IWidgetBase
{
public:
    ~ILightWidget() override = default;
    virtual IWidget* GetHostWidget() const = 0;
    virtual IInputManager* GetInputManager() const = 0;
    // Makes the widget a root hosted by the native widget.
    virtual void SetHostWidget(IWidget* host, IInputManager* inputManager) = 0;
    virtual ILightWidget* GetParent() const = 0;
    virtual void SetParent(ILightWidget* parent, bool owned) = 0;
    virtual void AddChild(ILightWidget* child, bool owned) = 0;
    // False when not a child; otherwise the owned flag the child had, which passes to the caller.
    virtual bool RemoveChild(ILightWidget* child) = 0;
    virtual void RemoveAllChildren() = 0;
    // A new iterator over the children, bottom first; the caller deletes it.
    virtual Containers::TI2WaysIterator<ILightWidget>* GetChildren() = 0;
    virtual Graphics::I2DGraphics* GetGraphics() = 0;
    virtual const Graphics::I2DGraphics* GetConstGraphics() const = 0;
    // The widget drawn with its children, hit-tested as a subtree.
    virtual Graphics::I2DGraphics* GetRecursiveGraphics() = 0;
    virtual IKeyboardTarget* GetLightKeyboardTarget() = 0;
    virtual IMouseTarget* GetLightMouseTarget() = 0;
    virtual Core::TIConstValue<IWidgetBase::EWidgetState>* GetState() = 0;
    virtual void SetBuffered(bool buffered) = 0;
    virtual bool IsBuffered() const = 0;
    virtual Core::C2DPoint GetScreenPosition() = 0;
    virtual Core::IEventProvider* GetInvalidatedEvent() = 0;
    virtual Core::TIArgEventProvider<const Core::C2DRectangle&>* GetInvalidatedRectEvent() = 0;
    virtual IKeyboardTarget* GetKeyboardTarget() = 0;
    virtual IMouseTarget* GetMouseTarget() = 0;
};

// Everything of a light widget but its graphics. A concrete widget owns an I2DGraphics, returns it from
// GetGraphics, calls ConnectGraphics at the end of its constructor and DisconnectGraphics at the start of its
// destructor, and may return its own input controls from GetKeyboardTarget and GetMouseTarget. Owned children
// are deleted with the widget; the others are let go with a null parent. User-interface thread only.
class CLightWidget : public virtual ILightWidget
{
public:
    // Visible, enabled and mouse sensitive.
    CLightWidget();
    CLightWidget(bool visible, bool enabled, bool mouseSensitive);
    CLightWidget(const CLightWidget&) = delete;
    CLightWidget& operator=(const CLightWidget&) = delete;
    ~CLightWidget() override;

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChangedEvent; }
    void Enable(bool enabled) override;
    Cocoa::id GetNativeWindow() const override;
    void Show(bool visible) override;
    bool IsVisible() const override { return m_visible; }
    bool IsShown() const override;
    Core::IEventProvider* GetVisibilityChangedEvent() override { return &m_visibilityChangedEvent; }
    void SetPosition(const Core::C2DPoint& position) override;
    void Move(const Core::C2DPoint& delta) override;
    Core::C2DPoint GetPosition() const override { return m_position; }
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider* GetFocusChangedEvent() override { return &m_focusChangedEvent; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_opacity; }
    Core::IEventProvider* GetOpacityChangedEvent() override { return &m_opacityChangedEvent; }
    Core::TIArgEventProvider<const IEvent&>* GetNativeEventProvider() override
    {
        return &m_nativeEventProvider;
    }
    void SetAutoFocus(bool autoFocus) override;
    bool IsAutoFocus() const override { return m_lightMouseTarget.autoFocus; }
    bool IsMouseOver() const override { return m_lightMouseTarget.mouseOver; }
    bool HitTest(const Core::C2DPoint& point) override;
    Core::TIArgEventProvider<const Core::C2DPoint&>* GetMouseOverPositionEvent() override
    {
        return &m_mouseOverPositionEvent;
    }
    Core::IEventProvider* GetMouseOverChangedEvent() override { return &m_mouseOverChangedEvent; }
    void SetMouseSensitive(bool sensitive) override { m_mouseSensitive = sensitive; }
    bool IsMouseSensitive() const override { return m_mouseSensitive; }
    void InvalidateRect(const Core::C2DRectangle& rectangle) override;
    void Invalidate() override;
    void SetCursor(ICursor* cursor) override;
    ICursor* GetCursor() override { return m_cursor; }
    Core::C2DPoint GetPositionInHost() const override;

    IWidget* GetHostWidget() const override;
    IInputManager* GetInputManager() const override;
    void SetHostWidget(IWidget* host, IInputManager* inputManager) override;
    ILightWidget* GetParent() const override { return m_parent; }
    void SetParent(ILightWidget* parent, bool owned) override;
    void AddChild(ILightWidget* child, bool owned) override;
    bool RemoveChild(ILightWidget* child) override;
    void RemoveAllChildren() override;
    Containers::TI2WaysIterator<ILightWidget>* GetChildren() override;
    const Graphics::I2DGraphics* GetConstGraphics() const override;
    Graphics::I2DGraphics* GetRecursiveGraphics() override { return &m_recursiveGraphics; }
    IKeyboardTarget* GetLightKeyboardTarget() override { return &m_lightKeyboardTarget; }
    IMouseTarget* GetLightMouseTarget() override { return &m_lightMouseTarget; }
    Core::TIConstValue<IWidgetBase::EWidgetState>* GetState() override { return &m_state; }
    void SetBuffered(bool buffered) override;
    bool IsBuffered() const override { return m_recursiveGraphics.buffered; }
    Core::C2DPoint GetScreenPosition() override;
    Core::IEventProvider* GetInvalidatedEvent() override { return &m_invalidatedEvent; }
    Core::TIArgEventProvider<const Core::C2DRectangle&>* GetInvalidatedRectEvent() override
    {
        return &m_invalidatedRectEvent;
    }
    void SetSize(const Core::C2DSize& size) override;
    Core::C2DSize GetSize() const override;
    Core::IEventProvider* GetSizeChangedEvent() override { return &m_sizeChangedEvent; }
    IKeyboardTarget* GetKeyboardTarget() override { return &m_keyboardTarget; }
    IMouseTarget* GetMouseTarget() override { return &m_mouseTarget; }

protected:
    void ConnectGraphics();
    void DisconnectGraphics();

private:
    // A child's record: the child, whether it is owned, the child as a CLightWidget when it is one, and its
    // rank in the list (later children rank higher).
    struct CChild
    {
        CChild(ILightWidget* widget, int owned, uint64_t order);
        Core::TOwnership<ILightWidget> record;
        CLightWidget* light;
        uint64_t order;
    };
    using Children = std::list<CChild>;

    // The first mouse target of the widget: mouse-over and state bookkeeping, then the widget's own control,
    // then the listeners of the native event provider.
    class CLightMouseTarget : public virtual IMouseTarget
    {
    public:
        explicit CLightMouseTarget(CLightWidget& widget) : widget(&widget) {}
        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        void OnLeftClick(const IMouseEvent& event) override;
        void OnLeftDoubleClick(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnRightButtonUp(const IMouseEvent& event) override;
        void OnRightClick(const IMouseEvent& event) override;
        void OnRightDoubleClick(const IMouseEvent& event) override;
        void OnMouseEnter(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        void OnMouseOver(const IMouseEvent& event) override;
        void OnMouseLeave(const IEvent& event) override;
        void OnMouseDrag(const IMouseEvent& event) override;
        void OnMouseWheel(const IMouseWheelEvent& event) override;

        CLightWidget* widget;
        bool mouseOver = false;
        bool autoFocus = false;

    private:
        void SetMouseOver(bool over);
    };

    // The first keyboard target of the widget: focus bookkeeping, then the widget's own control, then the
    // listeners of the native event provider.
    class CLightKeyboardTarget : public virtual IKeyboardTarget
    {
    public:
        explicit CLightKeyboardTarget(CLightWidget& widget) : widget(&widget) {}
        void OnKeyDown(const IKeyEvent& event) override;
        void OnKeyUp(const IKeyEvent& event) override;
        void OnKeyEvent(const IKeyEvent& event) override;
        bool AcceptsKey(const IKeyEvent& event) override;
        void OnSetFocus(const IEvent& event) override;
        void OnKillFocus(const IEvent& event) override;

        CLightWidget* widget;
    };

public:
    // The widget with its whole subtree as one graphics element: drawing (with an optional off-screen buffer
    // and the widget's opacity) and hit testing of the subtree. Its size is the widget's graphics size.
    class CRecursiveGraphics : public virtual Graphics::I2DGraphics
    {
    public:
        explicit CRecursiveGraphics(CLightWidget& widget);
        ~CRecursiveGraphics() override;
        CRecursiveGraphics(const CRecursiveGraphics&) = delete;
        CRecursiveGraphics& operator=(const CRecursiveGraphics&) = delete;

        void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
        bool HitTest(const Core::C2DPoint& point) override;
        Core::TIArgEventProvider<const Core::C2DRectangle&>* GetRedrawEvent() override
        {
            return &m_redrawEvent;
        }
        bool HasTransparency() override;
        void SetSize(const Core::C2DSize& size) override;
        Core::C2DSize GetSize() const override;
        Core::IEventProvider* GetSizeChangedEvent() override;

        void SetBuffered(bool buffered);
        bool buffered = false;
        // Whether a buffer exists, for tests of when one is made.
        bool HasBuffer() const { return m_buffer != nullptr; }

    private:
        void OnWidgetInvalidated(const Core::C2DRectangle& rectangle);
        void DrawContent(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion& region);

        CLightWidget* m_widget;
        Core::TArgEventProvider<const Core::C2DRectangle&> m_redrawEvent;
        Core::TArgCommand<CRecursiveGraphics, const Core::C2DRectangle&> m_invalidationCommand;
        Graphics::IBitmap* m_buffer = nullptr;
        bool m_dirty = true;
    };

    // The recursive graphics as its class, for the host and tests.
    CRecursiveGraphics& GetRecursiveGraphicsMember() { return m_recursiveGraphics; }

private:
    void UpdateState();
    void NotifyNativeEvent(const IEvent& event);
    Core::C2DRectangle ChildRect(const ILightWidget& child) const;
    Core::C2DRectangle OwnRect() const;
    Children::iterator Find(ILightWidget* child);
    void GiveFocusOnEntry();
    // Clears the manager's references to this widget and its subtree: they are leaving the tree.
    void ForgetInTree(IInputManager* manager);
    void SetParentMember(ILightWidget* parent);
    // RemoveAllChildren; forgotten tells that the input references to the children's subtrees are cleared.
    void ReleaseChildren(bool forgotten);
    // Takes the host and input manager of the tree again from the parent (or from the widget's own members
    // on a root) and hands them down the subtree.
    void UpdateTreeHost();
    // The widget may hide what lies below it again (it was drawn anew, shown or made opaque): its siblings
    // below ask it again.
    void MayCoverAgain();
    // InvalidateRect once the tree's host is known to be shown: every level up only tests its own flag.
    void InvalidateInShownTree(const Core::C2DRectangle& rectangle);
    // Removes from area, in the parent's coordinates, what the opaque siblings drawn above this widget cover.
    void ExcludeSiblingsAbove(Core::C2DRectangle& area) const;

    Children m_children;
    // The children that may hide the ones below them, by rank: all but the light children found hidden,
    // translucent or with transparent graphics since they last changed. A repaint walks only these.
    std::map<uint64_t, CChild*> m_mayCover;
    uint64_t m_lastOrder = 0;
    bool m_visible;
    bool m_enabled;
    bool m_mouseSensitive;
    Core::C2DPoint m_position;
    float m_opacity = 1.0f;
    Core::TValue<IWidgetBase::EWidgetState, Core::CEventProvider> m_state{IWidgetBase::kNormal};
    ICursor* m_cursor;
    ILightWidget* m_parent = nullptr;
    IWidget* m_host = nullptr;
    IInputManager* m_inputManager = nullptr;
    // The parent when it is a CLightWidget, whose tree host and list are then reached directly.
    CLightWidget* m_lightParent = nullptr;
    // The CLightWidget whose list holds this widget's record, and where: a widget finds its place among its
    // siblings, and a parent finds a child's record, without a scan.
    CLightWidget* m_recordHolder = nullptr;
    Children::iterator m_record;
    // The host and input manager of the root, kept in step down every chain of CLightWidgets so that finding
    // them costs no climb; not known under a parent of another kind, which is then asked.
    IWidget* m_treeHost = nullptr;
    IInputManager* m_treeInputManager = nullptr;
    bool m_treeHostKnown = true;
    // Set on a child about to be deleted with its parent: the parent has already cleared the input references
    // to the whole subtree and repainted the child's area, so the child's own release repeats neither.
    bool m_releasedWithParent = false;
    // Left out of the parent's children that may cover others until it changes.
    bool m_coversNothing = false;
    bool m_reordering = false;
    Core::CEventProvider m_visibilityChangedEvent;
    Core::CEventProvider m_enableChangedEvent;
    Core::CEventProvider m_positionChangedEvent;
    Core::CEventProvider m_invalidatedEvent;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_invalidatedRectEvent;
    Core::CEventProvider m_sizeChangedEvent;
    Core::CEventProvider m_mouseOverChangedEvent;
    Core::CEventProvider m_focusChangedEvent;
    Core::CEventProvider m_opacityChangedEvent;
    Core::TArgEventProvider<const Core::C2DPoint&> m_mouseOverPositionEvent;
    Core::TArgEventProvider<const IEvent&> m_nativeEventProvider;
    CKeyboardTarget m_keyboardTarget;
    CMouseTarget m_mouseTarget;
    CLightMouseTarget m_lightMouseTarget;
    CLightKeyboardTarget m_lightKeyboardTarget;
    CRecursiveGraphics m_recursiveGraphics;
    Core::TArgCommand<IWidgetBase, const Core::C2DRectangle&> m_redrawCommand;
    Core::TCommand<CLightWidget> m_resizeCommand;
};

// The point, in the widget's coordinates, converted to the screen through the host; unchanged without a host.
void LightWidgetToScreen(ILightWidget& widget, Core::C2DPoint& point);
Core::C2DPoint GetLightWidgetScreenPosition(ILightWidget& widget);
// The part of the widget its ancestors do not clip, in the host's coordinates.
Core::C2DRectangle GetLightWidgetVisibleRect(ILightWidget& widget);

} // namespace Orvik::GUI
