/*
 * Gives tests an IWidget whose state lives in public fields they set and read directly: getters
 * return those fields, setters store into them, and calls with no observable effect do nothing.
 * Every change-event getter hands out the same provider, and the mouse and native event providers
 * and the child iterator are null. The timer and thread getters abort the process, so tests must
 * not reach them. Client geometry is worked out from the frame size and border on each call rather
 * than stored.
 */
#pragma once

#include "gui/GUIObject.h"

#include <cstdlib>
#include <vector>

namespace Orvik::GUI::Testing
{

// A native widget stand-in with a frame, a client rectangle inset by a border, a parent and a position in its
// window; it records what is done to it and the rectangles it is asked to repaint.
class CFakeWidget : public virtual IWidget
{
public:
    CFakeWidget(Core::C2DSize size, int border) : size(size), border(border) {}

    bool IsEnabled() const override { return true; }
    Core::IEventProvider* GetEnableChangedEvent() override { return &event; }
    void Enable(bool) override {}
    Core::C2DSize GetSize() const override { return size; }
    Core::IEventProvider* GetSizeChangedEvent() override { return &event; }
    void SetSize(const Core::C2DSize& newSize) override { size = newSize; }
    Cocoa::id GetNativeWindow() const override { return nullptr; }
    // Show drives both IsVisible and IsShown; no parent is consulted.
    void Show(bool show) override { visible = show; }
    bool IsVisible() const override { return visible; }
    bool IsShown() const override { return visible; }
    Core::IEventProvider* GetVisibilityChangedEvent() override { return &event; }
    void SetPosition(const Core::C2DPoint& point) override { position = point; }
    // Move adds the offset to the stored position, unlike SetPosition, which replaces it.
    void Move(const Core::C2DPoint& offset) override { position.Offset(offset); }
    Core::C2DPoint GetPosition() const override { return position; }
    void BringToFront() override {}
    bool IsTransparent() const override { return false; }
    void SetFocus(bool focus) override { focused = focus; }
    bool HasFocus() const override { return focused; }
    Core::IEventProvider* GetFocusChangedEvent() override { return &event; }
    void SetOpacity(float) override {}
    float GetOpacity() const override { return 1; }
    Core::IEventProvider* GetOpacityChangedEvent() override { return &event; }
    Core::TIArgEventProvider<const IEvent&>* GetNativeEventProvider() override { return nullptr; }
    void SetAutoFocus(bool) override {}
    bool IsAutoFocus() const override { return false; }
    bool IsMouseOver() const override { return false; }
    bool HitTest(const Core::C2DPoint&) override { return false; }
    Core::TIArgEventProvider<const Core::C2DPoint&>* GetMouseOverPositionEvent() override { return nullptr; }
    Core::IEventProvider* GetMouseOverChangedEvent() override { return &event; }
    void SetMouseSensitive(bool) override {}
    bool IsMouseSensitive() const override { return true; }
    // Each rectangle is appended in call order; Invalidate without a rectangle records nothing.
    void InvalidateRect(const Core::C2DRectangle& rectangle) override { invalidated.push_back(rectangle); }
    void Invalidate() override {}
    void SetCursor(ICursor*) override {}
    ICursor* GetCursor() override { return nullptr; }
    Core::C2DPoint GetPositionInHost() const override { return positionInHost; }
    void DestroyNative() override {}
    Core::IEventProvider* GetNativeDestroyedEvent() override { return &event; }
    // Counts as created only once a test assigns nativeView.
    bool IsCreated() const override { return nativeView != nullptr; }
    // The border is taken off each side: a 100 by 50 frame with border 3 gives a 94 by 44 client
    // area at (3, 3).
    Core::C2DSize GetClientSize() const override
    {
        return {size.width - 2 * border, size.height - 2 * border};
    }
    Core::C2DRectangle GetClientRect() const override
    {
        return Core::C2DRectangle(Core::C2DPoint(border, border),
                                  Core::C2DSize(size.width - 2 * border, size.height - 2 * border));
    }
    // A test that reaches the timer or thread services ends the process here instead of running
    // on.
    System::ITimerProvider& GetTimerProvider() override { std::abort(); }
    System::IThreadInvoker& GetThreadInvoker() override { std::abort(); }
    Cocoa::id GetNativeView() const override { return nativeView; }
    void AdjustRect(Core::C2DRectangle&, bool) override {}
    IWidget* GetParent() override { return parent; }
    void SetParent(IWidget& newParent) override { parent = &newParent; }
    Containers::TIIterator<IWidget*>* GetChildren() override { return nullptr; }
    void BringAbove(IWidget&) override {}
    bool IsFocusable() const override { return false; }
    void SetFocusable(bool) override {}
    // Window and screen positions both answer positionInHost, so one field sets all three.
    Core::C2DPoint GetPositionInWindow() const override { return positionInHost; }
    Core::C2DPoint GetScreenPosition() const override { return positionInHost; }
    void NoOperation() override {}
    void SetOffscreenMode(int) override {}
    void SetAsyncInvalidate(bool) override {}

    Core::C2DSize size;
    int border;
    bool visible = true;
    bool focused = false;
    Core::C2DPoint position;
    Core::C2DPoint positionInHost;
    IWidget* parent = nullptr;
    Cocoa::id nativeView = nullptr;
    Core::CEventProvider event;
    std::vector<Core::C2DRectangle> invalidated;
};

} // namespace Orvik::GUI::Testing
