/*
 * Reads back what a window shows and plays synthetic mouse and key input into it. Pixel reads go
 * through ReadPixels, which runs a display pass first so pending redraws appear, then indexes the
 * buffer row-major with rows from the top. Each input method turns a top-down content pixel into a
 * window base point with BasePoint, builds the event, and hands it to Send. Send dispatches it
 * through the application's sendEvent: and then releases it. Type splits UTF-8 text into one key
 * down/up pair per character.
 */
#include "platform/appkit/testing/WindowDriver.h"

#include "platform/appkit/events/NSEvent.h"
#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/graphics/ImageIO.h"

#include <vector>

namespace Cocoa::Testing
{

namespace
{

bool ReadPixels(id window, const uint32_t*& pixels, int& width, int& height)
{
    // The display pass comes first so the pixels include every redraw still pending; without it a
    // test would read the previous frame.
    Private::kDisplayIfNeeded(window);
    // A success result with a null buffer still counts as failure, so callers may index the pixels
    // whenever this returns true.
    return NSWindowGetPixels(window, &pixels, &width, &height) && pixels;
}

NSEventType TypeFor(CWindowDriver::EButton button, NSEventType left, NSEventType right, NSEventType other)
{
    switch (button)
    {
    case CWindowDriver::EButton::kRight:
        return right;
    case CWindowDriver::EButton::kOther:
        return other;
    default:
        return left;
    }
}

// Byte count of a UTF-8 sequence from its lead byte: 0xF0 and up gives 4, 0xE0 to 0xEF gives 3,
// 0xC0 to 0xDF gives 2, and anything lower (ASCII or a stray continuation byte) gives 1.
size_t Utf8Length(unsigned char lead)
{
    if (lead >= 0xF0)
    {
        return 4;
    }
    if (lead >= 0xE0)
    {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

} // namespace

bool WriteWindowPNG(id window, const std::string& path)
{
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    if (!ReadPixels(window, pixels, width, height))
    {
        return false;
    }
    // The bitmap context takes writable memory, so the window's const pixels are copied into a
    // buffer this function owns for the whole life of the context.
    std::vector<uint32_t> copy(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    // Each row is width * 4 bytes; premultiplied alpha-first in 32-bit little-endian order matches
    // the 0xAARRGGBB words the window hands out.
    CGContextRef bitmap = CGBitmapContextCreate(
        copy.data(), static_cast<size_t>(width), static_cast<size_t>(height), 8,
        static_cast<size_t>(width) * 4, space, kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    CGColorSpaceRelease(space);
    if (!bitmap)
    {
        return false;
    }
    CGImageRef image = CGBitmapContextCreateImage(bitmap);
    bool written = image && CGImageWriteToPNGFile(image, path.c_str());
    if (image)
    {
        CGImageRelease(image);
    }
    CGContextRelease(bitmap);
    return written;
}

uint32_t WindowPixel(id window, int column, int row)
{
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Out-of-range coordinates, or a window without pixels, give 0, the same value as a fully
    // transparent pixel.
    if (!ReadPixels(window, pixels, width, height) || column < 0 || row < 0 || column >= width ||
        row >= height)
    {
        return 0;
    }
    return pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
}

NSPoint CWindowDriver::BasePoint(int column, int row) const
{
    NSRect content =
        Private::kContentView(m_window) ? Private::kFrame(Private::kContentView(m_window)) : NSZeroRect;
    // Rows count down from the top while base y counts up, so a content view 100 high maps row 0
    // to y 99 and row 99 to y 0. Without a content view the height is 0 and every row lands below
    // the window.
    return NSPoint{static_cast<CGFloat>(column), content.size.height - 1 - row};
}

void CWindowDriver::Send(id event)
{
    objc_msgSend<void, id>(NSApp(), sel_registerName("sendEvent:"), event);
    // The event came from an NSEventCreate* call, and this release is its only one, so callers
    // never release it.
    Release(event);
}

void CWindowDriver::MouseDown(int column, int row, EButton button, NSUInteger flags, NSInteger clicks)
{
    NSEventType type =
        TypeFor(button, NSEventTypeLeftMouseDown, NSEventTypeRightMouseDown, NSEventTypeOtherMouseDown);
    Send(NSEventCreateMouse(type, BasePoint(column, row), flags, clicks, m_window));
}

void CWindowDriver::MouseDrag(int column, int row, EButton button, NSUInteger flags)
{
    NSEventType type = TypeFor(button, NSEventTypeLeftMouseDragged, NSEventTypeRightMouseDragged,
                               NSEventTypeOtherMouseDragged);
    Send(NSEventCreateMouse(type, BasePoint(column, row), flags, 0, m_window));
}

void CWindowDriver::MouseUp(int column, int row, EButton button, NSUInteger flags, NSInteger clicks)
{
    NSEventType type =
        TypeFor(button, NSEventTypeLeftMouseUp, NSEventTypeRightMouseUp, NSEventTypeOtherMouseUp);
    Send(NSEventCreateMouse(type, BasePoint(column, row), flags, clicks, m_window));
}

void CWindowDriver::Click(int column, int row, EButton button, NSUInteger flags)
{
    MouseDown(column, row, button, flags);
    // Both halves use the default click count of 1.
    MouseUp(column, row, button, flags);
}

void CWindowDriver::MouseMove(int column, int row, NSUInteger flags)
{
    Send(NSEventCreateMouse(NSEventTypeMouseMoved, BasePoint(column, row), flags, 0, m_window));
}

void CWindowDriver::MouseExit()
{
    // (-1, -1) lies outside every content pixel, so tracking sees the mouse as gone.
    Send(NSEventCreateMouse(NSEventTypeMouseExited, NSPoint{-1, -1}, 0, 0, m_window));
}

void CWindowDriver::Scroll(int column, int row, CGFloat deltaY, NSUInteger flags)
{
    Send(NSEventCreateScrollWheel(BasePoint(column, row), deltaY, flags, m_window));
}

void CWindowDriver::KeyDown(const char* characters, NSUInteger flags, const char* ignoringModifiers,
                            unsigned short keyCode)
{
    Send(NSEventCreateKey(NSEventTypeKeyDown, characters, ignoringModifiers ? ignoringModifiers : characters,
                          flags, keyCode, m_window));
}

void CWindowDriver::KeyUp(const char* characters, NSUInteger flags, const char* ignoringModifiers,
                          unsigned short keyCode)
{
    Send(NSEventCreateKey(NSEventTypeKeyUp, characters, ignoringModifiers ? ignoringModifiers : characters,
                          flags, keyCode, m_window));
}

void CWindowDriver::Type(const std::string& text)
{
    for (size_t i = 0; i < text.size();)
    {
        // The min keeps a sequence cut off at the end of the text inside it; for example, a lone
        // 0xE2 as the last byte yields a one-byte character.
        size_t length = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        std::string character = text.substr(i, length);
        KeyDown(character.c_str());
        KeyUp(character.c_str());
        i += length;
    }
}

} // namespace Cocoa::Testing
