#pragma once

#include "core/attributes/NamedAttributes.h"

namespace Orvik::SkinEngine
{

// The sink of element events of the skin language: the skin parser implements it, and the replay of recorded
// bodies (templates, repeats, collection items) emits through it. The attributes are writable: a receiver may
// add defaults and rewrite values in place before passing them on. Both calls return false when the element
// failed; a replay goes on regardless.
class IParserElementHandler
{
public:
    virtual bool OnStartElement(const char* name, Containers::INamedAttributes& attributes) = 0;
    virtual bool OnEndElement(const char* name) = 0;
    virtual ~IParserElementHandler() = default;
};

} // namespace Orvik::SkinEngine
