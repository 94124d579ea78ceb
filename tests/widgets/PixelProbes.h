#pragma once

#include "graphics/bitmaps/Bitmap.h"
#include "graphics/bitmaps/PixelAccess.h"
#include "graphics/elements/2DGraphics.h"
#include "graphics/regions/Simple2DRegion.h"
#include "graphics/surfaces/DrawSurface.h"
#include "tests/graphics/images/ImageTestSupport.h"

#include <map>
#include <memory>
#include <string>

namespace Orvik::DataModel::GUIWidgets::Testing
{

using Graphics::CRGBColor;

// Colours named by one letter, so that rows of pixels read as text.
using Palette = std::map<char, CRGBColor>;

// The letter of a colour in the palette; '?' for a colour it does not hold.
inline char LetterOf(const Palette& palette, const CRGBColor& colour)
{
    for (const auto& [letter, known] : palette)
    {
        if (known.Equals(colour))
            return letter;
    }
    return '?';
}

// The drawer painted on a bitmap of the given size filled with the background colour first.
inline std::unique_ptr<Graphics::CDIBBitmap> Render(Graphics::I2DDrawer& drawer, const Core::C2DSize& size,
                                                    const CRGBColor& background,
                                                    const Core::C2DRectangle* area = nullptr)
{
    auto bitmap = std::make_unique<Graphics::CDIBBitmap>(size, 32);
    std::unique_ptr<Graphics::IDrawSurface> surface{bitmap->CreateDrawSurface()};
    if (!surface)
        return bitmap;
    surface->SetFillColor(background);
    surface->FillRectangle(Core::C2DRectangle(Core::C2DPoint(0, 0), size));
    if (area != nullptr)
    {
        Graphics::CSimple2DRegion region(*area);
        drawer.Draw(*surface, &region);
    }
    else
    {
        drawer.Draw(*surface, nullptr);
    }
    return bitmap;
}

// The runs of colours met walking count pixels from (x, y) by (dx, dy): "a5 b45" is five pixels of a, then
// 45 of b.
inline std::string Runs(const Graphics::IBitmap& bitmap, const Palette& palette, int x, int y, int dx, int dy,
                        int count)
{
    const std::unique_ptr<Graphics::IRGBPixelAccess> access{bitmap.CreatePixelAccessConst()};
    std::string text;
    char current = 0;
    int length = 0;
    const auto flush = [&]
    {
        if (length > 0)
            text += (text.empty() ? "" : " ") + std::string(1, current) + std::to_string(length);
    };
    for (int i = 0; i < count; ++i, x += dx, y += dy)
    {
        const char letter = LetterOf(palette, access->GetPixel(Core::C2DPoint(x, y)));
        if (letter != current)
        {
            flush();
            current = letter;
            length = 0;
        }
        ++length;
    }
    flush();
    return text;
}

// The letter of one pixel.
inline char Probe(const Graphics::IBitmap& bitmap, const Palette& palette, int x, int y)
{
    return LetterOf(palette, Graphics::Testing::PixelOf(bitmap, x, y));
}

} // namespace Orvik::DataModel::GUIWidgets::Testing
