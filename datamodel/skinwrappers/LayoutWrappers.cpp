/*
 * Builds the layout properties of a skin element and hands each to a CPropertyExposer under the
 * element's id. ListDescription describes value-list enumerations and flags, and PixelDescription
 * describes whole-pixel values whose range comes from skin attributes. Each lambda copies the
 * owner pointer and member pointers by value, and the exposer runs it only when the skin asks for
 * that identifier. The public Expose functions chain their steps with &&, so the first refusal
 * skips every later property.
 */
#include "datamodel/skinwrappers/LayoutWrappers.h"

#include "core/attributes/AttributeHelpers.h"

namespace Orvik::DataModel::SkinWrappers
{

namespace
{

using Layout::CGroupLayoutCell;
using Layout::IGroupLayoutCell;
using Layout::ILayoutCell;
using Layout::ILayoutOptions;
using Objects::kParamTypeBool;
using Objects::kParamTypeInt;

// The value lists keep the default firstValue of 0, so the first name stands for 0, and a max of 2
// covers all three names.
constexpr const char* kHAlignNames = "left;center;right";
constexpr const char* kVAlignNames = "top;center;bottom";

// The minimum stays 0 and the format stays null, so the value list's converter is used. The
// default is read from the owner through the new wrapper.
CPropertyDescription ListDescription(const char* name, float max, int type, const char* valueList)
{
    CPropertyDescription description;
    description.name = name;
    description.max = max;
    description.type = type;
    description.valueList = valueList;
    return description;
}

// A whole number of pixels whose range the skin may set with a pair of attributes.
CPropertyDescription PixelDescription(const char* name, const Containers::IConstNamedAttributes& attributes,
                                      const char* minAttribute, const char* maxAttribute)
{
    CPropertyDescription description;
    description.name = name;
    // The range is read when the property is exposed. For example, min_h_margin="0" and
    // max_h_margin="40" give 0..40. An absent attribute falls back to -100 or 100.
    description.min = static_cast<float>(Containers::GetIntAttribute(attributes, minAttribute, -100));
    description.max = static_cast<float>(Containers::GetIntAttribute(attributes, maxAttribute, 100));
    description.type = kParamTypeInt;
    // With no value list, this format replaces the two-decimal converter, so a margin of 12 shows
    // as "12".
    description.format = "%.0f";
    return description;
}

// A wrapper over a getter and a setter alone: no gesture members, no owner events.
template <class Wrapper, class Owner>
Wrapper* NewPlainWrapper(Owner* owner, typename Wrapper::Getter getter, typename Wrapper::Setter setter)
{
    // The five nulls are the two gesture members and the three relayed events. The wrapper
    // notifies only after writes made through it.
    return new Wrapper(owner, getter, setter, nullptr, nullptr, nullptr, nullptr, nullptr);
}

template <class Wrapper, class Owner>
bool ExposePlain(CPropertyExposer& exposer, const char* word, const CPropertyDescription& description,
                 Owner* owner, typename Wrapper::Getter getter, typename Wrapper::Setter setter)
{
    // A null prefix gives the identifier id + "." + word. The lambda holds copies of the owner and
    // both member pointers, so it does not depend on the caller's temporaries.
    return exposer.ExposeParam(nullptr, word, description,
                               [=] { return NewPlainWrapper<Wrapper>(owner, getter, setter); });
}

// An int-stored enumeration, whose wrapper binds its owner's members itself.
template <class Wrapper, class Owner>
bool ExposeEnum(CPropertyExposer& exposer, const char* word, const CPropertyDescription& description,
                Owner* owner)
{
    // TIntEnumWrapper names its getter and setter as template arguments, so only the owner
    // reference is passed.
    return exposer.ExposeParam(nullptr, word, description, [=] { return new Wrapper(*owner); });
}

template <class Wrapper, class Cell> bool ExposeVisible(CPropertyExposer& exposer, Cell& cell)
{
    // A null name describes the property under its full identifier. "Hide" stands for 0 and "Show"
    // for 1.
    return ExposePlain<Wrapper>(exposer, "visible",
                                ListDescription(nullptr, 1.0f, kParamTypeBool, "Hide;Show"), &cell,
                                &Cell::GetWidgetVisible, &Cell::SetWidgetVisible);
}

} // namespace

bool ExposeLayoutOptions(CPropertyExposer& exposer, ILayoutOptions* options)
{
    // A cell outside any group has no options, so there is nothing to expose.
    if (options == nullptr)
        return true;
    // This is a float from 0 to 100 that prints as a whole number. Its min and its type keep their
    // defaults.
    CPropertyDescription flex;
    flex.name = "Flex";
    flex.max = 100.0f;
    flex.format = "%.0f";
    // The order is h_align, v_align, then flex. A refused h_align means neither later property is
    // tried.
    return ExposeEnum<CHAlignWrapper>(
               exposer, "h_align", ListDescription("H Align", 2.0f, kParamTypeInt, kHAlignNames), options) &&
           ExposeEnum<CVAlignWrapper>(
               exposer, "v_align", ListDescription("V Align", 2.0f, kParamTypeInt, kVAlignNames), options) &&
           ExposePlain<CFlexWrapper>(exposer, "flex", flex, options, &ILayoutOptions::GetFlex,
                                     &ILayoutOptions::SetFlex);
}

bool ExposeGroupCell(CPropertyExposer& exposer, IGroupLayoutCell& cell,
                     const Containers::IConstNamedAttributes& attributes)
{
    // The display flag is the cell's own, reached through its plain cell side.
    ILayoutCell* plain = &cell;
    // Owner is deduced from the pointer passed, so the margins and internal alignments bind to
    // IGroupLayoutCell while display binds to ILayoutCell through plain. Display uses "false;true"
    // rather than the widgets' "Hide;Show".
    return ExposePlain<CMarginWrapper>(
               exposer, "h_margin", PixelDescription("H Margin", attributes, "min_h_margin", "max_h_margin"),
               &cell, &IGroupLayoutCell::GetHMargin, &IGroupLayoutCell::SetHMargin) &&
           ExposePlain<CMarginWrapper>(
               exposer, "v_margin", PixelDescription("V Margin", attributes, "min_v_margin", "max_v_margin"),
               &cell, &IGroupLayoutCell::GetVMargin, &IGroupLayoutCell::SetVMargin) &&
           ExposeEnum<CInternalHAlignWrapper>(
               exposer, "internal_h_align",
               ListDescription("Internal H-Align", 2.0f, kParamTypeInt, kHAlignNames), &cell) &&
           ExposeEnum<CInternalVAlignWrapper>(
               exposer, "internal_v_align",
               ListDescription("Internal V-Align", 2.0f, kParamTypeInt, kVAlignNames), &cell) &&
           ExposePlain<CDisplayWrapper>(exposer, "display",
                                        ListDescription("Display", 1.0f, kParamTypeBool, "false;true"), plain,
                                        &ILayoutCell::IsVisible, &ILayoutCell::SetVisible);
}

bool ExposeGroupLayout(CPropertyExposer& exposer, CGroupLayoutCell& cell,
                       const Containers::IConstNamedAttributes& attributes)
{
    // The group cell's five properties come first. layout_type spans 0..2 over three names, and
    // spacing takes its pixel range from min_spacing and max_spacing.
    return ExposeGroupCell(exposer, cell, attributes) &&
           ExposeEnum<CLayoutTypeWrapper>(
               exposer, "layout_type",
               ListDescription("Layout", 2.0f, kParamTypeInt, "horizontal;vertical;stack"), &cell) &&
           ExposePlain<CSpacingWrapper>(exposer, "spacing",
                                        PixelDescription("Spacing", attributes, "min_spacing", "max_spacing"),
                                        &cell, &CGroupLayoutCell::GetSpacing, &CGroupLayoutCell::SetSpacing);
}

// Each overload picks the wrapper type whose owner is that cell class, so the member pointers
// match.
bool ExposeCellVisible(CPropertyExposer& exposer, GUI::CLightWidgetLayoutCell& cell)
{
    return ExposeVisible<CLightWidgetVisibleWrapper>(exposer, cell);
}

bool ExposeCellVisible(CPropertyExposer& exposer, GUI::CWidgetLayoutCell& cell)
{
    return ExposeVisible<CWidgetVisibleWrapper>(exposer, cell);
}

} // namespace Orvik::DataModel::SkinWrappers
