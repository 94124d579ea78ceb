#pragma once

#include "core/geometry/2DSize.h"
#include "platform/graphics/CoreGraphics.h"

namespace Orvik::Graphics
{

// An immutable picture over a native image, which it owns (callers never release what GetNativeImage gives).
class IImage
{
public:
    virtual CGImageRef GetNativeImage() = 0;
    virtual CGImageRef GetNativeImageConst() const = 0;
    // The native image's size; 0 x 0 without one.
    virtual Core::C2DSize GetSize() const = 0;
    // The native image's bits per pixel; 0 without one.
    virtual int GetBitsPerPixel() const = 0;
    virtual ~IImage() = default;
};

// An image whose native image several owners share: every share is a separate object that its receiver
// deletes, and the native image is released with the last share.
class ISharedImage : public virtual IImage
{
public:
    ~ISharedImage() override = default;
    virtual ISharedImage* Share() = 0;
    virtual ISharedImage* ShareConst() const = 0;
    virtual int GetShareCount() const = 0;
};

// The image part of every share: it points at the record that all shares of one native image hold.
class CImage : public virtual IImage
{
public:
    ~CImage() override;

    CGImageRef GetNativeImage() override;
    CGImageRef GetNativeImageConst() const override;
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;

protected:
    struct CHolder
    {
        CGImageRef image = nullptr;
        int count = 0;
    };

    explicit CImage(CHolder* holder) : m_holder(holder) {}

    CHolder* m_holder;
};

// A share of a native image.
class CSharedImage : public CImage, public virtual ISharedImage
{
public:
    // Takes over the caller's reference to the native image (which may be null).
    explicit CSharedImage(CGImageRef image);

    ISharedImage* Share() override { return ShareConst(); }
    ISharedImage* ShareConst() const override;
    int GetShareCount() const override { return m_holder->count; }

private:
    explicit CSharedImage(CHolder& holder);
};

} // namespace Orvik::Graphics
