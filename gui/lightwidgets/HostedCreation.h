#pragma once

#include "gui/lightwidgets/LightWidget.h"

namespace Orvik::GUI
{

// Creates a native widget or window "in" a light widget: in the light widget's host widget, moved by the
// light widget's position in the host, through create (called with the host). A failed creation leaves the
// object's position as it was, so that a later attempt does not shift it twice. False without a host.
template <class Create> bool CreateInHostOf(IObject& object, ILightWidget& parent, Create&& create)
{
    IWidget* host = parent.GetHostWidget();
    if (!host)
    {
        return false;
    }
    Core::C2DPoint offset = parent.GetPositionInHost();
    object.Move(offset);
    if (create(*host))
    {
        return true;
    }
    offset.Negate();
    object.Move(offset);
    return false;
}

} // namespace Orvik::GUI
