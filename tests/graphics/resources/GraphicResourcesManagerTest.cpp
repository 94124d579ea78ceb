/*
 * Tests the graphic resources manager's cache. It loads images and hit-test bitmaps by path text
 * and hands out shared wrappers. Failed loads are kept as entries, and an image combined with a
 * mask is cached under a key that joins both paths. Clear drops entries, but a partial clear keeps
 * those that other holders still share. Pixels are checked by drawing an image into a 32-bit
 * bitmap and comparing words.
 */
#include "graphics/resources/GraphicResourcesManager.h"

#include "graphics/drawers/MultiImageDrawer.h"

#include "../../support/TemporaryFolder.h"
#include "../images/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace Orvik::Graphics
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
using Testing::MakeImage;
using Testing::PixelOf;

// Builds the path of a file in the graphics test data folder.
std::string Fixture(const char* name)
{
    return std::string(ORVIK_TEST_DATA_DIR) + "/graphics/" + name;
}

// The 32-bit words (A R G B from the top byte down) of an image drawn over transparent black.
std::vector<uint32_t> WordsOf(IImage& image)
{
    const C2DSize size = image.GetSize();
    CDIBBitmap bitmap(size, 32);
    DrawImageIntoBitmap(image, bitmap, C2DPoint(0, 0));
    // One word per pixel, copied from the start of the bitmap's data. An empty image skips the
    // copy and gives an empty vector.
    std::vector<uint32_t> words(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
    if (!words.empty())
        std::memcpy(words.data(), bitmap.GetDataConst(), 4 * words.size());
    return words;
}

TEST(GraphicResourcesManagerTest, ReadsEachFileOnceAndSharesIt)
{
    CGraphicResourcesManager manager;
    const std::string path = Fixture("colour-3x1.png");
    std::unique_ptr<ISharedImage> first{manager.GetImage(path.c_str())};
    std::unique_ptr<ISharedImage> second{manager.GetImage(path.c_str())};
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetNativeImage(), second->GetNativeImage());
    // Three shares: first, second and the manager's own entry.
    EXPECT_EQ(first->GetShareCount(), 3);
    EXPECT_EQ(first->GetSize().width, 3);

    // Another text for the same file is another entry.
    std::unique_ptr<ISharedImage> third{
        manager.GetImage((std::string(ORVIK_TEST_DATA_DIR) + "/graphics/./colour-3x1.png").c_str())};
    ASSERT_TRUE(third);
    EXPECT_NE(third->GetNativeImage(), first->GetNativeImage());
    EXPECT_EQ(manager.GetImageEntryCount(), 2u);

    // Null and empty paths give null and add no entry, so the count stays at two.
    EXPECT_EQ(manager.GetImage(nullptr), nullptr);
    EXPECT_EQ(manager.GetImage(""), nullptr);
    EXPECT_EQ(manager.GetImageEntryCount(), 2u);
}

TEST(GraphicResourcesManagerTest, RemembersFailedLoadsUntilTheNextClearOfEitherKind)
{
    Orvik::Testing::CTemporaryFolder folder;
    for (const bool all : {false, true})
    {
        SCOPED_TRACE(all ? "full clear" : "partial clear");
        // Each pass uses its own file name, because copy_file fails when the target already
        // exists.
        const std::string path = folder / (all ? "late-full.png" : "late-partial.png");
        CGraphicResourcesManager manager;
        EXPECT_EQ(manager.GetImage(path.c_str()), nullptr);
        // The file appears, but the failure is remembered: it is not looked for again.
        std::filesystem::copy_file(Fixture("colour-3x1.png"), path);
        EXPECT_EQ(manager.GetImage(path.c_str()), nullptr);
        // GetBitmap also meets the remembered failure and makes no bitmap entry.
        EXPECT_EQ(manager.GetBitmap(path.c_str()), nullptr);
        EXPECT_EQ(manager.GetBitmapEntryCount(), 0u);
        // Either kind of Clear drops the failure entry, so the next GetImage reads the file that
        // now exists.
        manager.Clear(all);
        EXPECT_FALSE(manager.HasImageEntry(path.c_str()));
        std::unique_ptr<ISharedImage> image{manager.GetImage(path.c_str())};
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetSize().width, 3);
    }
}

TEST(GraphicResourcesManagerTest, RefusesEmptyAndOverlongPathsWithoutRememberingThem)
{
    CGraphicResourcesManager manager;
    // One character past the limit. All three getters refuse it before making any entry.
    const std::string longPath(CGraphicResourcesManager::kMaxPathLength + 1, 'a');
    EXPECT_EQ(manager.GetImage(longPath.c_str()), nullptr);
    EXPECT_EQ(manager.GetBitmap(longPath.c_str()), nullptr);
    EXPECT_EQ(manager.GetMaskedImage(longPath.c_str(), longPath.c_str()), nullptr);
    EXPECT_EQ(manager.GetImageEntryCount(), 0u);

    const std::string mask = Fixture("mask-3x1.png");
    // An empty or null image path fails even with a readable mask, and leaves no entry.
    EXPECT_EQ(manager.GetMaskedImage("", mask.c_str()), nullptr);
    EXPECT_EQ(manager.GetMaskedImage(nullptr, mask.c_str()), nullptr);
    EXPECT_EQ(manager.GetBitmap(""), nullptr);
    EXPECT_EQ(manager.GetImageEntryCount(), 0u);
}

TEST(GraphicResourcesManagerTest, MaskedImagesAreCachedUnderTheCombinedKey)
{
    CGraphicResourcesManager manager;
    const std::string image = Fixture("colour-3x1.png");
    const std::string mask = Fixture("mask-3x1.png");

    // An empty mask gives the plain image, cached under its own path only, which makes one entry.
    std::unique_ptr<ISharedImage> plain{manager.GetMaskedImage(image.c_str(), "")};
    ASSERT_TRUE(plain);
    EXPECT_EQ(manager.GetImageEntryCount(), 1u);

    std::unique_ptr<ISharedImage> masked{manager.GetMaskedImage(image.c_str(), mask.c_str())};
    ASSERT_TRUE(masked);
    // Three entries: the image, the mask and the combined key.
    EXPECT_EQ(manager.GetImageEntryCount(), 3u);
    EXPECT_TRUE(manager.HasImageEntry(image.c_str()));
    EXPECT_TRUE(manager.HasImageEntry(mask.c_str()));
    EXPECT_TRUE(manager.HasImageEntry((image + "<+>" + mask).c_str()));
    std::unique_ptr<ISharedImage> again{manager.GetMaskedImage(image.c_str(), mask.c_str())};
    // The second request finds the combined entry and shares its native image.
    EXPECT_EQ(again->GetNativeImage(), masked->GetNativeImage());

    // White keeps the colour opaque, black makes it transparent, grey 128 premultiplies: 200 x 128 / 255.
    EXPECT_EQ(WordsOf(*masked), (std::vector<uint32_t>{0xFFC86432u, 0u, 0x80643219u}));
}

TEST(GraphicResourcesManagerTest, MissingMaskGivesThePlainImageAndIsTriedAgain)
{
    Orvik::Testing::CTemporaryFolder folder;
    const std::string mask = folder / "mask.png";
    const std::string image = Fixture("colour-3x1.png");
    CGraphicResourcesManager manager;
    std::unique_ptr<ISharedImage> plain{manager.GetMaskedImage(image.c_str(), mask.c_str())};
    ASSERT_TRUE(plain);
    // Pixel 1 is opaque here, whereas the black part of the mask made it zero, so no mask was
    // applied.
    EXPECT_EQ(WordsOf(*plain)[1], 0xFFC86432u);
    // No combined key is stored, so the mask is looked for again on the next request.
    EXPECT_FALSE(manager.HasImageEntry((image + "<+>" + mask).c_str()));

    // The failed mask itself is remembered under its path, so the full clear lets it be read.
    std::filesystem::copy_file(Fixture("mask-white-1x1.png"), mask);
    manager.Clear(true);
    std::unique_ptr<ISharedImage> masked{manager.GetMaskedImage(image.c_str(), mask.c_str())};
    ASSERT_TRUE(masked);
    // A mask smaller than the image leaves the uncovered part transparent.
    EXPECT_EQ(WordsOf(*masked), (std::vector<uint32_t>{0xFFC86432u, 0u, 0u}));

    // A missing image with a mask is a failure remembered under the combined key.
    const std::string missing = folder / "missing.png";
    EXPECT_EQ(manager.GetMaskedImage(missing.c_str(), mask.c_str()), nullptr);
    EXPECT_TRUE(manager.HasImageEntry((missing + "<+>" + mask).c_str()));
}

TEST(GraphicResourcesManagerTest, CombineKeepsImageColourUnderTheMaskGrey)
{
    // A 2×1 image and a larger 4×4 mask of pure green.
    std::unique_ptr<ISharedImage> image = MakeImage(2, 1, CRGBColor(200, 100, 50));
    std::unique_ptr<ISharedImage> mask = MakeImage(4, 4, CRGBColor(0, 255, 0));
    std::unique_ptr<ISharedImage> combined{CombineImageWithMask(*image, *mask)};
    // Grey of pure green is 127 ((0 + 510 + 0) >> 2); a larger mask is cut to the image.
    EXPECT_EQ(combined->GetSize().width, 2);
    // Premultiplied channels are truncated: 200 × 127 / 255 is 99.6, which gives 0x63, and 100 and
    // 50 give 0x31 and 0x18.
    EXPECT_EQ(WordsOf(*combined)[0], 0x7F633118u);

    // An image without a native image combines into a wrapper that also has none, not into null.
    CSharedImage empty(nullptr);
    std::unique_ptr<ISharedImage> none{CombineImageWithMask(empty, *mask)};
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetNativeImage(), nullptr);
}

TEST(GraphicResourcesManagerTest, HitTestBitmapIsTheGreyImageOverBlack)
{
    CGraphicResourcesManager manager;
    const std::string path = Fixture("centre-spot-4x4.png");
    std::unique_ptr<ISharedBitmap> bitmap{manager.GetBitmap(path.c_str())};
    ASSERT_TRUE(bitmap);
    // The hit-test bitmap is 8-bit grey; its two shares are the caller's and the cache's.
    EXPECT_EQ(bitmap->GetBitsPerPixel(), 8);
    EXPECT_EQ(bitmap->GetShareCount(), 2);
    // The transparent corner drawn over black reads 0, and the spot reads 255.
    EXPECT_EQ(PixelOf(*bitmap, 0, 0).r, 0);
    EXPECT_EQ(PixelOf(*bitmap, 1, 1).r, 255);
    std::unique_ptr<ISharedBitmap> again{manager.GetBitmap(path.c_str())};
    // A second request shares the same pixel memory.
    EXPECT_EQ(again->GetDataConst(), bitmap->GetDataConst());

    // Through a drawer: the transparent background never hits, the spot does.
    std::unique_ptr<ISharedImage> image{manager.GetImage(path.c_str())};
    CMultiImageDrawer drawer;
    ASSERT_TRUE(drawer.GetCatalog().SetCount(1));
    drawer.GetCatalog().SetNormalImage(0, *image, bitmap.get());
    // The drawer's answers follow the bitmap: no hit on the black corner, a hit on the spot.
    EXPECT_FALSE(drawer.HitTest(C2DPoint(0, 0)));
    EXPECT_TRUE(drawer.HitTest(C2DPoint(2, 2)));
}

TEST(GraphicResourcesManagerTest, PartialClearKeepsWhatOthersStillHold)
{
    CGraphicResourcesManager manager;
    const std::string kept = Fixture("colour-3x1.png");
    const std::string dropped = Fixture("mask-3x1.png");
    const std::string spot = Fixture("centre-spot-4x4.png");
    // The failed load becomes the first of four image entries.
    EXPECT_EQ(manager.GetImage("/no/such/file.png"), nullptr);

    std::unique_ptr<ISharedImage> held{manager.GetImage(kept.c_str())};
    // The caller's shares end at once, so only the cache holds these.
    delete manager.GetImage(dropped.c_str());
    // Getting the bitmap also makes an image entry for the spot under the same path, which is the
    // fourth.
    delete manager.GetBitmap(spot.c_str());
    {
        // A drawer's catalog keeps a share of its own, which keeps the entry too.
        CMultiImageDrawer drawer;
        ASSERT_TRUE(drawer.GetCatalog().SetCount(1));
        drawer.GetCatalog().SetNormalImage(0, *held, nullptr);
        // After the reset, the catalog and the cache hold the only shares of the kept image.
        held.reset();
        EXPECT_EQ(manager.GetImageEntryCount(), 4u);
        // A partial clear drops every entry that only the cache holds, failed loads and all bitmap
        // entries included.
        manager.Clear(false);
        EXPECT_TRUE(manager.HasImageEntry(kept.c_str()));
        EXPECT_FALSE(manager.HasImageEntry(dropped.c_str()));
        EXPECT_FALSE(manager.HasImageEntry(spot.c_str()));
        EXPECT_FALSE(manager.HasImageEntry("/no/such/file.png")) << "a failed load";
        EXPECT_EQ(manager.GetBitmapEntryCount(), 0u);
        // Two shares: the catalog's and the kept entry's.
        EXPECT_EQ(drawer.GetCatalog().GetImage(0)->GetShareCount(), 2);
    }
    // Once the drawer is gone nothing stays.
    manager.Clear(false);
    EXPECT_EQ(manager.GetImageEntryCount(), 0u);
}

} // namespace
} // namespace Orvik::Graphics
