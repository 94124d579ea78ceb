/*
 * Builds property identifiers and parameter descriptions for the exposer's header templates. Those
 * templates call these helpers just before registering a wrapper.
 */
#include "datamodel/skinwrappers/PropertyExposer.h"

#include "datamodel/converters/EnumToText.h"
#include "datamodel/converters/ParamValueToText.h"

namespace Orvik::DataModel::SkinWrappers
{

// The model's exposure pointer is dereferenced, so GetExposure must not return null.
CPropertyExposer::CPropertyExposer(SkinEngine::ISkinModel& model, const char* id)
    : CPropertyExposer(model, *model.GetExposure(), id)
{
}

CPropertyExposer::CPropertyExposer(SkinEngine::ISkinModel& model, SkinEngine::ISkinModelExposure& exposure,
                                   const char* id)
    : m_model(&model), m_exposure(&exposure), m_id(id)
{
}

// Reuses one buffer: id "knob", a null prefix and "opacity" give "knob.opacity". The returned text
// is overwritten by the next call.
const char* CPropertyExposer::MakeIdentifier(const char* prefix, const char* property)
{
    m_identifier.SetString(m_id, false);
    m_identifier.Append(".", false);
    if (prefix != nullptr)
        m_identifier.Append(prefix, false);
    m_identifier.Append(property, false);
    return m_identifier.GetText();
}

void CPropertyExposer::Describe(Objects::CParamInfo& target, const char* identifier,
                                const CPropertyDescription& description, float ownerValue)
{
    Objects::CParamInfo info;
    info.SetName(description.name != nullptr ? description.name : identifier);
    info.SetMin(description.min);
    info.SetMax(description.max);
    // A value list takes precedence over a format. With neither, the converter the description
    // started with is kept.
    if (description.valueList != nullptr)
        info.SetValueToText(new Objects::CEnumToText(description.valueList, description.firstValue), 1);
    else if (description.format != nullptr)
        info.SetValueToText(new Objects::CParamValueToText(description.format, false, "{value}"), 1);
    // ownerValue is the new wrapper's current value, so a skin's default reflects the
    // attribute-applied state.
    info.SetDefault(description.defaultFromOwner ? ownerValue : description.fixedDefault);
    info.SetType(description.type);
    // Filling a local first and copying once gives the target a single change.
    target.CopyFrom(info);
}

void CPropertyExposer::DescribeText(Objects::CStringInfo& target, const char* identifier)
{
    Objects::CStringInfo info;
    info.SetName(identifier);
    target.CopyFrom(info);
}

} // namespace Orvik::DataModel::SkinWrappers
