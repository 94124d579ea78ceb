#include "serialization/xml/XMLUtf8Text.h"

#include <cstring>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

namespace Orvik::SkinEngine
{

CXMLUtf8Text::CXMLUtf8Text(const XMLCh* text)
{
    static const XMLCh kEmpty[] = {0};
    try
    {
        xercesc::TranscodeToStr converted(text != nullptr ? text : kEmpty, "UTF-8");
        m_text = reinterpret_cast<char*>(converted.adopt());
    }
    catch (const xercesc::XMLException&)
    {
        m_text = nullptr;
    }
}

CXMLUtf8Text::~CXMLUtf8Text()
{
    if (m_text != nullptr)
        xercesc::XMLString::release(&m_text);
}

CXMLUtf16Text::CXMLUtf16Text(const char* text)
{
    const char* source = text != nullptr ? text : "";
    try
    {
        xercesc::TranscodeFromStr converted(reinterpret_cast<const XMLByte*>(source), std::strlen(source),
                                            "UTF-8");
        m_text = converted.adopt();
    }
    catch (const xercesc::XMLException&)
    {
        m_text = nullptr;
    }
}

CXMLUtf16Text::~CXMLUtf16Text()
{
    if (m_text != nullptr)
        xercesc::XMLString::release(&m_text);
}

} // namespace Orvik::SkinEngine
