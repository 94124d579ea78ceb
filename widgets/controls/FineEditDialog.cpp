/*
 * Holds the creator used to make fine-edit dialogs and opens one into the caller's holder.
 */
#include "widgets/controls/FineEditDialog.h"

#include "gui/lightwidgets/LightWidget.h"
#include "widgets/dialogs/GUISysParamFineEditDialog.h"

namespace Orvik::DataModel::GUIWidgets
{

namespace
{
// Starts as the system-look creator.
FineEditDialogCreator g_creator = &CreateParamFineEditDialog;
}

void SetFineEditDialogCreator(FineEditDialogCreator creator)
{
    g_creator = creator;
}

FineEditDialogCreator GetFineEditDialogCreator()
{
    return g_creator;
}

void OpenFineEditDialog(std::unique_ptr<IParamFineEditDialog>& held, Controls::IParamControl& control,
                        GUI::ILightWidget& owner, const Core::C2DPoint& screenPosition)
{
    // The old dialog is deleted first, even when no creator is set.
    held.reset();
    if (g_creator == nullptr)
        return;
    held.reset(g_creator(control));
    // The creator may return null, and the holder then stays empty.
    if (held)
        held->Open(owner.GetNativeWindow(), screenPosition);
}

} // namespace Orvik::DataModel::GUIWidgets
