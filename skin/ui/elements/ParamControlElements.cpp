/*
 * Builds the knob, button, menu, toggle switch, action button, slider and meter elements. Every
 * builder begins the element and pushes the text style (BeginControl), creates the widget over a
 * placeholder, connects it to its parameter, constant parameter or action, reads its attributes
 * and places it. Sizing comes in three kinds: image elements take the size of their loaded images
 * (PlaceImage), and invisible ones take "width" and "height" (PlaceInvisible). The linear slider
 * and meter compute their size from track and thumb images, and a given side overrides it
 * (SetLinearImages, then ReadGivenSize). The result is false when a reading or the placement
 * failed, and the widget is placed regardless.
 */
#include "skin/ui/elements/ParamControlElements.h"

#include "core/attributes/AttributeHelpers.h"
#include "graphics/images/Image.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "skin/ui/elements/StateImages.h"
#include "widgets/controls/GUIImageActionButton.h"
#include "widgets/controls/GUIImageParamButton.h"
#include "widgets/controls/GUIImageParamDropDownList.h"
#include "widgets/controls/GUIImageParamKnob.h"
#include "widgets/controls/GUIImageParamMeter.h"
#include "widgets/controls/GUIImageParamToggleSwitch.h"
#include "widgets/controls/SkinLinearParamSlider.h"

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

// Every image element reads its "image" attributes into its graphics, one per pushable state.
template <class Graphics>
void SetPushableStateImages(CSkinUIElementsHandler& handler, Graphics& graphics,
                            const IConstNamedAttributes& attributes)
{
    SetStateImages(handler, graphics, attributes, "image", nullptr, kPushableSlots);
}

// The track, selected track and thumb of a linear slider or meter, then the sizes they give.
template <class Graphics, size_t kCount>
void SetLinearImages(CSkinUIElementsHandler& handler, Graphics& graphics,
                     const IConstNamedAttributes& attributes, const CStateSlot (&slots)[kCount])
{
    // The track's first catalog takes "image", and its second takes the same names with
    // "_selected"; the thumb takes "thumb_image". Each is read per the state slots the caller
    // chooses: hover slots for the slider, inactive ones for the meters.
    SetStateImages(handler, graphics.GetTrackDrawer().GetFirstCatalog(), attributes, "image", nullptr, slots);
    SetStateImages(handler, graphics.GetTrackDrawer().GetSecondCatalog(), attributes, "image", "_selected",
                   slots);
    SetStateImages(handler, graphics.GetThumbDrawer().GetCatalog(), attributes, "thumb_image", nullptr,
                   slots);
    // Both drawers update their sizes from the new images before ComputeSize combines them, so the
    // computed size reflects the images just read.
    graphics.GetTrackDrawer().UpdateSize();
    graphics.GetThumbDrawer().UpdateSize();
    graphics.SetSize(graphics.ComputeSize());
}

// A given "width" or "height" replaces the computed one.
template <class Graphics> void ReadGivenSize(Graphics& graphics, const IConstNamedAttributes& attributes)
{
    // Starting from the computed size lets one given side keep the other: a computed 40 by 200
    // with "width" 60 becomes 60 by 200. With neither attribute present, the size is left
    // untouched.
    Core::C2DSize size = graphics.GetSize();
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    if (width == -1 && height == -1)
        return;
    if (width != -1)
        size.width = width;
    if (height != -1)
        size.height = height;
    graphics.SetSize(size);
}

// An invisible element is as large as its "width" and "height"; a missing one follows the layout.
bool PlaceInvisible(CSkinUIElementsHandler& handler, GUI::ILightWidget* widget,
                    const IConstNamedAttributes& attributes)
{
    // Only a positive side is used as given. A 0 or a negative value other than -1 gives 0 yet
    // keeps that side fixed, since only -1 hands the side to the layout.
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    const Core::C2DSize size(width > 0 ? width : 0, height > 0 ? height : 0);
    return handler.AddWidgetElement(widget, attributes, true, size, width == -1, height == -1, true);
}

// An image element is as large as its graphics, which took their size from the images.
template <class Graphics>
bool PlaceImage(CSkinUIElementsHandler& handler, GUI::ILightWidget* widget, Graphics& graphics,
                const IConstNamedAttributes& attributes)
{
    // The images are loaded and the size is updated from them first; both follow-layout flags are
    // false, so the image size stands.
    SetPushableStateImages(handler, graphics, attributes);
    graphics.UpdateSize();
    return handler.AddWidgetElement(widget, attributes, true, graphics.GetSize(), false, false, true);
}

void BeginControl(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
}

template <class Button>
Button* NewParamButton(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    // Binds the control with no prefix right after creation; the callers read the control
    // attributes only afterwards.
    BeginControl(handler, attributes);
    auto* button = new Button(handler.ParamPlaceholder());
    handler.ConnectParam(button->GetControl(), attributes, nullptr);
    return button;
}

// The switches and the menu buttons read their control attributes before they bind; a menu's captions take
// the element's value format in between.
template <class Widget>
Widget* NewReadFirstControl(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
                            bool& read)
{
    BeginControl(handler, attributes);
    auto* widget = new Widget(handler.ParamPlaceholder());
    read = handler.ReadParamControlAttributes(widget->GetControl(), attributes, nullptr);
    // The value format is read only for widgets whose action has a text viewer with a converter, a
    // test made at compile time; a failed format reading also fails the element.
    if constexpr (requires { widget->GetAction().GetTextViewer().GetConverter(); })
        read = handler.GetModelFactory().ReadValueFormat(widget->GetAction().GetTextViewer().GetConverter(),
                                                         attributes) &&
               read;
    handler.ConnectParam(widget->GetControl(), attributes, nullptr);
    return widget;
}

template <class Button>
Button* NewActionButton(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    BeginControl(handler, attributes);
    // Action buttons start on the skin model's action placeholder, and ConnectAction is handed the
    // button's action pointer.
    auto* button = new Button(handler.GetSkinUI()->GetSkinModel().GetActionPlaceholder());
    handler.ConnectAction(button->GetActionPointer(), attributes);
    return button;
}

// Looping is on unless "loop" is exactly "false"; any other value, or no value at all, leaves it
// on.
bool Loop(const IConstNamedAttributes& attributes)
{
    return !Containers::IsAttributeEqual(attributes, "loop", "false");
}

} // namespace

bool OnImageParamKnob(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    auto* knob = NewParamButton<DataModel::GUIWidgets::CGUIImageParamKnob>(handler, attributes);
    auto& graphics = knob->GetKnobGraphics();
    // Without "images_count" the strip holds 2 images, and it is read as vertical unless
    // "image_orientation" is exactly "horizontal".
    graphics.SetImagesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
    const bool read = handler.ReadParamControlAttributes(knob->GetControl(), attributes, nullptr);
    // The pixel range changes only when "pixel_range" is present; otherwise the widget keeps its
    // own range.
    if (attributes.GetValue("pixel_range") != nullptr)
        knob->SetPixelRange(Containers::GetIntAttribute(attributes, "pixel_range", 60));
    knob->SetHorizontal(Containers::IsAttributeEqual(attributes, "orientation", "horizontal"));
    graphics.SetVerticalStrip(!Containers::IsAttributeEqual(attributes, "image_orientation", "horizontal"));
    const bool placed = PlaceImage(handler, knob, graphics, attributes);
    return read && placed;
}

bool OnImageParamButton(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    auto* button = NewParamButton<DataModel::GUIWidgets::CGUIImageParamButton>(handler, attributes);
    auto& graphics = button->GetButtonGraphics();
    graphics.SetImagesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
    graphics.SetVerticalStrip(!Containers::IsAttributeEqual(attributes, "image_orientation", "horizontal"));
    // Looping is set before the control attributes are read, in the same bind-then-read order as
    // the knob.
    button->SetLoop(Loop(attributes));
    const bool read = handler.ReadParamControlAttributes(button->GetControl(), attributes, nullptr);
    const bool placed = PlaceImage(handler, button, graphics, attributes);
    return read && placed;
}

bool OnInvisibleParamButton(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    auto* button = NewParamButton<DataModel::GUIWidgets::CGUIInvisibleParamButton>(handler, attributes);
    button->SetLoop(Loop(attributes));
    const bool read = handler.ReadParamControlAttributes(button->GetControl(), attributes, nullptr);
    const bool placed = PlaceInvisible(handler, button, attributes);
    return read && placed;
}

bool OnImageParamMenuButton(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    // NewReadFirstControl fills in read, and it reads before it binds.
    bool read = false;
    auto* menu =
        NewReadFirstControl<DataModel::GUIWidgets::CGUIImageParamDropDownList>(handler, attributes, read);
    const bool placed = PlaceImage(handler, menu, menu->GetButtonGraphics(), attributes);
    return read && placed;
}

bool OnInvisibleParamMenuButton(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    bool read = false;
    auto* menu =
        NewReadFirstControl<DataModel::GUIWidgets::CGUIInvisibleParamDropDownList>(handler, attributes, read);
    const bool placed = PlaceInvisible(handler, menu, attributes);
    return read && placed;
}

bool OnImageParamToggleSwitch(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    bool read = false;
    auto* widget =
        NewReadFirstControl<DataModel::GUIWidgets::CGUIImageParamToggleSwitch>(handler, attributes, read);
    const bool placed = PlaceImage(handler, widget, widget->GetSwitchGraphics(), attributes);
    return read && placed;
}

bool OnInvisibleParamToggleSwitch(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    bool read = false;
    auto* widget =
        NewReadFirstControl<DataModel::GUIWidgets::CGUIInvisibleParamToggleSwitch>(handler, attributes, read);
    const bool placed = PlaceInvisible(handler, widget, attributes);
    return read && placed;
}

// Action buttons read no control attributes, so only the placement decides the result.
bool OnImageActionButton(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    auto* button = NewActionButton<DataModel::GUIWidgets::CGUIImageActionButton>(handler, attributes);
    return PlaceImage(handler, button, button->GetButtonGraphics(), attributes);
}

bool OnInvisibleActionButton(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    auto* button = NewActionButton<DataModel::GUIWidgets::CGUIInvisibleActionButton>(handler, attributes);
    return PlaceInvisible(handler, button, attributes);
}

bool OnImageParamSlider(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    auto* slider = NewParamButton<DataModel::GUIWidgets::CSkinLinearParamSlider>(handler, attributes);
    auto& control = slider->GetControl();
    // A missing "positions_count" passes -1 on to the control, just as missing centres pass -1 to
    // the graphics.
    control.SetPositionsCount(Containers::GetIntAttribute(attributes, "positions_count", -1));
    slider->SetHorizontal(Containers::IsAttributeEqual(attributes, "orientation", "horizontal"));
    const bool read = handler.ReadParamControlAttributes(control, attributes, nullptr);
    auto& graphics = slider->GetSliderGraphics();
    // Margins and centres are set before SetLinearImages computes the size, which a given "width"
    // or "height" then overrides.
    graphics.GetTrackDrawer().SetMarginBefore(Containers::GetIntAttribute(attributes, "margin_before", 0));
    graphics.GetTrackDrawer().SetMarginAfter(Containers::GetIntAttribute(attributes, "margin_after", 0));
    graphics.SetTrackCenter(Core::C2DPoint(Containers::GetIntAttribute(attributes, "h_center", -1),
                                           Containers::GetIntAttribute(attributes, "v_center", -1)));
    graphics.SetThumbCenter(Core::C2DPoint(Containers::GetIntAttribute(attributes, "thumb_h_center", -1),
                                           Containers::GetIntAttribute(attributes, "thumb_v_center", -1)));
    SetLinearImages(handler, graphics, attributes, kHoverSlots);
    ReadGivenSize(graphics, attributes);
    // The pixel range is applied only when given, after sizing.
    if (attributes.GetValue("pixel_range") != nullptr)
        slider->SetPixelRange(Containers::GetIntAttribute(attributes, "pixel_range", 60));
    // Placed at the final graphics size, with neither side following the layout.
    const bool placed =
        handler.AddWidgetElement(slider, attributes, true, graphics.GetSize(), false, false, true);
    return read && placed;
}

bool OnImageParamMeter(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    BeginControl(handler, attributes);
    auto* meter = new DataModel::GUIWidgets::CGUIImageParamMeter(handler.ParamPlaceholder());
    // A meter only shows its parameter: it connects a constant parameter to its viewer and reads
    // viewer attributes rather than control ones. Its images use the inactive state slots.
    handler.ConnectConstParam(meter->GetViewer(), attributes);
    auto& graphics = meter->GetMeterGraphics();
    graphics.SetImagesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
    graphics.SetVerticalStrip(!Containers::IsAttributeEqual(attributes, "image_orientation", "horizontal"));
    const bool read = handler.ReadParamViewerAttributes(meter->GetViewer(), attributes);
    SetStateImages(handler, graphics, attributes, "image", nullptr, kInactiveSlots);
    graphics.UpdateSize();
    const bool placed =
        handler.AddWidgetElement(meter, attributes, false, graphics.GetSize(), false, false, true);
    return read && placed;
}

bool OnImageParamLinearMeter(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    BeginControl(handler, attributes);
    auto* meter = new DataModel::GUIWidgets::CGUIImageParamLinearMeter(handler.ParamPlaceholder());
    handler.ConnectConstParam(meter->GetViewer(), attributes);
    auto& graphics = meter->GetMeterGraphics();
    // The track's orientation is set first and its margins after the viewer reading, all before
    // SetLinearImages computes the size.
    graphics.GetTrackDrawer().SetHorizontal(
        Containers::IsAttributeEqual(attributes, "orientation", "horizontal"));
    const bool read = handler.ReadParamViewerAttributes(meter->GetViewer(), attributes);
    graphics.GetTrackDrawer().SetMarginBefore(Containers::GetIntAttribute(attributes, "margin_before", 0));
    graphics.GetTrackDrawer().SetMarginAfter(Containers::GetIntAttribute(attributes, "margin_after", 0));
    SetLinearImages(handler, graphics, attributes, kInactiveSlots);
    ReadGivenSize(graphics, attributes);
    const bool placed =
        handler.AddWidgetElement(meter, attributes, false, graphics.GetSize(), false, false, true);
    return read && placed;
}

} // namespace Orvik::SkinEngine
