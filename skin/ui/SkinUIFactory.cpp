/*
 * Drives the two-pass read of a skin file for one skin window and handles its root SKIN element.
 * Parse runs PreParse first unless one has already succeeded since the last parse. Each pass
 * clears the parser's handlers and registers its own set; the full pass adds OpenSkin and
 * OnSkinEnd for SKIN. OpenSkin copies SKIN's texts and flags into the window, builds the
 * background and sizes the root. It then makes the root layout cell, either on the native window
 * itself or under a light root widget. OnSkinEnd closes that root level and has the handler build
 * the widgets.
 */
#include "skin/ui/SkinUIFactory.h"

#include "core/attributes/AttributeHelpers.h"
#include "core/log/MessageLog.h"
#include "datamodel/skinwrappers/WindowWrappers.h"
#include "graphics/drawers/ImageGraphics.h"
#include "graphics/elements/ColorDrawer.h"
#include "graphics/images/Image.h"
#include "gui/lightwidgets/GraphicsLightWidgets.h"

#include <cstring>

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

using Core::kError;
using Core::kInformation;

// "window.opacity": a number, or with a "%" anywhere a percentage, kept within 0..1.
float ReadOpacity(const IConstNamedAttributes& attributes, const char* name)
{
    // The text must exist, because strchr is given it directly; OpenSkin calls this only after
    // checking that the value is present and not empty.
    const bool percent = std::strchr(attributes.GetValue(name), '%') != nullptr;
    // The default is 100 in percent mode and 1 otherwise, so an unreadable value ends at 1 after
    // the scaling below.
    float value = Containers::GetFloatAttribute(attributes, name, percent ? 100.0f : 1.0f);
    if (percent)
        value *= 0.01f;
    // Clamps to 0..1: a read value of 50 in percent mode gives 0.5, a plain 1.5 gives 1 and -2
    // gives 0.
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

} // namespace

// The element handler is built on the window's skin data before the body runs. Reset then clears
// its state, and RegisterHandlers adds the SKIN handlers and the handler's own element handlers to
// the parser.
CSkinUIFactory::CSkinUIFactory(CoreUtilities::CMemMessageLog* log, CSkinParser* parser, ISkinWindow* window,
                               GUI::CResourcesManager* resources)
    : m_log(log), m_parser(parser), m_window(window),
      m_handler(log, parser, window->GetSkinUI(), resources, nullptr)
{
    Reset();
    RegisterHandlers();
}

CSkinUIFactory::~CSkinUIFactory()
{
    Reset();
}

void CSkinUIFactory::RegisterHandlers()
{
    // The parser receives commands that point at this object, so the factory must stay alive as
    // long as the parser can run them.
    m_parser->RegisterStartElementHandler(
        "SKIN", new Core::TArgReturnCommand<CSkinUIFactory, bool, const IConstNamedAttributes&>(
                    this, &CSkinUIFactory::OpenSkin));
    m_parser->RegisterEndElementHandler(
        "SKIN", new Core::TReturnCommand<CSkinUIFactory, bool>(this, &CSkinUIFactory::OnSkinEnd));
    m_handler.RegisterElementHandlers();
}

bool CSkinUIFactory::PreParse(const char* path)
{
    // This holds true while the pass runs and is then replaced by the parse result, so Parse skips
    // the pre-parse only after a successful one.
    m_preParsed = true;
    // Drops every handler registered before, the full-pass ones included, so that only the
    // pre-parse handlers see this pass.
    m_parser->ResetElementHandlers();
    m_parser->SetRootElementName("SKIN");
    Log(kInformation, "Pre-Parsing the model...");
    m_handler.RegisterPreParseHandlers();
    m_preParsed = m_parser->Parse(path);
    return m_preParsed;
}

bool CSkinUIFactory::Parse(const char* path)
{
    // A pre-parse that already succeeded is reused. Otherwise one runs now, and if it fails
    // control falls through to the error below without a full pass.
    if (m_preParsed || PreParse(path))
    {
        Log(kInformation, "Parsing the skin...");
        // The pre-parse handlers are cleared and the full set is registered again before the
        // second pass over the same file.
        m_parser->ResetElementHandlers();
        m_parser->SetRootElementName("SKIN");
        RegisterHandlers();
        if (m_parser->Parse(path))
        {
            // The flag is cleared on success and on failure alike, so the next Parse pre-parses
            // again.
            m_preParsed = false;
            return true;
        }
    }
    Log(kError, "Fatal error: skin parsing failed");
    m_preParsed = false;
    return false;
}

void CSkinUIFactory::Reset()
{
    // A default state replaces whatever container and light mode a previous skin left, before the
    // handler's own reset.
    m_handler.SetState(CSkinUIElementsHandler::CHandlerState());
    m_handler.Reset();
}

bool CSkinUIFactory::OpenSkin(const IConstNamedAttributes& attributes)
{
    // The model start runs first. Each later step is written as "call && result", so the call
    // still runs when an earlier step has failed.
    bool result = m_handler.GetModelFactory().OnModelStart(attributes);
    m_handler.BeginElement();
    m_handler.PushTextStyle(attributes);

    // show_info is on only for exactly "true"; show_warnings is on unless it is exactly "false".
    m_window->SetShowInfo(Containers::IsAttributeEqual(attributes, "show_info", "true"));
    m_window->SetShowWarnings(!Containers::IsAttributeEqual(attributes, "show_warnings", "false"));
    m_window->SetName(attributes.GetValue("name"));
    m_window->SetAuthor(attributes.GetValue("author"));
    m_window->SetComment(attributes.GetValue("comment"));
    m_window->SetEngineVersion(kEngineVersion);
    m_window->SetRequiredEngineVersion(attributes.GetValue("language_version"));
    // Set only when the attribute is present: "normal" maps to 1, "high" to 2 and any other text
    // to 0.
    if (attributes.GetValue("refresh_priority") != nullptr)
    {
        int priority = 0;
        if (Containers::IsAttributeEqual(attributes, "refresh_priority", "normal"))
            priority = 1;
        else if (Containers::IsAttributeEqual(attributes, "refresh_priority", "high"))
            priority = 2;
        m_window->SetRefreshPriority(priority);
    }

    Core::C2DSize size(0, 0);
    bool naturalSize = false;
    // A background image may set size and naturalSize here; otherwise size stays 0x0.
    Graphics::I2DGraphics* background = ReadBackground(attributes, size, naturalSize);

    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    const bool widthGiven = width != -1;
    const bool heightGiven = height != -1;
    // An explicit width or height overrides the background's size, and the missing one comes from
    // the window's current size: width="300" on a 200x100 window gives 300x100.
    if (widthGiven || heightGiven)
    {
        const Core::C2DSize current = m_window->GetSize();
        size = Core::C2DSize(widthGiven ? width : current.width, heightGiven ? height : current.height);
    }
    // A dimension is left to the layout only when neither the skin nor a background image gives
    // it.
    const bool autoWidth = !widthGiven && !naturalSize;
    const bool autoHeight = !heightGiven && !naturalSize;

    CSkinUIElementsHandler::CHandlerState state;
    // Light mode is on unless the attribute is exactly "false".
    state.lightMode = !Containers::IsAttributeEqual(attributes, "light_mode", "false");

    Containers::CNamedAttributes none;
    GUI::CWidgetLayoutCell* cell = nullptr;
    // A native root draws the background on the window itself and reads the skin's widget
    // attributes on it. A light root gives the window a bare, auto-sized cell and places the
    // background in a light widget that takes the skin's attributes and size.
    if (!state.lightMode || Containers::IsAttributeEqual(attributes, "system_widget", "true"))
    {
        m_lightRoot = false;
        m_window->SetContent(background);
        result = m_handler.ReadWidgetAttributes(*m_window, attributes) && result;
        cell = m_handler.CreateWidgetCell(*m_window, attributes, size, autoWidth, autoHeight, true);
        m_handler.PushParent({m_window, nullptr});
    }
    else
    {
        m_lightRoot = true;
        cell = m_handler.CreateWidgetCell(*m_window, none, Core::C2DSize(0, 0), true, true, false);
        m_handler.PushParent({m_window, nullptr});
        auto* root = new GUI::LightWidgets::CGraphicsLightWidget(background, true);
        result =
            m_handler.AddWidgetElement(root, attributes, false, size, autoWidth, autoHeight, true) && result;
    }
    m_handler.MarkRootParents();
    // Without a root cell the whole SKIN element fails.
    result = result && cell != nullptr;

    if (cell != nullptr)
    {
        // The cell was registered when it found no container; the end of the skin activates it.
        cell->SetActive(false);
        // The new state records the cell as its container, together with the light mode read
        // above.
        state.container = cell;
        m_handler.SetState(state);
    }

    const char* opacity = attributes.GetValue("window.opacity");
    // Only a present, non-empty value changes the window's opacity.
    if (opacity != nullptr && *opacity != 0)
        m_window->SetOpacity(ReadOpacity(attributes, "window.opacity"));
    // The opacity and the loaded state are exposed whether or not an opacity was given.
    auto exposer = m_handler.Exposer(attributes);
    result = DataModel::SkinWrappers::ExposeWindowOpacity(exposer, *m_window) && result;
    result = DataModel::SkinWrappers::ExposeWindowLoaded(exposer, *m_window) && result;
    return result;
}

Graphics::I2DGraphics* CSkinUIFactory::ReadBackground(const IConstNamedAttributes& attributes,
                                                      Core::C2DSize& size, bool& naturalSize)
{
    Graphics::ISharedImage* image = nullptr;
    Graphics::ISharedBitmap* hitTest = nullptr;
    // The image is loaded only when the attribute exists. Deleting hitTest below does nothing when
    // it is still null.
    if (attributes.GetValue("background_image") != nullptr)
        m_handler.LoadImageAttribute(attributes, "background_image", image, hitTest);
    if (image == nullptr)
    {
        // No image, or one that could not be read: the plain colour, which has no natural size.
        delete hitTest;
        return new Graphics::CColorDrawer(
            Containers::GetColorAttribute(attributes, "background_color", Graphics::CRGBColor(0, 0, 0)),
            true);
    }
    auto* graphics = new Graphics::CImageGraphics;
    graphics->SetImage(*image, hitTest);
    // When both repeat and stretch are "true", the stretch mode set last is the one drawn, while
    // naturalSize still follows repeat alone.
    const bool repeat = Containers::IsAttributeEqual(attributes, "repeat", "true");
    if (repeat)
        graphics->SetDrawMode(Graphics::CImageGraphics::kRepeat);
    if (Containers::IsAttributeEqual(attributes, "stretch", "true"))
        graphics->SetDrawMode(Graphics::CImageGraphics::kStretch);
    // Tiles fill whatever size the skin takes; a single or stretched image starts at its own size.
    naturalSize = !repeat;
    if (naturalSize)
        size = graphics->GetImageSize();
    delete image;
    delete hitTest;
    return graphics;
}

bool CSkinUIFactory::OnSkinEnd()
{
    // Closes the level OpenSkin opened with BeginElement and then builds the widgets; the result
    // comes from the build alone.
    m_handler.EndElement();
    return m_handler.BuildWidgets();
}

} // namespace Orvik::SkinEngine
