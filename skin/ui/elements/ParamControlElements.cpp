#include "skin/ui/elements/ParamControlElements.h"

#include "core/attributes/AttributeHelpers.h"
#include "graphics/images/Image.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "skin/ui/elements/TextParts.h"
#include "widgets/controls/GUIImageActionButton.h"
#include "widgets/controls/GUIImageParamButton.h"
#include "widgets/controls/GUIImageParamKnob.h"
#include "widgets/controls/GUIImageParamToggleSwitch.h"

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

// The images (or film strips) of the five pushable states: "image" for normal, "image" + a state's suffix (or
// the image's file with it inserted) for the others, falling back to the normal strip.
template <class Graphics>
void SetPushableStateImages(CSkinUIElementsHandler& handler, Graphics& graphics,
                            const IConstNamedAttributes& attributes)
{
    const struct
    {
        const char* suffix;
        int state;
    } states[] = {{nullptr, 1}, {"_disabled", 0}, {"_hover", 3}, {"_focus", 2}, {"_pushed", 4}};
    for (const auto& entry : states)
    {
        const CSkinParser::CTextParts parts = MakeTextParts({"image", entry.suffix});
        Orvik::Graphics::ISharedImage* image = nullptr;
        Orvik::Graphics::ISharedBitmap* hitTest = nullptr;
        const bool masked = handler.LoadStateImage(attributes, parts, image, hitTest);
        if (image != nullptr)
        {
            if (masked)
                graphics.SetAlphaImage(entry.state, *image, hitTest, 255);
            else
                graphics.SetNormalImage(entry.state, *image, hitTest);
        }
        delete image;
        delete hitTest;
    }
}

// An invisible element is as large as its "width" and "height"; a missing one follows the layout.
bool PlaceInvisible(CSkinUIElementsHandler& handler, GUI::ILightWidget* widget,
                    const IConstNamedAttributes& attributes)
{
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
    SetPushableStateImages(handler, graphics, attributes);
    graphics.UpdateSize();
    return handler.AddWidgetElement(widget, attributes, true, graphics.GetSize(), false, false, true);
}

ModelTypes::ParamCapture& Placeholder(CSkinUIElementsHandler& handler)
{
    return *handler.GetSkinUI()->GetSkinModel().GetParamPlaceholder();
}

void BeginControl(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
}

template <class Button>
Button* NewParamButton(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    BeginControl(handler, attributes);
    auto* button = new Button(Placeholder(handler));
    handler.ConnectParam(button->GetControl(), attributes, nullptr);
    return button;
}

template <class Switch>
Switch* NewToggleSwitch(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes, bool& read)
{
    BeginControl(handler, attributes);
    auto* widget = new Switch(Placeholder(handler));
    read = handler.ReadParamControlAttributes(widget->GetControl(), attributes, nullptr);
    handler.ConnectParam(widget->GetControl(), attributes, nullptr);
    return widget;
}

template <class Button>
Button* NewActionButton(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    BeginControl(handler, attributes);
    auto* button = new Button(handler.GetSkinUI()->GetSkinModel().GetActionPlaceholder());
    handler.ConnectAction(button->GetActionPointer(), attributes);
    return button;
}

bool Loop(const IConstNamedAttributes& attributes)
{
    return !Containers::IsAttributeEqual(attributes, "loop", "false");
}

} // namespace

bool OnImageParamKnob(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    auto* knob = NewParamButton<DataModel::GUIWidgets::CGUIImageParamKnob>(handler, attributes);
    auto& graphics = knob->GetKnobGraphics();
    graphics.SetImagesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
    const bool read = handler.ReadParamControlAttributes(knob->GetControl(), attributes, nullptr);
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

bool OnImageParamToggleSwitch(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    bool read = false;
    auto* widget =
        NewToggleSwitch<DataModel::GUIWidgets::CGUIImageParamToggleSwitch>(handler, attributes, read);
    const bool placed = PlaceImage(handler, widget, widget->GetSwitchGraphics(), attributes);
    return read && placed;
}

bool OnInvisibleParamToggleSwitch(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    bool read = false;
    auto* widget =
        NewToggleSwitch<DataModel::GUIWidgets::CGUIInvisibleParamToggleSwitch>(handler, attributes, read);
    const bool placed = PlaceInvisible(handler, widget, attributes);
    return read && placed;
}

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

} // namespace Orvik::SkinEngine
