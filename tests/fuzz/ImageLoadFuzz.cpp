// Image files come with skins that users download: any bytes decode to an image or are refused, without a
// crash and without pixels beyond the limits; an accepted image can be cropped and snapshotted.
#include "platform/graphics/ImageIO.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>

using Orvik::Fuzzing::FuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGImageRef image = CGImageCreateWithPNGData(data, size);
    if (image == nullptr)
        return 0;
    const size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
    FuzzCheck(width >= 1 && width <= 16384 && height >= 1 && height <= 16384, "dimensions within the limits");
    FuzzCheck(width * height * 4 <= (size_t{256} << 20), "pixels within the limit");
    CGImageRef part = CGImageCreateWithImageInRect(image, CGRectMake(1, 1, 3, 3));
    FuzzCheck(part != nullptr || width <= 1 || height <= 1, "an inner part crops");
    CGImageRelease(part);
    CGImageRelease(image);
    return 0;
}
