#pragma once

#include "tests/graphics/elements/RecordingSurface.h"
#include "tests/graphics/images/ImageTestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{

// A recording surface that also keeps the points of polylines and point lists, the texts drawn and the
// rectangles of stretched bitmaps, which the plain recording leaves out.
class CGraphSurface : public Graphics::Testing::CRecordingSurface
{
public:
    void DrawPolyline(const Core::C2DPoint* points, int count) override
    {
        polylines.emplace_back(points, points + count);
        CRecordingSurface::DrawPolyline(points, count);
    }
    void DrawPoints(const Core::C2DPoint* points, int count) override
    {
        pointLists.emplace_back(points, points + count);
        CRecordingSurface::DrawPoints(points, count);
    }
    void DrawPolylineF(const Core::C2DFloatPoint* points, int count) override
    {
        floatPolylines.emplace_back(points, points + count);
        CRecordingSurface::DrawPolylineF(points, count);
    }
    void DrawText(const char* text, const Core::C2DRectangle& rectangle,
                  const Graphics::CTextFormat& format) override
    {
        texts.emplace_back(text);
        CRecordingSurface::DrawText(text, rectangle, format);
    }
    void DrawBitmapStretched(Graphics::IBitmap& bitmap, const Core::C2DRectangle& source,
                             const Core::C2DRectangle& destination) override
    {
        stretches.emplace_back(source, destination);
        CRecordingSurface::DrawBitmapStretched(bitmap, source, destination);
    }

    // The recorded calls of these names as "Name n1,n2,...", in order.
    std::vector<std::string> Calls(const std::vector<std::string>& names) const
    {
        std::vector<std::string> out;
        for (const auto& call : calls)
        {
            bool wanted = false;
            for (const auto& name : names)
                wanted = wanted || call.name == name;
            if (!wanted)
                continue;
            std::string text = call.name;
            for (size_t i = 0; i < call.numbers.size(); ++i)
                text += (i == 0 ? " " : ",") + std::to_string(call.numbers[i]);
            out.push_back(text);
        }
        return out;
    }

    std::vector<std::vector<Core::C2DPoint>> polylines;
    std::vector<std::vector<Core::C2DPoint>> pointLists;
    std::vector<std::vector<Core::C2DFloatPoint>> floatPolylines;
    std::vector<std::string> texts;
    std::vector<std::pair<Core::C2DRectangle, Core::C2DRectangle>> stretches;
};

// A rectangle as "x,y WxH" and a pixel's colour as "r,g,b", for readable comparisons.
inline std::string Text(const Core::C2DRectangle& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

inline std::string PixelAt(const Graphics::IBitmap& bitmap, int x, int y)
{
    const Graphics::CRGBColor c = Graphics::Testing::PixelOf(bitmap, x, y);
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The x (or y) coordinates of a list of points.
inline std::vector<int> Xs(const std::vector<Core::C2DPoint>& points)
{
    std::vector<int> xs;
    for (const auto& p : points)
        xs.push_back(p.x);
    return xs;
}

inline std::vector<int> Ys(const std::vector<Core::C2DPoint>& points)
{
    std::vector<int> ys;
    for (const auto& p : points)
        ys.push_back(p.y);
    return ys;
}

} // namespace Orvik::DataModel::GUIWidgets::Testing
