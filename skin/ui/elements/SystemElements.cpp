/*
 * Builds the native edit boxes and tooltips. An edit box begins an element, pushes the text style,
 * creates a string or parameter edit box on the skin model's placeholder and connects it. It then
 * reads colours and native attributes, places the box and registers its control as a capture
 * source. A tooltip is added to the skin UI, given a font built from the default description and
 * queued to open.
 */
#include "skin/ui/elements/SystemElements.h"

#include "core/attributes/AttributeHelpers.h"
#include "graphics/fonts/FontManager.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "skin/ui/elements/PackedColor.h"
#include "skin/ui/elements/Resources.h"
#include "widgets/system/GUISysParamTextEditBox.h"
#include "widgets/system/GUISysStringEditBox.h"

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

// The colours, edges, font and typing mode of an edit box, the common native attributes, then its
// placement at "width" (100) by "height" (20).
bool ReadTextEditBoxAttributes(CSkinUIElementsHandler& handler, GUI::Widgets::CTextEditBoxBase& box,
                               const IConstNamedAttributes& attributes)
{
    // The text colour is the one PushTextStyle has just made current; there is no attribute of its
    // own for it.
    box.SetTextColor(UnpackColor(handler.CurrentTextColor()));
    // background_color sets both the box background and the edit background. background_edit_color
    // is read after it, so it overrides the edit background alone.
    box.SetBackgroundColor(
        Containers::GetColorAttribute(attributes, "background_color", box.GetBackgroundColor()));
    box.SetEditBackgroundColor(
        Containers::GetColorAttribute(attributes, "background_color", box.GetEditBackgroundColor()));
    box.SetEditBackgroundColor(
        Containers::GetColorAttribute(attributes, "background_edit_color", box.GetEditBackgroundColor()));
    // Edges show unless the text is exactly 'false', while change_on_type needs exactly 'true'.
    box.SetShowEdges(!Containers::IsAttributeEqual(attributes, "show_edges", "false"));
    box.SetFont(handler.CurrentFont());
    box.SetChangeOnType(Containers::IsAttributeEqual(attributes, "change_on_type", "true"));
    // Both reading and placement run even when the first fails, and either failure makes the
    // result false.
    const bool read = handler.ReadWidgetAttributes(box, attributes);
    const Core::C2DSize size(Containers::GetIntAttribute(attributes, "width", 100),
                             Containers::GetIntAttribute(attributes, "height", 20));
    const bool placed = handler.AddNativeWidget(&box, attributes, size, false, false, true);
    return read && placed;
}

// The tooltip's font starts from the default description, never the element stack's.
void ReadTooltipAttributes(GUI::Widgets::CTooltipBase& tooltip, const IConstNamedAttributes& attributes)
{
    Graphics::CSharedFont font(Graphics::CFontManager::GetInstance(), *Graphics::GetDefaultFontDescription());
    ReadFontAttributes(font, attributes);
    tooltip.SetFont(font);
}

void QueueTooltip(CSkinUIElementsHandler& handler, GUI::Widgets::CTooltipBase* tooltip,
                  const IConstNamedAttributes& attributes)
{
    // The skin UI takes the tooltip before its font is read and before its window is queued.
    handler.GetSkinUI()->AddWidget(tooltip);
    ReadTooltipAttributes(*tooltip, attributes);
    handler.QueueWindowOpen(tooltip);
}

} // namespace

bool OnTextEditBox(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    auto* box = new DataModel::GUIWidgets::CGUISysStringEditBox(
        *handler.GetSkinUI()->GetSkinModel().GetStringPlaceholder());
    handler.ConnectString(box->GetControl(), attributes, nullptr);
    const bool result = ReadTextEditBoxAttributes(handler, *box, attributes);
    // The control is registered as a capture source even when reading or placing failed.
    handler.GetSkinUI()->AddCaptureSource(&box->GetControl());
    return result;
}

bool OnParamTextEditBox(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    auto* box = new DataModel::GUIWidgets::CGUISysParamTextEditBox(
        *handler.GetSkinUI()->GetSkinModel().GetParamPlaceholder());
    handler.ConnectParam(box->GetControl(), attributes, nullptr);
    // A failed value format still lets the box be read and placed; it only makes the result false.
    const bool formatted =
        handler.GetModelFactory().ReadValueFormat(box->GetControl().GetConverter(), attributes);
    const bool result = ReadTextEditBoxAttributes(handler, *box, attributes);
    handler.GetSkinUI()->AddCaptureSource(&box->GetControl());
    return formatted && result;
}

bool OnTooltip(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    const bool balloon = Containers::IsAttributeEqual(attributes, "tip_style", "balloon");
    // string_id wins over text. The string tooltip is built with false where the text tooltip gets
    // the balloon choice.
    if (attributes.GetValue("string_id") != nullptr)
    {
        auto* tooltip = new DataModel::GUIWidgets::CGUISysStringTooltip(
            *handler.GetSkinUI()->GetSkinModel().GetStringPlaceholder(), false);
        handler.ConnectConstString(tooltip->GetViewer(), attributes, nullptr);
        QueueTooltip(handler, tooltip, attributes);
        return true;
    }
    auto* tooltip = new GUI::Widgets::CTooltip(balloon);
    const char* text = attributes.GetValue("text");
    // A missing text gives an empty tooltip.
    tooltip->SetText(text != nullptr ? text : "");
    QueueTooltip(handler, tooltip, attributes);
    return true;
}

bool OnParamTooltip(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    const bool balloon = Containers::IsAttributeEqual(attributes, "tip_style", "balloon");
    auto* tooltip = new DataModel::GUIWidgets::CGUISysParamTooltip(
        *handler.GetSkinUI()->GetSkinModel().GetParamPlaceholder(), balloon);
    handler.ConnectConstParam(tooltip->GetViewer(), attributes);
    handler.GetSkinUI()->AddWidget(tooltip);
    ReadTooltipAttributes(*tooltip, attributes);
    // The value format's result does not reach the return value, which is always true.
    handler.GetModelFactory().ReadValueFormat(tooltip->GetViewer().GetConverter(), attributes);
    handler.QueueWindowOpen(tooltip);
    return true;
}

} // namespace Orvik::SkinEngine
