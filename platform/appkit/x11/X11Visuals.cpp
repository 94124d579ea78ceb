/*
 * Chooses the TrueColor visuals that windows are made with and converts 32-bit backing pixels into
 * each visual's pixel layout. CVisuals keeps one CPixelFormat for each visual id. It uses the
 * screen's default visual when that is TrueColor, otherwise the deepest TrueColor visual that has
 * no alpha, and a colormap of its own for any non-default visual. Each CPixelFormat builds a
 * lookup table per channel from the visual's masks when it is constructed. Put then either sends
 * the backing pixels as they are or converts them through those tables into a buffer that is
 * reused from one put to the next.
 */
#include "platform/appkit/x11/X11Visuals.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstring>

namespace Cocoa::Private
{

namespace
{

// The byte order of this machine's own 16- and 32-bit values.
int NativeByteOrder()
{
    // LSBFirst and MSBFirst are the byte orders XImage's byte_order field uses.
    return std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
}

// Each 8-bit channel value as its bits of a pixel under the mask, rounded to the mask's precision.
void FillChannel(unsigned long (&table)[256], unsigned long mask)
{
    if (mask == 0)
    {
        return;
    }
    // Each value is scaled to the mask's width with rounding. For a 5-bit red mask 0xF800, the
    // shift is 11 and top is 31. The value 255 becomes (7905 + 127) / 255 = 31, which is 0xF800,
    // and 128 becomes 16 << 11. A zero mask leaves the table all zeros.
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    for (unsigned long value = 0; value < 256; ++value)
    {
        table[value] = ((value * top + 127) / 255) << shift;
    }
}

} // namespace

CPixelFormat::CPixelFormat(Visual* visual, int depth, Colormap colormap)
    : m_visual(visual), m_depth(depth), m_colormap(colormap)
{
    FillChannel(m_red, visual->red_mask);
    FillChannel(m_green, visual->green_mask);
    FillChannel(m_blue, visual->blue_mask);
    if (depth == 32)
    {
        // With 8-bit masks at 0xFF0000, 0xFF00 and 0xFF, this is 0xFF000000. It is ORed into every
        // pixel so that the pixel is opaque.
        m_alpha = 0xFFFFFFFFul & ~(visual->red_mask | visual->green_mask | visual->blue_mask);
    }
    // True when red, green and blue sit in bits 16 to 23, 8 to 15 and 0 to 7, where a backing
    // pixel holds them.
    m_backingLayout =
        visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

unsigned long CPixelFormat::Pixel(uint8_t red, uint8_t green, uint8_t blue) const
{
    // In the backing layout, Pixel(255, 0, 0) is 0xFF0000, or 0xFF0000FF000000 ORed to 0xFFFF0000
    // at depth 32.
    return m_red[red] | m_green[green] | m_blue[blue] | m_alpha;
}

Window CPixelFormat::CreateWindow(Display* display, Window parent, int x, int y, int width, int height,
                                  unsigned long mask, XSetWindowAttributes& attributes) const
{
    // A visual or depth other than the parent's needs its own colormap and border, or the server refuses the
    // window.
    attributes.colormap = m_colormap;
    attributes.border_pixel = 0;
    return XCreateWindow(display, parent, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                         0, m_depth, InputOutput, m_visual, mask | CWColormap | CWBorderPixel, &attributes);
}

void CPixelFormat::Put(Display* display, Window xwindow, GC gc, const uint32_t* pixels, int width, int height)
{
    // There is no data yet, and a bytes_per_line of 0 lets Xlib compute the stride with 32-bit
    // padding.
    XImage* image = XCreateImage(display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image)
    {
        return;
    }
    // Sending the pixels directly needs every check to match: 32 bits per pixel in this machine's
    // order, and a stride equal to the backing's. At width 100 the stride must be exactly 400. The
    // backing's fourth byte goes along unchanged.
    if (m_backingLayout && m_depth == 24 && image->bits_per_pixel == 32 &&
        image->byte_order == NativeByteOrder() && image->bytes_per_line == width * 4)
    {
        // The backing's own layout: sent as it is, nothing copied.
        image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels));
        XPutImage(display, xwindow, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    }
    else
    {
        PutConverted(display, xwindow, gc, image, pixels);
    }
    image->data = nullptr; // the pixels are the backing's or the buffer's, not Xlib's to free
    XDestroyImage(image);
    XFlush(display);
}

void CPixelFormat::PutConverted(Display* display, Window xwindow, GC gc, XImage* image,
                                const uint32_t* pixels)
{
    const int width = image->width;
    const int height = image->height;
    const int bits = image->bits_per_pixel;
    // Whole 8-, 16- and 32-bit pixels are written in this machine's order (Xlib brings them to the server's);
    // any other size goes through Xlib's own pixel setter, in the server's order.
    const bool own = bits == 8 || bits == 16 || bits == 32;
    if (own)
    {
        image->byte_order = NativeByteOrder();
    }
    // The buffer uses the image's own stride and is reused by later puts.
    m_buffer.resize(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height));
    image->data = m_buffer.data();
    for (int row = 0; row < height; ++row)
    {
        const uint32_t* from = pixels + static_cast<size_t>(row) * static_cast<size_t>(width);
        char* to = m_buffer.data() + static_cast<size_t>(row) * static_cast<size_t>(image->bytes_per_line);
        for (int column = 0; column < width; ++column)
        {
            const uint32_t pixel = from[column];
            // In the backing layout only the colour bits are kept. For example, 0x80112233 becomes
            // 0x112233 | m_alpha, and the backing's alpha is dropped.
            const unsigned long converted = m_backingLayout
                                                ? (pixel & 0xFFFFFFu) | m_alpha
                                                : m_red[(pixel >> 16) & 0xFF] | m_green[(pixel >> 8) & 0xFF] |
                                                      m_blue[pixel & 0xFF] | m_alpha;
            if (bits == 32)
            {
                const auto value = static_cast<uint32_t>(converted);
                std::memcpy(to + 4 * column, &value, 4);
            }
            else if (bits == 16)
            {
                const auto value = static_cast<uint16_t>(converted);
                std::memcpy(to + 2 * column, &value, 2);
            }
            else if (bits == 8)
            {
                to[column] = static_cast<char>(converted);
            }
            else
            {
                // This covers the other pixel sizes, such as 24 bits per pixel.
                XPutPixel(image, column, row, converted);
            }
        }
    }
    XPutImage(display, xwindow, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
}

CPixelFormat* CVisuals::TopLevel()
{
    return ForScreen(DefaultScreenOfDisplay(m_display));
}

CPixelFormat* CVisuals::Inside(const XWindowAttributes& host)
{
    // The host's visual is used only when it is TrueColor; any other class falls back to its
    // screen's choice.
    if (host.visual && host.visual->c_class == TrueColor)
    {
        return Of(host.visual, host.depth, host.screen);
    }
    return ForScreen(host.screen);
}

CPixelFormat* CVisuals::ForScreen(Screen* screen)
{
    if (!screen)
    {
        return nullptr;
    }
    Visual* visual = DefaultVisualOfScreen(screen);
    if (visual->c_class == TrueColor)
    {
        return Of(visual, DefaultDepthOfScreen(screen), screen);
    }
    // The deepest TrueColor visual, one without alpha before one with.
    XVisualInfo wanted{};
    wanted.screen = XScreenNumberOfScreen(screen);
    wanted.c_class = TrueColor;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(m_display, VisualScreenMask | VisualClassMask, &wanted, &count);
    const XVisualInfo* best = nullptr;
    // A depth of 32 ranks lowest, so of {16, 24, 32} the 24 wins. A 32-bit visual is chosen only
    // when no other TrueColor visual exists.
    const auto rank = [](int depth) { return depth == 32 ? 0 : depth; };
    for (int i = 0; i < count; ++i)
    {
        if (!best || rank(found[i].depth) > rank(best->depth))
        {
            best = &found[i];
        }
    }
    CPixelFormat* format = best ? Of(best->visual, best->depth, screen) : nullptr;
    if (found)
    {
        XFree(found);
    }
    return format;
}

CPixelFormat* CVisuals::Of(Visual* visual, int depth, Screen* screen)
{
    // operator[] inserts an empty entry for a new id, which is then filled below; later calls for
    // the same visual return the same format.
    auto& format = m_formats[XVisualIDFromVisual(visual)];
    if (!format)
    {
        // The screen's default visual has its colormap; any other gets one of its own.
        const Colormap colormap =
            visual == DefaultVisualOfScreen(screen)
                ? DefaultColormapOfScreen(screen)
                : XCreateColormap(m_display, RootWindowOfScreen(screen), visual, AllocNone);
        format = std::make_unique<CPixelFormat>(visual, depth, colormap);
    }
    return format.get();
}

bool HasTrueColorVisual(Display* display)
{
    XVisualInfo wanted{};
    wanted.screen = DefaultScreen(display);
    wanted.c_class = TrueColor;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display, VisualScreenMask | VisualClassMask, &wanted, &count);
    if (found)
    {
        XFree(found);
    }
    // Only the count matters here; the list itself is freed.
    return count > 0;
}

} // namespace Cocoa::Private
