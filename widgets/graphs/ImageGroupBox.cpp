/*
 * Lays out and draws a nine-part frame. PlaceParts computes each part's rectangle from the box
 * size and the image sizes, and Draw paints each part clipped to that rectangle in the part's own
 * coordinates. HitTest and HasTransparency combine the parts' answers. Placement happens only in
 * SetSize, so new images take effect at the next SetSize.
 */
#include "widgets/graphs/ImageGroupBox.h"

#include "graphics/regions/Simple2DRegion.h"
#include "graphics/surfaces/DrawSurface.h"

#include <algorithm>
#include <memory>

namespace Orvik::DataModel::GUIWidgets
{

namespace
{

// A difference of sizes, never below 0; computed in 64 bits so that no extreme size wraps.
int32_t Remaining(int32_t whole, int32_t first, int32_t second)
{
    // Example: box width 15 with two corners 10 wide gives 15 - 10 - 10 = -5, stored as 0, so the
    // edge between them vanishes.
    return static_cast<int32_t>(std::max<int64_t>(int64_t{whole} - first - second, 0));
}

} // namespace

CImageGroupBoxGraphics::CImageGroupBoxGraphics()
{
    // Starts at kTop, so only the edges and centre tile; the four corners keep the image graphics'
    // default mode.
    for (int part = kTop; part < kPartCount; ++part)
        m_parts[part].SetDrawMode(Graphics::CImageGraphics::kRepeat);
}

CImageGroupBoxGraphics::~CImageGroupBoxGraphics() = default;

void CImageGroupBoxGraphics::SetImage(int part, Graphics::ISharedImage& image,
                                      Graphics::ISharedBitmap* hitTestBitmap)
{
    // An index outside 0 .. 8 changes nothing and requests no redraw.
    if (!IsValidPart(part))
        return;
    m_parts[part].SetImage(image, hitTestBitmap);
    FireRedraw();
}

void CImageGroupBoxGraphics::SetAlphaImage(int part, Graphics::ISharedImage& image,
                                           Graphics::ISharedBitmap* hitTestBitmap, uint8_t alpha)
{
    if (!IsValidPart(part))
        return;
    m_parts[part].SetAlphaImage(image, hitTestBitmap, alpha);
    FireRedraw();
}

void CImageGroupBoxGraphics::SetSize(const Core::C2DSize& size)
{
    C2DGraphicsBase::SetSize(size);
    // Called after the base stores the size, since PlaceParts reads GetSize.
    PlaceParts();
}

void CImageGroupBoxGraphics::PlaceParts()
{
    std::array<Core::C2DSize, kPartCount> image;
    for (int part = 0; part < kPartCount; ++part)
    {
        image[part] = m_parts[part].GetImageSize();
        m_parts[part].UpdateSize();
    }
    const int32_t w = GetSize().width;
    const int32_t h = GetSize().height;
    using Core::C2DPoint;
    using Core::C2DSize;

    // Corners keep their image sizes; in a box narrower than a corner, the right and bottom
    // positions go negative.
    m_positions[kTopLeft] = C2DPoint(0, 0);
    m_sizes[kTopLeft] = image[kTopLeft];
    m_positions[kTopRight] = C2DPoint(w - image[kTopRight].width, 0);
    m_sizes[kTopRight] = image[kTopRight];
    m_positions[kBottomLeft] = C2DPoint(0, h - image[kBottomLeft].height);
    m_sizes[kBottomLeft] = image[kBottomLeft];
    m_positions[kBottomRight] = C2DPoint(w - image[kBottomRight].width, h - image[kBottomRight].height);
    m_sizes[kBottomRight] = image[kBottomRight];

    // Example: box 100 x 60, corners 10 x 10, edges 8 thick: top lies at (10, 0) sized 80 x 8,
    // left at (0, 10) sized 8 x 40.
    m_positions[kTop] = C2DPoint(image[kTopLeft].width, 0);
    m_sizes[kTop] = C2DSize(Remaining(w, image[kTopLeft].width, image[kTopRight].width), image[kTop].height);
    m_positions[kLeft] = C2DPoint(0, image[kTopLeft].height);
    m_sizes[kLeft] =
        C2DSize(image[kLeft].width, Remaining(h, image[kTopLeft].height, image[kBottomLeft].height));
    m_positions[kRight] = C2DPoint(w - image[kRight].width, image[kTopRight].height);
    m_sizes[kRight] =
        C2DSize(image[kRight].width, Remaining(h, image[kTopRight].height, image[kBottomRight].height));
    m_positions[kBottom] = C2DPoint(image[kBottomLeft].width, h - image[kBottom].height);
    m_sizes[kBottom] =
        C2DSize(Remaining(w, image[kBottomLeft].width, image[kBottomRight].width), image[kBottom].height);

    // The centre is placed from the edges, not the corners: with the edges above it lies at (8, 8)
    // sized 84 x 44.
    m_positions[kCenter] = C2DPoint(image[kLeft].width, image[kTop].height);
    m_sizes[kCenter] = C2DSize(Remaining(w, image[kLeft].width, image[kRight].width),
                               Remaining(h, image[kTop].height, image[kBottom].height));
}

Core::C2DRectangle CImageGroupBoxGraphics::GetPartRectangle(int part) const
{
    if (!IsValidPart(part))
        return Core::C2DRectangle();
    return Core::C2DRectangle(m_positions[part], m_sizes[part]);
}

void CImageGroupBoxGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area)
{
    // A null area means the whole box, held in a region owned here for the call.
    std::unique_ptr<Graphics::ISimple2DRegion> whole;
    if (area == nullptr)
    {
        whole =
            std::make_unique<Graphics::CSimple2DRegion>(Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize()));
        area = whole.get();
    }
    for (int part = 0; part < kPartCount; ++part)
    {
        const Core::C2DPoint position = m_positions[part];
        // The surface moves to the part's corner. The clone is clipped in box coordinates, then
        // shifted into part coordinates. The translation is undone for empty parts too, so the
        // surface ends where it started.
        surface.Translate(position);
        std::unique_ptr<Graphics::ISimple2DRegion> partArea{area->Clone()};
        partArea->IntersectWithRectangle(GetPartRectangle(part));
        if (!partArea->IsEmpty())
        {
            partArea->Offset(Core::C2DPoint(-position.x, -position.y));
            m_parts[part].Draw(surface, partArea.get());
        }
        surface.Translate(Core::C2DPoint(-position.x, -position.y));
    }
}

bool CImageGroupBoxGraphics::HitTest(const Core::C2DPoint& point)
{
    // Parts are tried in enum order and the first hit answers; in overlapping rectangles any part
    // that hits counts.
    for (int part = 0; part < kPartCount; ++part)
    {
        const Core::C2DRectangle rectangle = GetPartRectangle(part);
        if (!point.IsInside(rectangle))
            continue;
        if (m_parts[part].HitTest(Core::C2DPoint(point.x - rectangle.x, point.y - rectangle.y)))
            return true;
    }
    return false;
}

bool CImageGroupBoxGraphics::HasTransparency()
{
    for (int part = 0; part < kPartCount; ++part)
    {
        if (!IsEmptyPart(part) && m_parts[part].HasTransparency())
            return true;
    }
    return HasGaps();
}

bool CImageGroupBoxGraphics::IsEmptyPart(int part) const
{
    const Core::C2DSize size = m_parts[part].GetImageSize();
    return size.width == 0 || size.height == 0;
}

bool CImageGroupBoxGraphics::HasGaps() const
{
    int emptyCount = 0;
    for (int part = 0; part < kPartCount; ++part)
        emptyCount += IsEmptyPart(part) ? 1 : 0;
    if (emptyCount == kPartCount)
        return true;
    // With only the centre imaged, the middle row would mix and report a gap; this case returns
    // false first.
    if (emptyCount == kPartCount - 1 && !IsEmptyPart(kCenter))
        return false;
    // Each row and column must be all with or all without images; the four corners alone give a
    // top row of corner, empty, corner, hence a gap.
    static constexpr int kLines[6][3] = {
        {kTopLeft, kTop, kTopRight},    {kLeft, kCenter, kRight}, {kBottomLeft, kBottom, kBottomRight},
        {kTopLeft, kLeft, kBottomLeft}, {kTop, kCenter, kBottom}, {kTopRight, kRight, kBottomRight}};
    for (const auto& line : kLines)
    {
        const bool first = IsEmptyPart(line[0]);
        if (IsEmptyPart(line[1]) != first || IsEmptyPart(line[2]) != first)
            return true;
    }
    return false;
}

CGUIImageGroupBox::CGUIImageGroupBox()
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIImageGroupBox::~CGUIImageGroupBox()
{
    DisconnectGraphics();
}

} // namespace Orvik::DataModel::GUIWidgets
