/*
 * Keeps numbered slots of image elements, each owning shares of an image and of an optional
 * hit-test bitmap, and routes drawing, measuring and hit-testing through them. Elements are opaque
 * or drawn at a constant alpha. The setters compare the slot's element by kind, alpha, native
 * image and bitmap, and replace it only when something differs, deleting the old element after the
 * new one has taken its shares. GetElement gives null for an empty or out-of-range slot, and every
 * query treats that null as an empty slot.
 */
#include "graphics/images/ImageCatalog.h"

#include "graphics/bitmaps/Bitmap.h"
#include "graphics/bitmaps/PixelAccess.h"
#include "graphics/elements/Coordinates.h"
#include "graphics/images/Image.h"
#include "graphics/surfaces/DrawSurface.h"

#include <algorithm>
#include <memory>

namespace Orvik::Graphics
{

// Both shares are taken here, so the caller keeps its own shares and the element deletes only
// these; a null bitmap stays null.
CImageElement::CImageElement(ISharedImage& image, ISharedBitmap* hitTestBitmap)
    : m_image(image.Share()), m_hitTestBitmap(hitTestBitmap != nullptr ? hitTestBitmap->Share() : nullptr)
{
}

CImageElement::~CImageElement()
{
    delete m_image;
    delete m_hitTestBitmap;
}

Core::C2DRectangle CImageElement::ClipSource(const Core::C2DRectangle& source) const
{
    // The image's bounds start at the origin; for example source (-5, 10, 20, 20) on a 12 x 12
    // image gives (0, 10, 12, 2).
    return source.Intersect(Core::C2DRectangle(Core::C2DPoint(0, 0), m_image->GetSize()));
}

namespace
{

bool IsEmpty(const Core::C2DRectangle& rectangle)
{
    // A non-positive width or height is empty, so a source that misses the image draws nothing.
    return rectangle.width <= 0 || rectangle.height <= 0;
}

Core::C2DPoint Position(const Core::C2DRectangle& rectangle)
{
    return Core::C2DPoint(rectangle.x, rectangle.y);
}

Core::C2DSize Size(const Core::C2DRectangle& rectangle)
{
    return Core::C2DSize(rectangle.width, rectangle.height);
}

} // namespace

void CNormalImageElement::Draw(IDrawSurface& surface, const Core::C2DPoint& destination)
{
    surface.DrawImage(GetImage(), Core::C2DPoint(0, 0), destination, GetImage().GetSize());
}

void CNormalImageElement::DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                                   const Core::C2DPoint& destination)
{
    const Core::C2DRectangle clipped = ClipSource(source);
    if (!IsEmpty(clipped))
        surface.DrawImage(GetImage(), Position(clipped), destination, Size(clipped));
}

void CAlphaImageElement::Draw(IDrawSurface& surface, const Core::C2DPoint& destination)
{
    surface.DrawImageAlpha(GetImage(), Core::C2DPoint(0, 0), destination, GetImage().GetSize(), m_alpha);
}

void CAlphaImageElement::DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                                  const Core::C2DPoint& destination)
{
    const Core::C2DRectangle clipped = ClipSource(source);
    if (!IsEmpty(clipped))
        surface.DrawImageAlpha(GetImage(), Position(clipped), destination, Size(clipped), m_alpha);
}

CImageCatalog::CImageCatalog(int n) : m_elements(0, Core::CStepGrowthStrategy(1))
{
    const int count = std::clamp(n, 0, kMaxCount);
    m_elements.SetSize(count, true);
    // Slots start null, which the destructor and GetElement treat as empty.
    std::fill_n(m_elements.GetArray(), count, nullptr);
}

CImageCatalog::~CImageCatalog()
{
    for (int i = 0; i < GetCount(); ++i)
        delete m_elements[i];
}

CImageElement* CImageCatalog::GetElement(int i) const
{
    // This range check is what makes out-of-range indices act as empty slots in every query built
    // on it.
    return i >= 0 && i < GetCount() ? m_elements[i] : nullptr;
}

void CImageCatalog::SetElement(int i, CImageElement* element)
{
    // Its callers pass only indices inside the slots; the old element is deleted before the new
    // pointer is stored.
    delete m_elements[i];
    m_elements[i] = element;
}

ISharedImage* CImageCatalog::GetImage(int i) const
{
    const CImageElement* element = GetElement(i);
    return element != nullptr ? &element->GetImage() : nullptr;
}

bool CImageElement::Holds(const ISharedImage& image, const ISharedBitmap* hitTestBitmap) const
{
    // Compared by native image rather than by share object, since every element holds its own
    // share.
    if (m_image->GetNativeImageConst() != image.GetNativeImageConst())
        return false;
    if (m_hitTestBitmap == nullptr || hitTestBitmap == nullptr)
        return m_hitTestBitmap == hitTestBitmap;
    return m_hitTestBitmap->GetNativeContext() == hitTestBitmap->GetNativeContext();
}

void CImageCatalog::SetNormalImage(int i, ISharedImage& image, ISharedBitmap* hitTestBitmap)
{
    if (i < 0 || i >= GetCount())
        return;
    // An element of the other kind casts to null, so switching between opaque and alpha always
    // replaces the element.
    const auto* current = dynamic_cast<const CNormalImageElement*>(m_elements[i]);
    if (current != nullptr && current->Holds(image, hitTestBitmap))
        return;
    ReplaceElement(i, new CNormalImageElement(image, hitTestBitmap));
}

void CImageCatalog::SetAlphaImage(int i, ISharedImage& image, ISharedBitmap* hitTestBitmap, uint8_t alpha)
{
    if (i < 0 || i >= GetCount())
        return;
    const auto* current = dynamic_cast<const CAlphaImageElement*>(m_elements[i]);
    if (current != nullptr && current->GetAlpha() == alpha && current->Holds(image, hitTestBitmap))
        return;
    ReplaceElement(i, new CAlphaImageElement(image, hitTestBitmap, alpha));
}

void CImageCatalog::ReplaceElement(int i, CImageElement* element)
{
    // The new element has taken its shares before the old one goes: the image or bitmap given may be the
    // old element's own shares, which die with it.
    CImageElement* old = m_elements[i];
    m_elements[i] = element;
    delete old;
}

Core::C2DSize CImageCatalog::GetImageSize(int i) const
{
    const ISharedImage* image = GetImage(i);
    return image != nullptr ? image->GetSize() : Core::C2DSize(0, 0);
}

Core::C2DSize CImageCatalog::GetMaxImageSize() const
{
    Core::C2DSize largest(0, 0);
    for (int i = 0; i < GetCount(); ++i)
    {
        const Core::C2DSize size = GetImageSize(i);
        // Width and height are maximised separately: slots of 10 x 40 and 30 x 20 give 30 x 40.
        largest.width = std::max(largest.width, size.width);
        largest.height = std::max(largest.height, size.height);
    }
    return largest;
}

void CImageCatalog::DrawImagePart(int i, IDrawSurface& surface, const Core::C2DRectangle& source,
                                  const Core::C2DPoint& destination) const
{
    if (CImageElement* element = GetElement(i))
        element->DrawPart(surface, source, destination);
}

bool CImageCatalog::HasTransparency(int i) const
{
    CImageElement* element = GetElement(i);
    return element == nullptr || element->HasTransparency();
}

bool CImageCatalog::IsSameImage(int i, int j) const
{
    const CImageElement* first = GetElement(i);
    const CImageElement* second = GetElement(j);
    if (first == nullptr || second == nullptr)
        return false;
    return first->GetImage().GetNativeImageConst() == second->GetImage().GetNativeImageConst();
}

bool CImageCatalog::HitTest(int i, const Core::C2DPoint& point, const Core::C2DPoint& origin,
                            float threshold) const
{
    const CImageElement* element = GetElement(i);
    if (element == nullptr)
        return false;
    // Subtracted in 64 bits so that extreme point and origin values cannot overflow before
    // SaturateCoordinate brings the result back.
    const Core::C2DPoint p(SaturateCoordinate(int64_t{point.x} - origin.x),
                           SaturateCoordinate(int64_t{point.y} - origin.y));
    const ISharedBitmap* bitmap = element->GetHitTestBitmap();
    if (bitmap == nullptr)
        return p.IsInside(Core::C2DRectangle(Core::C2DPoint(0, 0), element->GetImage().GetSize()));
    // With a bitmap, a point outside it misses even when it lies inside the image.
    if (!p.IsInside(Core::C2DRectangle(Core::C2DPoint(0, 0), bitmap->GetSize())))
        return false;
    CRGBColor color;
    // If no pixel access can be made, color stays as constructed.
    if (std::unique_ptr<IRGBPixelAccess> access{bitmap->CreatePixelAccessConst()})
        color = access->GetPixel(p);
    // The factor is 1/255, scaling grey 0 to 255 into 0 to 1; for example grey 128 gives about
    // 0.502, which hits at threshold 0.2.
    return static_cast<float>(color.ToGrey()) * 0.003921569f > threshold;
}

bool CDynamicImageCatalog::SetCount(int n)
{
    if (n > kMaxCount)
        return false;
    const int oldCount = GetCount();
    const int newCount = std::max(n, 0);
    // The slots hold plain pointers, so elements beyond the new count are deleted before SetSize
    // drops their slots.
    for (int i = newCount; i < oldCount; ++i)
        SetElement(i, nullptr);
    m_elements.SetSize(newCount, true);
    // New slots start empty: growing from 3 to 5 sets slots 3 and 4 to null.
    for (int i = oldCount; i < newCount; ++i)
        m_elements[i] = nullptr;
    return true;
}

} // namespace Orvik::Graphics
