/*
 * Implements a parameter description with copied texts, a float range and default, and a
 * value-to-text converter held through an ownership holder. Whenever no converter is supplied or
 * available to clone, a default one for the type is made and owned. Copies clone the source's
 * converter, so each description owns its own. Text setters and CopyFrom notify unconditionally;
 * number setters notify only on a change.
 */
#include "datamodel/descriptions/ParamInfo.h"

#include "datamodel/descriptions/TextCopy.h"

namespace Orvik::DataModel::Objects
{

namespace
{

IParamValueToText* CloneOrDefault(const IParamValueToText* converter, int type)
{
    return converter ? converter->Clone() : CParamInfo::CreateDefaultValueToText(type);
}

} // namespace

// The owned flag applies only to a supplied converter; a created default is always held owned.
CParamInfo::CParamInfo(int type, const char* name, const char* unit, const char* comment,
                       IParamValueToText* converter, float min, float max, float defaultValue, int owned)
    : m_type(type), m_name(CopyText(name)), m_unit(CopyText(unit)), m_comment(CopyText(comment)), m_min(min),
      m_max(max), m_default(defaultValue),
      m_converter(converter ? converter : CreateDefaultValueToText(type), converter ? owned : 1)
{
}

CParamInfo::CParamInfo(const CParamInfo& other) : CParamInfo(static_cast<const IConstParamInfo&>(other)) {}

CParamInfo::CParamInfo(const IConstParamInfo& source)
    : m_type(source.GetType()), m_name(CopyText(source.GetName())), m_unit(CopyText(source.GetUnit())),
      m_comment(CopyText(source.GetComment())), m_min(source.GetMin()), m_max(source.GetMax()),
      m_default(source.GetDefault()),
      m_converter(CloneOrDefault(source.GetValueToText(), source.GetType()), 1)
{
}

CParamInfo& CParamInfo::operator=(const CParamInfo& other)
{
    CopyFrom(other);
    return *this;
}

CParamInfo::~CParamInfo()
{
    delete[] m_name;
    delete[] m_unit;
    delete[] m_comment;
}

IParamValueToText* CParamInfo::CreateDefaultValueToText(int type)
{
    // Bool, int and the int-like kind show no decimals, so 2.6 becomes "3"; other types show two,
    // as in "2.60".
    const bool integral = type == kParamTypeBool || type == kParamTypeInt || type == kParamTypeIntLike;
    return new CParamValueToText(integral ? "%.0f" : "%.2f", false, "{value}");
}

void CParamInfo::SetType(int type)
{
    // Only the type changes; the current converter keeps its format.
    if (type == m_type)
        return;
    m_type = type;
    m_changed.Notify();
}

void CParamInfo::SetName(const char* name)
{
    ReplaceText(m_name, name);
    m_changed.Notify();
}

void CParamInfo::SetUnit(const char* unit)
{
    ReplaceText(m_unit, unit);
    m_changed.Notify();
}

void CParamInfo::SetComment(const char* comment)
{
    ReplaceText(m_comment, comment);
    m_changed.Notify();
}

void CParamInfo::SetMin(float value)
{
    SetNumber(m_min, value);
}

void CParamInfo::SetDefault(float value)
{
    SetNumber(m_default, value);
}

void CParamInfo::SetMax(float value)
{
    SetNumber(m_max, value);
}

void CParamInfo::SetNumber(float& field, float value)
{
    // Both comparisons fail for equal values, including 0 and -0, and whenever either side is NaN.
    // So a NaN value is ignored, and a field that holds NaN is left as it is.
    if (!(value < field) && !(value > field))
        return;
    field = value;
    m_changed.Notify();
}

void CParamInfo::SetValueToText(IParamValueToText* converter, int owned)
{
    if (converter == nullptr)
        m_converter.Set(CreateDefaultValueToText(m_type), 1);
    else
        m_converter.Set(converter, owned);
    m_changed.Notify();
}

void CParamInfo::CopyFrom(const IConstParamInfo& source)
{
    // Texts are copied before the old ones are freed, and the converter is cloned before the current one
    // goes, so the source may be this description.
    ReplaceText(m_comment, source.GetComment());
    m_default = source.GetDefault();
    m_max = source.GetMax();
    m_min = source.GetMin();
    ReplaceText(m_name, source.GetName());
    // Set before the converter so that a missing source converter is replaced by the default of
    // the new type.
    m_type = source.GetType();
    ReplaceText(m_unit, source.GetUnit());
    m_converter.Set(CloneOrDefault(source.GetValueToText(), m_type), 1);
    m_changed.Notify();
}

} // namespace Orvik::DataModel::Objects
