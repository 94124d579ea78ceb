/*
 * The held string control is built before the native base, which receives a pointer to it; this
 * edit box writes as the user types.
 */
#include "widgets/system/GUISysStringEditBox.h"

namespace Orvik::DataModel::GUIWidgets
{

CGUISysStringEditBox::CGUISysStringEditBox(Controls::StringObject& string)
    : TRefHolder(string), CTextEditBoxBase(&m_held)
{
    SetChangeOnType(true);
}

CGUISysStringTooltip::CGUISysStringTooltip(Controls::ConstStringObject& string, bool balloon)
    : TRefHolder(string), CTooltipBase(&m_held, balloon)
{
}

} // namespace Orvik::DataModel::GUIWidgets
