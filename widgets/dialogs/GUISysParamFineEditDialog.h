#pragma once

#include "gui/lightwidgets/LightWidgetAdapter.h"
#include "widgets/controls/FineEditDialog.h"
#include "widgets/controls/GUIParamTextWidget.h"
#include "widgets/dialogs/GUISysFineEditDialog.h"
#include "widgets/system/GUISysParamTextEditBox.h"

namespace Orvik::DataModel::GUIWidgets
{

// The window in which the user types a parameter's exact value: a field with the bare number (all six
// decimals of a float) and a label with the parameter's unit. The number is set when editing ends; the
// opener's control keeps a gesture open while the window is open. When the control is connected to another
// parameter the field and the label follow it; the title keeps the name it got at opening. Borrows the
// control, which must outlive the dialog. User-interface thread only.
class CGUISysParamFineEditDialog : public CGUISysFineEditDialog, public IParamFineEditDialog
{
public:
    explicit CGUISysParamFineEditDialog(Controls::IParamControl& control);
    ~CGUISysParamFineEditDialog() override;

    void Open(Cocoa::id parentWindow, const Core::C2DPoint& screenPosition) override
    {
        CGUISysFineEditDialog::Open(parentWindow, screenPosition);
    }
    // Points the field and the label at the control's current parameter.
    void Rebind();

    CGUISysParamTextEditBox& GetParamEditBox() { return m_editBox; }
    CGUIParamTextWidget& GetUnitLabel() { return m_unitLabel; }
    GUI::CLightWidgetAdapter& GetLabelHost() { return m_labelHost; }

protected:
    GUI::Widgets::CTextEditBoxBase& GetEditBox() override { return m_editBox; }
    void BeginEditCapture() override { m_control->BeginCapture(); }
    void EndEditCapture() override { m_control->EndCapture(); }
    const char* GetEditedName() override;
    void OnEditBoxCreated() override;
    bool AddContentCells(GUI::IWidget& content, GUI::CWidgetLayoutCell& contentCell) override;

private:
    CGUISysParamTextEditBox m_editBox;
    CGUIParamTextWidget m_unitLabel;
    GUI::CLightWidgetAdapter m_labelHost;
    Core::TCommand<CGUISysParamFineEditDialog> m_rebindListener;
    Controls::IParamControl* m_control;
};

// Makes a fine edit dialog over the control; the caller owns it and opens it with Open. The knobs' and
// pads' creator.
IParamFineEditDialog* CreateParamFineEditDialog(Controls::IParamControl& control);

} // namespace Orvik::DataModel::GUIWidgets
