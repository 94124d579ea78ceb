#include "skin/ui/elements/ParamControlElements.h"

#include "core/attributes/AttributeHelpers.h"
#include "graphics/images/Image.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "skin/ui/elements/TextParts.h"
#include "widgets/controls/GUIImageParamKnob.h"

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

// The film strips of the five pushable states: "image" for normal, "image" + a state's suffix (or the
// image's file with it inserted) for the others, falling back to the normal strip.
template <class Graphics>
void SetFilmStripStateImages(CSkinUIElementsHandler& handler, Graphics& graphics,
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

} // namespace

bool OnImageParamKnob(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    auto* knob = new DataModel::GUIWidgets::CGUIImageParamKnob(
        *handler.GetSkinUI()->GetSkinModel().GetParamPlaceholder());
    handler.ConnectParam(knob->GetControl(), attributes, nullptr);
    auto& graphics = knob->GetKnobGraphics();
    graphics.SetImagesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
    const bool read = handler.ReadParamControlAttributes(knob->GetControl(), attributes, nullptr);
    if (attributes.GetValue("pixel_range") != nullptr)
        knob->SetPixelRange(Containers::GetIntAttribute(attributes, "pixel_range", 60));
    knob->SetHorizontal(Containers::IsAttributeEqual(attributes, "orientation", "horizontal"));
    graphics.SetVerticalStrip(!Containers::IsAttributeEqual(attributes, "image_orientation", "horizontal"));
    SetFilmStripStateImages(handler, graphics, attributes);
    graphics.UpdateSize();
    const bool placed =
        handler.AddWidgetElement(knob, attributes, true, graphics.GetSize(), false, false, true);
    return read && placed;
}

} // namespace Orvik::SkinEngine
