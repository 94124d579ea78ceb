#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// PNG files of any declared size whose pixels are all zero, written without an image library: the deflate
// stream repeats one match of 258 zero bytes, so an 8192 x 8192 file takes about 1 MB on disk while its
// pixels take 256 MB or more once decoded. Made at test time, so the tree holds no large file.
namespace Orvik::SkinEngine::Testing
{

class CBitWriter
{
public:
    // value's count low bits, least significant first (deflate's header fields and extra bits).
    void Bits(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            Bit((value >> i) & 1u);
    }
    // A Huffman code, most significant bit first.
    void Code(uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            Bit((code >> i) & 1u);
    }
    std::vector<uint8_t> Finish()
    {
        if (m_used != 0)
            m_bytes.push_back(m_current);
        return m_bytes;
    }

private:
    void Bit(uint32_t bit)
    {
        m_current = static_cast<uint8_t>(m_current | (bit << m_used));
        if (++m_used == 8)
        {
            m_bytes.push_back(m_current);
            m_current = 0;
            m_used = 0;
        }
    }

    std::vector<uint8_t> m_bytes;
    uint8_t m_current = 0;
    int m_used = 0;
};

inline uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void AppendWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    AppendWord(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    AppendWord(out, Crc32(typed.data(), typed.size()));
}

// colorType 2: RGB, 6: RGBA (8-bit samples).
inline void WriteZeroPng(const std::string& path, uint32_t width, uint32_t height, int colorType)
{
    const uint64_t channels = colorType == 6 ? 4 : 3;
    const uint64_t raw = uint64_t{height} * (1 + uint64_t{width} * channels);
    CBitWriter deflate;
    deflate.Bits(1, 1);    // the last block
    deflate.Bits(1, 2);    // fixed codes
    deflate.Code(0x30, 8); // literal 0
    uint64_t left = raw - 1;
    for (; left >= 258; left -= 258)
    {
        deflate.Code(0xC5, 8); // length 258
        deflate.Code(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        deflate.Code(0x30, 8);
    deflate.Code(0, 7); // end of block
    std::vector<uint8_t> zlib = {0x78, 0x01};
    const std::vector<uint8_t> stream = deflate.Finish();
    zlib.insert(zlib.end(), stream.begin(), stream.end());
    // Adler-32 of zeros: a stays 1, b adds 1 per byte.
    AppendWord(zlib, static_cast<uint32_t>((raw % 65521) << 16 | 1));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    AppendWord(header, width);
    AppendWord(header, height);
    header.insert(header.end(), {8, static_cast<uint8_t>(colorType), 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", zlib);
    AppendChunk(png, "IEND", {});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

} // namespace Orvik::SkinEngine::Testing
