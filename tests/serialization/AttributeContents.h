#pragma once

#include "core/attributes/NamedAttributes.h"

#include <map>
#include <memory>
#include <string>

namespace Orvik::Serialization::Testing
{

using CAttributeMap = std::map<std::string, std::string>;

// Every name/value pair of a set, read through its two iterators walked in step until either runs out.
inline CAttributeMap ContentsOf(const Containers::IConstNamedAttributes& attributes)
{
    CAttributeMap contents;
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> names(attributes.GetNamesIterator());
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> values(attributes.GetValuesIterator());
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone();
         names->Next(), values->Next())
        contents[names->GetCurrent()] = values->GetCurrent();
    return contents;
}

} // namespace Orvik::Serialization::Testing
