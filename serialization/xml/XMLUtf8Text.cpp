#include "serialization/xml/XMLUtf8Text.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvik::SkinEngine
{

namespace
{

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes the UTF-8 form of the text and its terminator, at most three bytes per UTF-16 unit plus one. False
// at a surrogate that is not half of a pair.
bool EncodeUtf8(const XMLCh* text, char* out)
{
    auto put = [&out](uint32_t byte) { *out++ = static_cast<char>(byte); };
    for (const XMLCh* at = text; *at != 0; ++at)
    {
        uint32_t code = *at;
        if (IsLowSurrogate(code))
            return false;
        if (IsHighSurrogate(code))
        {
            if (!IsLowSurrogate(at[1]))
                return false;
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
    *out = 0;
    return true;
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

// Like EncodeUtf8, the other way: at most one unit per byte plus the terminator. False at bytes that are not
// UTF-8.
bool EncodeUtf16(const char* text, XMLCh* out)
{
    auto put = [&out](uint32_t unit) { *out++ = static_cast<XMLCh>(unit); };
    for (auto at = reinterpret_cast<const unsigned char*>(text); *at != 0;)
    {
        uint32_t code = 0;
        const int length = DecodeUtf8(at, code);
        if (length == 0)
            return false;
        at += length;
        if (code < 0x10000)
            put(code);
        else
        {
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    *out = 0;
    return true;
}

// Writes the conversion into the inline buffer, or onto the heap when the longest result it could have (a
// number of output characters per input character) would not fit.
template <typename Char, typename Source, size_t kInline>
const Char* Convert(const Source* text, bool (*encode)(const Source*, Char*), size_t expansion,
                    Char (&inlineBuffer)[kInline], std::unique_ptr<Char[]>& heap)
{
    static const Source kEmpty[] = {0};
    const Source* source = text != nullptr ? text : kEmpty;
    const size_t capacity = std::char_traits<Source>::length(source) * expansion + 1;
    Char* out = inlineBuffer;
    if (capacity > kInline)
    {
        heap.reset(new Char[capacity]);
        out = heap.get();
    }
    return encode(source, out) ? out : nullptr;
}

} // namespace

CXMLUtf8Text::CXMLUtf8Text(const XMLCh* text) : m_text(Convert(text, EncodeUtf8, 3, m_inline, m_heap)) {}

CXMLUtf16Text::CXMLUtf16Text(const char* text) : m_text(Convert(text, EncodeUtf16, 1, m_inline, m_heap)) {}

} // namespace Orvik::SkinEngine
