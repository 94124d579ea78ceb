/*
 * Several CSharedImage objects share one native image through a common holder counting the live
 * shares; each destructor decrements the count, and the last one releases the image and frees the
 * holder.
 */
#include "graphics/images/Image.h"

#include "graphics/native/GraphicsHelpers.h"

namespace Orvik::Graphics
{

CImage::~CImage()
{
    if (--m_holder->count == 0)
    {
        CGImageRelease(m_holder->image);
        delete m_holder;
    }
}

CGImageRef CImage::GetNativeImage()
{
    return m_holder->image;
}

CGImageRef CImage::GetNativeImageConst() const
{
    return m_holder->image;
}

Core::C2DSize CImage::GetSize() const
{
    return GetImageSize(m_holder->image);
}

int CImage::GetBitsPerPixel() const
{
    return GetImageBitsPerPixel(m_holder->image);
}

// The first share starts the count at 1.
CSharedImage::CSharedImage(CGImageRef image) : CImage(new CHolder{image, 1}) {}

CSharedImage::CSharedImage(CHolder& holder) : CImage(&holder)
{
    ++holder.count;
}

ISharedImage* CSharedImage::ShareConst() const
{
    return new CSharedImage(*m_holder);
}

} // namespace Orvik::Graphics
