/*
 * Turns the layout and widget elements of a skin into layout cells, table rows and widgets while a
 * skin parser reads it. Stacks of containers, tables, parent widgets, 3D parents, fonts and
 * colours follow the element nesting; each push is counted in the record of the element being
 * read, so EndElement pops exactly what its start pushed. Any empty stack falls back on the base
 * state set by SetState, which lets a collection item continue where its collection stood. Widget
 * openings are queued (this handler is its own default open list) and run by BuildWidgets after
 * the model ends. A COLLECTION or FOREACH end hands its recorded body to an item factory.
 */
#include "skin/ui/SkinUIElementsHandler.h"

#include "core/attributes/AttributeHelpers.h"
#include "core/log/MessageLog.h"
#include "datamodel/skinwrappers/LayoutWrappers.h"
#include "datamodel/skinwrappers/WidgetWrappers.h"
#include "graphics/fonts/FontManager.h"
#include "skin/language/ParserTexts.h"
#include "skin/ui/SkinUICollectionItemFactory.h"
#include "skin/ui/elements/ElementCreators.h"
#include "skin/ui/elements/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

using Core::kError;
// Shared by all handlers; when set, called at the end of each handler's registration to register
// more elements.
CSkinUIElementsHandler::CTableExtension s_tableExtension = nullptr;
using Core::kInformation;

// Pixel sizes, margins and spacings read from a skin keep to the layout's bounds, whatever a file says.
int ReadPixels(const IConstNamedAttributes& attributes, const char* name, int defaultValue)
{
    return Layout::ClampLayoutPixels(Containers::GetIntAttribute(attributes, name, defaultValue));
}

bool EndsWithPercent(const char* text)
{
    // A null text counts as no percent: "50%" gives true, "50" and "" give false.
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    return length > 0 && text[length - 1] == '%';
}

// The leading number of the text; false when it starts with none.
bool ReadLeadingNumber(const IConstNamedAttributes& attributes, const char* name, float& value)
{
    // With NaN as the default, a NaN result means no number was read, while a parsed 0 still
    // counts.
    const float read = Containers::GetFloatAttribute(attributes, name, NAN);
    if (std::isnan(read))
        return false;
    value = read;
    return true;
}

// Byte order used by GetColorAttribute; PushTextStyle packs it with red in the low byte.
struct CColor
{
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// Layout type codes as the element handlers use them: 0 row, 2 layer stack, 1 (column) for
// anything else, including a missing attribute.
int ReadLayoutType(const IConstNamedAttributes& attributes)
{
    if (Containers::IsAttributeEqual(attributes, "layout_type", "row"))
        return 0;
    if (Containers::IsAttributeEqual(attributes, "layout_type", "layer_stack"))
        return 2;
    return 1;
}

// The pre-parse handler of one element: requests the values of the listed attributes from the exposure.
class CPreParseCommand : public virtual CSkinParser::CStartCommand
{
public:
    CPreParseCommand(CSkinModelFactory& factory, std::vector<const char*> names)
        : m_factory(&factory), m_names(std::move(names))
    {
    }
    // Always returns true, so the pre-parse reads on whether the attributes are present or not.
    bool Execute(const IConstNamedAttributes& attributes) override
    {
        for (const char* name : m_names)
            m_factory->ExposeIdAttribute(attributes, name);
        return true;
    }

private:
    CSkinModelFactory* m_factory;
    std::vector<const char*> m_names;
};

// VIEW_3D in the pre-parse: a persistent viewpoint requests the six transform parameters.
class CPreView3DCommand : public virtual CSkinParser::CStartCommand
{
public:
    explicit CPreView3DCommand(ISkinModelExposure* exposure) : m_exposure(exposure) {}
    bool Execute(const IConstNamedAttributes& attributes) override
    {
        const char* id = attributes.GetValue("id");
        // Only a non-empty id with persistent_viewpoint="true" is exposed: id "cam" gives
        // "cam.transform.tx" through "cam.transform.rz".
        if (id == nullptr || *id == 0 ||
            !Containers::IsAttributeEqual(attributes, "persistent_viewpoint", "true"))
            return true;
        for (const char* suffix : {".transform.tx", ".transform.ty", ".transform.tz", ".transform.rx",
                                   ".transform.ry", ".transform.rz"})
        {
            Core::CCharString name(id);
            name.Append(suffix, false);
            m_exposure->AddExposedName(name.GetText());
        }
        return true;
    }

private:
    ISkinModelExposure* m_exposure;
};

} // namespace

// A default state's font is the font manager's default font description.
CSkinUIElementsHandler::CHandlerState::CHandlerState()
    : font(Graphics::CFontManager::GetInstance(), *Graphics::GetDefaultFontDescription())
{
}

CSkinUIElementsHandler::CSkinUIElementsHandler(CoreUtilities::CMemMessageLog* log, CSkinParser* parser,
                                               ISkinUI* skinUI, GUI::CResourcesManager* resources,
                                               ISkinUI* parentUI)
    : m_parser(parser), m_log(log), m_resources(resources), m_skinUI(skinUI), m_parentUI(parentUI),
      m_modelFactory(log, parser, &skinUI->GetSkinModel(), nullptr), m_openList(this)
{
    // For a collection item, model objects are published into the parent skin's model.
    if (m_parentUI != nullptr)
        m_modelFactory.SetTargetModel(&m_parentUI->GetSkinModel());
    Reset();
    RegisterElementHandlers();
}

CSkinUIElementsHandler::~CSkinUIElementsHandler()
{
    // Openings still queued are deleted without being run.
    Reset();
}

// -----------------------------------------------------------------------------------------------------------
// Open queue

void CSkinUIElementsHandler::Add(void* key, Core::ICommand* command)
{
    // The queue owns the command; BuildWidgets runs the entries in the order they were added.
    m_openQueue.push_back({key, command});
}

void CSkinUIElementsHandler::Remove(void* key)
{
    // Only the first entry with the key is removed; an unknown key changes nothing.
    auto found = std::find_if(m_openQueue.begin(), m_openQueue.end(),
                              [key](const CQueued& entry) { return entry.key == key; });
    if (found == m_openQueue.end())
        return;
    delete found->command;
    m_openQueue.erase(found);
}

void CSkinUIElementsHandler::DiscardQueue()
{
    for (CQueued& entry : m_openQueue)
        delete entry.command;
    m_openQueue.clear();
}

void CSkinUIElementsHandler::QueueWindowOpen(GUI::IChildCreate* window)
{
    // The window opens inside the light parent when there is one, else the native parent; with
    // neither, nothing is queued.
    const CParentPair parent = CurrentParent();
    if (parent.light != nullptr)
        m_openList->Add(window, new TOpenWindowCommand<GUI::ILightWidget>(window, parent.light));
    else if (parent.native != nullptr)
        m_openList->Add(window, new TOpenWindowCommand<GUI::IWidget>(window, parent.native));
}

void CSkinUIElementsHandler::QueueWidgetOpen(GUI::ICreatableWidget* widget)
{
    // The command also receives m_previous.native, the native widget of the parent pair PopParent
    // last closed.
    const CParentPair parent = CurrentParent();
    GUI::IChildCreate* key = widget;
    if (parent.light != nullptr)
        m_openList->Add(key,
                        new TOpenWidgetCommand<GUI::ILightWidget>(widget, parent.light, m_previous.native));
    else if (parent.native != nullptr)
        m_openList->Add(key, new TOpenWidgetCommand<GUI::IWidget>(widget, parent.native, m_previous.native));
}

// -----------------------------------------------------------------------------------------------------------
// Registration

void CSkinUIElementsHandler::RegisterElementHandlers()
{
    using Start = Core::TArgReturnCommand<CSkinUIElementsHandler, bool, const IConstNamedAttributes&>;
    using End = Core::TReturnCommand<CSkinUIElementsHandler, bool>;
    // The model factory registers its handlers first, including the collection starts that begin
    // recording.
    m_modelFactory.RegisterElementHandlers();
    const struct
    {
        const char* name;
        bool (CSkinUIElementsHandler::*open)(const IConstNamedAttributes&);
    } groups[] = {
        {"COLUMN", &CSkinUIElementsHandler::OnColumnStart},
        {"ROW", &CSkinUIElementsHandler::OnRowStart},
        {"CELL", &CSkinUIElementsHandler::OnCellStart},
        {"LAYER_STACK", &CSkinUIElementsHandler::OnLayerStackStart},
        {"TABLE", &CSkinUIElementsHandler::OnTableStart},
        {"TABLE_ROW", &CSkinUIElementsHandler::OnTableRowStart},
    };
    // Each layout element gets its own start handler and the shared EndElement, which undoes the
    // pushes its start counted.
    for (const auto& group : groups)
    {
        m_parser->RegisterStartElementHandler(group.name, new Start(this, group.open));
        m_parser->RegisterEndElementHandler(group.name, new End(this, &CSkinUIElementsHandler::EndElement));
    }
    // The model factory's open handlers of the collections start the recording and create the collection;
    // the ends hand the recorded body to an item factory of the user interface.
    m_parser->RegisterEndElementHandler("COLLECTION",
                                        new End(this, &CSkinUIElementsHandler::OnCollectionEnd));
    m_parser->RegisterEndElementHandler("FOREACH", new End(this, &CSkinUIElementsHandler::OnForEachEnd));
    // Widget elements are registered by the element creators; the table extension, if set, comes
    // last.
    RegisterElementCreators(*this, *m_parser);
    if (s_tableExtension != nullptr)
        s_tableExtension(*this, *m_parser);
}

void CSkinUIElementsHandler::SetTableExtension(CTableExtension extension)
{
    // Only handlers constructed afterwards are affected, since registration runs in the
    // constructor.
    s_tableExtension = extension;
}

void CSkinUIElementsHandler::RegisterPreParseHandlers()
{
    // Registers, on the same parser, handlers that only request the exposure of the model ids
    // named by each element's attributes.
    m_modelFactory.RegisterPreParseHandlers();
    const struct
    {
        std::vector<const char*> elements;
        std::vector<const char*> attributes;
    } table[] = {
        {{"TEXT", "TEXT_FIELD", "TEXT_EDIT_BOX", "TOOLTIP"}, {"string_id"}},
        {{"IMAGE_PARAM_BUTTON", "IMAGE_PARAM_TOGGLE_SWITCH", "INVISIBLE_PARAM_TOGGLE_SWITCH",
          "IMAGE_PARAM_SLIDER", "IMAGE_PARAM_METER", "IMAGE_PARAM_LINEAR_METER", "IMAGE_PARAM_KNOB",
          "IMAGE_PARAM_MENU_BUTTON", "INVISIBLE_PARAM_MENU_BUTTON", "PARAM_TEXT", "PARAM_TEXT_EDIT_BOX",
          "INVISIBLE_PARAM_BUTTON", "PARAM_TEXT_CONTROL", "PARAM_TOOLTIP"},
         {"param_id"}},
        {{"XYZ_PARAM_SCRATCH_PAD", "XYZ_IMAGE_PARAM_JOYSTICK", "XY_PARAM_PAD"},
         {"x_param_id", "y_param_id", "z_param_id"}},
        {{"XY_ZOOM_SELECT_PAD"},
         {"x_param_id", "y_param_id", "x_zoom_param_id", "y_zoom_param_id", "x_offset_param_id",
          "y_offset_param_id"}},
        {{"COLOR_SCALE", "RULER"}, {"param_info_id"}},
        {{"GRID", "GRID_3D"}, {"x_param_info_id", "y_param_info_id", "z_param_info_id"}},
        {{"CURVE_GRAPH", "CURVE_GRID", "CURVE_XSCALE", "CURVE_YSCALE"}, {"curve_id"}},
        {{"XY_CURVES_GRAPH", "XY_CURVES_3D"}, {"x_curve_id", "y_curve_id"}},
        {{"SURFACE_COLORMAP_2DPLOT", "COLOR_SURFACE_3D"}, {"surface_id"}},
        {{"IMAGE_ACTION_BUTTON", "INVISIBLE_ACTION_BUTTON"}, {"action_id", "action"}},
    };
    // Each element gets its own command with a copy of its row's attribute list.
    for (const auto& row : table)
        for (const char* element : row.elements)
            m_parser->RegisterStartElementHandler(element,
                                                  new CPreParseCommand(m_modelFactory, row.attributes));
    // VIEW_3D is handled apart because its exposed names are built from its id.
    m_parser->RegisterStartElementHandler("VIEW_3D",
                                          new CPreView3DCommand(m_skinUI->GetSkinModel().GetExposure()));
}

// -----------------------------------------------------------------------------------------------------------
// State

void CSkinUIElementsHandler::Reset()
{
    // Queued openings are deleted unrun, every stack and record is emptied and the depth refusal
    // is cleared, so the handler starts over.
    DiscardQueue();
    m_itemFactories.clear();
    m_containers.clear();
    m_tables.clear();
    m_parents.clear();
    m_parents3D.clear();
    m_fonts.clear();
    m_colours.clear();
    m_records.clear();
    m_depthRefused = false;
    m_rootParents = 0;
    m_modelFactory.Reset();
}

void CSkinUIElementsHandler::SetState(const CHandlerState& state)
{
    // The base becomes the fallback of every empty stack; the container's current cell and the
    // table's current row move to the stored insert points, so new cells and rows are inserted
    // there.
    m_base = state;
    if (m_base.container != nullptr)
        m_base.container->SetCurrentCell(m_base.containerInsertPoint);
    if (m_base.table != nullptr)
        m_base.table->SetCurrentRow(m_base.tableInsertRow);
    m_previous = {m_base.previousNative, m_base.previousLight};
}

CSkinUIElementsHandler::CHandlerState CSkinUIElementsHandler::GetCurrentState()
{
    // A snapshot of the stack tops (the base where a stack is empty), with the container's and
    // table's insert points as they are now; the light mode is always the base's.
    CHandlerState state;
    state.container = CurrentContainer();
    if (state.container != nullptr)
        state.containerInsertPoint = state.container->GetCurrentCell();
    state.table = CurrentTable();
    if (state.table != nullptr)
        state.tableInsertRow = state.table->GetCurrentRow();
    const CParentPair parent = CurrentParent();
    state.nativeParent = parent.native;
    state.lightParent = parent.light;
    state.previousNative = m_previous.native;
    state.previousLight = m_previous.light;
    state.parent3D = Current3DParent();
    state.font = CurrentFont();
    state.textColor = CurrentTextColor();
    state.lightMode = m_base.lightMode;
    state.widgetDepth = GetWidgetDepth();
    return state;
}

CSkinUIElementsHandler::CHandlerState CSkinUIElementsHandler::GetBaseState()
{
    // The base as building has moved it: same containers and parents, with the insert points and
    // previous widgets reached so far, which is where the next collection item starts.
    CHandlerState state = m_base;
    state.previousNative = m_previous.native;
    state.previousLight = m_previous.light;
    if (state.container != nullptr)
        state.containerInsertPoint = state.container->GetCurrentCell();
    if (state.table != nullptr)
        state.tableInsertRow = state.table->GetCurrentRow();
    return state;
}

bool CSkinUIElementsHandler::StartItemModel(const IConstNamedAttributes& attributes)
{
    const bool result = m_modelFactory.OnModelStart(attributes);
    // An item takes its parent's refresh level once its model is started.
    if (m_parentUI != nullptr)
        m_skinUI->SetLevel(m_parentUI->GetLevel());
    return result;
}

bool CSkinUIElementsHandler::BuildWidgets()
{
    // Order matters: the model ends first, then the layout's activity is set, then the queued
    // openings run.
    const bool result = m_modelFactory.OnModelEnd();
    // A collection item builds into its collection's container, which stays inactive while the items are
    // made; its new cells are born inactive. Walking the whole container again for every item would make
    // building a collection quadratic in its cells.
    const bool alreadyInactive =
        !m_activateLayout && m_base.container != nullptr && !m_base.container->IsActive();
    if (m_base.container != nullptr && !alreadyInactive)
        m_base.container->SetActive(m_activateLayout);
    Log(kInformation, "Building widgets...");
    std::vector<CQueued> queue;
    // Run from a local copy: openings queued while these commands run stay in m_openQueue rather
    // than changing the vector being walked.
    queue.swap(m_openQueue);
    for (CQueued& entry : queue)
    {
        entry.command->Execute();
        delete entry.command;
    }
    // Item factories created during the load stop using the shared list, so items built afterwards
    // open their own widgets.
    for (CSkinUICollectionItemFactory* factory : m_itemFactories)
        factory->SetWidgetOpenList(nullptr);
    m_itemFactories.clear();
    return result;
}

// -----------------------------------------------------------------------------------------------------------
// Stacks

Layout::IGroupLayoutCell* CSkinUIElementsHandler::CurrentContainer() const
{
    // Each Current accessor returns the top of its stack, or the base value while the stack is
    // empty.
    return m_containers.empty() ? m_base.container : m_containers.back();
}

Layout::CTableLayoutCell* CSkinUIElementsHandler::CurrentTable() const
{
    return m_tables.empty() ? m_base.table : m_tables.back();
}

CSkinUIElementsHandler::CParentPair CSkinUIElementsHandler::CurrentParent() const
{
    return m_parents.empty() ? CParentPair{m_base.nativeParent, m_base.lightParent} : m_parents.back();
}

GUI::OpenGL::I3DObject* CSkinUIElementsHandler::Current3DParent() const
{
    return m_parents3D.empty() ? m_base.parent3D : m_parents3D.back();
}

const Graphics::CSharedFont& CSkinUIElementsHandler::CurrentFont() const
{
    return m_fonts.empty() ? m_base.font : *m_fonts.back();
}

uint32_t CSkinUIElementsHandler::CurrentTextColor() const
{
    return m_colours.empty() ? m_base.textColor : m_colours.back();
}

void CSkinUIElementsHandler::PushTextStyle(const IConstNamedAttributes& attributes)
{
    // The new font copies the current one and then takes the element's font attributes; held by
    // unique_ptr, so references from CurrentFont stay valid while the vector grows.
    m_fonts.push_back(std::make_unique<Graphics::CSharedFont>(CurrentFont()));
    ReadFontAttributes(*m_fonts.back(), attributes);
    const uint32_t current = CurrentTextColor();
    // The current colour unpacked as fallback: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF,
    // so a missing text_color pushes the same value again.
    const CColor fallback{static_cast<uint8_t>(current & 0xFF), static_cast<uint8_t>((current >> 8) & 0xFF),
                          static_cast<uint8_t>((current >> 16) & 0xFF)};
    const CColor color = Containers::GetColorAttribute(attributes, "text_color", fallback);
    m_colours.push_back(uint32_t{color.red} | (uint32_t{color.green} << 8) | (uint32_t{color.blue} << 16));
    // Fonts and colours are always pushed and counted together.
    if (CPushes* record = Record())
    {
        ++record->fonts;
        ++record->colours;
    }
}

void CSkinUIElementsHandler::PushContainer(Layout::IGroupLayoutCell* cell)
{
    m_containers.push_back(cell);
    if (CPushes* record = Record())
        ++record->containers;
}

bool CSkinUIElementsHandler::RefuseTooDeepWidget(const char* name)
{
    // The element still begins as a built one would, so its end is handled as usual.
    if (GetWidgetDepth() < kMaxWidgetDepth)
        return false;
    BeginElement();
    // One message: every element below the first refused one is refused too.
    if (!m_depthRefused)
        Log(kError, Texts::Join({"'", name, "': widgets nested deeper than 256 levels, element not built."})
                        .GetText());
    // Stays set until Reset, which keeps the log to one such message.
    m_depthRefused = true;
    return true;
}

void CSkinUIElementsHandler::PushParent(const CParentPair& pair)
{
    m_parents.push_back(pair);
    if (CPushes* record = Record())
        ++record->parents;
}

void CSkinUIElementsHandler::Push3DParent(GUI::OpenGL::I3DObject* object)
{
    m_parents3D.push_back(object);
    if (CPushes* record = Record())
        ++record->objects3D;
}

void CSkinUIElementsHandler::PopParent()
{
    // With no pushed parent, the previous widgets go back to those of the base.
    if (m_parents.empty())
    {
        m_previous = {m_base.previousNative, m_base.previousLight};
        return;
    }
    // The closed parent becomes the previous widget, which the next sibling's open command
    // receives.
    m_previous = m_parents.back();
    m_parents.pop_back();
}

bool CSkinUIElementsHandler::EndElement()
{
    // An end with no record pops nothing.
    if (m_records.empty())
        return true;
    const CPushes pushes = m_records.back();
    m_records.pop_back();
    // A TABLE's end, for example, pops one table, one container, one font and one colour; the
    // empty checks keep a larger count from reaching the base.
    for (int i = 0; i < pushes.objects3D && !m_parents3D.empty(); ++i)
        m_parents3D.pop_back();
    for (int i = 0; i < pushes.parents; ++i)
        PopParent();
    for (int i = 0; i < pushes.tables && !m_tables.empty(); ++i)
        m_tables.pop_back();
    for (int i = 0; i < pushes.containers && !m_containers.empty(); ++i)
        m_containers.pop_back();
    for (int i = 0; i < pushes.fonts && !m_fonts.empty(); ++i)
        m_fonts.pop_back();
    for (int i = 0; i < pushes.colours && !m_colours.empty(); ++i)
        m_colours.pop_back();
    return true;
}

DataModel::SkinWrappers::CPropertyExposer
CSkinUIElementsHandler::Exposer(const IConstNamedAttributes& attributes)
{
    // The values come from this skin's model but the ids are exposed through the top skin's
    // exposure, the parent's for an item.
    ISkinUI* asked = m_parentUI != nullptr ? m_parentUI : m_skinUI;
    return DataModel::SkinWrappers::CPropertyExposer(
        m_skinUI->GetSkinModel(), *asked->GetSkinModel().GetExposure(), attributes.GetValue("id"));
}

// -----------------------------------------------------------------------------------------------------------
// Layout

bool CSkinUIElementsHandler::ReadLayoutOptions(Layout::ILayoutOptions* options,
                                               const IConstNamedAttributes& attributes)
{
    // No options: nothing to read, and the result counts as success.
    if (options == nullptr)
        return true;
    // Only left/right and top/bottom set an alignment; any other value leaves the option as it
    // was.
    if (Containers::IsAttributeEqual(attributes, "h_align", "left"))
        options->SetHAlign(0);
    else if (Containers::IsAttributeEqual(attributes, "h_align", "right"))
        options->SetHAlign(2);
    if (Containers::IsAttributeEqual(attributes, "v_align", "top"))
        options->SetVAlign(0);
    else if (Containers::IsAttributeEqual(attributes, "v_align", "bottom"))
        options->SetVAlign(2);
    if (attributes.GetValue("h_position") != nullptr)
        options->SetHPosition(ReadPixels(attributes, "h_position", 0));
    if (attributes.GetValue("v_position") != nullptr)
        options->SetVPosition(ReadPixels(attributes, "v_position", 0));
    // Only percentages are read here: "50%" gives a fraction of 0.5; a plain pixel width is not
    // read here.
    float number = 0;
    if (EndsWithPercent(attributes.GetValue("width")) && ReadLeadingNumber(attributes, "width", number))
        options->SetWidthFraction(number * 0.01f);
    if (EndsWithPercent(attributes.GetValue("height")) && ReadLeadingNumber(attributes, "height", number))
        options->SetHeightFraction(number * 0.01f);
    // The flex is always set, to 0 when not given.
    options->SetFlex(Containers::GetFloatAttribute(attributes, "flex", 0.0f));
    auto exposer = Exposer(attributes);
    return DataModel::SkinWrappers::ExposeLayoutOptions(exposer, options);
}

bool CSkinUIElementsHandler::AddCellToContainer(Layout::IGroupLayoutCell* cell,
                                                const IConstNamedAttributes& attributes)
{
    bool result = true;
    Layout::IGroupLayoutCell* container = CurrentContainer();
    // The cell is added with default options, which the element's attributes then fill in.
    Layout::ILayoutOptions* options =
        container != nullptr ? container->AddCell(cell, Layout::CLayoutOptions(), true) : nullptr;
    if (options != nullptr)
    {
        result = ReadLayoutOptions(options, attributes);
        // Only cells placed directly in the base container are registered with the skin, so it can
        // detach them.
        if (container == m_base.container)
            m_skinUI->AddLayoutCell(cell);
    }
    else
    {
        // Nothing took the cell (no container, or a table without a row yet): the skin data releases it.
        m_skinUI->AddLayoutCell(cell);
    }
    // Pushed whether or not anything took it, so its end always pops it.
    PushContainer(cell);
    return result;
}

namespace
{

// Internal alignment (centred unless told otherwise) and display.
void ApplyGroupCellAttributes(Layout::IGroupLayoutCell& cell, const IConstNamedAttributes& attributes)
{
    // Centred (1) on both axes unless the attributes say otherwise.
    int align[2] = {1, 1};
    if (Containers::IsAttributeEqual(attributes, "internal_h_align", "left"))
        align[0] = 0;
    else if (Containers::IsAttributeEqual(attributes, "internal_h_align", "right"))
        align[0] = 2;
    if (Containers::IsAttributeEqual(attributes, "internal_v_align", "top"))
        align[1] = 0;
    else if (Containers::IsAttributeEqual(attributes, "internal_v_align", "bottom"))
        align[1] = 2;
    cell.SetInternalAlign(align);
    // Hidden only by display="false".
    cell.SetVisible(!Containers::IsAttributeEqual(attributes, "display", "false"));
}

} // namespace

bool CSkinUIElementsHandler::ReadGroupCellAttributes(Layout::IGroupLayoutCell& cell,
                                                     const IConstNamedAttributes& attributes)
{
    ApplyGroupCellAttributes(cell, attributes);
    auto exposer = Exposer(attributes);
    return DataModel::SkinWrappers::ExposeGroupCell(exposer, cell, attributes);
}

bool CSkinUIElementsHandler::ReadGroupLayoutAttributes(Layout::CGroupLayoutCell& cell,
                                                       const IConstNamedAttributes& attributes)
{
    ApplyGroupCellAttributes(cell, attributes);
    auto exposer = Exposer(attributes);
    return DataModel::SkinWrappers::ExposeGroupLayout(exposer, cell, attributes);
}

namespace
{

struct CGroupMetrics
{
    int hMargin;
    int vMargin;
    int spacing;
};

CGroupMetrics ReadMetrics(const IConstNamedAttributes& attributes)
{
    // "margin" is the default of both margins: margin 4 with h_margin 8 gives 8 horizontally and 4
    // vertically.
    const int margin = ReadPixels(attributes, "margin", 0);
    return {ReadPixels(attributes, "h_margin", margin), ReadPixels(attributes, "v_margin", margin),
            ReadPixels(attributes, "spacing", 0)};
}

// A given "width" or "height" fixes that dimension; the other follows the content.
void ReadFixedSize(Layout::IGroupLayoutCell& cell, const IConstNamedAttributes& attributes)
{
    // Both dimensions start automatic; width "120" with no height gives a fixed width of 120 and
    // an automatic height.
    cell.SetAutoWidth(true);
    cell.SetAutoHeight(true);
    const int width = ReadPixels(attributes, "width", -1);
    const int height = ReadPixels(attributes, "height", -1);
    if (attributes.GetValue("width") != nullptr && width != -1)
        cell.SetAutoWidth(false);
    if (attributes.GetValue("height") != nullptr && height != -1)
        cell.SetAutoHeight(false);
    // A missing dimension is passed as -1 and stays automatic.
    cell.SetFixedSize(Core::C2DSize(width, height));
}

} // namespace

bool CSkinUIElementsHandler::CreateGroupCell(const IConstNamedAttributes& attributes, int layoutType)
{
    // Both reads run even when the first fails; the cell is added and pushed either way, and the
    // result is false if either step failed.
    BeginElement();
    PushTextStyle(attributes);
    const CGroupMetrics metrics = ReadMetrics(attributes);
    auto* cell =
        new Layout::CGroupLayoutCell(ReadPixels(attributes, "width", 0), ReadPixels(attributes, "height", 0),
                                     metrics.hMargin, metrics.vMargin, metrics.spacing, layoutType);
    const bool read = ReadGroupLayoutAttributes(*cell, attributes);
    ReadFixedSize(*cell, attributes);
    const bool added = AddCellToContainer(cell, attributes);
    return read && added;
}

bool CSkinUIElementsHandler::OnColumnStart(const IConstNamedAttributes& attributes)
{
    return CreateGroupCell(attributes, 1);
}

bool CSkinUIElementsHandler::OnRowStart(const IConstNamedAttributes& attributes)
{
    return CreateGroupCell(attributes, 0);
}

bool CSkinUIElementsHandler::OnLayerStackStart(const IConstNamedAttributes& attributes)
{
    return CreateGroupCell(attributes, 2);
}

bool CSkinUIElementsHandler::OnCellStart(const IConstNamedAttributes& attributes)
{
    // CELL takes its layout from layout_type, a column unless told otherwise.
    return CreateGroupCell(attributes, ReadLayoutType(attributes));
}

bool CSkinUIElementsHandler::OnTableStart(const IConstNamedAttributes& attributes)
{
    BeginElement();
    PushTextStyle(attributes);
    const CGroupMetrics metrics = ReadMetrics(attributes);
    auto* table = new Layout::CTableLayoutCell(0, 0, metrics.hMargin, metrics.vMargin,
                                               ReadPixels(attributes, "h_spacing", metrics.spacing),
                                               ReadPixels(attributes, "v_spacing", metrics.spacing));
    m_tables.push_back(table);
    // Record is called right after BeginElement here and is dereferenced without a check.
    ++Record()->tables;
    ReadGroupCellAttributes(*table, attributes);
    ReadFixedSize(*table, attributes);
    return AddCellToContainer(table, attributes);
}

bool CSkinUIElementsHandler::OnTableRowStart(const IConstNamedAttributes& attributes)
{
    BeginElement();
    PushTextStyle(attributes);
    // Outside a table, the error is logged and false returned; the font and colour already pushed
    // are still popped at the end.
    Layout::CTableLayoutCell* table = CurrentTable();
    if (table == nullptr)
    {
        Log(kError, "Cannot TABLE_ROW element outside a TABLE element.");
        return false;
    }
    // "25%" gives a fraction of 0.25, "30" a size of 30 pixels; without the attribute the row
    // keeps CTableRowHeight's defaults.
    Layout::CTableRowHeight height;
    if (const char* text = attributes.GetValue("height"))
    {
        float number = 0;
        if (EndsWithPercent(text))
        {
            if (ReadLeadingNumber(attributes, "height", number))
                height.fraction = number * 0.01f;
        }
        else
            height.size = ReadPixels(attributes, "height", height.size);
    }
    Layout::ITableLayoutRow* row = table->AddRow(height);
    // Rows of the base table are registered, so they are removed from it with the skin.
    if (table == m_base.table && row != nullptr)
        m_skinUI->AddTableRow(row);
    return true;
}

template <class Cell, class Widget>
Cell* CSkinUIElementsHandler::CreateCell(Widget& widget, const IConstNamedAttributes& attributes,
                                         const Core::C2DSize& size, bool autoWidth, bool autoHeight,
                                         bool fixedSize)
{
    // The widget cell gets the same margins, spacing and layout type as a group cell would.
    const CGroupMetrics metrics = ReadMetrics(attributes);
    auto* cell =
        new Cell(widget, metrics.hMargin, metrics.vMargin, metrics.spacing, ReadLayoutType(attributes));
    cell->SetAutoWidth(autoWidth);
    cell->SetAutoHeight(autoHeight);
    // A fixed size applies only when asked for and when at least one dimension is not automatic.
    if (!(autoWidth && autoHeight) && fixedSize)
        cell->SetFixedSize(size);
    const bool read = ReadGroupLayoutAttributes(*cell, attributes);
    const bool added = AddCellToContainer(cell, attributes);
    // A failed read, add or visibility exposure returns null, but the cell stays added and pushed.
    if (!read || !added)
        return nullptr;
    auto exposer = Exposer(attributes);
    return DataModel::SkinWrappers::ExposeCellVisible(exposer, *cell) ? cell : nullptr;
}

GUI::CWidgetLayoutCell* CSkinUIElementsHandler::CreateWidgetCell(GUI::IWidget& widget,
                                                                 const IConstNamedAttributes& attributes,
                                                                 const Core::C2DSize& size, bool autoWidth,
                                                                 bool autoHeight, bool fixedSize)
{
    return CreateCell<GUI::CWidgetLayoutCell>(widget, attributes, size, autoWidth, autoHeight, fixedSize);
}

GUI::CLightWidgetLayoutCell* CSkinUIElementsHandler::CreateLightWidgetCell(
    GUI::ILightWidget& widget, const IConstNamedAttributes& attributes, const Core::C2DSize& size,
    bool autoWidth, bool autoHeight, bool fixedSize)
{
    return CreateCell<GUI::CLightWidgetLayoutCell>(widget, attributes, size, autoWidth, autoHeight,
                                                   fixedSize);
}

// -----------------------------------------------------------------------------------------------------------
// Widgets

bool CSkinUIElementsHandler::AddWidgetElement(GUI::ILightWidget* widget,
                                              const IConstNamedAttributes& attributes,
                                              bool sensitiveByDefault, const Core::C2DSize& size,
                                              bool autoWidth, bool autoHeight, bool fixedSize)
{
    const CParentPair parent = CurrentParent();
    // Light parent, light mode and no system_widget="true" keep the widget light; otherwise it is
    // wrapped in a native adapter.
    const bool native = parent.light == nullptr || !m_base.lightMode ||
                        Containers::IsAttributeEqual(attributes, "system_widget", "true");
    // A sensitive-by-default widget is turned off only by "false"; another is turned on only by
    // "true".
    if (sensitiveByDefault)
        widget->SetMouseSensitive(!Containers::IsAttributeEqual(attributes, "mouse_sensitive", "false"));
    else
        widget->SetMouseSensitive(Containers::IsAttributeEqual(attributes, "mouse_sensitive", "true"));
    if (native)
    {
        // The adapter is registered as the skin's widget and becomes the parent pair (native and
        // light) for the element's children.
        auto* adapter = new GUI::CLightWidgetAdapter(widget, true);
        m_skinUI->AddWidget(adapter);
        const bool read = ReadWidgetAttributes(*adapter, attributes);
        return AddAdapterWidget(adapter, attributes, size, autoWidth, autoHeight, fixedSize) && read;
    }
    const bool read = ReadLightWidgetAttributes(*widget, attributes);
    GUI::CLightWidgetLayoutCell* cell =
        CreateLightWidgetCell(*widget, attributes, size, autoWidth, autoHeight, fixedSize);
    // The light widget is added to its light parent, registered with the skin and pushed as a
    // parent with no native side.
    parent.light->AddChild(widget, true);
    m_skinUI->AddLightWidget(widget);
    PushParent({nullptr, widget});
    return read && cell != nullptr;
}

bool CSkinUIElementsHandler::AddAdapterWidget(GUI::CLightWidgetAdapter* adapter,
                                              const IConstNamedAttributes& attributes,
                                              const Core::C2DSize& size, bool autoWidth, bool autoHeight,
                                              bool fixedSize)
{
    const CParentPair parent = CurrentParent();
    GUI::CWidgetLayoutCell* cell =
        CreateWidgetCell(*adapter, attributes, size, autoWidth, autoHeight, fixedSize);
    // Inside a light parent, the widget's cell is told which light widget holds it.
    if (cell != nullptr && parent.light != nullptr)
        cell->SetParentWidget(parent.light);
    // Opening is queued, not done now: it runs in BuildWidgets or with the shared list's openings.
    QueueWidgetOpen(adapter);
    PushParent({adapter, adapter->GetLightWidget()});
    return cell != nullptr;
}

bool CSkinUIElementsHandler::AddNativeWidget(GUI::ICreatableWidget* widget,
                                             const IConstNamedAttributes& attributes,
                                             const Core::C2DSize& size, bool autoWidth, bool autoHeight,
                                             bool fixedSize)
{
    const CParentPair parent = CurrentParent();
    GUI::CWidgetLayoutCell* cell =
        CreateWidgetCell(*widget, attributes, size, autoWidth, autoHeight, fixedSize);
    if (cell != nullptr && parent.light != nullptr)
        cell->SetParentWidget(parent.light);
    QueueWidgetOpen(widget);
    // Registered so the skin releases it, and pushed as a parent with no light side.
    m_skinUI->AddWidget(widget);
    PushParent({widget, nullptr});
    return cell != nullptr;
}

namespace
{

// Reads "visible", "auto_focus" and "opacity", the attributes native and light widgets share.
void ReadShownFocusOpacity(GUI::IWidgetBase& widget, const IConstNamedAttributes& attributes)
{
    // Each is set only when present, and only "false" turns it off.
    if (attributes.GetValue("visible") != nullptr)
        widget.Show(!Containers::IsAttributeEqual(attributes, "visible", "false"));
    if (attributes.GetValue("auto_focus") != nullptr)
        widget.SetAutoFocus(!Containers::IsAttributeEqual(attributes, "auto_focus", "false"));
    const char* text = attributes.GetValue("opacity");
    if (text == nullptr || *text == 0)
        return;
    // "50%" gives 0.5 and "0.3" gives 0.3; results are clamped to 0..1, so "150%" gives 1 and a
    // negative value 0.
    const bool percent = std::strchr(text, '%') != nullptr;
    float value = Containers::GetFloatAttribute(attributes, "opacity", percent ? 100.0f : 1.0f);
    if (percent)
        value *= 0.01f;
    widget.SetOpacity(value > 0.0f ? std::min(value, 1.0f) : 0.0f);
}

} // namespace

bool CSkinUIElementsHandler::ReadWidgetAttributes(GUI::IWidget& widget,
                                                  const IConstNamedAttributes& attributes)
{
    ReadCursorAttribute(widget, attributes);
    ReadShownFocusOpacity(widget, attributes);
    // Offscreen mode 2 by default, 1 for "card", 0 for "none"; anti_flicker or buffered given as
    // anything but "true" forces 0, so "card" with buffered="false" gives 0.
    int mode = 2;
    if (Containers::IsAttributeEqual(attributes, "offscreen_type", "card"))
        mode = 1;
    else if (Containers::IsAttributeEqual(attributes, "offscreen_type", "none"))
        mode = 0;
    for (const char* name : {"anti_flicker", "buffered"})
        if (attributes.GetValue(name) != nullptr && !Containers::IsAttributeEqual(attributes, name, "true"))
            mode = 0;
    widget.SetOffscreenMode(mode);
    // A level above 1 ("high") makes the widget invalidate asynchronously.
    if (m_skinUI->GetLevel() > 1)
        widget.SetAsyncInvalidate(true);
    m_modelFactory.ReadEnabledAttribute(widget, attributes, "");
    DataModel::SkinWrappers::CPropertyExposer exposer = Exposer(attributes);
    return DataModel::SkinWrappers::ExposeWidgetProperties(exposer, widget);
}

bool CSkinUIElementsHandler::ReadLightWidgetAttributes(GUI::ILightWidget& widget,
                                                       const IConstNamedAttributes& attributes)
{
    ReadCursorAttribute(widget, attributes);
    ReadShownFocusOpacity(widget, attributes);
    m_modelFactory.ReadEnabledAttribute(widget, attributes, "");
    // When buffered is present it decides and anti_flicker is ignored; either way, buffering is
    // only ever turned on here.
    if (attributes.GetValue("buffered") != nullptr)
    {
        if (Containers::IsAttributeEqual(attributes, "buffered", "true"))
            widget.SetBuffered(true);
    }
    else if (Containers::IsAttributeEqual(attributes, "anti_flicker", "true"))
        widget.SetBuffered(true);
    DataModel::SkinWrappers::CPropertyExposer exposer = Exposer(attributes);
    return DataModel::SkinWrappers::ExposeWidgetProperties(exposer, widget);
}

// -----------------------------------------------------------------------------------------------------------
// Collections

bool CSkinUIElementsHandler::OnCollectionEnd()
{
    return OnCollectionOrForEachEnd(false);
}

bool CSkinUIElementsHandler::OnForEachEnd()
{
    return OnCollectionOrForEachEnd(true);
}

bool CSkinUIElementsHandler::OnCollectionOrForEachEnd(bool forEach)
{
    IParsedTemplate* body = m_parser->StopRecording(nullptr);
    // Nothing was recorded: no factory is made, and the end counts as success.
    if (body == nullptr)
        return true;
    // The factory hangs its items on the top skin, so a collection inside an item builds items for
    // the same parent as that item.
    ISkinUI* top = m_parentUI != nullptr ? m_parentUI : m_skinUI;
    // The state captured here is where item 0 starts; the parser's public state is snapshotted by
    // the factory.
    auto* factory = new CSkinUICollectionItemFactory(top, body, m_resources, GetCurrentState(),
                                                     m_parser->GetPublicState());
    // Items made during this load queue into this handler's list, until BuildWidgets clears it.
    factory->SetWidgetOpenList(m_openList);
    bool taken = false;
    const bool result = forEach ? m_modelFactory.SetForEachItemFactory(factory, &taken)
                                : m_modelFactory.SetCollectionItemFactory(factory, &taken);
    // Only factories taken by the model factory are tracked, so that BuildWidgets can clear their
    // open list.
    if (taken)
        m_itemFactories.push_back(factory);
    return result;
}

} // namespace Orvik::SkinEngine
