/*
 * Fixes both ends of the generic one-way link to string capture objects; the class adds no
 * behaviour of its own, so enabling, listening and transferring come from TCaptureObjectLink.
 */
#pragma once

#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/StringInfo.h"
#include "datamodel/links/CaptureObjectLink.h"

namespace Orvik::DataModel::Objects
{

// Copies a string object's text into another string object.
class CCaptureStringLink : public TCaptureObjectLink<TIConstCaptureObject<const char*, IConstStringInfo>,
                                                     TICaptureObject<const char*, IConstStringInfo>>
{
public:
    using Source = TIConstCaptureObject<const char*, IConstStringInfo>;
    using Destination = TICaptureObject<const char*, IConstStringInfo>;

    // Either end may be null.
    CCaptureStringLink(Source* source = nullptr, Destination* destination = nullptr)
        : TCaptureObjectLink(source, destination)
    {
    }
    ~CCaptureStringLink() override = default;
};

} // namespace Orvik::DataModel::Objects
