/*
 * Tests the DIB bitmap, the adapter that wraps a CoreGraphics context made elsewhere, per-format
 * pixel access, shared bitmaps and the images and draw surfaces made from a bitmap. Expected bytes
 * are read straight from the bitmap's memory, using the native context's row stride, so each check
 * pins down an exact memory layout. Sizes are chosen so that row padding shows up in the numbers.
 */
#include "graphics/bitmaps/Bitmap.h"
#include "graphics/bitmaps/PixelAccess.h"
#include "graphics/images/Image.h"
#include "graphics/native/GraphicsHelpers.h"
#include "graphics/surfaces/DrawSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace Orvik::Graphics
{
namespace
{

TEST(BitmapTest, ClearZeroesTheRowsOfEveryDepth)
{
    struct Case
    {
        int bitsPerPixel;
        // The two rows' total size. At 8 bits 3 bytes pad to 4 per row, giving 8; at 16 bits 6 pad
        // to 8, giving 16; at 32 bits 12 per row give 24.
        size_t bytes;
    } cases[] = {{8, 8}, {16, 16}, {32, 24}};
    for (const Case& c : cases)
    {
        CDIBBitmap bitmap(Core::C2DSize(3, 2), c.bitsPerPixel);
        unsigned char* data = bitmap.GetData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(CGBitmapContextGetBytesPerRow(bitmap.GetNativeContext()) * 2, c.bytes);
        // Filling with 0xAB first makes any byte that Clear skips show up as non-zero.
        std::memset(data, 0xAB, c.bytes);
        bitmap.Clear();
        for (size_t i = 0; i < c.bytes; ++i)
            ASSERT_EQ(data[i], 0) << c.bitsPerPixel << " byte " << i;
    }
}

// A view that reports 24 bits per pixel, as a bitmap over a context made by CoreGraphics code of its own
// would: its rows are 3 bytes a pixel, padded to whole words.
class C24BitView : public CBitmapAdapter
{
public:
    using CBitmapAdapter::CBitmapAdapter;
    int GetBitsPerPixel() const override { return 24; }
};

TEST(BitmapTest, ClearOfA24BitBitmapStopsAtItsOwnRows)
{
    // 5 pixels of 3 bytes make rows of 16 bytes; the memory behind (a 32-bit context's, 20 bytes a row) is
    // larger, so whatever Clear writes past 2 x 16 bytes lands where a real 24-bit bitmap has no memory.
    CGContextRef context = CreateBitmapContext(Core::C2DSize(5, 2), 32);
    ASSERT_NE(context, nullptr);
    unsigned char* data = GetBitmapContextData(context);
    std::memset(data, 0xAB, 40);
    {
        C24BitView view(context);
        view.Clear();
        // Detaching before the view is destroyed leaves the context to this test, which releases
        // it below.
        view.DetachContext();
    }
    // Two 24-bit rows of 16 bytes are 32 bytes; the 8 bytes after them belong to the larger 32-bit
    // rows and must keep 0xAB.
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ(data[i], 0) << "byte " << i;
    for (size_t i = 32; i < 40; ++i)
        EXPECT_EQ(data[i], 0xAB) << "byte " << i;
    ReleaseBitmapContext(context);
}

TEST(BitmapTest, DepthRequestsAndEmptyBitmaps)
{
    // A 1-bit request gives an 8-bit bitmap, and its 10-pixel rows pad to 12 bytes. Pixel (9, 9)
    // is therefore byte 9 * 12 + 9 = 117, and white writes 255 there.
    CDIBBitmap mask(Core::C2DSize(10, 10), 1);
    EXPECT_EQ(mask.GetBitsPerPixel(), 8);
    std::unique_ptr<IRGBPixelAccess> access(mask.CreatePixelAccess());
    ASSERT_NE(access, nullptr);
    access->SetPixel(Core::C2DPoint(9, 9), CRGBColor(255, 255, 255));
    EXPECT_EQ(mask.GetData()[9 * 12 + 9], 255);

    // A 0 x 0 bitmap has no context, data, pixel access or surface, but keeps its requested depth.
    // It still returns an image (with a null native image), and Clear must cope with it.
    CDIBBitmap empty(Core::C2DSize(0, 0), 32);
    EXPECT_EQ(empty.GetNativeContext(), nullptr);
    EXPECT_EQ(empty.GetBitsPerPixel(), 32);
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.CreatePixelAccess(), nullptr);
    EXPECT_EQ(empty.CreateDrawSurface(), nullptr);
    std::unique_ptr<ISharedImage> image(empty.CreateImage());
    EXPECT_EQ(image->GetNativeImage(), nullptr);
    empty.Clear();

    // Resizing creates pixels at the kept depth: 4 x 4 at 32 bits is 64 bytes, so byte 63 is the
    // last one and is zero.
    empty.Resize(Core::C2DSize(4, 4));
    EXPECT_EQ(empty.GetBitsPerPixel(), 32);
    EXPECT_EQ(empty.GetSize().width, 4);
    EXPECT_EQ(empty.GetData()[63], 0);
    empty.Resize(Core::C2DSize(0, 5));
    EXPECT_EQ(empty.GetNativeContext(), nullptr);
    EXPECT_EQ(empty.GetSize().width, 0);

    // 12 bits per pixel is not a supported depth, so no context is made.
    CDIBBitmap unsupported(Core::C2DSize(4, 4), 12);
    EXPECT_EQ(unsupported.GetNativeContext(), nullptr);
}

TEST(BitmapTest, PixelAccessReadsAndWritesEachFormatsLayout)
{
    struct Case
    {
        int bitsPerPixel;
        CRGBColor written;
        std::vector<unsigned char> bytes;
        CRGBColor read;
    } cases[] = {
        {32, CRGBColor(10, 20, 30), {30, 20, 10, 255}, CRGBColor(10, 20, 30)},
        {8, CRGBColor(255, 0, 0), {63}, CRGBColor(63, 63, 63)},
        {16, CRGBColor(255, 128, 7), {0x00, 0x7E}, CRGBColor(248, 128, 0)},
    };
    for (const Case& c : cases)
    {
        CDIBBitmap bitmap(Core::C2DSize(3, 3), c.bitsPerPixel);
        std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccessConst());
        ASSERT_NE(access, nullptr);
        const Core::C2DPoint point(1, 2);
        access->SetPixel(point, c.written);
        const size_t stride = CGBitmapContextGetBytesPerRow(bitmap.GetNativeContext());
        // Column 1 starts one pixel in, and a pixel is as wide as its expected bytes, so the
        // offset is bytes.size().
        const unsigned char* pixel = bitmap.GetData() + 2 * stride + c.bytes.size();
        EXPECT_EQ(std::vector<unsigned char>(pixel, pixel + c.bytes.size()), c.bytes) << c.bitsPerPixel;
        EXPECT_TRUE(access->GetPixel(point).Equals(c.read)) << c.bitsPerPixel;
    }

    // The 24-bit format exists for contexts made elsewhere: rows padded to 4 bytes.
    unsigned char memory[2 * 12] = {};
    TDIBPixelAccess<CDIB24BGRIterator> access(MakePixelFormat<CDIB24BGRIterator>(memory, 3, 2));
    access.SetPixel(Core::C2DPoint(2, 1), CRGBColor(1, 2, 3));
    // 3 pixels of 3 bytes pad to 12 per row. Pixel (2, 1) starts at 12 + 6 in blue, green, red
    // order, so blue 3 sits at byte 18 and red 1 at byte 20.
    EXPECT_EQ(memory[12 + 6], 3);
    EXPECT_EQ(memory[12 + 8], 1);
    EXPECT_TRUE(access.GetPixel(Core::C2DPoint(2, 1)).Equals(CRGBColor(1, 2, 3)));
}

TEST(BitmapTest, SharesKeepThePixelsUntilTheLastOneGoes)
{
    auto* bitmap = new CDIBBitmap(Core::C2DSize(2, 2), 32);
    std::unique_ptr<ISharedBitmap> first(bitmap->Share());
    std::unique_ptr<ISharedBitmap> second(first->ShareConst());
    // The original, the share and the const share all count, giving 3, and they point at the same
    // pixels.
    EXPECT_EQ(bitmap->GetShareCount(), 3);
    EXPECT_EQ(second->GetShareCount(), 3);
    EXPECT_EQ(second->GetData(), bitmap->GetData());
    bitmap->GetData()[0] = 42;
    // Deleting the original and the first share leaves the last share holding the pixels, marker
    // 42 included.
    delete bitmap;
    first.reset();
    EXPECT_EQ(second->GetShareCount(), 1);
    EXPECT_EQ(second->GetData()[0], 42);

    // Resizing one share gives it pixels of its own.
    std::unique_ptr<ISharedBitmap> third(second->Share());
    dynamic_cast<CSharedBitmap*>(third.get())->Resize(Core::C2DSize(3, 3));
    // After the resize the third share no longer counts with the second one, which keeps its old
    // pixels.
    EXPECT_EQ(second->GetShareCount(), 1);
    EXPECT_EQ(second->GetData()[0], 42);
    EXPECT_EQ(third->GetSize().width, 3);
}

TEST(BitmapTest, AdaptersLeaveTheContextToItsOwner)
{
    CGContextRef context = CreateFlippedBitmapContext(Core::C2DSize(2, 2), 32);
    auto* adapter = new CBitmapAdapter(context);
    EXPECT_EQ(adapter->GetSize().height, 2);
    EXPECT_EQ(adapter->DetachContext(), context);
    EXPECT_EQ(adapter->GetNativeContext(), nullptr);
    delete adapter;
    // The deleted adapter did not release the detached context, so only the test's own reference
    // remains.
    EXPECT_EQ(CFGetRetainCount(context), 1);
    ReleaseBitmapContext(context);
}

TEST(BitmapTest, ImagesAreSnapshotsAndSurfacesDrawIntoTheBitmap)
{
    CDIBBitmap bitmap(Core::C2DSize(4, 4), 32);
    {
        std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
        ASSERT_NE(surface, nullptr);
        surface->SetFillColor(CRGBColor(0, 0, 255));
        surface->FillRectangle(Core::C2DRectangle(Core::C2DPoint(0, 0), Core::C2DSize(1, 1)));
    }
    std::unique_ptr<ISharedImage> image(bitmap.CreateImage());
    // Clearing after CreateImage checks that the image is a snapshot: the blue pixel drawn from it
    // into the copy survives the Clear.
    bitmap.Clear();
    EXPECT_EQ(image->GetSize().width, 4);
    EXPECT_EQ(image->GetBitsPerPixel(), 32);

    CDIBBitmap copy(Core::C2DSize(4, 4), 32);
    std::unique_ptr<IDrawSurface> surface(copy.CreateDrawSurface());
    surface->DrawImage(*image, Core::C2DPoint(0, 0), Core::C2DPoint(0, 0), Core::C2DSize(4, 4));
    std::unique_ptr<IRGBPixelAccess> access(copy.CreatePixelAccess());
    EXPECT_TRUE(access->GetPixel(Core::C2DPoint(0, 0)).Equals(CRGBColor(0, 0, 255)));
    EXPECT_TRUE(access->GetPixel(Core::C2DPoint(1, 0)).Equals(CRGBColor(0, 0, 0)));

    std::unique_ptr<ISharedImage> share(image->Share());
    // Sharing an image adds to its count and reuses the same native image.
    EXPECT_EQ(image->GetShareCount(), 2);
    EXPECT_EQ(share->GetNativeImage(), image->GetNativeImage());
}

} // namespace
} // namespace Orvik::Graphics
