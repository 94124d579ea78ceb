#pragma once

#include "graphics/surfaces/RGBColor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvik::Graphics
{

// The four pixel formats of bitmaps and software surfaces. Each format object points at pixel memory it does
// not own and knows its width, height and (but for 32 bits) row stride; pixel (x, y) starts at
// memory + y x stride + x x bytes per pixel. No operation checks its coordinates: callers keep them inside.
// Pen values are the raw pixel values of a colour; Blend mixes a pen value into a pixel with an 8-bit
// coverage c, channel by channel: new = old + floor((pen - old) x c / 256).

namespace PixelFormatDetail
{
template <class T> T Load(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}
template <class T> void Store(unsigned char* at, T value)
{
    std::memcpy(at, &value, sizeof(T));
}
inline int32_t Mix(int32_t old, int32_t pen, uint8_t coverage)
{
    return old + (((pen - old) * coverage) >> 8);
}
// Bytes B, G, R of a pixel, shared by the 32 and 24-bit formats; the pen is 0x..RRGGBB.
inline CRGBColor ReadBGR(const unsigned char* p)
{
    return CRGBColor(p[2], p[1], p[0]);
}
inline void BlendBGR(unsigned char* p, uint32_t pen, uint8_t coverage)
{
    for (int channel = 0; channel < 3; ++channel)
        p[channel] = static_cast<unsigned char>(
            Mix(p[channel], static_cast<int32_t>((pen >> (8 * channel)) & 0xFF), coverage));
}
} // namespace PixelFormatDetail

// 32-bit words, bytes B, G, R, A; alpha written as 255.
struct CDIB32BGRIterator
{
    using Pixel = uint32_t;
    static constexpr int kBitsPerPixel = 32;

    static uint32_t PenValue(const CRGBColor& c) { return 0xFF000000u | c.r << 16 | c.g << 8 | c.b; }

    void SetStride(int) {}
    unsigned char* At(int x, int y) const
    {
        return memory + static_cast<ptrdiff_t>(y) * width * 4 + static_cast<ptrdiff_t>(x) * 4;
    }
    void Write(int x, int y, Pixel value) const { PixelFormatDetail::Store(At(x, y), value); }
    CRGBColor Read(int x, int y) const { return PixelFormatDetail::ReadBGR(At(x, y)); }
    void Blend(int x, int y, Pixel pen, uint8_t coverage) const
    {
        unsigned char* p = At(x, y);
        PixelFormatDetail::BlendBGR(p, pen, coverage);
        p[3] = 0xFF;
    }

    unsigned char* memory = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// Bytes B, G, R; rows padded to 4 bytes.
struct CDIB24BGRIterator
{
    using Pixel = uint32_t;
    static constexpr int kBitsPerPixel = 24;

    static uint32_t PenValue(const CRGBColor& c) { return static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b); }

    void SetStride(int w) { stride = (w * 24 + 31) / 32 * 4; }
    unsigned char* At(int x, int y) const
    {
        return memory + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 3;
    }
    void Write(int x, int y, Pixel value) const
    {
        unsigned char* p = At(x, y);
        p[0] = static_cast<unsigned char>(value);
        p[1] = static_cast<unsigned char>(value >> 8);
        p[2] = static_cast<unsigned char>(value >> 16);
    }
    CRGBColor Read(int x, int y) const { return PixelFormatDetail::ReadBGR(At(x, y)); }
    void Blend(int x, int y, Pixel pen, uint8_t coverage) const
    {
        unsigned char* p = At(x, y);
        PixelFormatDetail::BlendBGR(p, pen, coverage);
    }

    unsigned char* memory = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

// 16-bit words x-R-G-B 1-5-5-5; bit 15 written as 0; rows of an even number of pixels.
struct CDIB16BGRIterator
{
    using Pixel = uint16_t;
    static constexpr int kBitsPerPixel = 16;

    static uint16_t PenValue(const CRGBColor& c)
    {
        return static_cast<uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
    }

    // The stride counts pixels.
    void SetStride(int w) { stride = w + (w & 1); }
    unsigned char* At(int x, int y) const { return memory + (static_cast<ptrdiff_t>(y) * stride + x) * 2; }
    void Write(int x, int y, Pixel value) const { PixelFormatDetail::Store(At(x, y), value); }
    CRGBColor Read(int x, int y) const
    {
        const uint16_t value = PixelFormatDetail::Load<uint16_t>(At(x, y));
        return CRGBColor(static_cast<uint8_t>(((value >> 10) & 31) << 3),
                         static_cast<uint8_t>(((value >> 5) & 31) << 3),
                         static_cast<uint8_t>((value & 31) << 3));
    }
    void Blend(int x, int y, Pixel pen, uint8_t coverage) const
    {
        const uint16_t old = PixelFormatDetail::Load<uint16_t>(At(x, y));
        uint16_t mixed = 0;
        for (int shift = 0; shift <= 10; shift += 5)
            mixed |= static_cast<uint16_t>(
                PixelFormatDetail::Mix((old >> shift) & 31, (pen >> shift) & 31, coverage) << shift);
        PixelFormatDetail::Store(At(x, y), mixed);
    }

    unsigned char* memory = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

// One grey byte; rows padded to 4 bytes.
struct CDIB8MonoIterator
{
    using Pixel = uint8_t;
    static constexpr int kBitsPerPixel = 8;

    static uint8_t PenValue(const CRGBColor& c) { return c.ToGrey(); }

    void SetStride(int w) { stride = (w * 8 + 31) / 32 * 4; }
    unsigned char* At(int x, int y) const { return memory + static_cast<ptrdiff_t>(y) * stride + x; }
    void Write(int x, int y, Pixel value) const { *At(x, y) = value; }
    CRGBColor Read(int x, int y) const
    {
        const uint8_t grey = *At(x, y);
        return CRGBColor(grey, grey, grey);
    }
    void Blend(int x, int y, Pixel pen, uint8_t coverage) const
    {
        unsigned char* p = At(x, y);
        *p = static_cast<unsigned char>(PixelFormatDetail::Mix(*p, pen, coverage));
    }

    unsigned char* memory = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

// Fills a format object for pixel memory of the given size.
template <class Format> Format MakePixelFormat(unsigned char* memory, int width, int height)
{
    Format format;
    format.memory = memory;
    format.width = width;
    format.height = height;
    format.SetStride(width);
    return format;
}

} // namespace Orvik::Graphics
