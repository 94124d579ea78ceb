#pragma once

#include "widgets/dialogs/GUISysFineEditDialog.h"
#include "widgets/system/GUISysStringEditBox.h"

namespace Orvik::DataModel::GUIWidgets
{

// The window in which the user edits a string object's text: a field alone, which writes the text on every
// keystroke. The opener's string control keeps a gesture open while the window is open. Borrows the string
// control, which must outlive the dialog. User-interface thread only.
class CGUISysStringFineEditDialog : public CGUISysFineEditDialog
{
public:
    explicit CGUISysStringFineEditDialog(Controls::CStringControl& string);
    ~CGUISysStringFineEditDialog() override;

    CGUISysStringEditBox& GetStringEditBox() { return m_editBox; }

protected:
    GUI::Widgets::CTextEditBoxBase& GetEditBox() override { return m_editBox; }
    void BeginEditCapture() override { m_string->BeginCapture(); }
    void EndEditCapture() override { m_string->EndCapture(); }
    const char* GetEditedName() override { return m_string->GetInfo().GetName(); }
    bool AddContentCells(GUI::IWidget& content, GUI::CWidgetLayoutCell& contentCell) override;

private:
    CGUISysStringEditBox m_editBox;
    Controls::CStringControl* m_string;
};

} // namespace Orvik::DataModel::GUIWidgets
