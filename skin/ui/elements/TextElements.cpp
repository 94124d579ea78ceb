/*
 * Builds the text and image light widgets and the image group box. Each handler begins an element,
 * pushes the text style, creates its widget and connects it to the string or parameter named by
 * the attributes. Text drawers are set up through ReadTextAttributes and placed through PlaceText;
 * images and the group box go to AddWidgetElement directly. Step results are joined with AND after
 * every step has run, so any failure makes the handler return false. The group box reuses
 * SetStateImages through an adapter whose setters take frame parts in place of widget states.
 */
#include "skin/ui/elements/TextElements.h"

#include "core/attributes/AttributeHelpers.h"
#include "graphics/images/Image.h"
#include "gui/lightwidgets/GraphicsLightWidgets.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "skin/ui/elements/PackedColor.h"
#include "skin/ui/elements/StateImages.h"
#include "widgets/controls/GUIParamTextControl.h"
#include "widgets/controls/GUIParamTextWidget.h"
#include "widgets/graphs/ImageGroupBox.h"
#include "widgets/strings/GUIStringViewer.h"

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

// Returns 0 for the first keyword, 2 for the last and 1 for anything else, including a missing
// text. For example, text_h_align 'center' or absent gives 1.
int Align(const IConstNamedAttributes& attributes, const char* name, const char* first, const char* last)
{
    if (Containers::IsAttributeEqual(attributes, name, first))
        return 0;
    return Containers::IsAttributeEqual(attributes, name, last) ? 2 : 1;
}

// A text is as large as its text measured for the given width (without one, on unbroken lines); a given
// width or height replaces the measured one, and the drawer follows its text where none is given. A TEXT's
// cell keeps that size; a parameter's text fixes its cell's size only with a given width.
bool PlaceText(CSkinUIElementsHandler& handler, GUI::ILightWidget* widget, Graphics::CTextDrawer& drawer,
               const IConstNamedAttributes& attributes, bool sensitive, bool fixedOnlyWithWidth)
{
    // -1 marks an absent dimension, so a given -1 also counts as absent.
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    if (width == -1)
    {
        // Without a width, any word break that ReadTextAttributes set is cleared before measuring.
        Graphics::CTextFormat format = drawer.GetTextFormat();
        format.flags &= ~Graphics::CTextFormat::kWordBreak;
        drawer.SetTextFormat(format);
    }
    // The drawer sizes itself only along the axes the element leaves open.
    drawer.SetAutoSize(width == -1, height == -1);
    // A width of 0 measures with no wrapping width. With width 120 and no height, the size is 120
    // wide by the height measured at 120.
    Core::C2DSize size = drawer.MeasureText(width == -1 ? 0 : width, nullptr);
    if (width != -1)
        size.width = width;
    if (height != -1)
        size.height = height;
    // TEXT and TEXT_FIELD pass false, so their cells are always fixed; parameter texts pass true.
    const bool fixed = !fixedOnlyWithWidth || width != -1;
    return handler.AddWidgetElement(widget, attributes, sensitive, size, false, false, fixed);
}

} // namespace

void ReadTextAttributes(CSkinUIElementsHandler& handler, Graphics::CTextDrawer& drawer,
                        const IConstNamedAttributes& attributes)
{
    // Font and colour come from the current text style, so PushTextStyle must run first, as every
    // handler here does.
    Graphics::CSharedFont font(handler.CurrentFont());
    drawer.SetFont(font);
    drawer.SetTextColor(UnpackColor(handler.CurrentTextColor()));
    drawer.SetTransparent(true);
    Graphics::CTextFormat format;
    // Text is single line by default. multiline 'true' clears that and word_break 'true' adds
    // breaking, each only on its exact text.
    format.flags = Graphics::CTextFormat::kSingleLine;
    if (Containers::IsAttributeEqual(attributes, "multiline", "true"))
        format.flags &= ~Graphics::CTextFormat::kSingleLine;
    if (Containers::IsAttributeEqual(attributes, "word_break", "true"))
        format.flags |= Graphics::CTextFormat::kWordBreak;
    format.horizontalAlignment = Align(attributes, "text_h_align", "left", "right");
    format.verticalAlignment = Align(attributes, "text_v_align", "top", "bottom");
    drawer.SetTextFormat(format);
}

bool OnText(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    // string_id selects a viewer bound to the string; otherwise the fixed 'value' text is shown,
    // or an empty text when it is missing.
    if (attributes.GetValue("string_id") != nullptr)
    {
        auto* widget = new DataModel::GUIWidgets::CGUIStringViewer(
            *handler.GetSkinUI()->GetSkinModel().GetStringPlaceholder(), true);
        handler.ConnectConstString(widget->GetViewer(), attributes, nullptr);
        ReadTextAttributes(handler, widget->GetTextDrawer(), attributes);
        return PlaceText(handler, widget, widget->GetTextDrawer(), attributes, false, false);
    }
    auto* widget = new GUI::LightWidgets::CTextLightWidget(true);
    const char* value = attributes.GetValue("value");
    widget->GetText().SetValue(value != nullptr ? value : "");
    ReadTextAttributes(handler, widget->GetDrawer(), attributes);
    return PlaceText(handler, widget, widget->GetDrawer(), attributes, false, false);
}

bool OnTextField(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    auto* widget = new DataModel::GUIWidgets::CGUIStringEditableViewer(
        *handler.GetSkinUI()->GetSkinModel().GetStringPlaceholder(), true);
    handler.ConnectString(widget->GetControl(), attributes, nullptr);
    ReadTextAttributes(handler, widget->GetTextDrawer(), attributes);
    // Unlike TEXT, the field is placed as mouse sensitive.
    const bool placed = PlaceText(handler, widget, widget->GetTextDrawer(), attributes, true, false);
    // While the user edits the string, the skin counts as capturing.
    handler.GetSkinUI()->AddCaptureSource(&widget->GetControl());
    return placed;
}

bool OnImage(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    auto* widget = new GUI::LightWidgets::CBitmapLightWidget();
    Graphics::ISharedImage* image = nullptr;
    Graphics::ISharedBitmap* hitTest = nullptr;
    // masked decides between the alpha setter at full opacity and the plain one.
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
        // Stretch is set after repeat, so when both are 'true', stretch wins.
        if (repeat)
            graphics.SetDrawMode(Graphics::CImageGraphics::kRepeat);
        if (Containers::IsAttributeEqual(attributes, "stretch", "true"))
            graphics.SetDrawMode(Graphics::CImageGraphics::kStretch);
        // The size is read from the graphics after UpdateSize; without an image it stays
        // default-constructed.
        graphics.UpdateSize();
        size = graphics.GetImageSize();
    }
    // The objects LoadImageAttribute returned are deleted once handed over, as SetStateImages also
    // does.
    delete image;
    delete hitTest;
    const bool hasWidth = attributes.GetValue("width") != nullptr;
    const bool hasHeight = attributes.GetValue("height") != nullptr;
    // A given dimension replaces the image's size, and an unreadable one falls back to it.
    if (hasWidth)
        size.width = Containers::GetIntAttribute(attributes, "width", size.width);
    if (hasHeight)
        size.height = Containers::GetIntAttribute(attributes, "height", size.height);
    // With repeat on, each axis flag is true only for an axis that has no given dimension.
    return handler.AddWidgetElement(widget, attributes, false, size, repeat && !hasWidth,
                                    repeat && !hasHeight, true);
}

namespace
{

} // namespace

bool OnParamText(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    auto* widget = new DataModel::GUIWidgets::CGUIParamTextWidget(
        *handler.GetSkinUI()->GetSkinModel().GetParamPlaceholder());
    handler.ConnectConstParam(widget->GetTextViewer(), attributes);
    ReadTextAttributes(handler, widget->GetTextDrawer(), attributes);
    const bool formatted =
        handler.GetModelFactory().ReadValueFormat(widget->GetTextViewer().GetConverter(), attributes);
    // The cell is fixed only when a width is given.
    const bool placed = PlaceText(handler, widget, widget->GetTextDrawer(), attributes, false, true);
    return formatted && placed;
}

bool OnParamTextControl(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    auto* widget = new DataModel::GUIWidgets::CGUIParamTextControl(
        *handler.GetSkinUI()->GetSkinModel().GetParamPlaceholder(), true);
    // The control and its text viewer are connected to the same parameter, through the changing
    // and the constant connections.
    handler.ConnectParam(widget->GetControl(), attributes, nullptr);
    handler.ConnectConstParam(widget->GetTextViewer(), attributes);
    auto& graphics = widget->GetTextGraphics();
    ReadTextAttributes(handler, graphics.GetTextDrawer(), attributes);
    const bool formatted =
        handler.GetModelFactory().ReadValueFormat(widget->GetTextViewer().GetConverter(), attributes);
    // Each state's colour defaults to the one before it in the order normal, hover, focus, pushed.
    const Graphics::CRGBColor normal = UnpackColor(handler.CurrentTextColor());
    const Graphics::CRGBColor disabled =
        Containers::GetColorAttribute(attributes, "text_color_disabled", normal);
    const Graphics::CRGBColor hover = Containers::GetColorAttribute(attributes, "text_color_hover", normal);
    const Graphics::CRGBColor focus = Containers::GetColorAttribute(attributes, "text_color_focus", hover);
    const Graphics::CRGBColor pushed = Containers::GetColorAttribute(attributes, "text_color_pushed", focus);
    graphics.SetTextColor(0, disabled);
    graphics.SetTextColor(1, normal);
    graphics.SetTextColor(2, focus);
    graphics.SetTextColor(3, hover);
    graphics.SetTextColor(4, pushed);
    // pixel_range is set only when the attribute is present, with 60 used for an unreadable value.
    if (attributes.GetValue("pixel_range") != nullptr)
        widget->SetPixelRange(Containers::GetIntAttribute(attributes, "pixel_range", 60));
    // Only the exact text 'horizontal' passes true.
    widget->SetHorizontal(Containers::IsAttributeEqual(attributes, "orientation", "horizontal"));
    const bool read = handler.ReadParamControlAttributes(widget->GetControl(), attributes, nullptr);
    const bool placed = PlaceText(handler, widget, graphics.GetTextDrawer(), attributes, true, true);
    return formatted && read && placed;
}

namespace
{

// The group box's frame parts under the catalog setters' names.
class CGroupBoxParts
{
public:
    // Holds a pointer to the graphics, which the group box in OnImageGroupBox keeps alive for the
    // adapter's whole life.
    explicit CGroupBoxParts(DataModel::GUIWidgets::CImageGroupBoxGraphics& graphics) : m_graphics(&graphics)
    {
    }
    void SetNormalImage(int part, Graphics::ISharedImage& image, Graphics::ISharedBitmap* hitTest)
    {
        m_graphics->SetImage(part, image, hitTest);
    }
    void SetAlphaImage(int part, Graphics::ISharedImage& image, Graphics::ISharedBitmap* hitTest,
                       uint8_t alpha)
    {
        m_graphics->SetAlphaImage(part, image, hitTest, alpha);
    }

private:
    DataModel::GUIWidgets::CImageGroupBoxGraphics* m_graphics;
};

// Each slot's state number is a frame part, and its suffix follows 'image', so the top left corner
// comes from 'image_top_left'.
inline constexpr CStateSlot kGroupBoxParts[] = {
    {"_top_left", 0}, {"_top_right", 1}, {"_bottom_left", 2}, {"_bottom_right", 3}, {"_top", 4},
    {"_left", 5},     {"_right", 6},     {"_bottom", 7},      {"_center", 8},
};

} // namespace

bool OnImageGroupBox(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    auto* box = new DataModel::GUIWidgets::CGUIImageGroupBox();
    CGroupBoxParts parts(box->GetGroupBoxGraphics());
    // A part with no image keeps whatever the graphics already had.
    SetStateImages(handler, parts, attributes, "image", nullptr, kGroupBoxParts);
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    // An absent dimension is 0 and is left to the layout through the matching flag.
    const Core::C2DSize size(width != -1 ? width : 0, height != -1 ? height : 0);
    const bool placed =
        handler.AddWidgetElement(box, attributes, false, size, width == -1, height == -1, true);
    // The graphics get an explicit size only when both dimensions are given, and only after
    // placement.
    if (width != -1 && height != -1)
        box->GetGroupBoxGraphics().SetSize(size);
    return placed;
}

} // namespace Orvik::SkinEngine
