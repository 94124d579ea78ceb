/*
 * Checks a rectangle-based region: intersecting and joining with rectangles, bounds queries that
 * leave the region as it is, offsets capped at the 32-bit limit, and empty and cloned regions.
 * Rect takes x, y, width, height.
 */
#include "graphics/regions/Simple2DRegion.h"
#include "tests/graphics/surfaces/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::Graphics
{
namespace
{

using Testing::Rect;

// Checks each field separately, so a failure names the field.
void ExpectRect(const Core::C2DRectangle& actual, int x, int y, int width, int height)
{
    EXPECT_EQ(actual.x, x);
    EXPECT_EQ(actual.y, y);
    EXPECT_EQ(actual.width, width);
    EXPECT_EQ(actual.height, height);
}

TEST(Simple2DRegionTest, IntersectionShrinksTheRegion)
{
    CSimple2DRegion region(Rect(10, 10, 20, 20));
    // The span 10 to 30 meets 0 to 15 in 10 to 15, which gives a 5-square at (10,10).
    region.IntersectWithRectangle(Rect(0, 0, 15, 15));
    ExpectRect(region.GetBounds(), 10, 10, 5, 5);
}

TEST(Simple2DRegionTest, UnionKeepsItsPartsApart)
{
    CSimple2DRegion region(Rect(0, 0, 10, 10));
    region.UnionWithRectangle(Rect(20, 0, 10, 10));
    ExpectRect(region.GetBounds(), 0, 0, 30, 10);
    EXPECT_FALSE(region.IsEmpty());
    ExpectRect(region.GetIntersectionBounds(Rect(5, 0, 20, 2)), 5, 0, 20, 2);
    // The strip from 12 to 17 lies in the gap between 0 to 10 and 20 to 30. A single bounding box
    // would still hold pixels there, so an empty result shows the parts were kept apart.
    region.IntersectWithRectangle(Rect(12, 0, 5, 10));
    EXPECT_TRUE(region.IsEmpty());
    ExpectRect(region.GetBounds(), 0, 0, 0, 0);
}

TEST(Simple2DRegionTest, IntersectionBoundsLeaveTheRegionAlone)
{
    CSimple2DRegion region(Rect(0, 0, 10, 10));
    ExpectRect(region.GetIntersectionBounds(Rect(5, 5, 10, 10)), 5, 5, 5, 5);
    ExpectRect(region.GetBounds(), 0, 0, 10, 10);
    ExpectRect(region.GetIntersectionBounds(Rect(50, 50, 1, 1)), 0, 0, 0, 0);
}

TEST(Simple2DRegionTest, OffsetMovesTheRegion)
{
    CSimple2DRegion region(Rect(0, 0, 10, 10));
    region.Offset(Core::C2DPoint(3, -2));
    ExpectRect(region.GetBounds(), 3, -2, 10, 10);
    // Positions stop at the integer limit: the part beyond it is cut off.
    region.Offset(Core::C2DPoint(INT32_MAX - 10, 0));
    // INT32_MAX - 10 plus 3 is INT32_MAX - 7, which leaves room for only 7 of the 10 columns.
    ExpectRect(region.GetBounds(), INT32_MAX - 7, -2, 7, 10);
}

TEST(Simple2DRegionTest, EmptyRectanglesMakeEmptyRegionsAndClones)
{
    // Zero size, negative width and zero height each give an empty region with all-zero bounds.
    for (const Core::C2DRectangle& rectangle : {Rect(0, 0, 0, 0), Rect(4, 4, -3, 5), Rect(4, 4, 5, 0)})
    {
        CSimple2DRegion region(rectangle);
        EXPECT_TRUE(region.IsEmpty());
        ExpectRect(region.GetBounds(), 0, 0, 0, 0);
        std::unique_ptr<ISimple2DRegion> clone(region.Clone());
        EXPECT_TRUE(clone->IsEmpty());
    }
    CSimple2DRegion region(Rect(1, 2, 3, 4));
    std::unique_ptr<ISimple2DRegion> clone(region.Clone());
    // Moving the original after cloning leaves the clone's bounds unchanged.
    region.Offset(Core::C2DPoint(10, 10));
    ExpectRect(clone->GetBounds(), 1, 2, 3, 4);
}

} // namespace
} // namespace Orvik::Graphics
