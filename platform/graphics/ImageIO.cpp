/*
 * Reads PNG files into premultiplied images with libpng, and writes images back out. A source only
 * records a path. Asking it for image 0 reads the whole file into memory and passes it to
 * DecodePng. DecodePng checks the signature, parses the header with libpng reading from memory,
 * and refuses oversized or implausible headers before it allocates any pixels. It reads rows
 * expanded to 8-bit RGBA and turns them in place into premultiplied ARGB words. Any libpng error
 * longjmps back to the setjmp in DecodePng, where Finish frees what was allocated. The writer
 * un-premultiplies Cairo pixels into RGBA for libpng's simplified write API.
 */
#include "platform/graphics/ImageIO.h"
#include "platform/graphics/Objects.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

// Handed to png_set_user_limits, so libpng itself fails on a wider or taller header.
constexpr uint32_t kMaxDimension = 16384;
// 8192 × 8192 × 4 bytes is exactly this limit and passes; 16384 × 16384 would need 1 GiB and is
// refused.
constexpr uint64_t kMaxPixelBytes = 256ull << 20;
constexpr long kMaxFileBytes = 64l << 20;
// Deflate cannot expand data by more than about 1032 to 1; a header that claims more pixel data than that
// from the file's size is lying.
constexpr uint64_t kMaxExpansion = 1100;

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    // The unique_ptr closes the file on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rbe"), &std::fclose);
    if (!file)
        return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.get());
    // An ftell failure (-1) and an empty file are both refused by the size check.
    if (size <= 0 || size > kMaxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

struct MemoryReader
{
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep target, png_size_t length)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // The offset never passes the size, so the subtraction cannot wrap; a short read raises
    // png_error, which reaches FailOnError.
    if (length > reader->size - reader->offset)
        png_error(png, "truncated");
    std::memcpy(target, reader->data + reader->offset, length);
    reader->offset += length;
}

void IgnoreWarning(png_structp, png_const_charp) {}

void FailOnError(png_structp png, png_const_charp)
{
    // libpng's error handler must not return; this jumps to the setjmp in DecodePng.
    png_longjmp(png, 1);
}

// The decoding state that must survive a longjmp out of libpng: nothing here has a destructor to skip, and
// what is set after the jump point is volatile so that the jump cannot lose it.
struct Decoding
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    unsigned char* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
};

void Finish(Decoding& decoding)
{
    // Either pointer may still be null here, and so may the two buffers.
    png_destroy_read_struct(&decoding.png, &decoding.info, nullptr);
    std::free(decoding.pixels);
    std::free(decoding.rows);
}

// This is computed from the header before any transform. Examples: a palette with tRNS gives 32,
// and 16-bit grey without transparency gives 16.
size_t ReportedBitsPerPixel(int colorType, int bitDepth, bool transparency)
{
    const size_t sample = bitDepth == 16 ? 16 : 8;
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY:
        return transparency ? 2 * sample : sample;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2 * sample;
    case PNG_COLOR_TYPE_RGB:
        return transparency ? 4 * sample : 3 * sample;
    case PNG_COLOR_TYPE_PALETTE:
        return transparency ? 32 : 24;
    default:
        return 4 * sample;
    }
}

// Decodes a PNG held in memory to premultiplied 32-bit pixels; null for anything it refuses.
CGImageRef DecodePng(const unsigned char* bytes, size_t size)
{
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0)
        return nullptr;
    MemoryReader reader{bytes, size, 0};
    Decoding decoding;
    decoding.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &FailOnError, &IgnoreWarning);
    if (decoding.png == nullptr)
        return nullptr;
    decoding.info = png_create_info_struct(decoding.png);
    // setjmp returns non-zero when a later libpng call fails, and that path frees everything.
    if (decoding.info == nullptr || setjmp(png_jmpbuf(decoding.png)))
    {
        Finish(decoding);
        return nullptr;
    }
    png_set_read_fn(decoding.png, &reader, &ReadFromMemory);
    png_set_user_limits(decoding.png, kMaxDimension, kMaxDimension);
    // Memory for any single chunk is capped at 8 MiB.
    png_set_chunk_malloc_max(decoding.png, 8u << 20);
    png_read_info(decoding.png, decoding.info);

    const png_uint_32 width = png_get_image_width(decoding.png, decoding.info);
    const png_uint_32 height = png_get_image_height(decoding.png, decoding.info);
    const int colorType = png_get_color_type(decoding.png, decoding.info);
    const int bitDepth = png_get_bit_depth(decoding.png, decoding.info);
    const bool transparency = png_get_valid(decoding.png, decoding.info, PNG_INFO_tRNS) != 0;
    // The +1 is each row's filter byte. Example: 1000 × 1000 RGB gives 3,001,000 bytes, while a
    // 2000-byte file allows at most 2,200,000, so that file is refused.
    const uint64_t rawBytes =
        static_cast<uint64_t>(height) * (png_get_rowbytes(decoding.png, decoding.info) + 1);
    const uint64_t pixelBytes = static_cast<uint64_t>(width) * height * 4;
    if (width == 0 || height == 0 || pixelBytes > kMaxPixelBytes || rawBytes > size * kMaxExpansion)
    {
        Finish(decoding);
        return nullptr;
    }

    // These transforms expand palette, grey and low-bit images to 8 bits, turn tRNS into alpha,
    // strip 16-bit samples, widen grey to RGB, add an opaque alpha where none exists and merge
    // interlace passes.
    png_set_expand(decoding.png);
    png_set_strip_16(decoding.png);
    png_set_gray_to_rgb(decoding.png);
    png_set_add_alpha(decoding.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(decoding.png);
    png_read_update_info(decoding.png, decoding.info);
    // After the transforms every row must be exactly width × 4 RGBA bytes; any other layout is
    // refused before the buffers are filled.
    if (png_get_rowbytes(decoding.png, decoding.info) != static_cast<size_t>(width) * 4)
    {
        Finish(decoding);
        return nullptr;
    }

    decoding.pixels = static_cast<unsigned char*>(std::malloc(pixelBytes));
    decoding.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (decoding.pixels == nullptr || decoding.rows == nullptr)
    {
        Finish(decoding);
        return nullptr;
    }
    // The row pointers point into one contiguous buffer with a stride of width × 4.
    for (png_uint_32 y = 0; y < height; ++y)
        decoding.rows[y] = decoding.pixels + static_cast<size_t>(y) * width * 4;
    png_read_image(decoding.png, decoding.rows);

    // RGBA bytes to premultiplied words in place.
    auto* words = reinterpret_cast<uint32_t*>(decoding.pixels);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
    {
        const unsigned char* p = decoding.pixels + i * 4;
        const uint32_t a = p[3];
        // Premultiplied with rounding: a channel of 200 at alpha 128 gives (25600 + 127) / 255 =
        // 100.
        const uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
        // Word i covers exactly the four bytes just read for pixel i, so the conversion in place
        // overwrites nothing still to be read.
        words[i] = a << 24 | r << 16 | g << 8 | b;
    }
    CGImageRef image = CGImageCreateFromPixels(words, static_cast<int>(width), static_cast<int>(height),
                                               ReportedBitsPerPixel(colorType, bitDepth, transparency));
    Finish(decoding);
    return image;
}

} // namespace

CGImageSourceRef CGImageSourceCreateWithURL(CFURLRef url, const void*)
{
    if (url == nullptr)
        return nullptr;
    auto* source = new CGImageSource;
    source->path = url->path;
    return source;
}

CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index, const CGImageSourceOptions*)
{
    // Only index 0 exists.
    if (source == nullptr || index != 0)
        return nullptr;
    std::vector<unsigned char> bytes;
    if (!ReadFile(source->path, bytes))
        return nullptr;
    return DecodePng(bytes.data(), bytes.size());
}

// The decoder on its own, for the fuzz target: bytes in, an image or null out.
CGImageRef CGImageCreateWithPNGData(const void* bytes, size_t size)
{
    if (bytes == nullptr)
        return nullptr;
    return DecodePng(static_cast<const unsigned char*>(bytes), size);
}

bool CGImageWriteToPNGFile(CGImageRef image, const char* path)
{
    if (image == nullptr || path == nullptr)
        return false;
    // Pending Cairo drawing is flushed to memory before the pixels are read.
    cairo_surface_flush(image->surface);
    const unsigned char* data = cairo_image_surface_get_data(image->surface);
    const int stride = cairo_image_surface_get_stride(image->surface);
    std::vector<unsigned char> rgba(static_cast<size_t>(image->width) * image->height * 4);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            uint32_t word;
            // Each pixel is read with memcpy at stride offsets, because a row may be longer than
            // width × 4.
            std::memcpy(&word, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
            const uint32_t a = word >> 24;
            unsigned char* p = rgba.data() + (static_cast<size_t>(y) * image->width + x) * 4;
            for (int channel = 0; channel < 3; ++channel)
            {
                // Channels 0, 1 and 2 take red, green and blue from bits 16, 8 and 0 of the word.
                const uint32_t value = (word >> (16 - 8 * channel)) & 0xFF;
                // Un-premultiplied with rounding: a value of 100 at alpha 128 gives (25500 + 64) /
                // 128 = 199; alpha 0 gives black.
                p[channel] = static_cast<unsigned char>(a == 0 ? 0 : (value * 255 + a / 2) / a);
            }
            p[3] = static_cast<unsigned char>(a);
        }
    png_image writer;
    // The simplified API expects a zeroed structure apart from the version, size and format.
    std::memset(&writer, 0, sizeof(writer));
    writer.version = PNG_IMAGE_VERSION;
    writer.width = static_cast<png_uint_32>(image->width);
    writer.height = static_cast<png_uint_32>(image->height);
    writer.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng derive the stride from the width and format.
    const bool written = png_image_write_to_file(&writer, path, 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&writer);
    return written;
}
