#pragma once

#include "core/events/EventProvider.h"
#include "core/geometry/2DSize.h"
#include "platform/graphics/CoreGraphics.h"

namespace Orvik::Graphics
{

class IDrawSurface;
class IRGBPixelAccess;
class ISharedImage;

// A block of pixel memory behind a bitmap context with a top-left origin. A bitmap without a context answers
// null data, size 0 x 0, a null surface and pixel access, and an image share without an image. Whoever gets a
// surface, a pixel access or an image from a bitmap deletes it; a surface or pixel access points into the
// bitmap's memory and must go before the memory does. UI thread only.
class IBitmap
{
public:
    virtual CGContextRef GetNativeContext() const = 0;
    virtual Core::C2DSize GetSize() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    virtual const unsigned char* GetDataConst() const = 0;
    virtual unsigned char* GetData() = 0;
    virtual IDrawSurface* CreateDrawSurface() = 0;
    virtual IDrawSurface* CreateDrawSurfaceConst() const = 0;
    // Sets every byte of the pixel memory to 0 (32-bit pixels become transparent black).
    virtual void Clear() = 0;
    // A snapshot copy of the pixels, independent of the bitmap.
    virtual ISharedImage* CreateImage() const = 0;
    // Null without memory or for a depth other than 8, 16, 24 or 32.
    virtual IRGBPixelAccess* CreatePixelAccess() = 0;
    virtual IRGBPixelAccess* CreatePixelAccessConst() const = 0;
    virtual ~IBitmap() = default;
};

// A bitmap whose pixels several owners share: each share is a separate object, and the pixels live until
// the last share goes.
class ISharedBitmap : public virtual IBitmap
{
public:
    ~ISharedBitmap() override = default;
    virtual ISharedBitmap* Share() = 0;
    virtual ISharedBitmap* ShareConst() const = 0;
    virtual int GetShareCount() const = 0;
};

// The record that all references to one context share: the context and the number of bitmaps pointing at
// it, with an event notified at every change of the count. The last Release releases the context and
// destroys the record; the pixel memory is freed by the bitmap that lets go last, before it releases.
class CSharedContext : public Core::CEventProvider
{
public:
    explicit CSharedContext(CGContextRef context) : m_context(context) {}

    CGContextRef GetContext() const { return m_context; }
    // Forgets the context without releasing it.
    CGContextRef TakeContext();
    int32_t GetCount() const { return m_count; }
    void AddShare();
    void Release();

private:
    ~CSharedContext() override;

    CGContextRef m_context;
    int32_t m_count = 1;
};

// The IBitmap operations over a shared record; only built as a base.
class CBitmap : public virtual IBitmap
{
public:
    ~CBitmap() override;

    CGContextRef GetNativeContext() const override;
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;
    const unsigned char* GetDataConst() const override;
    unsigned char* GetData() override;
    IDrawSurface* CreateDrawSurface() override;
    IDrawSurface* CreateDrawSurfaceConst() const override;
    void Clear() override;
    ISharedImage* CreateImage() const override;
    IRGBPixelAccess* CreatePixelAccess() override;
    IRGBPixelAccess* CreatePixelAccessConst() const override;

    // Lets go of the current record (freeing the pixels when this was the last reference) and takes the
    // context, whose reference passes to the bitmap, in a new record.
    virtual void AttachContext(CGContextRef context);

    // A new zeroed context of the size at the current depth; a dimension of 0 or less leaves the bitmap
    // without a context. Nothing happens when the size is the current one.
    void Resize(const Core::C2DSize& size);

protected:
    // A new record over the context (which may be null), count 1.
    explicit CBitmap(CGContextRef context);
    // One more reference to an existing record.
    explicit CBitmap(CSharedContext& shared);

    CSharedContext* m_shared;

private:
    void LetGo();
};

// A bitmap whose pixels can be shared with Share.
class CSharedBitmap : public CBitmap, public virtual ISharedBitmap
{
public:
    // Takes the context's reference (the context may be null).
    explicit CSharedBitmap(CGContextRef context);

    ISharedBitmap* Share() override { return ShareConst(); }
    ISharedBitmap* ShareConst() const override;
    int GetShareCount() const override { return m_shared->GetCount(); }

private:
    explicit CSharedBitmap(CSharedContext& shared) : CBitmap(shared) {}
};

// A bitmap that makes its own memory: 32 and 24 bits give a 32-bit context, 1 and 8 bits a grey one, 16 bits
// the 1-5-5-5 one. An empty size or an unsupported depth leaves it without a context, keeping the requested
// depth for a later Resize.
class CDIBBitmap : public CSharedBitmap
{
public:
    CDIBBitmap(const Core::C2DSize& size, int bitsPerPixel);

    // The context's depth, which also replaces the requested one; without a context the stored depth.
    int GetBitsPerPixel() const override;

private:
    mutable int32_t m_bitsPerPixel;
};

// A bitmap view of a context that somebody else owns; its owner detaches the context before deleting the
// view, since the view would otherwise free the memory and release the context.
class CBitmapAdapter : public CBitmap
{
public:
    // No retain: the adapter does not own the context.
    explicit CBitmapAdapter(CGContextRef context);

    void AttachContext(CGContextRef context) override;
    // Hands the context back; nothing is released or freed.
    virtual CGContextRef DetachContext();
};

} // namespace Orvik::Graphics
