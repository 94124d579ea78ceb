#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <memory>

namespace Orvik::SkinEngine
{

// A string of the XML library converted to UTF-8, whatever the process locale. A skin converts every element
// name and every attribute it reads, so the conversion is done here, in place: a short text needs no
// allocation at all. A null string converts as the empty one.
class CXMLUtf8Text
{
public:
    explicit CXMLUtf8Text(const XMLCh* text);

    CXMLUtf8Text(const CXMLUtf8Text&) = delete;
    CXMLUtf8Text& operator=(const CXMLUtf8Text&) = delete;

    // Null when the conversion failed (a broken surrogate pair).
    const char* GetText() const { return m_text; }

private:
    static constexpr size_t kInlineSize = 128;
    char m_inline[kInlineSize];
    std::unique_ptr<char[]> m_heap;
    const char* m_text = nullptr;
};

// The reverse direction: UTF-8 bytes converted to a library string, owned by the object. The text is null
// when the bytes are not well-formed UTF-8 (a stray continuation byte, a truncated or overlong sequence, an
// encoded surrogate, or a code point past U+10FFFF).
class CXMLUtf16Text
{
public:
    explicit CXMLUtf16Text(const char* text);

    CXMLUtf16Text(const CXMLUtf16Text&) = delete;
    CXMLUtf16Text& operator=(const CXMLUtf16Text&) = delete;

    const XMLCh* GetText() const { return m_text; }

private:
    static constexpr size_t kInlineSize = 128;
    XMLCh m_inline[kInlineSize];
    std::unique_ptr<XMLCh[]> m_heap;
    const XMLCh* m_text = nullptr;
};

} // namespace Orvik::SkinEngine
