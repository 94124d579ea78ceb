#include "serialization/xml/XMLNamedAttributes.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

namespace Orvik::SkinEngine
{

namespace
{

// A library string converted to UTF-8, in a buffer that the library allocated and that is handed back to it
// with its release call.
class CUtf8Text
{
public:
    explicit CUtf8Text(const XMLCh* text)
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

    ~CUtf8Text()
    {
        if (m_text != nullptr)
            xercesc::XMLString::release(&m_text);
    }

    CUtf8Text(const CUtf8Text&) = delete;
    CUtf8Text& operator=(const CUtf8Text&) = delete;

    // Null when the conversion failed.
    const char* GetText() const { return m_text; }

private:
    char* m_text = nullptr;
};

} // namespace

void CXMLNamedAttributes::SetXMLValue(const XMLCh* name, const XMLCh* value)
{
    const CUtf8Text utf8Name(name);
    const CUtf8Text utf8Value(value);
    if (utf8Name.GetText() == nullptr || utf8Value.GetText() == nullptr)
        return;
    SetValue(utf8Name.GetText(), utf8Value.GetText());
}

} // namespace Orvik::SkinEngine
