#include "datamodel/capture/ParamTextEnumValueBuilderString.h"

#include "core/numbers/FloatToInt.h"

namespace Orvik::DataModel::Objects
{

CParamTextEnumValueBuilderString::CParamTextEnumValueBuilderString(IParamInfo* boundInfo)
    : m_enumeration("", 0), m_pBoundInfo(boundInfo)
{
}

void CParamTextEnumValueBuilderString::AssignValue(const char* text)
{
    CCaptureString::AssignValue(text);
    if (m_pBoundInfo == nullptr)
        return;
    const int firstValue = Core::FloatToInt(static_cast<double>(m_pBoundInfo->GetMin()) + 0.5);
    m_enumeration.SetList(GetValue(), firstValue);
    // The description gets a copy it owns, so it may outlive this string object.
    m_pBoundInfo->SetValueToText(m_enumeration.Clone(), 1);
}

} // namespace Orvik::DataModel::Objects
