/*
 * Implements HIShape on pixman 32-bit regions, with one region owned by each shape. Creation
 * rounds a CGRect outwards to whole pixels. Intersection and union hand the regions to pixman, and
 * an offset rebuilds the region box by box. The two Saturate overloads clamp doubles and 64-bit
 * sums to the int32 range, so far-off rectangles and offsets stop at the limits instead of
 * wrapping.
 */
#include "platform/graphics/HIShape.h"
#include "platform/graphics/Objects.h"

#include <cmath>
#include <cstdint>

namespace
{

int32_t Saturate(double value)
{
    // NaN maps to 0.
    if (std::isnan(value))
        return 0;
    // Example: 3e9 becomes INT32_MAX; values in range are truncated towards zero.
    if (value >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (value <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A 32-bit coordinate plus a saturated offset always fits in 64 bits, so only the result needs
// clamping.
int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : value));
}

void SetRect(pixman_region32_t* region, const CGRect* rect)
{
    // The region is cleared first, so a rejected rectangle leaves an empty shape.
    pixman_region32_clear(region);
    // The negated comparisons also reject NaN sizes.
    if (rect == nullptr || !(rect->size.width > 0) || !(rect->size.height > 0) ||
        !std::isfinite(rect->origin.x) || !std::isfinite(rect->origin.y) ||
        !std::isfinite(rect->size.width) || !std::isfinite(rect->size.height))
        return;
    const int32_t x1 = Saturate(std::floor(rect->origin.x));
    const int32_t y1 = Saturate(std::floor(rect->origin.y));
    // Example: origin 1.5 and width 2.2 give x1 = 1 and x2 = ceil(3.7) = 4, a 3-pixel span.
    const int32_t x2 = Saturate(std::ceil(rect->origin.x + rect->size.width));
    const int32_t y2 = Saturate(std::ceil(rect->origin.y + rect->size.height));
    // Saturation can collapse the edges: an origin at 3e9 gives x1 = x2 = INT32_MAX, which adds
    // nothing.
    if (x2 > x1 && y2 > y1)
        pixman_region32_union_rect(region, region, x1, y1, static_cast<uint32_t>(int64_t{x2} - x1),
                                   static_cast<uint32_t>(int64_t{y2} - y1));
}

} // namespace

HIShapeRef HIShapeCreateWithRect(const CGRect* rect)
{
    // The immutable shape is the same object, seen only through a const reference.
    return HIShapeCreateMutableWithRect(rect);
}

HIMutableShapeRef HIShapeCreateMutableWithRect(const CGRect* rect)
{
    auto* shape = new HIShape;
    SetRect(&shape->region, rect);
    return shape;
}

HIMutableShapeRef HIShapeCreateMutableCopy(HIShapeRef shape)
{
    auto* copy = new HIShape;
    if (shape != nullptr)
        pixman_region32_copy(&copy->region, const_cast<pixman_region32_t*>(&shape->region));
    return copy;
}

CGRect* HIShapeGetBounds(HIShapeRef shape, CGRect* bounds)
{
    *bounds = CGRectMake(0, 0, 0, 0);
    if (shape == nullptr || HIShapeIsEmpty(shape))
        return bounds;
    // The extents are the bounding box of every rectangle in the region.
    const pixman_box32_t* box = pixman_region32_extents(const_cast<pixman_region32_t*>(&shape->region));
    *bounds = CGRectMake(box->x1, box->y1, static_cast<double>(box->x2) - box->x1,
                         static_cast<double>(box->y2) - box->y1);
    return bounds;
}

bool HIShapeIsEmpty(HIShapeRef shape)
{
    return shape == nullptr || !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&shape->region));
}

OSStatus HIShapeIntersect(HIShapeRef first, HIShapeRef second, HIMutableShapeRef result)
{
    pixman_region32_intersect(&result->region, const_cast<pixman_region32_t*>(&first->region),
                              const_cast<pixman_region32_t*>(&second->region));
    return noErr;
}

OSStatus HIShapeUnion(HIShapeRef first, HIShapeRef second, HIMutableShapeRef result)
{
    pixman_region32_union(&result->region, const_cast<pixman_region32_t*>(&first->region),
                          const_cast<pixman_region32_t*>(&second->region));
    return noErr;
}

OSStatus HIShapeOffset(HIMutableShapeRef shape, CGFloat dx, CGFloat dy)
{
    // Offsets are truncated towards zero: -1.7 moves by -1.
    const int64_t x = Saturate(dx), y = Saturate(dy);
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&shape->region, &count);
    pixman_region32_t moved;
    pixman_region32_init(&moved);
    for (int i = 0; i < count; ++i)
    {
        const int32_t x1 = Saturate(boxes[i].x1 + x), x2 = Saturate(boxes[i].x2 + x);
        const int32_t y1 = Saturate(boxes[i].y1 + y), y2 = Saturate(boxes[i].y2 + y);
        // A box pushed against a limit collapses to zero width or height and is dropped.
        if (x2 > x1 && y2 > y1)
            pixman_region32_union_rect(&moved, &moved, x1, y1, static_cast<uint32_t>(int64_t{x2} - x1),
                                       static_cast<uint32_t>(int64_t{y2} - y1));
    }
    // The old region is finalised before the new one is taken over by value; `moved` is not
    // finalised, because the shape now owns it.
    pixman_region32_fini(&shape->region);
    shape->region = moved;
    return noErr;
}
