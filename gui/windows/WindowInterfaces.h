#pragma once

#include "gui/DefaultButtonManager.h"
#include "gui/GUIObject.h"

namespace Orvik::GUI
{

// A top-level native object (a Cocoa window or panel) holding one content widget. It has the object model
// of the other GUI objects and adds a title, the content, a default-button manager, closing on Escape and a
// way to the top level. Every setter works before the native window exists.
class IWindow : public virtual IObject, public virtual ISystemObject
{
public:
    // The native window (NSWindow), null before creation and after it closed.
    virtual Cocoa::id GetNativeHandle() const = 0;
    // Puts the window above every normal window (the screen-saver level) and makes it key.
    virtual void BringToTopLevel() = 0;
    // UTF-8; null means the empty title.
    virtual void SetTitle(const char* title) = 0;
    virtual const char* GetTitle() const = 0;
    // The widget of the native window's content view, or null without a native window.
    virtual IWidget* GetContent() = 0;
    // Installs the content; owned means the window deletes it when it is replaced or the window dies.
    virtual void SetContent(IWidget* content, bool owned) = 0;
    virtual CDefaultButtonManager& GetDefaultButtonManager() = 0;
    virtual void SetCloseOnEscape(bool close) = 0;
};

// The type through which a caller creates a window inside a parent.
class ICreatableWindow : public virtual IWindow, public virtual IChildCreate
{
};

// The toolkit window that the native window belongs to, or null for a null or foreign native window.
IWindow* GetWindowFromNative(Cocoa::id window);

} // namespace Orvik::GUI
