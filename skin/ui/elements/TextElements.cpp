#include "skin/ui/elements/TextElements.h"

#include "core/attributes/AttributeHelpers.h"
#include "graphics/images/Image.h"
#include "gui/lightwidgets/GraphicsLightWidgets.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "widgets/strings/GUIStringViewer.h"

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

int Align(const IConstNamedAttributes& attributes, const char* name, const char* first, const char* last)
{
    if (Containers::IsAttributeEqual(attributes, name, first))
        return 0;
    return Containers::IsAttributeEqual(attributes, name, last) ? 2 : 1;
}

// The font, colour and format of a text element's drawer.
void ReadTextAttributes(CSkinUIElementsHandler& handler, Graphics::CTextDrawer& drawer,
                        const IConstNamedAttributes& attributes)
{
    Graphics::CSharedFont font(handler.CurrentFont());
    drawer.SetFont(font);
    const uint32_t color = handler.CurrentTextColor();
    drawer.SetTextColor(Graphics::CRGBColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    drawer.SetTransparent(true);
    Graphics::CTextFormat format;
    format.flags = Graphics::CTextFormat::kSingleLine;
    if (Containers::IsAttributeEqual(attributes, "multiline", "true"))
        format.flags &= ~Graphics::CTextFormat::kSingleLine;
    if (Containers::IsAttributeEqual(attributes, "word_break", "true"))
        format.flags |= Graphics::CTextFormat::kWordBreak;
    format.horizontalAlignment = Align(attributes, "text_h_align", "left", "right");
    format.verticalAlignment = Align(attributes, "text_v_align", "top", "bottom");
    drawer.SetTextFormat(format);
}

// A text is as large as its text measured for the given width (without one, on unbroken lines); a given
// width or height replaces the measured one.
bool PlaceText(CSkinUIElementsHandler& handler, GUI::ILightWidget* widget, Graphics::CTextDrawer& drawer,
               const IConstNamedAttributes& attributes, bool sensitive)
{
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    if (width == -1)
    {
        Graphics::CTextFormat format = drawer.GetTextFormat();
        format.flags &= ~Graphics::CTextFormat::kWordBreak;
        drawer.SetTextFormat(format);
    }
    drawer.SetAutoSize(width == -1, height == -1);
    Core::C2DSize size = drawer.MeasureText(width == -1 ? 0 : width, nullptr);
    if (width != -1)
        size.width = width;
    if (height != -1)
        size.height = height;
    return handler.AddWidgetElement(widget, attributes, sensitive, size, false, false, true);
}

} // namespace

bool OnText(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    if (attributes.GetValue("string_id") != nullptr)
    {
        auto* widget = new DataModel::GUIWidgets::CGUIStringViewer(
            *handler.GetSkinUI()->GetSkinModel().GetStringPlaceholder(), true);
        handler.ConnectConstString(widget->GetViewer(), attributes, nullptr);
        ReadTextAttributes(handler, widget->GetTextDrawer(), attributes);
        return PlaceText(handler, widget, widget->GetTextDrawer(), attributes, false);
    }
    auto* widget = new GUI::LightWidgets::CTextLightWidget(true);
    const char* value = attributes.GetValue("value");
    widget->GetText().SetValue(value != nullptr ? value : "");
    ReadTextAttributes(handler, widget->GetDrawer(), attributes);
    return PlaceText(handler, widget, widget->GetDrawer(), attributes, false);
}

bool OnImage(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    auto* widget = new GUI::LightWidgets::CBitmapLightWidget();
    Graphics::ISharedImage* image = nullptr;
    Graphics::ISharedBitmap* hitTest = nullptr;
    const bool masked = handler.LoadImageAttribute(attributes, "image", image, hitTest);
    const bool repeat = Containers::IsAttributeEqual(attributes, "repeat", "true");
    Core::C2DSize size;
    if (image != nullptr)
    {
        auto& graphics = widget->GetImageGraphics();
        if (masked)
            graphics.SetAlphaImage(*image, hitTest, 255);
        else
            graphics.SetImage(*image, hitTest);
        if (repeat)
            graphics.SetDrawMode(Graphics::CImageGraphics::kRepeat);
        if (Containers::IsAttributeEqual(attributes, "stretch", "true"))
            graphics.SetDrawMode(Graphics::CImageGraphics::kStretch);
        graphics.UpdateSize();
        size = graphics.GetImageSize();
    }
    delete image;
    delete hitTest;
    const bool hasWidth = attributes.GetValue("width") != nullptr;
    const bool hasHeight = attributes.GetValue("height") != nullptr;
    if (hasWidth)
        size.width = Containers::GetIntAttribute(attributes, "width", size.width);
    if (hasHeight)
        size.height = Containers::GetIntAttribute(attributes, "height", size.height);
    return handler.AddWidgetElement(widget, attributes, false, size, repeat && !hasWidth,
                                    repeat && !hasHeight, true);
}

} // namespace Orvik::SkinEngine
