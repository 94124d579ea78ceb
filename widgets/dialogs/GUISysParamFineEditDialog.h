#pragma once

#include "core/memory/Holder.h"
#include "gui/lightwidgets/LightWidgetAdapter.h"
#include "gui/widgets/TextEditBox.h"
#include "widgets/controls/FineEditDialog.h"
#include "widgets/controls/GUIParamTextWidget.h"
#include "widgets/dialogs/GUISysFineEditDialog.h"
#include "widgets/parameters/ParamTextViewer.h"

namespace Orvik::DataModel::GUIWidgets
{

// The value dialog's text: a typed text sets the parameter only when it is wholly a number, with a point or
// a comma before the decimals whatever the process's locale ("12,5" is 12.5); any other text, "nan" and
// "inf" among them, leaves the parameter as it was.
class CFineEditParamText : public Controls::CParamTextControl
{
public:
    explicit CFineEditParamText(Controls::IParamObject& param) : CParamTextControl(param) {}

    void SetValue(const char* text) override;
};

// The value dialog's field: set from its text when editing ends. Owns the text, which borrows the parameter.
class CFineEditParamBox : public Core::TRefHolder<CFineEditParamText>, public GUI::Widgets::CTextEditBoxBase
{
public:
    explicit CFineEditParamBox(Controls::IParamObject& param);

    CFineEditParamText& GetControl() { return m_held; }
};

// The window in which the user types a parameter's exact value: a field with the number as the parameter's
// text shows it and a label with the parameter's unit. The number is set when editing ends; the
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

    CFineEditParamBox& GetParamEditBox() { return m_editBox; }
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
    CFineEditParamBox m_editBox;
    CGUIParamTextWidget m_unitLabel;
    GUI::CLightWidgetAdapter m_labelHost;
    Core::TCommand<CGUISysParamFineEditDialog> m_rebindListener;
    Controls::IParamControl* m_control;
};

// Makes a fine edit dialog over the control; the caller owns it and opens it with Open. The knobs' and
// pads' creator.
IParamFineEditDialog* CreateParamFineEditDialog(Controls::IParamControl& control);

} // namespace Orvik::DataModel::GUIWidgets
