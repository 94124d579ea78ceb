#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break headers included after it.
#include <X11/Xlib.h>

// Provides: the TrueColor visuals the stand-in's X windows are made with, and the putting of the windows'
// 32-bit backings into them at whatever depth the visual has. Main thread only.

namespace Cocoa::Private
{

// One TrueColor visual as a window of ours uses it: its depth, its colormap, and where red, green and blue
// (and, at depth 32, an alpha kept opaque) go in a pixel. Owns a conversion buffer, so it is used by one
// thread. Its colormap is the connection's and goes with it.
class CPixelFormat
{
public:
    CPixelFormat(Visual* visual, int depth, Colormap colormap);

    Visual* GetVisual() const { return m_visual; }
    int Depth() const { return m_depth; }
    // The pixel of the colour (8 bits a channel), opaque.
    unsigned long Pixel(uint8_t red, uint8_t green, uint8_t blue) const;

    // Makes an input-output window of this visual and colormap under the parent (any visual) at that place;
    // the attributes and their mask are the caller's others (border and colormap are set here).
    Window CreateWindow(Display* display, Window parent, int x, int y, int width, int height,
                        unsigned long mask, XSetWindowAttributes& attributes) const;

    // Puts the 32-bit B, G, R, A pixels (rows from the top) into the window of this format, each channel
    // brought to the visual's precision; the backing's own alpha is not shown. A 24-bit screen of the
    // backing's layout takes the pixels as they are.
    void Put(Display* display, Window xwindow, GC gc, const uint32_t* pixels, int width, int height);

private:
    void PutConverted(Display* display, Window xwindow, GC gc, XImage* image, const uint32_t* pixels);

    Visual* m_visual;
    int m_depth;
    Colormap m_colormap;
    unsigned long m_alpha = 0;  // the bits of a depth-32 pixel no colour uses
    unsigned long m_red[256]{}; // each channel's 8-bit value as its bits of a pixel
    unsigned long m_green[256]{};
    unsigned long m_blue[256]{};
    bool m_backingLayout = false; // red, green and blue each 8 bits where the backing has them
    std::vector<char> m_buffer;   // the converted pixels of the last put
};

// The pixel formats of one connection's TrueColor visuals, made on first use: the screen's own for top-level
// windows, and a host window's for a window inside it. The colormaps it makes go with the connection, never
// freed before (so this may outlive the display's closing).
class CVisuals
{
public:
    explicit CVisuals(Display* display) : m_display(display) {}
    CVisuals(const CVisuals&) = delete;
    CVisuals& operator=(const CVisuals&) = delete;

    // The format of top-level windows: the default screen's default visual when it is TrueColor, else the
    // screen's deepest TrueColor visual; null when it has none.
    CPixelFormat* TopLevel();
    // The format of a window inside the host's window: the host window's own visual when it is TrueColor,
    // else the top-level one of its screen; null when that screen has none.
    CPixelFormat* Inside(const XWindowAttributes& host);

private:
    CPixelFormat* ForScreen(Screen* screen);
    CPixelFormat* Of(Visual* visual, int depth, Screen* screen);

    Display* m_display;
    std::map<VisualID, std::unique_ptr<CPixelFormat>> m_formats;
};

// Whether the display's default screen has a TrueColor visual, which every window of ours is made with.
bool HasTrueColorVisual(Display* display);

} // namespace Cocoa::Private
