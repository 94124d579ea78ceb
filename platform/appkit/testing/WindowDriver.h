#pragma once

#include "platform/appkit/views/AppKit.h"

#include <cstdint>
#include <string>

// Provides: CWindowDriver, which plays mouse and key input into a window as the window system would, and
// WriteWindowPNG and WindowPixel, which read what a window shows. For tests and headless tools; main thread.

namespace Cocoa::Testing
{

// Runs a display pass of the window and writes its content area to a PNG file. False when the window has no
// pixels or the file cannot be written.
bool WriteWindowPNG(id window, const std::string& path);
// The content pixel at (column, row), rows counted from the top, as 0xAARRGGBB (premultiplied), after a
// display pass; 0 outside the window.
uint32_t WindowPixel(id window, int column, int row);

// Every event goes through [NSApp sendEvent:], which routes it to the window and then runs a display pass.
// Positions are content pixels (column, row from the top); the window base point is (column, height - 1 -
// row) so the toolkit's row rule gives the same pixel back.
class CWindowDriver
{
public:
    enum class EButton
    {
        kLeft,
        kRight,
        kOther
    };

    explicit CWindowDriver(id window) : m_window(window) {}

    NSPoint BasePoint(int column, int row) const;

    void MouseDown(int column, int row, EButton button = EButton::kLeft, NSUInteger flags = 0,
                   NSInteger clicks = 1);
    void MouseDrag(int column, int row, EButton button = EButton::kLeft, NSUInteger flags = 0);
    void MouseUp(int column, int row, EButton button = EButton::kLeft, NSUInteger flags = 0,
                 NSInteger clicks = 1);
    void Click(int column, int row, EButton button = EButton::kLeft, NSUInteger flags = 0);
    void MouseMove(int column, int row, NSUInteger flags = 0);
    // The mouse leaves the window.
    void MouseExit();
    void Scroll(int column, int row, CGFloat deltaY, NSUInteger flags = 0);
    // One key press: key down with the characters (and the characters without modifiers, the same when null).
    void KeyDown(const char* characters, NSUInteger flags = 0, const char* ignoringModifiers = nullptr,
                 unsigned short keyCode = 0);
    void KeyUp(const char* characters, NSUInteger flags = 0, const char* ignoringModifiers = nullptr,
               unsigned short keyCode = 0);
    // A key down and up for each character of the UTF-8 text.
    void Type(const std::string& text);

private:
    void Send(id event);

    id m_window;
};

} // namespace Cocoa::Testing
