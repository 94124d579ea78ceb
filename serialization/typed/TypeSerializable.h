#pragma once

#include "serialization/streams/Serializable.h"

namespace Orvik::Serialization
{

// A serializable object that names its class, so that a reader that does not know the class can recreate it
// through the object factory registry and let it read its own items.
class ITypeSerializable : public virtual ISerializable
{
public:
    // The class id (a GUID text in braces), the same for every object of the class and valid for the whole
    // run; the object factory registry creates the class from it.
    virtual const char* GetClassId() const = 0;
};

} // namespace Orvik::Serialization
