#pragma once

#include "core/events/EventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"
#include "gui/GUIObject.h"

namespace Orvik::DataModel::SkinWrappers
{

// The parameters over the properties every widget shares, native or light: "opacity" and "focus", settable,
// and "mouse_over", read-only. Each relays its widget's change event, so a write through it notifies only
// when the widget's value really changed, and a change made any other way (the pointer moving, a click
// taking the focus) notifies as well. Writes reach the widget unclamped (a light widget stores any
// opacity). The widget is borrowed: the skin model disconnects or destroys the wrappers before it goes.
using COpacityWrapper = TCaptureValueWrapper<GUI::IObject, Objects::IConstParamInfo, Objects::CParamInfo,
                                             float, float, Core::CEventProvider>;
using CFocusWrapper = TCaptureValueWrapper<GUI::IObject, Objects::IConstParamInfo, Objects::CParamInfo, bool,
                                           bool, Core::CEventProvider>;
using CMouseOverWrapper = TConstCaptureValueWrapper<GUI::IWidgetBase, Objects::IConstParamInfo,
                                                    Objects::CParamInfo, bool, Core::CEventProvider>;

// Exposes "mouse_over", "focus" and "opacity" of a widget element's widget, in that order, each described
// under its own identifier; the first two default to 0, the opacity to the widget's current one. Stops at the
// first identifier the model refuses, returning false (the properties exposed before stay); true at once
// for an element without id.
bool ExposeWidgetProperties(CPropertyExposer& exposer, GUI::IWidgetBase& widget);

} // namespace Orvik::DataModel::SkinWrappers
