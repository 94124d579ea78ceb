#include <gtest/gtest.h>

#include <cstdint>

// Last: Xlib's macros (None, Bool, Status) would break the test framework's headers.
#include "platform/appkit/x11/X11Visuals.h"

#include <X11/Xutil.h>

// A colour as a pixel of TrueColor visuals of every depth a screen may have: each channel rounded to the
// bits its mask gives it, and the bits no colour uses (alpha, at depth 32) set, so the pixel is opaque. No
// display needed: the visuals are made up with the masks real screens have.

namespace
{

TEST(X11VisualsTest, AColourTakesEachChannelToTheBitsOfItsMask)
{
    struct Case
    {
        const char* visual;
        int depth;
        unsigned long red;
        unsigned long green;
        unsigned long blue;
        uint8_t r;
        uint8_t g;
        uint8_t b;
        unsigned long pixel;
    };
    const Case cases[] = {
        {"24 bits", 24, 0xFF0000, 0xFF00, 0xFF, 0x12, 0x34, 0x56, 0x123456},
        {"32 bits with alpha", 32, 0xFF0000, 0xFF00, 0xFF, 0x12, 0x34, 0x56, 0xFF123456},
        {"32 bits with alpha, black", 32, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0, 0xFF000000},
        {"16 bits", 16, 0xF800, 0x7E0, 0x1F, 0x80, 0x40, 0x20, 0x8204},
        {"16 bits, white", 16, 0xF800, 0x7E0, 0x1F, 0xFF, 0xFF, 0xFF, 0xFFFF},
        {"15 bits", 15, 0x7C00, 0x3E0, 0x1F, 0x80, 0x40, 0x20, 0x4104},
        {"30 bits", 30, 0x3FF00000, 0xFFC00, 0x3FF, 0x80, 0x40, 0x20, 0x20240480},
        {"30 bits, blue high", 30, 0x3FF, 0xFFC00, 0x3FF00000, 0x80, 0x40, 0x20, 0x8040602},
        {"30 bits, white", 30, 0x3FF00000, 0xFFC00, 0x3FF, 0xFF, 0xFF, 0xFF, 0x3FFFFFFF},
        {"8 bits", 8, 0x7, 0x38, 0xC0, 0x80, 0x40, 0x20, 0x14},
        {"8 bits, blue", 8, 0x7, 0x38, 0xC0, 0, 0, 0xFF, 0xC0},
    };
    for (const Case& c : cases)
    {
        Visual visual{};
        visual.c_class = TrueColor;
        visual.red_mask = c.red;
        visual.green_mask = c.green;
        visual.blue_mask = c.blue;
        const Cocoa::Private::CPixelFormat format(&visual, c.depth, 0);
        EXPECT_EQ(format.Pixel(c.r, c.g, c.b), c.pixel) << c.visual;
    }
}

} // namespace
