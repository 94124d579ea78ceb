/*
 * Builds wrappers that show the default, minimum or maximum of a parameter description as a
 * parameter of its own. Both factories copy the description under a suffixed name and pick
 * member-function pointers for the chosen field. Each factory overwrites the new wrapper's own
 * description with that copy.
 */
#include "datamodel/skinmodel/ParamRangeWrappers.h"

#include "core/strings/CharString.h"

#include <limits>

namespace Orvik::DataModel
{

namespace
{

using Objects::CParamInfo;
using Objects::IConstParamInfo;

constexpr float kLowest = std::numeric_limits<float>::lowest();
constexpr float kHighest = std::numeric_limits<float>::max();

// Default, and any value not listed in the switch, falls through to " Default".
const char* SuffixOf(EParamRangeField field)
{
    switch (field)
    {
    case EParamRangeField::Min:
        return " Min";
    case EParamRangeField::Max:
        return " Max";
    case EParamRangeField::Default:
        break;
    }
    return " Default";
}

// A copy of the parameter's description (its converter cloned) renamed after the field.
void CopyRenamed(const IConstParamInfo& source, EParamRangeField field, CParamInfo& copy)
{
    copy.CopyFrom(source);
    Core::CCharString name(source.GetName());
    name.Append(SuffixOf(field), false);
    copy.SetName(name.GetText());
}

} // namespace

CParamRangeWrapper* CreateParamRangeWrapper(CParamInfo& info, EParamRangeField field)
{
    CParamInfo copy;
    CopyRenamed(info, field, copy);
    // The settable copy starts at the field's current value and is then opened to the whole float
    // range. This lets a minimum be written above the old maximum.
    if (field == EParamRangeField::Min)
        copy.SetDefault(info.GetMin());
    else if (field == EParamRangeField::Max)
        copy.SetDefault(info.GetMax());
    copy.SetMin(kLowest);
    copy.SetMax(kHighest);

    // The pointers start on the default and are switched only for Min or Max.
    CParamRangeWrapper::Getter getter = &CParamInfo::GetDefault;
    CParamRangeWrapper::Setter setter = &CParamInfo::SetDefault;
    if (field == EParamRangeField::Min)
    {
        getter = &CParamInfo::GetMin;
        setter = &CParamInfo::SetMin;
    }
    else if (field == EParamRangeField::Max)
    {
        getter = &CParamInfo::GetMax;
        setter = &CParamInfo::SetMax;
    }
    // The nullptr arguments give the wrapper no gesture. It follows the description's own change
    // event.
    auto* wrapper = new CParamRangeWrapper(&info, getter, setter, nullptr, nullptr, info.GetChangedEvent(),
                                           nullptr, nullptr);
    // Replaces the wrapper's description with the renamed, widened copy.
    wrapper->GetInfo().CopyFrom(copy);
    return wrapper;
}

CConstParamRangeWrapper* CreateConstParamRangeWrapper(IConstParamInfo& info, EParamRangeField field)
{
    CParamInfo copy;
    CopyRenamed(info, field, copy);
    CConstParamRangeWrapper::Getter getter = &IConstParamInfo::GetDefault;
    if (field == EParamRangeField::Min)
    {
        // CopyFrom already set the copy's minimum, so this collapses the range. For example, min 0
        // and max 10 give 0..0 with default 0. Max mirrors this and gives 10..10.
        copy.SetMax(info.GetMin());
        copy.SetDefault(info.GetMin());
        getter = &IConstParamInfo::GetMin;
    }
    else if (field == EParamRangeField::Max)
    {
        copy.SetMin(info.GetMax());
        copy.SetDefault(info.GetMax());
        getter = &IConstParamInfo::GetMax;
    }
    auto* wrapper = new CConstParamRangeWrapper(&info, getter, info.GetChangedEvent(), nullptr, nullptr);
    wrapper->GetInfo().CopyFrom(copy);
    return wrapper;
}

} // namespace Orvik::DataModel
