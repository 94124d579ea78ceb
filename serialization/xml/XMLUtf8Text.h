#pragma once

#include <xercesc/util/XercesDefs.hpp>

namespace Orvik::SkinEngine
{

// A string of the XML library converted to UTF-8, whatever the process locale, in a buffer that the library
// allocated and that is handed back to it when the object dies. A null string converts as the empty one. The
// library must be initialised while the object lives.
class CXMLUtf8Text
{
public:
    explicit CXMLUtf8Text(const XMLCh* text);
    ~CXMLUtf8Text();

    CXMLUtf8Text(const CXMLUtf8Text&) = delete;
    CXMLUtf8Text& operator=(const CXMLUtf8Text&) = delete;

    // Null when the conversion failed (a broken surrogate pair).
    const char* GetText() const { return m_text; }

private:
    char* m_text = nullptr;
};

// The reverse direction: UTF-8 bytes converted to a library string, owned by the object. The text is null
// when the bytes could not be converted.
class CXMLUtf16Text
{
public:
    explicit CXMLUtf16Text(const char* text);
    ~CXMLUtf16Text();

    CXMLUtf16Text(const CXMLUtf16Text&) = delete;
    CXMLUtf16Text& operator=(const CXMLUtf16Text&) = delete;

    const XMLCh* GetText() const { return m_text; }

private:
    XMLCh* m_text = nullptr;
};

} // namespace Orvik::SkinEngine
