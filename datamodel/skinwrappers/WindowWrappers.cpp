/*
 * Builds the descriptions of the window's opacity and loaded parameters. Opacity keeps the
 * description's default type and default setting, while loaded sets boolean, its two value names
 * and a default not taken from the window.
 */
#include "datamodel/skinwrappers/WindowWrappers.h"

namespace Orvik::DataModel::SkinWrappers
{

CPropertyDescription WindowOpacityDescription()
{
    CPropertyDescription description;
    description.name = "Window Opacity";
    description.max = 1.0f;
    description.format = "%.2f";
    return description;
}

CPropertyDescription WindowLoadedDescription()
{
    CPropertyDescription description;
    description.name = "Window Loaded";
    description.max = 1.0f;
    description.type = Objects::kParamTypeBool;
    description.valueList = "Not loaded;Loaded";
    description.defaultFromOwner = false;
    return description;
}

} // namespace Orvik::DataModel::SkinWrappers
