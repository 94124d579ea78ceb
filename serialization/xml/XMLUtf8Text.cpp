#include "serialization/xml/XMLUtf8Text.h"

#include <cstdint>

namespace Orvik::SkinEngine
{

namespace
{

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Walks the UTF-16 text once per call: with a null output it only measures. Returns the number of UTF-8
// bytes, or -1 at a surrogate that is not half of a pair.
std::ptrdiff_t EncodeUtf8(const XMLCh* text, char* out)
{
    std::ptrdiff_t length = 0;
    auto put = [&](uint32_t byte)
    {
        if (out != nullptr)
            out[length] = static_cast<char>(byte);
        ++length;
    };
    for (const XMLCh* at = text; *at != 0; ++at)
    {
        uint32_t code = *at;
        if (IsLowSurrogate(code))
            return -1;
        if (IsHighSurrogate(code))
        {
            if (!IsLowSurrogate(at[1]))
                return -1;
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint32_t>(at[1]) - 0xDC00);
            ++at;
        }
        if (code < 0x80)
            put(code);
        else if (code < 0x800)
        {
            put(0xC0 | (code >> 6));
            put(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            put(0xE0 | (code >> 12));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        }
        else
        {
            put(0xF0 | (code >> 18));
            put(0x80 | ((code >> 12) & 0x3F));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        }
    }
    return length;
}

// The length of the well-formed UTF-8 sequence that starts at `at` and its code point, or 0 when the bytes
// there are not one (the ranges of the Unicode standard's table of well-formed byte sequences).
int DecodeUtf8(const unsigned char* at, uint32_t& code)
{
    const unsigned char lead = at[0];
    if (lead < 0x80)
    {
        code = lead;
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // a surrogate
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // past U+10FFFF
    }
    else
        return 0;
    code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
    {
        const unsigned char byte = at[i]; // the terminator fails the test, so nothing is read past it
        if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF))
            return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    return length;
}

// Like EncodeUtf8, the other way: the number of UTF-16 units, or -1 at bytes that are not UTF-8.
std::ptrdiff_t EncodeUtf16(const char* text, XMLCh* out)
{
    std::ptrdiff_t length = 0;
    auto put = [&](uint32_t unit)
    {
        if (out != nullptr)
            out[length] = static_cast<XMLCh>(unit);
        ++length;
    };
    for (auto at = reinterpret_cast<const unsigned char*>(text); *at != 0;)
    {
        uint32_t code = 0;
        const int length8 = DecodeUtf8(at, code);
        if (length8 == 0)
            return -1;
        at += length8;
        if (code < 0x10000)
            put(code);
        else
        {
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return length;
}

// Measures, places the result inline or on the heap, then writes it with its terminator.
template <typename Char, typename Source, size_t kInline>
const Char* Convert(const Source* text, std::ptrdiff_t (*encode)(const Source*, Char*), Char (&inlineBuffer)[kInline],
                    std::unique_ptr<Char[]>& heap)
{
    static const Source kEmpty[] = {0};
    const Source* source = text != nullptr ? text : kEmpty;
    const std::ptrdiff_t length = encode(source, nullptr);
    if (length < 0)
        return nullptr;
    Char* out = inlineBuffer;
    if (static_cast<size_t>(length) >= kInline)
    {
        heap.reset(new Char[static_cast<size_t>(length) + 1]);
        out = heap.get();
    }
    encode(source, out);
    out[length] = 0;
    return out;
}

} // namespace

CXMLUtf8Text::CXMLUtf8Text(const XMLCh* text) : m_text(Convert(text, EncodeUtf8, m_inline, m_heap)) {}

CXMLUtf16Text::CXMLUtf16Text(const char* text) : m_text(Convert(text, EncodeUtf16, m_inline, m_heap)) {}

} // namespace Orvik::SkinEngine
