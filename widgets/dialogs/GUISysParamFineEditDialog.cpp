#include "widgets/dialogs/GUISysParamFineEditDialog.h"

namespace Orvik::DataModel::GUIWidgets
{

CGUISysParamFineEditDialog::CGUISysParamFineEditDialog(Controls::IParamControl& control)
    : m_editBox(*control.GetParam()), m_unitLabel(*control.GetParam()), m_labelHost(&m_unitLabel, false),
      m_rebindListener(this, &CGUISysParamFineEditDialog::Rebind), m_control(&control)
{
    m_control->GetParamInfoChangedEvent()->AddListener(&m_rebindListener);
}

CGUISysParamFineEditDialog::~CGUISysParamFineEditDialog()
{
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
    converter.SetContent("{value}");
    // A float shows every decimal the field can edit; the other kinds keep their whole-number format.
    const Objects::IConstParamInfo* info = m_control->GetParamInfo();
    if (info && info->GetType() == Objects::kParamTypeFloat)
        converter.SetFormat("%f");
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
