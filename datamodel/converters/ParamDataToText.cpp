/*
 * Expands a parameter-description template by replacing each known placeholder group with data
 * from a private copy of a parameter description. Unknown groups are copied as written by the base
 * expansion. Numbers go through this converter's FormatValue, while "{text_value}" uses the
 * description's own converter and format.
 */
#include "datamodel/converters/ParamDataToText.h"

namespace Orvik::DataModel::Objects
{

CParamDataToText::CParamDataToText(const char* format, bool valueSuffix, const char* content)
    : CParamValueToText(format, valueSuffix, content)
{
}

void CParamDataToText::SetParamInfo(const IConstParamInfo& source)
{
    m_info.CopyFrom(source);
    // CopyFrom already notified the description's own event; this notifies the converter's event,
    // on which text viewers redraw.
    NotifyChanged();
}

IParamValueToText* CParamDataToText::Clone() const
{
    // The description is not passed on, so the clone shows blank description fields.
    auto* clone = new CParamDataToText(GetFormat(), GetValueSuffix(), GetContent());
    clone->SetSignificantDigits(GetSignificantDigits());
    return clone;
}

bool CParamDataToText::AppendPlaceholder(Core::CCharString& output, const Core::CCharString& group,
                                         float value) const
{
    if (group.EqualsText("{value}"))
        FormatValue(output, value);
    else if (group.EqualsText("{unit}"))
        output.Append(m_info.GetUnit(), false);
    else if (group.EqualsText("{min}"))
        FormatValue(output, m_info.GetMin());
    else if (group.EqualsText("{max}"))
        FormatValue(output, m_info.GetMax());
    else if (group.EqualsText("{default}"))
        FormatValue(output, m_info.GetDefault());
    else if (group.EqualsText("{comment}"))
        output.Append(m_info.GetComment(), false);
    else if (group.EqualsText("{name}"))
        output.Append(m_info.GetName(), false);
    else if (group.EqualsText("{text_value}"))
    {
        char* text = nullptr;
        // The description's converter allocates the text, and it is freed here once appended.
        m_info.GetValueToText()->Convert(text, value);
        output.Append(text, false);
        delete[] text;
    }
    else
        return false;
    return true;
}

} // namespace Orvik::DataModel::Objects
