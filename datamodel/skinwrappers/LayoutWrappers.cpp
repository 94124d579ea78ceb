#include "datamodel/skinwrappers/LayoutWrappers.h"

#include "core/attributes/AttributeHelpers.h"

namespace Orvik::DataModel::SkinWrappers
{

namespace
{

using Objects::kParamTypeBool;
using Objects::kParamTypeInt;

constexpr const char* kHAlignNames = "left;center;right";
constexpr const char* kVAlignNames = "top;center;bottom";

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
    description.min = static_cast<float>(Containers::GetIntAttribute(attributes, minAttribute, -100));
    description.max = static_cast<float>(Containers::GetIntAttribute(attributes, maxAttribute, 100));
    description.type = kParamTypeInt;
    description.format = "%.0f";
    return description;
}

template <class Cell, class Wrapper>
bool ExposeVisible(CPropertyExposer& exposer, Cell& cell, Layout::ILayoutOptions* options,
                   const Containers::IConstNamedAttributes& attributes)
{
    const bool group = ExposeGroupLayout(exposer, cell, attributes);
    const bool placed = ExposeLayoutOptions(exposer, options);
    if (!group || !placed)
        return false;
    const CPropertyDescription description = ListDescription(nullptr, 1.0f, kParamTypeBool, "Hide;Show");
    return exposer.ExposeParam(nullptr, "visible", description,
                               [&cell]
                               {
                                   return new Wrapper(&cell, &Cell::GetWidgetVisible, &Cell::SetWidgetVisible,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr);
                               });
}

} // namespace

bool ExposeLayoutOptions(CPropertyExposer& exposer, Layout::ILayoutOptions* options)
{
    if (options == nullptr)
        return true;
    if (!exposer.ExposeParam(nullptr, "h_align",
                             ListDescription("H Align", 2.0f, kParamTypeInt, kHAlignNames),
                             [options] { return new CHAlignWrapper(*options); }))
        return false;
    if (!exposer.ExposeParam(nullptr, "v_align",
                             ListDescription("V Align", 2.0f, kParamTypeInt, kVAlignNames),
                             [options] { return new CVAlignWrapper(*options); }))
        return false;
    CPropertyDescription flex;
    flex.name = "Flex";
    flex.max = 100.0f;
    flex.format = "%.0f";
    return exposer.ExposeParam(nullptr, "flex", flex,
                               [options]
                               {
                                   return new CFlexWrapper(options, &Layout::ILayoutOptions::GetFlex,
                                                           &Layout::ILayoutOptions::SetFlex, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr);
                               });
}

bool ExposeGroupCell(CPropertyExposer& exposer, Layout::IGroupLayoutCell& cell,
                     const Containers::IConstNamedAttributes& attributes)
{
    if (!exposer.HasId())
        return true;
    Layout::IGroupLayoutCell* group = &cell;
    if (!exposer.ExposeParam(nullptr, "h_margin",
                             PixelDescription("H Margin", attributes, "min_h_margin", "max_h_margin"),
                             [group]
                             {
                                 return new CMarginWrapper(group, &Layout::IGroupLayoutCell::GetHMargin,
                                                           &Layout::IGroupLayoutCell::SetHMargin, nullptr,
                                                           nullptr, nullptr, nullptr, nullptr);
                             }))
        return false;
    if (!exposer.ExposeParam(nullptr, "v_margin",
                             PixelDescription("V Margin", attributes, "min_v_margin", "max_v_margin"),
                             [group]
                             {
                                 return new CMarginWrapper(group, &Layout::IGroupLayoutCell::GetVMargin,
                                                           &Layout::IGroupLayoutCell::SetVMargin, nullptr,
                                                           nullptr, nullptr, nullptr, nullptr);
                             }))
        return false;
    if (!exposer.ExposeParam(nullptr, "internal_h_align",
                             ListDescription("Internal H-Align", 2.0f, kParamTypeInt, kHAlignNames),
                             [group] { return new CInternalHAlignWrapper(*group); }))
        return false;
    if (!exposer.ExposeParam(nullptr, "internal_v_align",
                             ListDescription("Internal V-Align", 2.0f, kParamTypeInt, kVAlignNames),
                             [group] { return new CInternalVAlignWrapper(*group); }))
        return false;
    // The display flag is the cell's own, reached through its plain cell side.
    Layout::ILayoutCell* plain = &cell;
    return exposer.ExposeParam(nullptr, "display",
                               ListDescription("Display", 1.0f, kParamTypeBool, "false;true"),
                               [plain]
                               {
                                   return new CDisplayWrapper(plain, &Layout::ILayoutCell::IsVisible,
                                                              &Layout::ILayoutCell::SetVisible, nullptr,
                                                              nullptr, nullptr, nullptr, nullptr);
                               });
}

bool ExposeGroupLayout(CPropertyExposer& exposer, Layout::CGroupLayoutCell& cell,
                       const Containers::IConstNamedAttributes& attributes)
{
    if (!ExposeGroupCell(exposer, cell, attributes))
        return false;
    if (!exposer.HasId())
        return true;
    Layout::CGroupLayoutCell* group = &cell;
    if (!exposer.ExposeParam(nullptr, "layout_type",
                             ListDescription("Layout", 2.0f, kParamTypeInt, "horizontal;vertical;stack"),
                             [group] { return new CLayoutTypeWrapper(*group); }))
        return false;
    return exposer.ExposeParam(nullptr, "spacing",
                               PixelDescription("Spacing", attributes, "min_spacing", "max_spacing"),
                               [group]
                               {
                                   return new CSpacingWrapper(group, &Layout::CGroupLayoutCell::GetSpacing,
                                                              &Layout::CGroupLayoutCell::SetSpacing, nullptr,
                                                              nullptr, nullptr, nullptr, nullptr);
                               });
}

bool ExposeWidgetCell(CPropertyExposer& exposer, GUI::CLightWidgetLayoutCell& cell,
                      Layout::ILayoutOptions* options, const Containers::IConstNamedAttributes& attributes)
{
    return ExposeVisible<GUI::CLightWidgetLayoutCell, CLightWidgetVisibleWrapper>(exposer, cell, options,
                                                                                  attributes);
}

bool ExposeWidgetCell(CPropertyExposer& exposer, GUI::CWidgetLayoutCell& cell,
                      Layout::ILayoutOptions* options, const Containers::IConstNamedAttributes& attributes)
{
    return ExposeVisible<GUI::CWidgetLayoutCell, CWidgetVisibleWrapper>(exposer, cell, options, attributes);
}

} // namespace Orvik::DataModel::SkinWrappers
