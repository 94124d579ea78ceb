/*
 * Paints and hit-tests a linear track made from two image catalogs of the drawer's size. The
 * setters store state and request a full redraw only when a value really changes. UpdateSize sizes
 * the drawer to the larger images. Draw splits the length into at most four strips, the two
 * margins plus the filled and empty parts, and copies each strip from the matching catalog at its
 * own place. HitTest and HasTransparency look at the slot chosen by the image index.
 */
#include "widgets/drawers/MultiBitmapLinearDrawer.h"

#include "core/numbers/FloatToInt.h"

#include <algorithm>
#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{

namespace
{

// The integer part of length * fraction + 0.5: the product in single precision, the sum in double.
int32_t RoundedShare(int32_t length, float fraction)
{
    const float product = static_cast<float>(length) * fraction;
    return Core::FloatToInt(static_cast<double>(product) + 0.5);
}

} // namespace

template <class T> void CMultiBitmapLinearDrawer::Store(T& field, T value)
{
    // Equal values return early, so repeated setter calls trigger no redraw; for the float
    // position this is an exact comparison.
    if (field == value)
        return;
    field = value;
    FireRedraw();
}

void CMultiBitmapLinearDrawer::SetHorizontal(bool horizontal)
{
    Store(m_horizontal, horizontal);
}

void CMultiBitmapLinearDrawer::SetReverse(bool reverse)
{
    Store(m_reverse, reverse);
}

void CMultiBitmapLinearDrawer::SetImageIndex(int index)
{
    Store(m_imageIndex, index);
}

void CMultiBitmapLinearDrawer::SetPosition(float position)
{
    Store(m_position, position);
}

void CMultiBitmapLinearDrawer::SetMarginBefore(int margin)
{
    // The margin is clamped before the comparison, so setting -5 over a stored 0 counts as no
    // change and fires nothing.
    Store(m_marginBefore, std::max(margin, 0));
}

void CMultiBitmapLinearDrawer::SetMarginAfter(int margin)
{
    Store(m_marginAfter, std::max(margin, 0));
}

void CMultiBitmapLinearDrawer::UpdateSize()
{
    const Core::C2DSize first = m_first.GetMaxImageSize();
    const Core::C2DSize second = m_second.GetMaxImageSize();
    // Width and height are maximised separately, so a 100x10 image in one catalog and a 20x40 one
    // in the other give 100x40.
    SetSize(Core::C2DSize(std::max(first.width, second.width), std::max(first.height, second.height)));
}

void CMultiBitmapLinearDrawer::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const Graphics::CImageCatalog& filled = m_reverse ? m_first : m_second;
    const Graphics::CImageCatalog& empty = m_reverse ? m_second : m_first;
    // The start margin turns filled as soon as any fill exists, while the end margin waits for
    // exactly 1.0, so a position of 0.999 still leaves it empty.
    const Graphics::CImageCatalog& startMargin = m_position != 0.0f ? filled : empty;
    const Graphics::CImageCatalog& endMargin = m_position == 1.0f ? filled : empty;

    const Core::C2DSize size = GetSize();
    const int32_t length = m_horizontal ? size.width : size.height;
    const int32_t across = m_horizontal ? size.height : size.width;
    // Margins wider than the drawer leave no fill range; the parts then overlap and nothing wraps.
    const int32_t range =
        static_cast<int32_t>(std::max<int64_t>(int64_t{length} - m_marginBefore - m_marginAfter, 0));
    // Example: length 100 with margins 10 and 10 gives range 80, and position 0.5 fills 40 pixels
    // and leaves 40 empty. The clamp keeps the result of positions outside 0..1 inside the range.
    const int32_t filledLength = std::clamp(RoundedShare(range, m_position), 0, range);
    const int32_t emptyLength = range - filledLength;

    // One part: the same rectangle of the image, from 'start' along the fill direction for 'extent' pixels.
    const auto drawPart = [&](const Graphics::CImageCatalog& catalog, int32_t start, int32_t extent)
    {
        if (extent <= 0)
            return;
        const Core::C2DRectangle part =
            m_horizontal ? Core::C2DRectangle(Core::C2DPoint(start, 0), Core::C2DSize(extent, across))
                         : Core::C2DRectangle(Core::C2DPoint(0, start), Core::C2DSize(across, extent));
        // Source and destination use the same point, so each catalog image is laid over the drawer
        // one to one rather than stretched.
        catalog.DrawImagePart(m_imageIndex, surface, part, Core::C2DPoint(part.x, part.y));
    };

    if (m_horizontal)
    {
        drawPart(startMargin, 0, m_marginBefore);
        drawPart(filled, m_marginBefore, filledLength);
        drawPart(empty, m_marginBefore + filledLength, emptyLength);
        drawPart(endMargin, length - m_marginAfter, m_marginAfter);
    }
    else
    {
        // A vertical bar fills upward, so the order runs from the top: end margin, empty part,
        // filled part, then the start margin at the bottom.
        drawPart(endMargin, 0, m_marginAfter);
        drawPart(empty, m_marginAfter, emptyLength);
        drawPart(filled, m_marginAfter + emptyLength, filledLength);
        drawPart(startMargin, length - m_marginBefore, m_marginBefore);
    }
}

bool CMultiBitmapLinearDrawer::HitTest(const Core::C2DPoint& point)
{
    // Only the plain image's size sets the split. Example: height 50 at position 0.4 gives a share
    // of 20, so points with y of 30 or more test the selected image.
    const Core::C2DSize image = m_first.GetImageSize(m_imageIndex);
    const Core::C2DPoint origin(0, 0);
    bool onFilledSide;
    if (m_horizontal)
        onFilledSide = point.x < RoundedShare(image.width, m_position);
    else
        onFilledSide = point.y >= image.height - RoundedShare(image.height, m_position);
    const Graphics::CImageCatalog& catalog = onFilledSide ? m_second : m_first;
    return catalog.HitTest(m_imageIndex, point, origin, Graphics::kImageHitThreshold);
}

bool CMultiBitmapLinearDrawer::HasTransparency()
{
    return m_first.HasTransparency(m_imageIndex) || m_second.HasTransparency(m_imageIndex);
}

} // namespace Orvik::DataModel::GUIWidgets
