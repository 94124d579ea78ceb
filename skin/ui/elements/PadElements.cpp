/*
 * Builds the pad elements, widgets moved by the pointer across two or three parameter axes. Each
 * handler begins the element, pushes the text style and creates the widget with one parameter
 * placeholder per axis. It then lists the axes as CAxis prefix/control pairs, binds those whose id
 * is present (BindAxes), reads every axis' control attributes under its prefix (ReadAxes), and
 * sizes and places the widget (PlacePad). Binding never affects the result: a handler returns
 * false only when a reading, an exposure or the placement failed, and the widget is placed either
 * way.
 */
#include "skin/ui/elements/PadElements.h"

#include "core/attributes/AttributeHelpers.h"
#include "core/log/MessageLog.h"
#include "datamodel/skinwrappers/ControlWrappers.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "skin/ui/elements/StateImages.h"
#include "widgets/controls/GUIImageParamJoystick.h"
#include "widgets/controls/ParamScratchPad.h"
#include "widgets/graphs/XYZoomSelector.h"
#include "widgets/pads/XYPad.h"

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

using Core::kWarning;

// One axis of a pad: the attribute prefix its settings are read under, and the widget's own
// control that it drives.
struct CAxis
{
    const char* prefix;
    DataModel::Controls::CParamControl* control;
};

// An axis counts as given when "<prefix>param_id" exists at all, whatever its value; for the
// prefix "x_zoom_" the name checked is "x_zoom_param_id".
bool HasBinding(const IConstNamedAttributes& attributes, const char* prefix)
{
    Core::CCharString name(prefix);
    name.Append("param_id", false);
    return attributes.GetValue(name.GetText()) != nullptr;
}

// Binds the axes whose id is given; when none is, warns naming the axes (no warning without names). True
// when some axis is bound.
template <size_t kCount>
bool BindAxes(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
              const CAxis (&axes)[kCount], const char* names)
{
    // Every axis with an id is bound, and the warning comes only when none is: a scratch pad with
    // just "z_param_id" binds z and stays silent.
    bool bound = false;
    for (const CAxis& axis : axes)
        if (HasBinding(attributes, axis.prefix))
        {
            handler.ConnectParam(*axis.control, attributes, axis.prefix);
            bound = true;
        }
    if (!bound && names != nullptr)
    {
        Core::CCharString message(handler.GetParser()->GetCurrentFile());
        message.Append(", not connected to any parameter (", false);
        message.Append(names, false);
        message.Append(")", false);
        handler.Log(kWarning, message.GetText());
    }
    return bound;
}

// Reads all axes, bound or not, and is true only when every reading succeeded.
template <size_t kCount>
bool ReadAxes(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
              const CAxis (&axes)[kCount])
{
    // The call sits before "&& read" so that a failed axis does not short-circuit the readings of
    // the axes after it.
    bool read = true;
    for (const CAxis& axis : axes)
        read = handler.ReadParamControlAttributes(*axis.control, attributes, axis.prefix) && read;
    return read;
}

// A side that is missing, or given as -1, becomes 0 and is left to the layout. For example,
// "width" 120 with no "height" gives a size of 120 by 0, with the width fixed and the height
// following the layout. The widget's graphics take the same size before it is placed.
bool PlacePad(CSkinUIElementsHandler& handler, GUI::ILightWidget* widget, Graphics::I2DGraphics& graphics,
              const IConstNamedAttributes& attributes)
{
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    const Core::C2DSize size(width != -1 ? width : 0, height != -1 ? height : 0);
    graphics.SetSize(size);
    return handler.AddWidgetElement(widget, attributes, true, size, width == -1, height == -1, true);
}

} // namespace

// Both axes start on the handler's parameter placeholder; only those with an id are connected to a
// real parameter.
bool OnXYParamPad(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    auto* pad = new DataModel::GUIWidgets::CGUIParamMouseCoordinates(handler.ParamPlaceholder(),
                                                                     handler.ParamPlaceholder());
    const CAxis axes[] = {{"x_", &pad->GetXControl()}, {"y_", &pad->GetYControl()}};
    BindAxes(handler, attributes, axes, "x or y");
    const bool read = ReadAxes(handler, attributes, axes);
    const bool placed = PlacePad(handler, pad, *pad->GetGraphics(), attributes);
    return read && placed;
}

// The six axes all start on one placeholder, and passing nullptr as the names keeps BindAxes
// silent when none is bound.
bool OnXYZoomSelectPad(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    ModelTypes::ParamCapture& placeholder = handler.ParamPlaceholder();
    auto* pad = new DataModel::GUIWidgets::CGUIXYZoomSelector(placeholder, placeholder, placeholder,
                                                              placeholder, placeholder, placeholder);
    const CAxis axes[] = {
        {"x_", &pad->GetXControl()},
        {"y_", &pad->GetYControl()},
        {"x_zoom_", &pad->GetXZoomControl()},
        {"y_zoom_", &pad->GetYZoomControl()},
        {"x_offset_", &pad->GetXOffsetControl()},
        {"y_offset_", &pad->GetYOffsetControl()},
    };
    BindAxes(handler, attributes, axes, nullptr);
    auto& outline = pad->GetSelectorGraphics().GetRectangleGraphics();
    // The outline colour is set before the axes are read; without "color" it is white.
    outline.SetColor(Containers::GetColorAttribute(attributes, "color", Graphics::CRGBColor(255, 255, 255)));
    const bool read = ReadAxes(handler, attributes, axes);
    const bool placed = PlacePad(handler, pad, *pad->GetGraphics(), attributes);
    return read && placed;
}

bool OnXYZParamScratchPad(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    auto* pad = new DataModel::GUIWidgets::CParamScratchPad(
        handler.ParamPlaceholder(), handler.ParamPlaceholder(), handler.ParamPlaceholder());
    const CAxis axes[] = {
        {"x_", &pad->GetXControl()}, {"y_", &pad->GetYControl()}, {"z_", &pad->GetZControl()}};
    // Without "z_param_id" the pad's own z handling is switched off, and this happens before any
    // binding.
    if (!HasBinding(attributes, "z_"))
        pad->SetZEnabled(false);
    BindAxes(handler, attributes, axes, "x, y or z");
    bool read = ReadAxes(handler, attributes, axes);
    // Pairs each pixel-range attribute with the setter it feeds through a member-function pointer,
    // so that one loop reads all three.
    const struct
    {
        const char* name;
        void (DataModel::GUIWidgets::CParamScratchPad::*set)(int);
    } ranges[] = {
        {"x_pixel_range", &DataModel::GUIWidgets::CParamScratchPad::SetXPixelRange},
        {"y_pixel_range", &DataModel::GUIWidgets::CParamScratchPad::SetYPixelRange},
        {"z_pixel_range", &DataModel::GUIWidgets::CParamScratchPad::SetZPixelRange},
    };
    for (const auto& range : ranges)
    {
        // -1 stands for missing, so an explicit -1 also keeps the pad's current range;
        // "y_pixel_range" 200 calls SetYPixelRange(200).
        const int pixels = Containers::GetIntAttribute(attributes, range.name, -1);
        if (pixels != -1)
            (pad->*range.set)(pixels);
    }
    // The pixel ranges are exposed under the element's id only after they are set, and a failed
    // exposure fails the element.
    auto exposer = handler.Exposer(attributes);
    read = DataModel::SkinWrappers::ExposePixelRanges(exposer, *pad) && read;
    const bool placed = PlacePad(handler, pad, *pad->GetGraphics(), attributes);
    return read && placed;
}

bool OnXYZImageParamJoystick(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    auto* joystick = new DataModel::GUIWidgets::CGUIImageParamJoystick(
        handler.ParamPlaceholder(), handler.ParamPlaceholder(), handler.ParamPlaceholder());
    const CAxis axes[] = {
        {"x_", &joystick->GetXControl()}, {"y_", &joystick->GetYControl()}, {"z_", &joystick->GetZControl()}};
    // An axis without an id is switched off; a bound one may be by its "enabled".
    bool enabled = true;
    // Each bound axis reads its "enabled" attribute under its prefix, with the call placed before
    // "&& enabled" so that every axis is read. An unbound axis has its control disabled outright.
    for (const CAxis& axis : axes)
    {
        if (HasBinding(attributes, axis.prefix))
            enabled =
                handler.GetModelFactory().ReadEnabledAttribute(*axis.control, attributes, axis.prefix) &&
                enabled;
        else
            axis.control->Enable(false);
    }
    // Besides its disabled z control, the joystick also switches off its own z handling when no z
    // id is given.
    if (!HasBinding(attributes, "z_"))
        joystick->SetZEnabled(false);
    BindAxes(handler, attributes, axes, "x, y or z");
    const bool read = ReadAxes(handler, attributes, axes);
    auto& graphics = joystick->GetJoystickGraphics();
    // Thumb images are read per pushable state, and each margin changes only when its attribute is
    // present.
    SetStateImages(handler, graphics, attributes, "thumb_image", nullptr, kPushableSlots);
    if (attributes.GetValue("h_margin") != nullptr)
        graphics.SetHMargin(Containers::GetIntAttribute(attributes, "h_margin", graphics.GetHMargin()));
    if (attributes.GetValue("v_margin") != nullptr)
        graphics.SetVMargin(Containers::GetIntAttribute(attributes, "v_margin", graphics.GetVMargin()));
    const bool placed = PlacePad(handler, joystick, graphics, attributes);
    return enabled && read && placed;
}

} // namespace Orvik::SkinEngine
