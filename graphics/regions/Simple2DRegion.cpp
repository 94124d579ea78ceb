/*
 * Wraps a mutable HIShape as a repaint region: rectangles become CGRects going in, and shape
 * bounds become integer rectangles coming out. Each edit combines the shape in place with a
 * temporary rectangle shape that is released at once. A null shape makes every query answer empty
 * and every edit do nothing.
 */
#include "graphics/regions/Simple2DRegion.h"

#include "core/numbers/FloatToInt.h"

namespace Orvik::Graphics
{

namespace
{

CGRect ToCGRect(const Core::C2DRectangle& rectangle)
{
    return CGRectMake(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
}

Core::C2DRectangle ToRectangle(const CGRect& rect)
{
    Core::C2DRectangle rectangle;
    rectangle.Set(Core::FloatToInt(rect.origin.x), Core::FloatToInt(rect.origin.y),
                  Core::FloatToInt(rect.size.width + 0.5), Core::FloatToInt(rect.size.height + 0.5));
    return rectangle;
}

// HIShapeGetBounds fills the local rectangle and returns a pointer to it, which is dereferenced at
// once.
Core::C2DRectangle BoundsOf(HIShapeRef shape)
{
    CGRect bounds;
    return ToRectangle(*HIShapeGetBounds(shape, &bounds));
}

} // namespace

CSimple2DRegion::CSimple2DRegion(const Core::C2DRectangle& rectangle) : m_owned(true)
{
    const CGRect rect = ToCGRect(rectangle);
    m_shape = HIShapeCreateMutableWithRect(&rect);
}

// Both constructors set m_owned, so the shape is released here unless it was never created.
CSimple2DRegion::~CSimple2DRegion()
{
    if (m_owned && m_shape != nullptr)
        CFRelease(m_shape);
}

Core::C2DRectangle CSimple2DRegion::GetBounds() const
{
    return m_shape != nullptr ? BoundsOf(m_shape) : Core::C2DRectangle();
}

bool CSimple2DRegion::IsEmpty() const
{
    return m_shape == nullptr || HIShapeIsEmpty(m_shape);
}

// A region without a shape clones to one over an empty rectangle; otherwise the private
// constructor adopts the fresh mutable copy, which the clone then owns and releases.
ISimple2DRegion* CSimple2DRegion::Clone() const
{
    if (m_shape == nullptr)
        return new CSimple2DRegion(Core::C2DRectangle());
    return new CSimple2DRegion(HIShapeCreateMutableCopy(m_shape));
}

void CSimple2DRegion::IntersectWithRectangle(const Core::C2DRectangle& rectangle)
{
    if (m_shape == nullptr)
        return;
    const CGRect rect = ToCGRect(rectangle);
    HIShapeRef other = HIShapeCreateWithRect(&rect);
    // The result is written back into m_shape, so the temporary only has to live until the call
    // returns.
    HIShapeIntersect(m_shape, other, m_shape);
    CFRelease(other);
}

void CSimple2DRegion::Offset(const Core::C2DPoint& offset)
{
    if (m_shape != nullptr)
        HIShapeOffset(m_shape, offset.x, offset.y);
}

Core::C2DRectangle CSimple2DRegion::GetIntersectionBounds(const Core::C2DRectangle& rectangle) const
{
    if (m_shape == nullptr)
        return Core::C2DRectangle();
    const CGRect rect = ToCGRect(rectangle);
    HIMutableShapeRef intersection = HIShapeCreateMutableWithRect(&rect);
    // The temporary is the destination, so m_shape is left untouched and the method can stay
    // const.
    HIShapeIntersect(m_shape, intersection, intersection);
    const Core::C2DRectangle bounds = BoundsOf(intersection);
    CFRelease(intersection);
    return bounds;
}

void CSimple2DRegion::UnionWithRectangle(const Core::C2DRectangle& rectangle)
{
    if (m_shape == nullptr)
        return;
    const CGRect rect = ToCGRect(rectangle);
    HIShapeRef other = HIShapeCreateWithRect(&rect);
    // As with intersection, the union lands in m_shape and the temporary rectangle shape is
    // released right after.
    HIShapeUnion(m_shape, other, m_shape);
    CFRelease(other);
}

} // namespace Orvik::Graphics
