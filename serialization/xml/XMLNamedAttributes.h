#pragma once

#include "core/attributes/NamedAttributes.h"

#include <xercesc/util/XercesDefs.hpp>

namespace Orvik::SkinEngine
{

// The named-attribute set into which a SAX2 element handler copies the attributes the XML library reports,
// so that handlers receive them as ordinary 8-bit texts. Names and values are converted to UTF-8 whatever the
// process locale. The XML library must be initialised (XMLPlatformUtils::Initialize) while it is fed.
class CXMLNamedAttributes : public Containers::CNamedAttributes
{
public:
    CXMLNamedAttributes() = default;

    // SetValue with the name and the value given as XML library strings; a null string counts as empty. A
    // string that the library cannot convert (a broken surrogate pair) leaves the set unchanged.
    virtual void SetXMLValue(const XMLCh* name, const XMLCh* value);
};

} // namespace Orvik::SkinEngine
