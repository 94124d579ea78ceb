/*
 * Wraps a CDIBBitmap and a draw surface created from it, so tests can draw through the surface and
 * then read pixel memory back directly. Row finds a line from the bytes-per-row of the bitmap's
 * native context. Word, Half and Byte read 4-, 2- or 1-byte pixels from that line, and the caller
 * picks the one that matches the bitmap depth.
 */
#pragma once

#include "graphics/bitmaps/Bitmap.h"
#include "graphics/surfaces/DrawSurface.h"

#include <cstring>
#include <memory>
#include <set>
#include <utility>

namespace Orvik::Graphics::Testing
{

// A bitmap with a surface over it, and raw reads of its pixel memory.
class CCanvas
{
public:
    CCanvas(int width, int height, int bitsPerPixel)
        : bitmap(Core::C2DSize(width, height), bitsPerPixel), surface(bitmap.CreateDrawSurface())
    {
        // The stride comes from the native context rather than from width × bytes per pixel, since
        // CoreGraphics rows can be padded.
        m_stride = CGBitmapContextGetBytesPerRow(bitmap.GetNativeContext());
    }

    uint32_t Word(int x, int y) const
    {
        uint32_t word;
        // memcpy reads the word without needing the row to be 4-byte aligned.
        std::memcpy(&word, Row(y) + 4 * x, 4);
        return word;
    }
    uint16_t Half(int x, int y) const
    {
        uint16_t half;
        std::memcpy(&half, Row(y) + 2 * x, 2);
        return half;
    }
    uint8_t Byte(int x, int y) const { return Row(y)[x]; }
    const unsigned char* Row(int y) const { return bitmap.GetDataConst() + y * m_stride; }

    // The pixels of a 32-bit canvas that differ from the given word.
    std::set<std::pair<int, int>> PixelsOtherThan(uint32_t word) const
    {
        std::set<std::pair<int, int>> pixels;
        const Core::C2DSize size = bitmap.GetSize();
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                if (Word(x, y) != word)
                    pixels.insert({x, y});
        return pixels;
    }

    void Fill(const CRGBColor& color)
    {
        // Fill changes the surface's fill colour and leaves it set.
        surface->SetFillColor(color);
        const Core::C2DSize size = bitmap.GetSize();
        surface->FillRectangle(Core::C2DRectangle(Core::C2DPoint(0, 0), size));
    }

    CDIBBitmap bitmap;
    std::unique_ptr<IDrawSurface> surface;

private:
    size_t m_stride = 0;
};

inline Core::C2DRectangle Rect(int x, int y, int width, int height)
{
    return Core::C2DRectangle(Core::C2DPoint(x, y), Core::C2DSize(width, height));
}

} // namespace Orvik::Graphics::Testing
