/*
 * Checks HIShapeRef region arithmetic on rectangles: union, intersection and offset, read back
 * through the bounds, and what empty or out-of-range rectangles turn into.
 */
#include "platform/graphics/HIShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{

CGRect Bounds(HIShapeRef shape)
{
    CGRect bounds;
    // The returned pointer is dereferenced, so the caller gets its own copy of the bounds.
    return *HIShapeGetBounds(shape, &bounds);
}

void ExpectRect(const CGRect& rect, double x, double y, double width, double height)
{
    EXPECT_EQ(rect.origin.x, x);
    EXPECT_EQ(rect.origin.y, y);
    EXPECT_EQ(rect.size.width, width);
    EXPECT_EQ(rect.size.height, height);
}

TEST(HIShapeTest, UnionIntersectionAndOffset)
{
    const CGRect first = CGRectMake(0, 0, 10, 10), second = CGRectMake(20, 0, 10, 10);
    HIMutableShapeRef shape = HIShapeCreateMutableWithRect(&first);
    HIShapeRef other = HIShapeCreateWithRect(&second);
    // The shape is both an operand and the destination; the bounds span 0 to 30 although nothing
    // covers 10 to 20.
    HIShapeUnion(shape, other, shape);
    ExpectRect(Bounds(shape), 0, 0, 30, 10);

    const CGRect gap = CGRectMake(12, 0, 5, 10);
    HIMutableShapeRef copy = HIShapeCreateMutableCopy(shape);
    HIShapeRef gapShape = HIShapeCreateWithRect(&gap);
    // The strip from 12 to 17 lies in that uncovered gap, so nothing remains and the bounds
    // collapse to zeros.
    HIShapeIntersect(copy, gapShape, copy);
    EXPECT_TRUE(HIShapeIsEmpty(copy));
    ExpectRect(Bounds(copy), 0, 0, 0, 0);

    HIShapeOffset(shape, 3, -2);
    ExpectRect(Bounds(shape), 3, -2, 30, 10);
    for (CFTypeRef object : {CFTypeRef(shape), CFTypeRef(other), CFTypeRef(copy), CFTypeRef(gapShape)})
        CFRelease(object);
}

TEST(HIShapeTest, DegenerateRectanglesAreEmptyAndOffsetsSaturate)
{
    for (const CGRect& rect : {CGRectMake(0, 0, 0, 0), CGRectMake(5, 5, -3, 4), CGRectMake(NAN, 0, 4, 4)})
    {
        HIShapeRef shape = HIShapeCreateWithRect(&rect);
        EXPECT_TRUE(HIShapeIsEmpty(shape));
        ExpectRect(Bounds(shape), 0, 0, 0, 0);
        CFRelease(shape);
    }
    const CGRect rect = CGRectMake(INT32_MAX - 20, 0, 10, 10);
    HIMutableShapeRef shape = HIShapeCreateMutableWithRect(&rect);
    // The left edge moves from INT32_MAX - 20 to INT32_MAX - 5; the right edge would land at
    // INT32_MAX + 5, so it stops at INT32_MAX and the width drops from 10 to 5.
    HIShapeOffset(shape, 15, 0);
    const CGRect moved = Bounds(shape);
    EXPECT_EQ(moved.origin.x, INT32_MAX - 5);
    EXPECT_EQ(moved.origin.x + moved.size.width, INT32_MAX);
    CFRelease(shape);
}

} // namespace
