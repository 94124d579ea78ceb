/*
 * Stores an attribute given as XML library strings by converting its name and value to UTF-8 and
 * passing them to SetValue.
 */
#include "serialization/xml/XMLNamedAttributes.h"

#include "serialization/xml/XMLUtf8Text.h"

namespace Orvik::SkinEngine
{

void CXMLNamedAttributes::SetXMLValue(const XMLCh* name, const XMLCh* value)
{
    // A null string converts as empty, so only a lone surrogate in either text skips the
    // attribute.
    const CXMLUtf8Text utf8Name(name);
    const CXMLUtf8Text utf8Value(value);
    if (utf8Name.GetText() == nullptr || utf8Value.GetText() == nullptr)
        return;
    SetValue(utf8Name.GetText(), utf8Value.GetText());
}

} // namespace Orvik::SkinEngine
