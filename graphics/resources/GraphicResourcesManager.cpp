/*
 * Caches loaded images, mask combinations and grey bitmaps in two maps keyed by path text. Each
 * entry holds one share of its own, so Clear can tell by the share count whether anyone else still
 * uses it. GetMaskedImage and GetBitmap go through GetImage, so the underlying files are cached as
 * plain images too and read at most once between clears. Failed image loads are stored as null
 * entries. The free functions read PNG headers without decoding, draw images into bitmaps and
 * merge an image with a mask pixel by pixel.
 */
#include "graphics/resources/GraphicResourcesManager.h"

#include "graphics/bitmaps/Bitmap.h"
#include "graphics/images/Image.h"
#include "graphics/native/GraphicsHelpers.h"
#include "graphics/surfaces/DrawSurface.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace Orvik::Graphics
{

namespace
{

const char kMaskSeparator[] = "<+>";

// strnlen stops after kMaxPathLength + 1 characters, so an overlong path is refused without
// scanning all of it, while a path of exactly kMaxPathLength characters passes.
bool IsUsablePath(const char* path)
{
    return path != nullptr && *path != '\0' &&
           strnlen(path, CGraphicResourcesManager::kMaxPathLength + 1) <=
               CGraphicResourcesManager::kMaxPathLength;
}

bool IsEmptyPath(const char* path)
{
    return path == nullptr || *path == '\0';
}

// Removes the entries that the predicate chooses, deleting their shares.
template <class Cache, class Predicate> void EraseEntries(Cache& cache, Predicate choose)
{
    // erase returns the entry after the removed one, so the walk goes on with a valid iterator
    // while entries are removed.
    for (auto entry = cache.begin(); entry != cache.end();)
    {
        if (choose(entry->second))
        {
            delete entry->second;
            entry = cache.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}

} // namespace

bool IsRegularFile(const char* path)
{
    struct stat status;
    return path != nullptr && ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool ReadImageFileHeader(const char* path, CImageFileHeader& header)
{
    // The header is reset first, so every false return leaves a zero size and opaque false.
    header = CImageFileHeader();
    if (!IsRegularFile(path))
        return false;
    // The signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
    unsigned char bytes[26];
    std::FILE* file = std::fopen(path, "rbe");
    if (file == nullptr)
        return false;
    const size_t read = std::fread(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (read != sizeof(bytes) || std::memcmp(bytes, kSignature, 8) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    // Reads four bytes as a big-endian number: the bytes 00 00 01 00 give 256.
    const auto word = [&bytes](int at)
    {
        return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
               static_cast<uint32_t>(bytes[at + 2]) << 8 | static_cast<uint32_t>(bytes[at + 3]);
    };
    const uint32_t width = word(16);
    const uint32_t height = word(20);
    // Zero sizes are refused, and so are values above the int range, so the casts below cannot
    // produce negative sizes.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return false;
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    // Colour type 2 is RGB without alpha (with 8-bit samples it loads through a 24-bit copy).
    header.opaque = bytes[25] == 2;
    return true;
}

CGraphicResourcesManager::~CGraphicResourcesManager()
{
    Clear(true);
}

ISharedImage* CGraphicResourcesManager::GetImage(const char* path)
{
    if (!IsUsablePath(path))
        return nullptr;
    const Core::CCharString key(path);
    const auto found = m_images.find(key);
    // A stored null is a remembered failure and answers null without touching the file again;
    // otherwise the caller gets a new share of the cached image.
    if (found != m_images.end())
        return found->second != nullptr ? found->second->ShareConst() : nullptr;
    CGImageRef native = IsRegularFile(path) ? LoadImageFile(path) : nullptr;
    if (native == nullptr)
    {
        m_images.emplace(key, nullptr);
        return nullptr;
    }
    // The cache keeps a share of its own and the caller receives the object itself, so
    // Clear(false) keeps the entry while the caller still holds it.
    auto* image = new CSharedImage(native);
    m_images.emplace(key, image->Share());
    return image;
}

ISharedImage* CGraphicResourcesManager::GetMaskedImage(const char* path, const char* maskPath)
{
    if (IsEmptyPath(maskPath))
        return GetImage(path);
    if (!IsUsablePath(path) || !IsUsablePath(maskPath))
        return nullptr;
    // The key joins both paths with kMaskSeparator, so the combination is stored apart from the
    // plain entries of either file.
    Core::CCharString key(path);
    key.Append(kMaskSeparator, false);
    key.Append(maskPath, false);
    const auto found = m_images.find(key);
    if (found != m_images.end())
        return found->second != nullptr ? found->second->ShareConst() : nullptr;
    bool maskMissing = false;
    ISharedImage* image = LoadMaskedImage(path, maskPath, maskMissing);
    // With the mask missing nothing is stored, so the next request tries the mask again; a failed
    // plain image is stored as null, as in GetImage.
    if (!maskMissing)
        m_images.emplace(key, image != nullptr ? image->Share() : nullptr);
    return image;
}

ISharedImage* CGraphicResourcesManager::LoadMaskedImage(const char* path, const char* maskPath,
                                                        bool& maskMissing)
{
    maskMissing = false;
    // Both files are fetched through GetImage, so each is cached on its own; the unique_ptrs
    // delete the shares taken here once the combination is built.
    std::unique_ptr<ISharedImage> image{GetImage(path)};
    if (!image)
        return nullptr;
    const std::unique_ptr<ISharedImage> mask{GetImage(maskPath)};
    if (!mask)
    {
        maskMissing = true;
        // release hands the plain image's share to the caller instead of deleting it.
        return image.release();
    }
    return CombineImageWithMask(*image, *mask);
}

ISharedBitmap* CGraphicResourcesManager::GetBitmap(const char* path)
{
    if (!IsUsablePath(path))
        return nullptr;
    const Core::CCharString key(path);
    const auto found = m_bitmaps.find(key);
    // Only successful bitmaps are ever stored, so a hit needs no null check; a failed image is
    // remembered by the image cache instead.
    if (found != m_bitmaps.end())
        return found->second->ShareConst();
    const std::unique_ptr<ISharedImage> image{GetImage(path)};
    if (!image)
        return nullptr;
    // Depth 1 gives an 8-bit grey bitmap.
    auto* bitmap = new CDIBBitmap(image->GetSize(), 1);
    // The image share is deleted on return; the bitmap keeps the drawn pixels.
    DrawImageIntoBitmap(*image, *bitmap, Core::C2DPoint(0, 0));
    m_bitmaps.emplace(key, bitmap->Share());
    return bitmap;
}

void CGraphicResourcesManager::Clear(bool all)
{
    if (all)
    {
        EraseEntries(m_bitmaps, [](ISharedBitmap*) { return true; });
        EraseEntries(m_images, [](ISharedImage*) { return true; });
        return;
    }
    // A share count of one means only the cache holds the entry; null image entries are failed
    // loads and are always dropped here.
    EraseEntries(m_bitmaps, [](ISharedBitmap* bitmap) { return bitmap->GetShareCount() == 1; });
    EraseEntries(m_images,
                 [](ISharedImage* image) { return image == nullptr || image->GetShareCount() == 1; });
}

void DrawImageIntoBitmap(IImage& image, IBitmap& bitmap, const Core::C2DPoint& destination)
{
    // The surface is deleted when the function returns, after the image has been drawn.
    const std::unique_ptr<IDrawSurface> surface{bitmap.CreateDrawSurface()};
    if (surface)
        surface->DrawImage(image, Core::C2DPoint(0, 0), destination, image.GetSize());
}

ISharedImage* CombineImageWithMask(IImage& image, IImage& mask)
{
    const Core::C2DSize size = image.GetSize();
    // Both image and mask are drawn into 32-bit bitmaps of the image's size, so the mask is cut to
    // that size and both buffers share one layout for the loop below.
    CDIBBitmap imageBits(size, 32);
    DrawImageIntoBitmap(image, imageBits, Core::C2DPoint(0, 0));
    CDIBBitmap maskBits(size, 32);
    DrawImageIntoBitmap(mask, maskBits, Core::C2DPoint(0, 0));
    CDIBBitmap result(imageBits.GetSize(), 32);
    const unsigned char* imageData = imageBits.GetDataConst();
    const unsigned char* maskData = maskBits.GetDataConst();
    unsigned char* resultData = result.GetData();
    if (imageData != nullptr && maskData != nullptr && resultData != nullptr)
    {
        // 32-bit rows have no padding: pixel (x, y) is word y x width + x.
        const size_t count = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
        for (size_t i = 0; i < count; ++i)
        {
            uint32_t imageWord;
            uint32_t maskWord;
            // memcpy reads each four-byte word without depending on the alignment of the buffer.
            std::memcpy(&imageWord, imageData + 4 * i, 4);
            std::memcpy(&maskWord, maskData + 4 * i, 4);
            // Green counts twice and the weights sum to four: a mask pixel of 200, 200, 200 gives
            // (200 + 400 + 200) >> 2 = 200.
            const uint32_t alpha =
                ((maskWord & 0xFF) + 2 * ((maskWord >> 8) & 0xFF) + ((maskWord >> 16) & 0xFF)) >> 2;
            // Each colour is scaled by alpha: red 100 under alpha 200 becomes 100 x 200 / 255 =
            // 78, so the result is premultiplied.
            const uint32_t red = ((imageWord >> 16) & 0xFF) * alpha / 255;
            const uint32_t green = ((imageWord >> 8) & 0xFF) * alpha / 255;
            const uint32_t blue = (imageWord & 0xFF) * alpha / 255;
            const uint32_t word = alpha << 24 | red << 16 | green << 8 | blue;
            std::memcpy(resultData + 4 * i, &word, 4);
        }
    }
    return result.CreateImage();
}

} // namespace Orvik::Graphics
