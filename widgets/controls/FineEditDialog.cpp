#include "widgets/controls/FineEditDialog.h"

#include "gui/lightwidgets/LightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{

namespace
{
FineEditDialogCreator g_creator = nullptr;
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
    held.reset();
    if (g_creator == nullptr)
        return;
    held.reset(g_creator(control));
    if (held)
        held->Open(owner.GetNativeWindow(), screenPosition);
}

} // namespace Orvik::DataModel::GUIWidgets
