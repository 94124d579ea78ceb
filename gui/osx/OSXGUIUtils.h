#pragma once

#include "core/events/Command.h"
#include "core/geometry/2DRectangle.h"
#include "core/strings/CharString.h"
#include "platform/appkit/runtime/Runtime.h"

// The toolkit's only road to AppKit geometry: free functions that take a native view or window, convert
// between toolkit coordinates (integer pixels, origin top-left, y downwards; screen positions from the main
// screen's top-left corner) and Cocoa's, and perform one AppKit operation. Every function accepts a null or
// wrongly typed object: queries then answer false, null, (0, 0) or zero sizes, and commands do nothing.
// Main thread, like AppKit itself.

namespace Orvik::GUI
{

class IObject;
class IWidget;

// The toolkit widget of a view of the toolkit's run-time classes, or null; SetWidgetObject stores it.
IWidget* GetWidgetObject(Cocoa::id view);
void SetWidgetObject(Cocoa::id view, IWidget* widget);
// The toolkit window (as its object interface) of a native window of the toolkit's classes, or null.
IObject* GetWindowObject(Cocoa::id window);
void SetWindowObject(Cocoa::id window, IObject* object);

// Views.
bool HasFocus(Cocoa::id view);
Cocoa::id GetViewWindow(Cocoa::id view);
// Null for a window's content view.
Cocoa::id GetParentView(Cocoa::id view);
bool IsViewOpaque(Cocoa::id view);
bool IsViewVisible(Cocoa::id view);
void SetViewFocus(Cocoa::id view);
void PlaceViewAbove(Cocoa::id view, Cocoa::id sibling);
void BringViewToFront(Cocoa::id view);
void RemoveView(Cocoa::id view);
void EnableView(Cocoa::id view, bool enable);
void ShowView(Cocoa::id view, bool show);
void MoveViewBy(Cocoa::id view, const Core::C2DPoint& offset);
void InvalidateView(Cocoa::id view);
void InvalidateViewRect(Cocoa::id view, const Core::C2DRectangle& rectangle);
bool HitTestView(Cocoa::id view, const Core::C2DPoint& point);
// The view's top-left corner in its superview; (0, 0) for a window's content view.
Core::C2DPoint GetViewPosition(Cocoa::id view);
Core::C2DSize GetViewSize(Cocoa::id view);
Core::C2DRectangle GetViewRect(Cocoa::id view);
// Resizes keeping the top-left corner where the view allows it; a window's content view resizes its window.
void SetViewSize(Cocoa::id view, const Core::C2DSize& size);
void SetViewPosition(Cocoa::id view, const Core::C2DPoint& position);
// Moves the view into another parent, keeping its toolkit position; a null parent leaves it removed.
void SetParentView(Cocoa::id view, Cocoa::id parent);
Core::C2DPoint ViewToScreen(Cocoa::id view, const Core::C2DPoint& point);
Core::C2DPoint ScreenToView(Cocoa::id view, const Core::C2DPoint& point);

// Objects.
bool IsInKeyWindow(IObject& object);
// Converts the point from the widget's view coordinates to screen coordinates, in place.
void WidgetToScreen(IWidget& widget, Core::C2DPoint& point);

// Windows.
bool IsKeyWindow(Cocoa::id window);
Cocoa::id GetParentWindow(Cocoa::id window);
bool IsWindowFullyOpaque(Cocoa::id window);
bool IsWindowVisible(Cocoa::id window);
void SetWindowTitle(Cocoa::id window, const char* text);
void GetWindowTitle(Cocoa::id window, Core::CCharString& title);
void SetWindowAlpha(Cocoa::id window, float alpha);
void MakeKeyWindow(Cocoa::id window);
void ShowWindowAndMakeKey(Cocoa::id window);
void ShowWindow(Cocoa::id window, bool show);
void ShowWindowOnTop(Cocoa::id window);
void CloseWindow(Cocoa::id window);
// Resizes keeping the top edge in place.
void SetWindowSize(Cocoa::id window, const Core::C2DSize& size);
void MoveWindowBy(Cocoa::id window, const Core::C2DPoint& offset);
void SetWindowPosition(Cocoa::id window, const Core::C2DPoint& position);
Core::C2DSize GetWindowSize(Cocoa::id window);
// The content rectangle's position stays in Cocoa screen coordinates (bottom-left origin); callers use its
// size.
Core::C2DRectangle GetWindowContentRect(Cocoa::id window);
Core::C2DSize GetWindowContentSize(Cocoa::id window);
Core::C2DPoint WindowToScreen(Cocoa::id window, const Core::C2DPoint& point);
Core::C2DPoint ScreenToWindow(Cocoa::id window, const Core::C2DPoint& point);
void SetWindowFlag(Cocoa::id window, bool flag);

// The subclass of the class that answers YES to isFlipped, made on first use.
Cocoa::Class GetFlippedClass(Cocoa::Class cls);
// A new object (the caller releases it) whose onAction: runs the command; the command is not owned.
Cocoa::id CreateActionTarget(Core::ICommand* command);
Cocoa::SEL GetActionSelector();

} // namespace Orvik::GUI
