/*
 * Draws the controls' plain look with Core Graphics and Core Text: filled and framed rectangles,
 * and single lines of text that are measured or placed in a box. MakeLine builds a styled Core
 * Text line, and both TextWidth (to measure) and DrawTextInBox (to draw) use it. ControlFont
 * supplies the default font whenever the caller passes none. CurrentPort fetches the port of the
 * current graphics context for callers drawing inside a view.
 */
#include "platform/appkit/controls/Drawing.h"

#include "platform/appkit/views/Internals.h"
#include "platform/graphics/CoreText.h"

namespace Cocoa::Private
{

namespace
{

constinit const TMessage<id()> kCurrentContext("currentContext");
constinit const TMessage<void*()> kGraphicsPort("graphicsPort");

// A line of the text in the font and colour; the caller releases it. Null for empty text.
CTLineRef MakeLine(const std::string& text, const CTFont* font, Rgb colour)
{
    // Empty text gives null, so TextWidth returns 0 and DrawTextInBox draws nothing.
    if (text.empty())
    {
        return nullptr;
    }
    ::CFStringRef string = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
    if (!string)
    {
        return nullptr;
    }
    // The colour is always fully opaque.
    CGColorRef colourRef = CGColorCreateGenericRGB(colour.r, colour.g, colour.b, 1);
    CTStringAttributes attributes;
    attributes.font = ControlFont(font);
    attributes.foregroundColor = colourRef;
    CFAttributedStringRef attributed = CFAttributedStringCreate(nullptr, string, &attributes);
    CTLineRef line = CTLineCreateWithAttributedString(attributed);
    ::CFRelease(attributed);
    CGColorRelease(colourRef);
    ::CFRelease(string);
    return line;
}

} // namespace

CGContextRef CurrentPort()
{
    // The class answers nil outside drawing, which makes the port null.
    id context = kCurrentContext(static_cast<id>(NSGraphicsContextClass()));
    return context ? static_cast<CGContextRef>(kGraphicsPort(context)) : nullptr;
}

void FillBox(CGContextRef port, NSRect rect, Rgb colour)
{
    CGContextSetRGBFillColor(port, colour.r, colour.g, colour.b, 1);
    CGContextFillRect(port, rect);
}

void FrameBox(CGContextRef port, NSRect rect, Rgb colour)
{
    // A box under 2 units wide or high has no inside, so filling it whole is its frame; a 1×10 box
    // is simply filled.
    if (rect.size.width < 2 || rect.size.height < 2)
    {
        FillBox(port, rect, colour);
        return;
    }
    CGFloat x = rect.origin.x;
    CGFloat y = rect.origin.y;
    CGFloat w = rect.size.width;
    CGFloat h = rect.size.height;
    // For a box at (0,0) sized 10×5, the strips lie at y 0 and y 4 and at x 0 and x 9, so corners
    // are filled twice.
    FillBox(port, NSMakeRect(x, y, w, 1), colour);
    FillBox(port, NSMakeRect(x, y + h - 1, w, 1), colour);
    FillBox(port, NSMakeRect(x, y, 1, h), colour);
    FillBox(port, NSMakeRect(x + w - 1, y, 1, h), colour);
}

const CTFont* ControlFont(const CTFont* font)
{
    // Made on the first call and shared by every later call; it is never released here.
    static const CTFont* system = CTFontCreateUIFontForLanguage(0, 13, nullptr);
    return font ? font : system;
}

CGFloat TextWidth(const std::string& text, const CTFont* font)
{
    // The colour does not change the width; MakeLine just needs one.
    CTLineRef line = MakeLine(text, font, kTextColour);
    if (!line)
    {
        return 0;
    }
    CGFloat width = CTLineGetTypographicBounds(line, nullptr, nullptr, nullptr);
    ::CFRelease(line);
    return width;
}

void DrawTextInBox(CGContextRef port, const std::string& text, NSRect box, CGFloat inset, bool flipped,
                   Rgb colour, const CTFont* font)
{
    CTLineRef line = MakeLine(text, font, colour);
    // Without a port, the line already made must still be released.
    if (!port || !line)
    {
        if (line)
        {
            ::CFRelease(line);
        }
        return;
    }
    CGFloat ascent = 0;
    CGFloat descent = 0;
    CGFloat width = CTLineGetTypographicBounds(line, &ascent, &descent, nullptr);
    // A negative inset centres the text: a box at x 10, 100 wide, with text 40 wide gives x = 10 +
    // 30 = 40; an inset of 18 gives x = 28.
    CGFloat x = inset < 0 ? box.origin.x + (box.size.width - width) / 2 : box.origin.x + inset;
    CGFloat middle = box.origin.y + box.size.height / 2;
    // Centres the span from descent to ascent on the box middle: with box y 0, height 18, ascent
    // 12 and descent 4, the middle is 9 and the baseline is 5, or 13 when flipped, where y grows
    // downward.
    CGFloat baseline = flipped ? middle + (ascent - descent) / 2 : middle - (ascent - descent) / 2;
    // The clip keeps the text inside the box. The text matrix is not part of the saved graphics
    // state, so it is saved and restored separately.
    CGContextSaveGState(port);
    CGContextClipToRect(port, box);
    CGAffineTransform saved = CGContextGetTextMatrix(port);
    // In a flipped view the y axis points down, so the text matrix mirrors it to keep the glyphs
    // upright.
    CGContextSetTextMatrix(port,
                           flipped ? CGAffineTransformMake(1, 0, 0, -1, 0, 0) : CGAffineTransformIdentity);
    CGContextSetTextPosition(port, x, baseline);
    CTLineDraw(line, port);
    CGContextSetTextMatrix(port, saved);
    CGContextRestoreGState(port);
    ::CFRelease(line);
}

} // namespace Cocoa::Private
