/*
 * Registers layout options, cell visibility and window properties of skin UI objects as model
 * parameters, but only those the skin's exposure filter asks for. Names are "<id>.<word>", or the
 * fixed "window.opacity" and "window.loaded". Each property gets a capture-value wrapper around
 * its owner's getter and setter, plus a description whose default is the current value. The
 * wrapper is then added to the model with its exposure mask. Every function returns true when
 * there is nothing to register, and each && chain stops at the first registration that fails.
 */
#include "skin/ui/Exposures.h"

#include "core/attributes/AttributeHelpers.h"
#include "core/events/EventProvider.h"
#include "datamodel/converters/EnumToText.h"
#include "datamodel/converters/ParamValueToText.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"

#include <string>

namespace Orvik::SkinEngine::Exposures
{
namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

// The settable wrapper; TSet lets the setter's argument type differ from the getter's and defaults
// to T.
template <class Owner, class T, class TSet = T>
using TWrapper =
    DataModel::TCaptureValueWrapper<Owner, IConstParamInfo, CParamInfo, T, TSet, Core::CEventProvider>;
// The read-only wrapper, built without a setter.
template <class Owner, class T>
using TConstWrapper =
    DataModel::TConstCaptureValueWrapper<Owner, IConstParamInfo, CParamInfo, T, Core::CEventProvider>;

// What a property's description holds besides its default, which is the property's current value.
struct CDescription
{
    // Passed to SetName as the parameter's name.
    const char* label;
    float min;
    float max;
    // Overrides the float type the info is first built with, for example kParamTypeInt for the
    // align options.
    int type;
    // Names separated by ';' for the values from 0 on; else a number format shown in "{value}".
    const char* values = nullptr;
    const char* format = nullptr;
};

// The description is built in a local CParamInfo and then copied into the wrapper's info with
// CopyFrom.
void Describe(CParamInfo& info, const CDescription& description, float value)
{
    CParamInfo built(DataModel::Objects::kParamTypeFloat);
    built.SetName(description.label);
    built.SetMin(description.min);
    built.SetMax(description.max);
    // values takes precedence over format. With "left;center;right", 0 shows as left and 2 as
    // right.
    if (description.values != nullptr)
        built.SetValueToText(new DataModel::Objects::CEnumToText(description.values, 0), 1);
    else if (description.format != nullptr)
        built.SetValueToText(new DataModel::Objects::CParamValueToText(description.format, false, "{value}"),
                             1);
    // The default is the value the wrapper reads at registration time.
    built.SetDefault(value);
    built.SetType(description.type);
    info.CopyFrom(built);
}

// Registers the wrapper the factory makes under the name, only when the skin asked for the name.
template <bool Settable, class Create>
bool Expose(const CTarget& target, const std::string& name, const CDescription& description, Create create)
{
    // A mask of 0 means the skin asked for none of this name's parts, so no wrapper is made and
    // the call counts as success.
    const int mask = target.exposure.GetParamExposure(name.c_str());
    if (mask == 0)
        return true;
    auto* wrapper = create();
    Describe(wrapper->GetInfo(), description, wrapper->GetValue());
    // The choice is made at compile time; false registers through AddConstParamWrapper, which
    // takes wrappers without a setter.
    if constexpr (Settable)
        return target.model.AddParamWrapper(name.c_str(), wrapper, mask, 1);
    else
        return target.model.AddConstParamWrapper(name.c_str(), wrapper, mask, 1);
}

template <class Owner, class T>
bool ExposeProperty(const CTarget& target, const char* id, const char* word, const CDescription& description,
                    Owner& owner, T (Owner::*getter)() const, void (Owner::*setter)(T))
{
    // For example, id "panel" and word "flex" register "panel.flex". The lambda captures by
    // reference, which holds because Expose calls it before returning.
    return Expose<true>(target, std::string(id) + "." + word, description,
                        [&] {
                            return new TWrapper<Owner, T>(&owner, getter, setter, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr);
                        });
}

bool HasId(const char* id)
{
    // A null or empty id leaves no name to register under.
    return id != nullptr && *id != 0;
}

float Range(const Containers::IConstNamedAttributes& attributes, const char* name, int defaultValue)
{
    // Bounds come from integer attributes and are converted to float; for example, without
    // min_h_margin the lower margin bound is -100.
    return static_cast<float>(Containers::GetIntAttribute(attributes, name, defaultValue));
}

} // namespace

bool ExposeLayoutOptions(const CTarget& target, const char* id, Layout::ILayoutOptions* options)
{
    // Missing options or a missing id means there is nothing to register.
    if (options == nullptr || !HasId(id))
        return true;
    using Options = Layout::ILayoutOptions;
    const int integer = DataModel::Objects::kParamTypeInt;
    // Because of &&, if "h_align" fails to register, "v_align" and "flex" are not attempted.
    return ExposeProperty(target, id, "h_align", {"H Align", 0, 2, integer, "left;center;right"}, *options,
                          &Options::GetHAlign, &Options::SetHAlign) &&
           ExposeProperty(target, id, "v_align", {"V Align", 0, 2, integer, "top;center;bottom"}, *options,
                          &Options::GetVAlign, &Options::SetVAlign) &&
           ExposeProperty(target, id, "flex",
                          {"Flex", 0, 100, DataModel::Objects::kParamTypeFloat, nullptr, "%.0f"}, *options,
                          &Options::GetFlex, &Options::SetFlex);
}

bool ExposeGroupCell(const CTarget& target, const char* id, Layout::IGroupLayoutCell& cell,
                     const Containers::IConstNamedAttributes& attributes)
{
    if (!HasId(id))
        return true;
    using Group = Layout::IGroupLayoutCell;
    using Cell = Layout::ILayoutCell;
    const int integer = DataModel::Objects::kParamTypeInt;
    // Margin and spacing bounds can be set per element through the attributes, and fall back to
    // -100 and 100.
    return ExposeProperty(target, id, "h_margin",
                          {"H Margin", Range(attributes, "min_h_margin", -100),
                           Range(attributes, "max_h_margin", 100), integer, nullptr, "%.0f"},
                          cell, &Group::GetHMargin, &Group::SetHMargin) &&
           ExposeProperty(target, id, "v_margin",
                          {"V Margin", Range(attributes, "min_v_margin", -100),
                           Range(attributes, "max_v_margin", 100), integer, nullptr, "%.0f"},
                          cell, &Group::GetVMargin, &Group::SetVMargin) &&
           ExposeProperty(target, id, "internal_h_align",
                          {"Internal H-Align", 0, 2, integer, "left;center;right"}, cell,
                          &Group::GetInternalHAlign, &Group::SetInternalHAlign) &&
           ExposeProperty(target, id, "internal_v_align",
                          {"Internal V-Align", 0, 2, integer, "top;center;bottom"}, cell,
                          &Group::GetInternalVAlign, &Group::SetInternalVAlign) &&
           ExposeProperty(target, id, "display",
                          {"Display", 0, 1, DataModel::Objects::kParamTypeBool, "false;true"},
                          static_cast<Cell&>(cell), &Cell::IsVisible, &Cell::SetVisible);
}

bool ExposeGroupLayout(const CTarget& target, const char* id, Layout::CGroupLayoutCell& cell,
                       const Containers::IConstNamedAttributes& attributes)
{
    if (!HasId(id))
        return true;
    using Group = Layout::CGroupLayoutCell;
    const int integer = DataModel::Objects::kParamTypeInt;
    // The values map to 0 horizontal, 1 vertical and 2 stack.
    return ExposeProperty(target, id, "layout_type", {"Layout", 0, 2, integer, "horizontal;vertical;stack"},
                          cell, &Group::GetLayoutType, &Group::SetLayoutType) &&
           ExposeProperty(target, id, "spacing",
                          {"Spacing", Range(attributes, "min_spacing", -100),
                           Range(attributes, "max_spacing", 100), integer, nullptr, "%.0f"},
                          cell, &Group::GetSpacing, &Group::SetSpacing);
}

template <class Cell> bool ExposeVisible(const CTarget& target, const char* id, Cell& cell)
{
    if (!HasId(id))
        return true;
    // The label is the full name, such as "button.visible". name stays alive until ExposeProperty
    // returns, which covers Describe's use of it.
    const std::string name = std::string(id) + ".visible";
    return ExposeProperty(target, id, "visible",
                          {name.c_str(), 0, 1, DataModel::Objects::kParamTypeBool, "Hide;Show"}, cell,
                          &Cell::GetWidgetVisible, &Cell::SetWidgetVisible);
}

// Both overloads share ExposeVisible and differ only in the cell type whose visibility getter and
// setter are wrapped.
bool ExposeCellVisible(const CTarget& target, const char* id, GUI::CWidgetLayoutCell& cell)
{
    return ExposeVisible(target, id, cell);
}

bool ExposeCellVisible(const CTarget& target, const char* id, GUI::CLightWidgetLayoutCell& cell)
{
    return ExposeVisible(target, id, cell);
}

// Registered under the fixed name "window.opacity" rather than per id, so it is exposed once per
// window target.
bool ExposeWindowOpacity(const CTarget& target, ISkinWindow& window)
{
    // Opacity runs from 0 to 1 and is shown with two decimals.
    const CDescription description{"Window Opacity", 0,     1, DataModel::Objects::kParamTypeFloat,
                                   nullptr,          "%.2f"};
    return Expose<true>(target, "window.opacity", description,
                        [&]
                        {
                            // The window's opacity-changed event is handed to the wrapper along
                            // with the getter and setter.
                            auto* wrapper = new TWrapper<ISkinWindow, float>(
                                &window, &ISkinWindow::GetOpacity, &ISkinWindow::SetOpacity, nullptr, nullptr,
                                window.GetOpacityChangedEvent(), nullptr, nullptr);
                            return wrapper;
                        });
}

// Registered read-only through Expose<false>; 0 shows as "Not loaded" and 1 as "Loaded".
bool ExposeWindowLoaded(const CTarget& target, ISkinWindow& window)
{
    const CDescription description{"Window Loaded", 0, 1, DataModel::Objects::kParamTypeBool,
                                   "Not loaded;Loaded"};
    return Expose<false>(target, "window.loaded", description,
                         [&]
                         {
                             // The window's loaded-changed event goes to the wrapper alongside
                             // IsLoaded.
                             return new TConstWrapper<ISkinWindow, bool>(&window, &ISkinWindow::IsLoaded,
                                                                         window.GetLoadedChangedEvent(),
                                                                         nullptr, nullptr);
                         });
}

} // namespace Orvik::SkinEngine::Exposures
