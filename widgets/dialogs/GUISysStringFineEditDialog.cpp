/*
 * Builds the string dialog's content from its field alone, added without fitting the cell to it;
 * the destructor's one step closes a window that is still open.
 */
#include "widgets/dialogs/GUISysStringFineEditDialog.h"

namespace Orvik::DataModel::GUIWidgets
{

CGUISysStringFineEditDialog::CGUISysStringFineEditDialog(Controls::CStringControl& string)
    : m_editBox(string), m_string(&string)
{
}

CGUISysStringFineEditDialog::~CGUISysStringFineEditDialog()
{
    CloseForDeletion();
}

bool CGUISysStringFineEditDialog::AddContentCells(GUI::IWidget&, GUI::CWidgetLayoutCell& contentCell)
{
    AddCell(contentCell, m_editBox, false);
    return true;
}

} // namespace Orvik::DataModel::GUIWidgets
