/*
 * Checks shared images and the image catalogs built on them. A shared image wraps one native image
 * with a use count common to all its shares. Each catalog slot holds a share of an image,
 * optionally a share of a hit-test bitmap, and an alpha for alpha slots; the tests follow those
 * counts as slots are set, replaced and destroyed. Empty and out-of-range slots give zero size,
 * transparency, no hit, a null image and no drawing. Drawing clips only the source to the image,
 * and hit tests subtract the origin before checking bounds or grey level.
 */
#include "graphics/images/ImageCatalog.h"

#include "ImageTestSupport.h"

#include "../elements/RecordingSurface.h"
#include "../surfaces/SurfaceTestSupport.h"

#include <gtest/gtest.h>

namespace Orvik::Graphics
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Testing::CRecordingSurface;
using Testing::CSurfaceCall;
using Testing::MakeImage;
using Testing::Rect;

TEST(SharedImageTest, SharesCountTogetherAndTheLastOneReleases)
{
    // The test expects a null native image here, and the shared image then reports zero size and
    // zero bits per pixel.
    auto* first = new CSharedImage(CGBitmapContextCreateImage(nullptr));
    EXPECT_EQ(first->GetNativeImage(), nullptr);
    EXPECT_EQ(first->GetSize().width, 0);
    EXPECT_EQ(first->GetBitsPerPixel(), 0);
    delete first;

    std::unique_ptr<ISharedImage> image = MakeImage(3, 2);
    ASSERT_NE(image->GetNativeImage(), nullptr);
    EXPECT_EQ(image->GetSize().width, 3);
    EXPECT_EQ(image->GetBitsPerPixel(), 32);
    // ShareConst returns a new object that shares the count, so both report 2.
    std::unique_ptr<ISharedImage> share{image->ShareConst()};
    EXPECT_EQ(image->GetShareCount(), 2);
    EXPECT_EQ(share->GetShareCount(), 2);
    EXPECT_EQ(share->GetNativeImage(), image->GetNativeImage());
    // Deleting the original first leaves the share with a live image (ASan checks the release is single).
    image.reset();
    // With the original gone, the share alone holds the image and can still read its size.
    EXPECT_EQ(share->GetShareCount(), 1);
    EXPECT_EQ(share->GetSize().height, 2);
}

TEST(ImageCatalogTest, EmptyAndOutOfRangeSlotsAnswerNeutrally)
{
    CImageCatalog catalog(2);
    std::unique_ptr<ISharedImage> image = MakeImage(4, 4);
    // Indices 5 and -1 fall outside a catalog of 2 and are ignored, so the image gains no share.
    catalog.SetNormalImage(5, *image, nullptr);
    catalog.SetNormalImage(-1, *image, nullptr);
    EXPECT_EQ(image->GetShareCount(), 1);

    CRecordingSurface surface;
    // The loop covers both empty slots and one index on each side of the range.
    for (int i : {-1, 0, 1, 2})
    {
        EXPECT_EQ(catalog.GetImageSize(i).width, 0);
        EXPECT_TRUE(catalog.HasTransparency(i));
        EXPECT_FALSE(catalog.HitTest(i, C2DPoint(0, 0), C2DPoint(0, 0), 0.2f));
        EXPECT_EQ(catalog.GetImage(i), nullptr);
        catalog.DrawImagePart(i, surface, Rect(0, 0, 4, 4), C2DPoint(0, 0));
    }
    EXPECT_TRUE(surface.calls.empty());
    // Two empty slots do not count as the same image.
    EXPECT_FALSE(catalog.IsSameImage(0, 1));
}

TEST(ImageCatalogTest, SlotsHoldSharesAndReleaseThemWhenReplaced)
{
    std::unique_ptr<ISharedImage> image = MakeImage(4, 4);
    CDIBBitmap bitmap(C2DSize(4, 4), 8);
    {
        CImageCatalog catalog(2);
        // Slot 0 takes one share of the image and one of the bitmap.
        catalog.SetNormalImage(0, *image, &bitmap);
        EXPECT_EQ(image->GetShareCount(), 2);
        EXPECT_EQ(bitmap.GetShareCount(), 2);
        // Replacing slot 0 with an alpha element drops the bitmap share, leaving 1. The image
        // stays at 2, because the new element again holds one share.
        catalog.SetAlphaImage(0, *image, nullptr, 40);
        EXPECT_EQ(image->GetShareCount(), 2);
        EXPECT_EQ(bitmap.GetShareCount(), 1);
        catalog.SetNormalImage(1, *image, nullptr);
        EXPECT_EQ(image->GetShareCount(), 3);
        // The alpha slot reports transparency; a normal slot over the same image does not.
        EXPECT_TRUE(catalog.HasTransparency(0));
        EXPECT_FALSE(catalog.HasTransparency(1));
        // Two elements made from shares of one image show the same native image.
        EXPECT_TRUE(catalog.IsSameImage(0, 1));
    }
    // Destroying the catalog releases every share it held.
    EXPECT_EQ(image->GetShareCount(), 1);
}

TEST(ImageCatalogTest, SettingASlotToWhatItHoldsChangesNothing)
{
    std::unique_ptr<ISharedImage> image = MakeImage(4, 4);
    CDIBBitmap bitmap(C2DSize(4, 4), 8);
    CImageCatalog catalog(2);
    catalog.SetNormalImage(0, *image, &bitmap);
    catalog.SetAlphaImage(1, *image, nullptr, 40);
    ISharedImage* normal = catalog.GetImage(0);
    ISharedImage* alpha = catalog.GetImage(1);

    // The slot's own shares handed back (ASan: nothing is used after it was freed).
    catalog.SetNormalImage(0, *catalog.GetImage(0), &bitmap);
    catalog.SetAlphaImage(1, *catalog.GetImage(1), nullptr, 40);
    catalog.SetNormalImage(0, *image, &bitmap);
    // The same image, bitmap and alpha leave the slot's element in place: GetImage returns the
    // earlier pointers and no count moves.
    EXPECT_EQ(catalog.GetImage(0), normal);
    EXPECT_EQ(catalog.GetImage(1), alpha);
    EXPECT_EQ(image->GetShareCount(), 3);
    EXPECT_EQ(bitmap.GetShareCount(), 2);

    // The own share with another alpha or without the bitmap replaces the element and keeps the image alive.
    catalog.SetAlphaImage(1, *catalog.GetImage(1), nullptr, 90);
    catalog.SetNormalImage(0, *catalog.GetImage(0), nullptr);
    // The image count stays 3 across both replacements; only slot 0's bitmap share is dropped.
    EXPECT_EQ(image->GetShareCount(), 3);
    EXPECT_EQ(bitmap.GetShareCount(), 1);
    CRecordingSurface surface;
    catalog.DrawImagePart(1, surface, Rect(0, 0, 4, 4), C2DPoint(0, 0));
    // The drawn alpha is the new 90, which shows that the element was replaced.
    EXPECT_EQ(surface.calls, (std::vector<CSurfaceCall>{{"DrawImageAlpha", {0, 0, 0, 0, 4, 4, 90}}}));
    EXPECT_EQ(surface.calls[0].object, image->GetNativeImage());
    EXPECT_TRUE(catalog.IsSameImage(0, 1));
}

TEST(ImageCatalogTest, IsSameImageComparesNativeImages)
{
    std::unique_ptr<ISharedImage> first = MakeImage(4, 4);
    std::unique_ptr<ISharedImage> second = MakeImage(4, 4);
    CSharedImage nullImage(nullptr);
    CSharedImage otherNull(nullptr);
    CImageCatalog catalog(4);
    catalog.SetNormalImage(0, *first, nullptr);
    catalog.SetNormalImage(1, *second, nullptr);
    catalog.SetNormalImage(2, nullImage, nullptr);
    catalog.SetNormalImage(3, otherNull, nullptr);
    EXPECT_FALSE(catalog.IsSameImage(0, 1));
    // Two shared images that both wrap null compare as the same, since their native pointers are
    // equal. An out-of-range index compares as different.
    EXPECT_TRUE(catalog.IsSameImage(2, 3));
    EXPECT_FALSE(catalog.IsSameImage(0, 7));
}

TEST(ImageCatalogTest, DrawImagePartClipsTheSourceButNotTheDestination)
{
    std::unique_ptr<ISharedImage> image = MakeImage(20, 20);
    CImageCatalog catalog(2);
    catalog.SetNormalImage(0, *image, nullptr);
    catalog.SetAlphaImage(1, *image, nullptr, 77);

    CRecordingSurface surface;
    // Source x of -3 is clipped to 0 and the width cut from 10 to 7. The destination stays at (50,
    // 60) instead of moving right by 3.
    catalog.DrawImagePart(0, surface, Rect(-3, 0, 10, 10), C2DPoint(50, 60));
    // Starting from (15, 18), only 5x2 remains inside the 20x20 image.
    catalog.DrawImagePart(1, surface, Rect(15, 18, 10, 10), C2DPoint(1, 2));
    // Entirely outside the image: nothing to draw.
    catalog.DrawImagePart(0, surface, Rect(25, 0, 10, 10), C2DPoint(0, 0));
    EXPECT_EQ(surface.calls, (std::vector<CSurfaceCall>{{"DrawImage", {0, 0, 50, 60, 7, 10}},
                                                        {"DrawImageAlpha", {15, 18, 1, 2, 5, 2, 77}}}));
    EXPECT_EQ(surface.calls[0].object, image->GetNativeImage());
}

TEST(ImageCatalogTest, HitTestWithoutBitmapCoversTheImage)
{
    std::unique_ptr<ISharedImage> image = MakeImage(10, 10);
    CImageCatalog catalog(1);
    catalog.SetNormalImage(0, *image, nullptr);
    struct Case
    {
        C2DPoint point;
        C2DPoint origin;
        bool hit;
    };
    // The origin is subtracted first: (14, 14) from (5, 5) is (9, 9), inside, and (4, 5) from (5,
    // 5) is (-1, 0), outside. The last two points differ from their origins by more than the int
    // range, and both are expected to miss.
    for (const Case& c :
         {Case{{0, 0}, {0, 0}, true}, Case{{9, 9}, {0, 0}, true}, Case{{10, 5}, {0, 0}, false},
          Case{{5, 10}, {0, 0}, false}, Case{{-1, 0}, {0, 0}, false}, Case{{14, 14}, {5, 5}, true},
          Case{{4, 5}, {5, 5}, false}, Case{{INT32_MIN, 0}, {1, 0}, false},
          Case{{INT32_MAX, 0}, {-1, 0}, false}})
        EXPECT_EQ(catalog.HitTest(0, c.point, c.origin, 0.2f), c.hit)
            << c.point.x << "," << c.point.y << " from " << c.origin.x << "," << c.origin.y;
}

TEST(ImageCatalogTest, HitTestWithBitmapComparesGreyAgainstThreshold)
{
    std::unique_ptr<ISharedImage> image = MakeImage(20, 20);
    // The bitmap is only 4x1, while the image is 20x20. Pixel 3 is never set and is expected to
    // miss.
    CDIBBitmap bitmap(C2DSize(4, 1), 8);
    {
        std::unique_ptr<IRGBPixelAccess> access{bitmap.CreatePixelAccess()};
        access->SetPixel(C2DPoint(0, 0), CRGBColor(50, 50, 50));
        access->SetPixel(C2DPoint(1, 0), CRGBColor(51, 51, 51));
        access->SetPixel(C2DPoint(2, 0), CRGBColor(255, 255, 255));
    }
    CImageCatalog catalog(1);
    catalog.SetNormalImage(0, *image, &bitmap);
    struct Case
    {
        int x;
        bool hit;
    };
    // 50 / 255 is below 0.2; 51 x 0.003921569 rounds above the float 0.2. The bitmap, not the image, bounds
    // the test: x 4 lies inside the image but outside the bitmap.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{4, false}})
        EXPECT_EQ(catalog.HitTest(0, C2DPoint(c.x, 0), C2DPoint(0, 0), 0.2f), c.hit) << c.x;
    // The origin is subtracted before the pixel is read.
    EXPECT_TRUE(catalog.HitTest(0, C2DPoint(6, 5), C2DPoint(5, 5), 0.2f));
    // (5, 5) from (5, 5) reads pixel 0, grey 50, which is below the threshold.
    EXPECT_FALSE(catalog.HitTest(0, C2DPoint(5, 5), C2DPoint(5, 5), 0.2f));
}

TEST(DynamicImageCatalogTest, SetCountKeepsLeadingSlotsAndEmptiesNewOnes)
{
    std::unique_ptr<ISharedImage> image = MakeImage(2, 2);
    // The catalog starts with no slots, and SetCount grows it.
    CDynamicImageCatalog catalog(0);
    ASSERT_TRUE(catalog.SetCount(3));
    for (int i = 0; i < 3; ++i)
        catalog.SetNormalImage(i, *image, nullptr);
    // Three slots plus the caller's own object make four shares.
    EXPECT_EQ(image->GetShareCount(), 4);

    // Shrinking to 1 releases the shares in slots 1 and 2 and keeps slot 0.
    ASSERT_TRUE(catalog.SetCount(1));
    EXPECT_EQ(catalog.GetCount(), 1);
    EXPECT_EQ(image->GetShareCount(), 2);

    // Growing again keeps slot 0's image and leaves the new slots empty.
    ASSERT_TRUE(catalog.SetCount(3));
    EXPECT_EQ(catalog.GetImageSize(0).width, 2);
    EXPECT_EQ(catalog.GetImage(1), nullptr);
    EXPECT_EQ(catalog.GetImage(2), nullptr);

    // Refused counts change nothing; a negative one empties the catalog.
    EXPECT_FALSE(catalog.SetCount(CImageCatalog::kMaxCount + 1));
    EXPECT_EQ(catalog.GetCount(), 3);
    // A negative count is accepted and treated as 0, which releases slot 0's share.
    EXPECT_TRUE(catalog.SetCount(-4));
    EXPECT_EQ(catalog.GetCount(), 0);
    EXPECT_EQ(image->GetShareCount(), 1);
}

} // namespace
} // namespace Orvik::Graphics
