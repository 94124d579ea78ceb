#pragma once

#include "core/geometry/2DPoint.h"
#include "core/strings/CharString.h"
#include "core/strings/CharStringHash.h"

#include <unordered_map>

namespace Orvik::Graphics
{

class IBitmap;
class IImage;
class ISharedBitmap;
class ISharedImage;

// Reads each image file once: it caches images by file path, images combined with a mask image, and grey
// hit-test bitmaps of images, and hands out shares, so callers and cache hold the same pixels. A failed load
// is remembered until the next Clear, so one skin's load asks for a missing file once; a missing mask is not
// remembered, so it is tried again at the next request.
// Keys are the path texts as given (no normalisation); paths longer than kMaxPathLength are refused without
// being looked for or remembered. Every share returned belongs to the caller, who deletes it. One thread at
// a time; the widget toolkit's resources manager owns the process's instance.
class CGraphicResourcesManager
{
public:
    static constexpr int kMaxPathLength = 4096;

    CGraphicResourcesManager() = default;
    virtual ~CGraphicResourcesManager();

    CGraphicResourcesManager(const CGraphicResourcesManager&) = delete;
    CGraphicResourcesManager& operator=(const CGraphicResourcesManager&) = delete;

    // A new share of the file's image; null for an empty path, a path that is not a regular file (never
    // opened: a pipe would block) or an unreadable file.
    ISharedImage* GetImage(const char* path);
    // A new share of the file's image with the mask's grey levels as its alpha; without a mask path the
    // plain image, and the plain image too while the mask file cannot be read.
    ISharedImage* GetMaskedImage(const char* path, const char* maskPath);
    // A new share of the image's grey hit-test bitmap, transparent parts black.
    ISharedBitmap* GetBitmap(const char* path);
    // The combination behind GetMaskedImage, not cached itself (the two files are); maskMissing tells whether
    // the plain image was returned because the mask could not be read.
    ISharedImage* LoadMaskedImage(const char* path, const char* maskPath, bool& maskMissing);
    // all: empties both caches. Otherwise removes what the cache alone holds: the images and bitmaps nobody
    // else shares and the failed loads, so a file that appeared since is looked for again; entries still
    // shared stay.
    void Clear(bool all);

    // The number of entries (failed loads included) of each cache.
    size_t GetImageEntryCount() const { return m_images.size(); }
    size_t GetBitmapEntryCount() const { return m_bitmaps.size(); }
    bool HasImageEntry(const char* key) const { return m_images.count(Core::CCharString(key)) != 0; }

private:
    template <class T>
    using TCache = std::unordered_map<Core::CCharString, T*, CoreUtilities::CCharStringHash,
                                      CoreUtilities::CCharStringEquals>;

    TCache<ISharedBitmap> m_bitmaps;
    TCache<ISharedImage> m_images;
};

// What a PNG file's header declares, read without decoding: its size and whether its pixels come without
// alpha (loading such an image takes a second copy of its pixels for a moment). False for a path that is not
// a regular file or a file that is not a PNG. Opens only regular files: a pipe or a device would block.
struct CImageFileHeader
{
    int width = 0;
    int height = 0;
    bool opaque = false;
};
bool ReadImageFileHeader(const char* path, CImageFileHeader& header);

// Whether the path names a regular file (symbolic links followed); nothing is opened.
bool IsRegularFile(const char* path);

// The image with the mask's grey level (r + 2 g + b) >> 2 as alpha and its colours premultiplied by it; the
// mask is laid unscaled at the top-left, and image pixels it does not cover become transparent. Never null;
// the caller owns the result.
ISharedImage* CombineImageWithMask(IImage& image, IImage& mask);

// Draws the whole image unscaled at the destination of the bitmap; nothing when the bitmap has no pixels.
void DrawImageIntoBitmap(IImage& image, IBitmap& bitmap, const Core::C2DPoint& destination);

} // namespace Orvik::Graphics
