/*
 * Each held text object is built before its native base, which receives a pointer to it; this edit
 * box writes only when editing ends.
 */
#include "widgets/system/GUISysParamTextEditBox.h"

namespace Orvik::DataModel::GUIWidgets
{

CGUISysParamTextEditBox::CGUISysParamTextEditBox(Controls::IParamObject& param)
    : TRefHolder(param), CTextEditBoxBase(&m_held)
{
    SetChangeOnType(false);
}

CGUISysParamTooltip::CGUISysParamTooltip(Controls::IConstParamObject& param, bool balloon)
    : TRefHolder(param), CTooltipBase(&m_held, balloon)
{
}

} // namespace Orvik::DataModel::GUIWidgets
