#pragma once

#include "platform/appkit/controls/Drawing.h"
#include "platform/appkit/views/AppKit.h"

#include <functional>
#include <string>
#include <vector>

// Provides: the modal windows that alerts and file panels show on a real screen, built from the stand-in's
// own window, buttons and text fields in the controls' look, and run modally as any modal window runs
// (through the run loop's modal mode). Main thread only.

namespace Cocoa::Private
{

// What a view of a panel draws and how it answers input; its rows count from the top.
class IPanelView
{
public:
    virtual ~IPanelView() = default;
    virtual void Draw(CGContextRef port, NSRect bounds) = 0;
    virtual void MouseDown(NSPoint point, NSInteger clicks) { (void)point, (void)clicks; }
    // True when the key was used.
    virtual bool KeyDown(const std::string& characters) { return (void)characters, false; }
    virtual bool AcceptsFocus() const { return false; }
};

class CPanelWindow
{
public:
    // A titled, closable panel of that content size, centred on the screen.
    CPanelWindow(const std::string& title, NSSize size);
    ~CPanelWindow();
    CPanelWindow(const CPanelWindow&) = delete;
    CPanelWindow& operator=(const CPanelWindow&) = delete;

    id Window() const { return m_window; }
    // The frames are in the content's coordinates with rows from the top.
    id AddButton(const std::string& title, NSRect frame, std::function<void()> action);
    id AddField(const std::string& text, NSRect frame, std::function<void()> onReturn);
    id AddView(IPanelView& view, NSRect frame);
    // Keys the window sees before its first responder: true when used.
    void OnKey(std::function<bool(const std::string& characters, NSUInteger flags)> handler);
    void Focus(id view);
    void Redraw(id view);
    // Runs the window modally until Stop; the window closing (its close box) answers `closed`.
    NSModalResponse Run(NSModalResponse closed);
    void Stop(NSModalResponse response);

private:
    NSRect Flip(NSRect frame) const;

    id m_window = nullptr;
    NSSize m_size;
    std::vector<id> m_views; // retained
    bool m_stopped = false;
};

// Lines of the text broken at its line breaks and between words so that none is wider than `width`.
std::vector<std::string> WrapText(const std::string& text, CGFloat width, const CTFont* font);

} // namespace Cocoa::Private
