/*
 * Checks the 2D value types: point containment and arithmetic, size comparison, and rectangle
 * construction, normalizing, intersection and exclusion. Most checks are tables of cases built
 * with Rect, so each row reads as x, y, width, height. Two local operators let gtest compare
 * rectangles field by field and print them in failure messages.
 */
#include "core/geometry/2DFloatPoint.h"
#include "core/geometry/2DPoint.h"
#include "core/geometry/2DRectangle.h"
#include "core/geometry/2DSize.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace Orvik::Core
{

// Lets gtest compare and print rectangles in these tests only.
static bool operator==(const C2DRectangle& a, const C2DRectangle& b)
{
    // Equal only when all four fields match.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

static std::ostream& operator<<(std::ostream& out, const C2DRectangle& r)
{
    return out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace
{

// Builds a rectangle from position and size through Set.
C2DRectangle Rect(int x, int y, int w, int h)
{
    C2DRectangle r;
    r.Set(x, y, w, h);
    return r;
}

TEST(C2DPointTest, IsInsideIncludesLeftTopAndExcludesRightBottomEdges)
{
    struct Case
    {
        C2DPoint point;
        C2DRectangle rectangle;
        bool inside;
    };
    // A point is inside when x <= px < x + width, and likewise for y, so a zero or negative size
    // contains nothing. In the last row x + width would pass INT_MAX, yet the point is expected
    // inside.
    const Case cases[] = {
        {{10, 10}, Rect(10, 10, 5, 5), true},
        {{14, 14}, Rect(10, 10, 5, 5), true},
        {{15, 10}, Rect(10, 10, 5, 5), false},
        {{10, 15}, Rect(10, 10, 5, 5), false},
        {{9, 10}, Rect(10, 10, 5, 5), false},
        {{0, 0}, Rect(0, 0, 0, 5), false},
        {{0, 0}, Rect(0, 0, 5, 0), false},
        {{0, 0}, Rect(1, 1, -5, -5), false},
        {{INT_MAX - 1, 0}, Rect(INT_MAX - 5, 0, 10, 1), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.point.IsInside(c.rectangle), c.inside)
            << c.point.x << "," << c.point.y << " in " << c.rectangle;
}

TEST(C2DPointTest, SetAssignOffsetNegateAndDiffers)
{
    C2DPoint p(1, 2);
    // 1 + 10 = 11 and 2 - 20 = -18.
    p.Offset(C2DPoint(10, -20));
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, -18);
    p.Negate();
    EXPECT_EQ(p.x, -11);
    EXPECT_EQ(p.y, 18);

    C2DPoint q;
    q.Assign(p);
    EXPECT_FALSE(q.Differs(p));
    // Differs is true when either coordinate differs: y here, x in the next step.
    q.Set(-11, 19);
    EXPECT_TRUE(q.Differs(p));
    q.Set(-10, 18);
    EXPECT_TRUE(q.Differs(p));
}

TEST(C2DSizeTest, EqualsAndDiffersCompareBothDimensions)
{
    EXPECT_TRUE(C2DSize(3, 4).Equals(C2DSize(3, 4)));
    EXPECT_FALSE(C2DSize(3, 4).Differs(C2DSize(3, 4)));
    EXPECT_TRUE(C2DSize(3, 4).Differs(C2DSize(3, 5)));
    EXPECT_TRUE(C2DSize(3, 4).Differs(C2DSize(2, 4)));
    EXPECT_FALSE(C2DSize(3, 4).Equals(C2DSize(2, 4)));
}

TEST(C2DRectangleTest, ConstructsFromPositionAndSize)
{
    EXPECT_EQ(C2DRectangle(C2DPoint(1, 2), C2DSize(3, 4)), Rect(1, 2, 3, 4));
}

TEST(C2DRectangleTest, SetFromCornersIncludesBothCorners)
{
    C2DRectangle r;
    // Both corners count, so the size is 2 - 2 + 1 = 1; for the next pair it is 4 - (-1) + 1 = 6
    // by 9 - 0 + 1 = 10.
    r.SetFromCorners(C2DPoint(2, 3), C2DPoint(2, 3));
    EXPECT_EQ(r, Rect(2, 3, 1, 1));
    r.SetFromCorners(C2DPoint(-1, 0), C2DPoint(4, 9));
    EXPECT_EQ(r, Rect(-1, 0, 6, 10));
}

TEST(C2DRectangleTest, OffsetMovesPositionOnly)
{
    C2DRectangle r = Rect(1, 2, 3, 4);
    r.Offset(C2DPoint(-5, 7));
    EXPECT_EQ(r, Rect(-4, 9, 3, 4));
}

TEST(C2DRectangleTest, NormalizeFlipsNegativeSizes)
{
    struct Case
    {
        C2DRectangle in, out;
    };
    // A negative size moves the origin back by its length, e.g. x 10 with width -4 becomes x 6
    // with width 4, covering the same span.
    const Case cases[] = {
        {Rect(10, 10, -4, -6), Rect(6, 4, 4, 6)},
        {Rect(10, 10, -4, 6), Rect(6, 10, 4, 6)},
        {Rect(10, 10, 4, -6), Rect(10, 4, 4, 6)},
        {Rect(10, 10, 4, 6), Rect(10, 10, 4, 6)},
    };
    for (const Case& c : cases)
    {
        C2DRectangle r = c.in;
        r.Normalize();
        EXPECT_EQ(r, c.out) << "normalizing " << c.in;
    }
}

TEST(C2DRectangleTest, IntersectGivesOverlapOrEmptyAtLargerOrigin)
{
    struct Case
    {
        C2DRectangle a, b, result;
    };
    // Overlap of 0..10 with 5..15 is 5..10. For disjoint rectangles the origin is the larger one
    // and the size along that axis is 0, e.g. x 20 with width 0. The last row's right edges pass
    // INT_MAX, yet the width must come out as 5.
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5)},
        {Rect(0, 0, 10, 10), Rect(20, 0, 5, 5), Rect(20, 0, 0, 5)},
        {Rect(0, 0, 10, 10), Rect(10, 0, 5, 10), Rect(10, 0, 0, 10)},
        {Rect(0, 0, 10, 10), Rect(2, 3, 4, 5), Rect(2, 3, 4, 5)},
        {Rect(0, 0, 10, 10), Rect(-5, -5, 100, 100), Rect(0, 0, 10, 10)},
        {Rect(0, 0, 10, 10), Rect(0, 30, 10, 10), Rect(0, 30, 10, 0)},
        {Rect(INT_MAX - 10, 0, 10, 10), Rect(INT_MAX - 5, 0, INT_MAX, 10), Rect(INT_MAX - 5, 0, 5, 10)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a.Intersect(c.b), c.result) << c.a << " with " << c.b;
        // Checked in both orders, since the result must not depend on which rectangle is the
        // receiver.
        EXPECT_EQ(c.b.Intersect(c.a), c.result) << c.b << " with " << c.a;
    }
}

// Exclude changes the rectangle only when other covers a whole band along one edge, so what is
// left is still a rectangle: taking {0, 0, 10, 4} from {0, 0, 10, 10} leaves {0, 4, 10, 6}. A
// corner, an inner piece, a band in the middle or a rectangle that only touches an edge leaves it
// unchanged.
TEST(C2DRectangleTest, ExcludeCutsOnlyFullBands)
{
    struct Case
    {
        C2DRectangle other, result;
    };
    // Every case excludes from {0, 0, 10, 10}.
    const Case cases[] = {
        {Rect(0, 0, 10, 4), Rect(0, 4, 10, 6)},     // band at the top
        {Rect(-5, 6, 20, 10), Rect(0, 0, 10, 6)},   // band at the bottom
        {Rect(-5, 6, 20, 4), Rect(0, 0, 10, 6)},    // band reaching the bottom edge exactly
        {Rect(7, -1, 5, 20), Rect(0, 0, 7, 10)},    // band at the right
        {Rect(0, -1, 3, 12), Rect(3, 0, 7, 10)},    // band at the left
        {Rect(2, 2, 3, 3), Rect(0, 0, 10, 10)},     // inside
        {Rect(5, 5, 10, 10), Rect(0, 0, 10, 10)},   // a corner
        {Rect(0, 3, 10, 4), Rect(0, 0, 10, 10)},    // a full-width band in the middle
        {Rect(3, 0, 4, 10), Rect(0, 0, 10, 10)},    // a full-height band in the middle
        {Rect(0, -10, 10, 10), Rect(0, 0, 10, 10)}, // touching the top edge from outside
        {Rect(0, 10, 10, 10), Rect(0, 0, 10, 10)},  // touching the bottom edge from outside
        {Rect(10, 0, 5, 10), Rect(0, 0, 10, 10)},   // touching the right edge from outside
        {Rect(-5, 0, 5, 10), Rect(0, 0, 10, 10)},   // touching the left edge from outside
    };
    for (const Case& c : cases)
    {
        C2DRectangle r = Rect(0, 0, 10, 10);
        r.Exclude(c.other);
        EXPECT_EQ(r, c.result) << "excluding " << c.other;
    }
}

TEST(C2DRectangleTest, ExcludeOfCoveringRectangleLeavesEmptyRectangle)
{
    // When other covers everything, the width stays 10, the height becomes 0 and y moves to
    // other's bottom edge: for {-1, -1, 12, 12} that is y 11.
    const C2DRectangle covering[] = {Rect(0, 0, 10, 10), Rect(-1, -1, 12, 12), Rect(-5, 0, 20, 30)};
    for (const C2DRectangle& other : covering)
    {
        C2DRectangle r = Rect(0, 0, 10, 10);
        r.Exclude(other);
        EXPECT_EQ(r.width, 10) << "excluding " << other;
        EXPECT_EQ(r.height, 0) << "excluding " << other;
        EXPECT_EQ(r.y, other.y + other.height) << "excluding " << other;
    }
}

TEST(C2DFloatPointTest, SetStoresBothCoordinates)
{
    C2DFloatPoint p;
    p.Set(1.5f, -2.25f);
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(p.y, -2.25f);
}

} // namespace
} // namespace Orvik::Core
