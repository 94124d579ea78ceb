/*
 * Implements the creatable window on top of CWindowBase. Each Create variant turns its parent into
 * a native window, or into a host widget for light widgets, and ends in the dialog's CreateNative.
 * The run-time class gains one instance variable. The events target approves creation and hears of
 * destruction. RunModal and OnWillClose share m_modal, so closing the window ends a modal run.
 */
#include "gui/windows/Window.h"

#include "gui/lightwidgets/HostedCreation.h"
#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/windows/WindowMessages.h"

namespace Orvik::GUI
{

using namespace Cocoa;

namespace
{

constexpr NSUInteger kWindowStyle = NSWindowStyleMaskTitled | NSWindowStyleMaskClosable;
constexpr NSUInteger kPanelStyle = NSWindowStyleMaskTitled | NSWindowStyleMaskUtilityWindow;
constexpr const char* kClassBaseName = "CWindow";
constexpr const char* kWindowVariable = "m_GUIWindowBaseMember";

} // namespace

CWindow::CWindow() : m_eventsHandler(this), m_keyboardTarget(this) {}

CWindow::~CWindow() = default;

bool CWindow::CreateNativeInLightWidget(ILightWidget& parent)
{
    // A light widget has no native window, so creation goes through Create with the host widget
    // that CreateInHostOf supplies.
    return CreateInHostOf(*this, parent, [this](IWidget& host) { return Create(host); });
}

bool CWindow::CreateNativeInWindow(IWindow& parent)
{
    return CreateInNativeWindow(parent.GetNativeHandle());
}

bool CWindow::CreateNativeInWidget(IWidget& parent)
{
    return CreateInNativeWindow(parent.GetNativeWindow());
}

Cocoa::Class CWindow::CreateClass(Cocoa::Class superclass, const char* name)
{
    Class cls = CWindowBase::CreateClass(superclass, name);
    if (cls)
    {
        // The alignment argument 3 is a log2 value, so the slot is pointer-sized and 8-byte
        // aligned.
        class_addIvar(cls, kWindowVariable, sizeof(void*), 3, "^{CWindowBase=}");
    }
    return cls;
}

bool CWindow::NotifyCreate(const IWindowCreateEvent& event)
{
    IWidgetEventsTarget* target = GetEventsTarget();
    return !target || target->OnCreate(event);
}

void CWindow::OnNativeDestroy(INativeEvent& event)
{
    if (IWidgetEventsTarget* target = GetEventsTarget())
    {
        if (auto* asEvent = dynamic_cast<IEvent*>(&event))
        {
            target->OnDestroy(*asEvent);
        }
    }
    CWindowBase::OnNativeDestroy(event);
}

void CWindow::OnKey(INativeEvent& event)
{
    id nsEvent = event.GetNSEvent();
    if (!nsEvent || OSX::kType(nsEvent) != NSEventTypeKeyDown)
    {
        DefaultProc(event);
        return;
    }
    if (TranslateKey(nsEvent) == kEscape && IsCloseOnEscape())
    {
        // Escape is consumed here, and the superclass never sees it.
        DestroyNative();
        return;
    }
    DefaultProc(event);
}

void CWindow::CanBecomeKeyWindow(Private::COSXNativeBoolReturnEvent& event)
{
    event.SetResult(YES);
}

void CWindow::OnWillClose()
{
    // Ends the runModalForWindow: call in RunModal, which would otherwise keep running after the
    // window closed.
    if (m_modal)
    {
        OSX::kStopModal(NSApp());
    }
}

void CWindow::RunModal()
{
    CAutoreleasePool pool;
    if (!m_window)
    {
        return;
    }
    m_modal = true;
    // The extra retain keeps the window alive through the run, because it is released when closed.
    // The local copy is released afterwards because m_window may already be null by then.
    id window = OSX::kRetain(m_window);
    OSX::kRunModalForWindow(NSApp(), window);
    m_modal = false;
    OSX::kRelease(window);
}

void CWindow::Center()
{
    if (m_window)
    {
        OSX::kCenter(m_window);
    }
}

bool CWindow::CreateNativeWindow(Cocoa::id parent)
{
    return CreateNativeOfClass(parent, NSWindowClass(), kClassBaseName, kWindowStyle);
}

bool CWindow::CreateNativePanel(Cocoa::id parent)
{
    if (!CreateNativeOfClass(parent, NSPanelClass(), kClassBaseName, kPanelStyle))
    {
        return false;
    }
    OSX::kSetHidden(OSX::kStandardWindowButton(m_window, NSWindowZoomButton), YES);
    OSX::kSetHidden(OSX::kStandardWindowButton(m_window, NSWindowMiniaturizeButton), YES);
    // Undoes the parenting that CreateNativeOfClass did but keeps the level it raised.
    OSX::kSetParentWindow(m_window, nullptr);
    return true;
}

} // namespace Orvik::GUI
