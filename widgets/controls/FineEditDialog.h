#pragma once

#include "core/geometry/2DPoint.h"
#include "platform/appkit/runtime/Runtime.h"
#include "widgets/parameters/ParamControl.h"

#include <memory>

namespace Orvik::GUI
{
class ILightWidget;
}

namespace Orvik::DataModel::GUIWidgets
{

// The small window in which the user types a parameter's value. The knob and the controls built on it only
// open one and delete it; the dialog itself comes from the system-look widgets through the creator below.
class IParamFineEditDialog
{
public:
    // Hides the dialog, creates its native window as a child of the parent window, moves it to the screen
    // point (top-left corner), brings it to the front and shows it.
    virtual void Open(Cocoa::id parentWindow, const Core::C2DPoint& screenPosition) = 0;
    // Deleting the dialog closes it.
    virtual ~IParamFineEditDialog() = default;
};

// Makes a dialog over the control, or null. The dialog borrows the control.
using FineEditDialogCreator = IParamFineEditDialog* (*)(Controls::IParamControl& control);

// The creator every control uses from now on: at the start the system-look dialog; null opens nothing.
// User-interface thread only.
void SetFineEditDialogCreator(FineEditDialogCreator creator);
FineEditDialogCreator GetFineEditDialogCreator();

// Deletes the dialog still held, then opens a new one over the control at the screen point with the owner's
// window as parent and holds it; without a creator nothing more happens.
void OpenFineEditDialog(std::unique_ptr<IParamFineEditDialog>& held, Controls::IParamControl& control,
                        GUI::ILightWidget& owner, const Core::C2DPoint& screenPosition);

} // namespace Orvik::DataModel::GUIWidgets
