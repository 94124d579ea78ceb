#pragma once

#include "graphics/bitmaps/PixelFormats.h"

#include "core/geometry/2DPoint.h"

namespace Orvik::Graphics
{

// Reads and writes single pixels of a bitmap as colours. Points are not checked: they must lie inside the
// bitmap. The access points into the bitmap's memory and must be deleted before the bitmap lets go of it.
class IRGBPixelAccess
{
public:
    virtual CRGBColor GetPixel(const Core::C2DPoint& point) const = 0;
    virtual void SetPixel(const Core::C2DPoint& point, const CRGBColor& color) = 0;
    virtual ~IRGBPixelAccess() = default;
};

// Pixel access for one of the four pixel formats; one memory access per call.
template <class Format> class TDIBPixelAccess : public virtual IRGBPixelAccess
{
public:
    explicit TDIBPixelAccess(const Format& format) : m_format(format) {}

    CRGBColor GetPixel(const Core::C2DPoint& point) const override { return m_format.Read(point.x, point.y); }
    void SetPixel(const Core::C2DPoint& point, const CRGBColor& color) override
    {
        m_format.Write(point.x, point.y, Format::PenValue(color));
    }

private:
    Format m_format;
};

} // namespace Orvik::Graphics
