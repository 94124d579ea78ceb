/*
 * Test helpers that make a one-colour snapshot image and read back the colour of one bitmap pixel;
 * each builds its own temporary bitmap or pixel access and frees it before returning.
 */
#pragma once

#include "graphics/bitmaps/Bitmap.h"
#include "graphics/bitmaps/PixelAccess.h"
#include "graphics/images/Image.h"
#include "graphics/surfaces/DrawSurface.h"

#include <memory>

namespace Orvik::Graphics::Testing
{

// A snapshot image of one colour.
inline std::unique_ptr<ISharedImage> MakeImage(int width, int height,
                                               const CRGBColor& color = CRGBColor(9, 9, 9))
{
    CDIBBitmap bitmap(Core::C2DSize(width, height), 32);
    // If the bitmap gives no draw surface, the image is taken from the unfilled bitmap.
    if (std::unique_ptr<IDrawSurface> surface{bitmap.CreateDrawSurface()})
    {
        surface->SetFillColor(color);
        surface->FillRectangle(Core::C2DRectangle(Core::C2DPoint(0, 0), Core::C2DSize(width, height)));
    }
    return std::unique_ptr<ISharedImage>(bitmap.CreateImage());
}

// The colour of one pixel of a bitmap.
inline CRGBColor PixelOf(const IBitmap& bitmap, int x, int y)
{
    const std::unique_ptr<IRGBPixelAccess> access{bitmap.CreatePixelAccessConst()};
    // Without a pixel access the default colour comes back.
    return access ? access->GetPixel(Core::C2DPoint(x, y)) : CRGBColor();
}

} // namespace Orvik::Graphics::Testing
