#pragma once

#include "datamodel/converters/ParamValueToText.h"
#include "datamodel/descriptions/ParamInfo.h"

namespace Orvik::DataModel::Objects
{

// A value-to-text converter that also shows a parameter's description: besides "{value}", its template
// knows "{unit}", "{min}", "{max}", "{default}", "{comment}", "{name}" and "{text_value}" (the text of the
// description's own converter). Numbers use this converter's format, digits and prefixes; a null text
// contributes nothing. The description is a private copy.
class CParamDataToText : public CParamValueToText
{
public:
    // The description starts as a blank float description.
    CParamDataToText(const char* format, bool valueSuffix, const char* content);
    ~CParamDataToText() override = default;

    // Copies the source into the private description, then notifies the changed event.
    void SetParamInfo(const IConstParamInfo& source);

    // A copy of the settings with a blank description.
    IParamValueToText* Clone() const override;

protected:
    bool AppendPlaceholder(Core::CCharString& output, const Core::CCharString& group,
                           float value) const override;

private:
    CParamInfo m_info;
};

} // namespace Orvik::DataModel::Objects
