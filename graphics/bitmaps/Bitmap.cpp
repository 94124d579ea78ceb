/*
 * Wraps a native bitmap context in bitmaps that share it through a counted record. Each CBitmap
 * points at one CSharedContext: building from a context makes a record with count 1, building from
 * a record adds a share, and LetGo undoes either one. When the last share goes, LetGo frees the
 * pixel memory and then releases the record. Data, size and depth are read back from the context
 * on every call. Surfaces and pixel accesses are built over that same memory.
 */
#include "graphics/bitmaps/Bitmap.h"

#include "graphics/bitmaps/PixelAccess.h"
#include "graphics/images/Image.h"
#include "graphics/native/GraphicsHelpers.h"
#include "graphics/surfaces/BitmapSurface.h"

#include <cstring>

namespace Orvik::Graphics
{

namespace
{

// The bytes of one row of pixels as the pixel formats lay them out: grey and 24-bit rows are padded to whole
// 32-bit words, 16-bit rows to an even number of pixels, 32-bit rows need no padding. 0 for any other depth.
size_t RowBytes(size_t width, int bitsPerPixel)
{
    // Example: a width of 10 at 24 bits gives (240 + 31) / 32 x 4 = 32 bytes, and a width of 5 at
    // 16 bits gives 2 x 6 = 12 bytes.
    switch (bitsPerPixel)
    {
    case 8:
    case 24:
        return (width * static_cast<size_t>(bitsPerPixel) + 31) / 32 * 4;
    case 16:
        return 2 * (width + (width & 1));
    case 32:
        return 4 * width;
    default:
        return 0;
    }
}

} // namespace

CGContextRef CSharedContext::TakeContext()
{
    // The record keeps null from here on, so its destructor cannot release the context handed out,
    // and the caller now owns that reference.
    CGContextRef context = m_context;
    m_context = nullptr;
    return context;
}

void CSharedContext::AddShare()
{
    ++m_count;
    Notify();
}

void CSharedContext::Release()
{
    --m_count;
    // Listeners are told while the record still exists; a count of 0 then deletes it and so
    // releases its context.
    Notify();
    if (m_count == 0)
        delete this;
}

CSharedContext::~CSharedContext()
{
    CGContextRelease(m_context);
}

CBitmap::CBitmap(CGContextRef context) : m_shared(new CSharedContext(context)) {}

CBitmap::CBitmap(CSharedContext& shared) : m_shared(&shared)
{
    shared.AddShare();
}

CBitmap::~CBitmap()
{
    LetGo();
}

void CBitmap::LetGo()
{
    // The data pointer is read and freed before Release, because the last Release deletes the
    // record and its context; while other shares remain, their pixels stay valid.
    if (m_shared->GetCount() == 1)
        delete[] GetBitmapContextData(m_shared->GetContext());
    m_shared->Release();
    m_shared = nullptr;
}

void CBitmap::AttachContext(CGContextRef context)
{
    LetGo();
    m_shared = new CSharedContext(context);
}

void CBitmap::Resize(const Core::C2DSize& size)
{
    if (size.width <= 0 || size.height <= 0)
    {
        AttachContext(nullptr);
        return;
    }
    // GetBitsPerPixel is virtual, so a CDIBBitmap without a context rebuilds at its stored depth.
    if (size.Equals(GetSize()))
        return;
    AttachContext(CreateFlippedBitmapContext(size, GetBitsPerPixel()));
}

CGContextRef CBitmap::GetNativeContext() const
{
    return m_shared->GetContext();
}

Core::C2DSize CBitmap::GetSize() const
{
    return GetBitmapContextSize(m_shared->GetContext());
}

int CBitmap::GetBitsPerPixel() const
{
    return GetBitmapContextBitsPerPixel(m_shared->GetContext());
}

const unsigned char* CBitmap::GetDataConst() const
{
    return GetBitmapContextData(m_shared->GetContext());
}

unsigned char* CBitmap::GetData()
{
    return GetBitmapContextData(m_shared->GetContext());
}

IDrawSurface* CBitmap::CreateDrawSurface()
{
    return CreateDrawSurfaceConst();
}

IDrawSurface* CBitmap::CreateDrawSurfaceConst() const
{
    CGContextRef context = m_shared->GetContext();
    if (context == nullptr)
        return nullptr;
    // The surface gets a reference of its own; if creating it fails, that extra reference is
    // dropped at once to keep the count balanced.
    CGContextRetain(context);
    CBitmapSurface* surface = CreateBitmapSurface(context);
    if (surface == nullptr)
        CGContextRelease(context);
    return surface;
}

void CBitmap::Clear()
{
    unsigned char* memory = GetData();
    if (memory == nullptr)
        return;
    const Core::C2DSize size = GetSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    // For a depth RowBytes does not know, this is 0 and nothing is cleared.
    const size_t bytes = RowBytes(static_cast<size_t>(size.width), GetBitsPerPixel());
    std::memset(memory, 0, bytes * static_cast<size_t>(size.height));
}

ISharedImage* CBitmap::CreateImage() const
{
    return new CSharedImage(CGBitmapContextCreateImage(m_shared->GetContext()));
}

IRGBPixelAccess* CBitmap::CreatePixelAccess()
{
    unsigned char* memory = GetData();
    if (memory == nullptr)
        return nullptr;
    const Core::C2DSize size = GetSize();
    switch (GetBitsPerPixel())
    {
    case 8:
        return new TDIBPixelAccess(MakePixelFormat<CDIB8MonoIterator>(memory, size.width, size.height));
    case 16:
        return new TDIBPixelAccess(MakePixelFormat<CDIB16BGRIterator>(memory, size.width, size.height));
    case 24:
        return new TDIBPixelAccess(MakePixelFormat<CDIB24BGRIterator>(memory, size.width, size.height));
    case 32:
        return new TDIBPixelAccess(MakePixelFormat<CDIB32BGRIterator>(memory, size.width, size.height));
    default:
        return nullptr;
    }
}

IRGBPixelAccess* CBitmap::CreatePixelAccessConst() const
{
    // The const form still hands out write access to the pixels.
    return const_cast<CBitmap*>(this)->CreatePixelAccess();
}

CSharedBitmap::CSharedBitmap(CGContextRef context) : CBitmap(context) {}

ISharedBitmap* CSharedBitmap::ShareConst() const
{
    // The new bitmap joins the same record through AddShare, so both see one pixel memory and one
    // count.
    return new CSharedBitmap(*m_shared);
}

CDIBBitmap::CDIBBitmap(const Core::C2DSize& size, int bitsPerPixel)
    : CSharedBitmap(nullptr), m_bitsPerPixel(bitsPerPixel)
{
    // The base first made a record over null; it is replaced only when creation succeeds,
    // otherwise m_bitsPerPixel keeps the requested depth.
    CGContextRef context = CreateFlippedBitmapContext(size, bitsPerPixel);
    if (context != nullptr)
        AttachContext(context);
}

int CDIBBitmap::GetBitsPerPixel() const
{
    // A present context overrides the stored depth, and that is why the field is mutable.
    if (GetNativeContext() != nullptr)
        m_bitsPerPixel = CBitmap::GetBitsPerPixel();
    return m_bitsPerPixel;
}

CBitmapAdapter::CBitmapAdapter(CGContextRef context) : CBitmap(context) {}

void CBitmapAdapter::AttachContext(CGContextRef context)
{
    CBitmap::AttachContext(context);
}

CGContextRef CBitmapAdapter::DetachContext()
{
    // The record keeps its count but now holds null.
    return m_shared->TakeContext();
}

} // namespace Orvik::Graphics
