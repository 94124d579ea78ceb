/*
 * Turns what the user types into a parameter value and wires the value dialog to its control. The
 * constructor starts following the control's parameter-info changes, and the destructor stops
 * following them before it closes the window. OnEditBoxCreated gives the field's converter its
 * content. AddContentCells then creates the unit label's host and adds the field and then the
 * label to the content cell.
 */
#include "widgets/dialogs/GUISysParamFineEditDialog.h"

#include "core/strings/CharString.h"

#include <string>

namespace Orvik::DataModel::GUIWidgets
{

void CFineEditParamText::SetValue(const char* text)
{
    // Null counts as empty. Spaces and tabs are trimmed from both ends, and a text of blanks alone
    // becomes empty.
    std::string number = text ? text : "";
    const size_t first = number.find_first_not_of(" \t");
    const size_t last = number.find_last_not_of(" \t");
    number = first == std::string::npos ? std::string() : number.substr(first, last - first + 1);
    // A decimal comma, as typed where it is the custom, stands for the point.
    if (number.find('.') == std::string::npos)
    {
        // This happens only when there is no point: "1,234.5" keeps its comma and then fails the
        // whole-number test below, while "12,5" becomes "12.5".
        if (const size_t comma = number.find(','); comma != std::string::npos)
            number[comma] = '.';
    }
    double parsed = 0.0;
    // The text is whole only when ParseDouble's result equals the text's length, so "12abc" passes
    // an empty text rather than 12.
    const bool whole = !number.empty() && Core::CCharString::ParseDouble(number.c_str(), parsed) ==
                                              static_cast<int>(number.size());
    // The base leaves the parameter alone for an empty text (and for "nan" or "inf") and shows its value
    // again.
    CParamTextControl::SetValue(whole ? number.c_str() : "");
}

CFineEditParamBox::CFineEditParamBox(Controls::IParamObject& param)
    : TRefHolder(param), CTextEditBoxBase(&m_held)
{
    // The parameter is set when editing ends, not on each keystroke.
    SetChangeOnType(false);
}

CGUISysParamFineEditDialog::CGUISysParamFineEditDialog(Controls::IParamControl& control)
    : m_editBox(*control.GetParam()), m_unitLabel(*control.GetParam()), m_labelHost(&m_unitLabel, false),
      m_rebindListener(this, &CGUISysParamFineEditDialog::Rebind), m_control(&control)
{
    m_control->GetParamInfoChangedEvent()->AddListener(&m_rebindListener);
}

CGUISysParamFineEditDialog::~CGUISysParamFineEditDialog()
{
    // The listener is removed before closing, so the control holds no listener of this dialog once
    // the dialog is gone.
    m_control->GetParamInfoChangedEvent()->RemoveListener(&m_rebindListener);
    CloseForDeletion();
}

void CGUISysParamFineEditDialog::Rebind()
{
    Controls::IParamObject* param = m_control->GetParam();
    m_unitLabel.GetTextViewer().SetParam(*param);
    m_editBox.GetControl().Connect(*param);
}

const char* CGUISysParamFineEditDialog::GetEditedName()
{
    const Objects::IConstParamInfo* info = m_control->GetParamInfo();
    return info ? info->GetName() : nullptr;
}

void CGUISysParamFineEditDialog::OnEditBoxCreated()
{
    m_unitLabel.GetTextDrawer().SetTransparent(true);
    Objects::CParamDataToText& converter = m_editBox.GetControl().GetConverter();
    // The number as the parameter's own text shows it; the unit is the label's.
    converter.SetContent("{text_value}");
}

bool CGUISysParamFineEditDialog::AddContentCells(GUI::IWidget& content, GUI::CWidgetLayoutCell& contentCell)
{
    m_unitLabel.GetTextViewer().GetConverter().SetContent("{unit}");
    m_unitLabel.GetTextDrawer().SetAutoSizeBoth(true);
    if (!m_labelHost.Create(content))
        return false;
    AddCell(contentCell, m_editBox, true);
    AddCell(contentCell, m_labelHost, true);
    return true;
}

IParamFineEditDialog* CreateParamFineEditDialog(Controls::IParamControl& control)
{
    return new CGUISysParamFineEditDialog(control);
}

} // namespace Orvik::DataModel::GUIWidgets
