#pragma once

#include "core/containers/DynamicVector.h"
#include "core/geometry/2DRectangle.h"

#include <cstdint>

namespace Orvik::Graphics
{

class IDrawSurface;
class ISharedBitmap;
class ISharedImage;

// The threshold with which the image drawers hit-test: grey 51 and above hits.
inline constexpr float kImageHitThreshold = 0.2f;

// One image of a catalog: a share of the image and, optionally, a share of a grey bitmap that says where a
// click counts. The element owns both shares.
class CImageElement
{
public:
    virtual ~CImageElement();

    // The whole image, unscaled, with its top-left corner at the destination.
    virtual void Draw(IDrawSurface& surface, const Core::C2DPoint& destination) = 0;
    // The part of the source rectangle that lies inside the image, at the destination; clipping at the left
    // or top does not move the destination.
    virtual void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                          const Core::C2DPoint& destination) = 0;
    // Which kind of element this is, not whether the image has transparent pixels.
    virtual bool HasTransparency() = 0;

    ISharedImage& GetImage() const { return *m_image; }
    ISharedBitmap* GetHitTestBitmap() const { return m_hitTestBitmap; }
    // Whether the element shows the same native image with the same hit-test pixels (or, like the given
    // one, none).
    bool Holds(const ISharedImage& image, const ISharedBitmap* hitTestBitmap) const;

protected:
    // Takes a share of the image and, when given, of the bitmap.
    CImageElement(ISharedImage& image, ISharedBitmap* hitTestBitmap);

    // The source rectangle cut to the image; empty when they do not meet.
    Core::C2DRectangle ClipSource(const Core::C2DRectangle& source) const;

private:
    ISharedImage* m_image;
    ISharedBitmap* m_hitTestBitmap;
};

// An image drawn opaque.
class CNormalImageElement : public CImageElement
{
public:
    CNormalImageElement(ISharedImage& image, ISharedBitmap* hitTestBitmap)
        : CImageElement(image, hitTestBitmap)
    {
    }

    void Draw(IDrawSurface& surface, const Core::C2DPoint& destination) override;
    void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                  const Core::C2DPoint& destination) override;
    bool HasTransparency() override { return false; }
};

// An image drawn with a constant alpha (0 to 255).
class CAlphaImageElement : public CImageElement
{
public:
    CAlphaImageElement(ISharedImage& image, ISharedBitmap* hitTestBitmap, uint8_t alpha)
        : CImageElement(image, hitTestBitmap), m_alpha(alpha)
    {
    }

    void Draw(IDrawSurface& surface, const Core::C2DPoint& destination) override;
    void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                  const Core::C2DPoint& destination) override;
    bool HasTransparency() override { return true; }
    uint8_t GetAlpha() const { return m_alpha; }

private:
    uint8_t m_alpha;
};

// Numbered slots of images through which drawers draw, measure and hit-test them. Each slot is empty or owns
// one element; an index outside the slots behaves as an empty slot: size 0 x 0, transparent, no hit, nothing
// drawn. UI thread only.
class CImageCatalog
{
public:
    // The most slots a catalog holds; larger counts are refused.
    static constexpr int kMaxCount = 65536;

    // n empty slots (none for a negative n, at most kMaxCount).
    explicit CImageCatalog(int n);
    virtual ~CImageCatalog();

    CImageCatalog(const CImageCatalog&) = delete;
    CImageCatalog& operator=(const CImageCatalog&) = delete;

    int GetCount() const { return m_elements.GetSize(); }
    // The image share of the slot, owned by the catalog; null for an empty slot.
    ISharedImage* GetImage(int i) const;

    // Replaces slot i by an opaque element holding new shares of the image and bitmap; nothing (and no share
    // taken) for an index outside the slots, or when the slot already shows that image and bitmap that way.
    // The image and bitmap may be the slot's own shares.
    void SetNormalImage(int i, ISharedImage& image, ISharedBitmap* hitTestBitmap);
    // The same with an element drawn at a constant alpha.
    void SetAlphaImage(int i, ISharedImage& image, ISharedBitmap* hitTestBitmap, uint8_t alpha);

    Core::C2DSize GetImageSize(int i) const;
    // The largest width and, separately, the largest height over all slots (empty ones count as 0 x 0).
    Core::C2DSize GetMaxImageSize() const;
    void DrawImagePart(int i, IDrawSurface& surface, const Core::C2DRectangle& source,
                       const Core::C2DPoint& destination) const;
    bool HasTransparency(int i) const;
    // Whether both slots show the same native image (two null native images count as the same); false when
    // either is empty.
    bool IsSameImage(int i, int j) const;
    // Whether point - origin hits slot i's image: inside the hit-test bitmap, its grey level / 255 must be
    // above the threshold; without one, any point inside the image hits, transparent pixels too.
    bool HitTest(int i, const Core::C2DPoint& point, const Core::C2DPoint& origin, float threshold) const;

protected:
    CImageElement* GetElement(int i) const;
    void SetElement(int i, CImageElement* element);
    // Puts the element in slot i, then deletes the one it replaces.
    void ReplaceElement(int i, CImageElement* element);

    Core::TDynamicVector<CImageElement*, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_elements;
};

// A catalog whose number of slots is set after construction.
class CDynamicImageCatalog : public CImageCatalog
{
public:
    explicit CDynamicImageCatalog(int n) : CImageCatalog(n) {}

    // Deletes the elements of the slots beyond n and adds empty slots up to n (a negative n counts as 0).
    // A count above kMaxCount is refused: false, and nothing changes.
    bool SetCount(int n);
};

} // namespace Orvik::Graphics
