#pragma once

// It includes gtest before Xlib, whose macros (None, Bool) gtest must not see.
#include "tests/support/X11Windows.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// What a window shows as colours, whatever its visual: the pixels read back from the server and each channel
// brought to 8 bits, so that screens of different depths can be compared.

namespace Orvik::Audio::Plugin::Testing
{

// A window's picture: 0xRRGGBB a pixel, rows from the top, and what the visual's channels hold.
struct ShownPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colours;
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    // Pixels whose bits outside the colours (alpha, at depth 32) are not all set; 0 below depth 32.
    int translucent = 0;
    // Whether a skin shows: many colours, where a window's background or a first plain fill shows one or
    // two.
    bool Drawn() const
    {
        std::vector<uint32_t> seen;
        for (uint32_t colour : colours)
            if (std::find(seen.begin(), seen.end(), colour) == seen.end())
            {
                seen.push_back(colour);
                if (seen.size() >= 8)
                    return true;
            }
        return false;
    }
};

// The channel under the mask, brought to 8 bits (rounded).
inline uint32_t ChannelOf(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return static_cast<uint32_t>((((pixel & mask) >> shift) * 255 + top / 2) / top);
}

// What the window shows; an empty picture when it cannot be read or is not viewable.
inline ShownPicture ReadPicture(Display* display, Window window)
{
    ShownPicture picture;
    XWindowAttributes attributes{};
    if (window == 0 || !XGetWindowAttributes(display, window, &attributes) ||
        attributes.map_state != IsViewable || attributes.visual == nullptr)
        return picture;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;
    const Visual& visual = *attributes.visual;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.redBits = std::popcount(visual.red_mask);
    picture.greenBits = std::popcount(visual.green_mask);
    picture.blueBits = std::popcount(visual.blue_mask);
    const unsigned long colours = visual.red_mask | visual.green_mask | visual.blue_mask;
    const unsigned long alpha = attributes.depth == 32 ? 0xFFFFFFFFul & ~colours : 0;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.colours.push_back(ChannelOf(pixel, visual.red_mask) << 16 |
                                      ChannelOf(pixel, visual.green_mask) << 8 |
                                      ChannelOf(pixel, visual.blue_mask));
            picture.translucent += (pixel & alpha) != alpha;
        }
    XDestroyImage(image);
    return picture;
}

// The largest error a channel of that many bits may show against 8 bits: one step of its own.
inline int ChannelTolerance(int bits)
{
    return bits >= 8 ? 0 : (255 + (1 << bits) - 2) / ((1 << bits) - 1);
}

// Empty when the picture shows the expected one (of 8 bits a channel) to its own precision; else how it
// differs: its size, or the pixels off and the first of them.
inline std::string DifferenceFrom(const ShownPicture& expected, const ShownPicture& shown)
{
    std::ostringstream out;
    if (shown.width != expected.width || shown.height != expected.height)
    {
        out << "shows " << shown.width << "x" << shown.height << " instead of " << expected.width << "x"
            << expected.height;
        return out.str();
    }
    const int tolerance[] = {ChannelTolerance(shown.redBits), ChannelTolerance(shown.greenBits),
                             ChannelTolerance(shown.blueBits)};
    int off = 0;
    for (size_t i = 0; i < shown.colours.size(); ++i)
    {
        bool differs = false;
        for (int channel = 0; channel < 3; ++channel)
        {
            const int shift = 16 - 8 * channel;
            const int want = static_cast<int>((expected.colours[i] >> shift) & 0xFF);
            const int got = static_cast<int>((shown.colours[i] >> shift) & 0xFF);
            differs = differs || std::abs(want - got) > tolerance[channel];
        }
        if (differs && off++ == 0)
            out << "pixel " << i % static_cast<size_t>(shown.width) << ","
                << i / static_cast<size_t>(shown.width) << " shows " << std::hex << shown.colours[i]
                << " for " << expected.colours[i] << std::dec;
    }
    if (off > 0)
        out << "; " << off << " of " << shown.colours.size() << " pixels differ";
    return out.str();
}

} // namespace Orvik::Audio::Plugin::Testing
