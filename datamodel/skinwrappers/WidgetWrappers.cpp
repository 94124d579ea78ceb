/*
 * Exposes a widget's mouse-over, focus and opacity to the property exposer, each through a factory
 * lambda that builds the wrapper on demand from a captured pointer to the borrowed widget. The
 * same widget is seen through two interfaces: the mouse-over getter and event come from
 * IWidgetBase, and focus and opacity come from IObject.
 */
#include "datamodel/skinwrappers/WidgetWrappers.h"

namespace Orvik::DataModel::SkinWrappers
{

namespace
{

// Builds a description ranging up to 1 with the given parameter type; defaultFromOwner decides
// whether the default is taken from the widget.
CPropertyDescription UnitDescription(int type, bool defaultFromOwner)
{
    CPropertyDescription description;
    description.max = 1.0f;
    description.type = type;
    description.defaultFromOwner = defaultFromOwner;
    return description;
}

} // namespace

bool ExposeWidgetProperties(CPropertyExposer& exposer, GUI::IWidgetBase& widget)
{
    GUI::IWidgetBase* base = &widget;
    GUI::IObject* object = &widget;
    // Each step returns false at once, so a refusal leaves the later properties unexposed and the
    // earlier ones in place.
    if (!exposer.ExposeConstParam(nullptr, "mouse_over", UnitDescription(Objects::kParamTypeBool, false),
                                  [base]
                                  {
                                      return new CMouseOverWrapper(base, &GUI::IWidgetBase::IsMouseOver,
                                                                   base->GetMouseOverChangedEvent(), nullptr,
                                                                   nullptr);
                                  }))
        return false;
    if (!exposer.ExposeParam(nullptr, "focus", UnitDescription(Objects::kParamTypeBool, false),
                             [object]
                             {
                                 return new CFocusWrapper(object, &GUI::IObject::HasFocus,
                                                          &GUI::IObject::SetFocus, nullptr, nullptr,
                                                          object->GetFocusChangedEvent(), nullptr, nullptr);
                             }))
        return false;
    return exposer.ExposeParam(nullptr, "opacity", UnitDescription(Objects::kParamTypeFloat, true),
                               [object]
                               {
                                   return new COpacityWrapper(
                                       object, &GUI::IObject::GetOpacity, &GUI::IObject::SetOpacity, nullptr,
                                       nullptr, object->GetOpacityChangedEvent(), nullptr, nullptr);
                               });
}

} // namespace Orvik::DataModel::SkinWrappers
