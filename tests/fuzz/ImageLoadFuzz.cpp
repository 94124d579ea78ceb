// Image files come with skins that users download: any bytes must decode to an image or be refused,
// without a crash and without allocating more than the image really holds.

#include "platform/graphics/ImageIO.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGImageRef image = CGImageCreateWithPNGData(data, size);
    if (image != nullptr)
    {
        // An accepted image must be usable.
        CGImageRef part = CGImageCreateWithImageInRect(image, CGRectMake(1, 1, 3, 3));
        CGImageRelease(part);
        CGImageRelease(image);
    }
    return 0;
}
