#pragma once

#include "datamodel/capture/CaptureString.h"
#include "datamodel/converters/EnumToText.h"
#include "datamodel/descriptions/ParamInfo.h"

namespace Orvik::DataModel::Objects
{

// A string object whose text is the ';'-separated list of value names of a bound parameter description:
// each new text becomes an enumeration whose first name stands for the description's minimum (rounded),
// and the description receives its own copy of that enumeration. The bound description is not owned and
// must outlive the string object.
class CParamTextEnumValueBuilderString : public CCaptureString
{
public:
    explicit CParamTextEnumValueBuilderString(IParamInfo* boundInfo);
    ~CParamTextEnumValueBuilderString() override = default;

protected:
    void AssignValue(const char* text) override;

private:
    CEnumToText m_enumeration;
    IParamInfo* const m_pBoundInfo;
};

} // namespace Orvik::DataModel::Objects
