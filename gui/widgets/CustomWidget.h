#pragma once

#include "gui/widgets/Widget.h"

namespace Orvik::GUI
{

// A plain native widget: a view of a run-time subclass of NSView in its parent's view, drawn by the
// widget's graphics. Windows of the skin derive from it. User-interface thread.
class CCustomWidget : public CWidget
{
public:
    explicit CCustomWidget(bool flag = true) : m_flag(flag) {}
    bool CreateNative(IWidget& parent) override { return CreatePlainNative(parent); }
    bool GetFlag() const { return m_flag; }

private:
    bool m_flag;
};

// The root of an editor's widget tree inside a view that a host gives (CreateInNativeView); everything the
// editor shows lives inside it. User-interface thread.
class CIsolationWidget : public CWidget
{
public:
    bool CreateNative(IWidget& parent) override { return CreateInNativeView(parent.GetNativeView()); }
};

// An events target that passes every notification to the next one (not owned), answering what that one
// answers. Classes that handle some notifications derive from it, override those and pass the widget's
// native events handler as next, so that the rest reaches default processing.
class CWidgetEventsTarget : public virtual IWidgetEventsTarget
{
public:
    explicit CWidgetEventsTarget(IWidgetEventsTarget* next) : m_pNext(next) {}

    void OnSize(const ISizeEvent& event) override { m_pNext->OnSize(event); }
    void OnPosition(const IPositionEvent& event) override { m_pNext->OnPosition(event); }
    void OnEnable(const IEnableEvent& event) override { m_pNext->OnEnable(event); }
    void OnReserved(const IEvent& event) override { m_pNext->OnReserved(event); }
    bool OnCreate(const IWindowCreateEvent& event) override { return m_pNext->OnCreate(event); }
    void OnDestroy(const IEvent& event) override { m_pNext->OnDestroy(event); }
    void OnMoveToWindow(const IEvent& event) override { m_pNext->OnMoveToWindow(event); }

private:
    IWidgetEventsTarget* m_pNext;
};

} // namespace Orvik::GUI
