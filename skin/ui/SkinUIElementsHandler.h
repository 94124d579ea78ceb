#pragma once

#include "core/attributes/NamedAttributes.h"
#include "core/geometry/2DSize.h"
#include "core/log/MemMessageLog.h"
#include "core/values/Connect.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "graphics/fonts/SharedFont.h"
#include "graphics/resources/GraphicResourcesManager.h"
#include "gui/Cursor.h"
#include "gui/GUIObject.h"
#include "gui/ResourcesManager.h"
#include "gui/layout/GroupLayoutCell.h"
#include "gui/layout/LightWidgetLayoutCell.h"
#include "gui/layout/TableLayoutCell.h"
#include "gui/layout/WidgetLayoutCell.h"
#include "gui/lightwidgets/LightWidget.h"
#include "gui/lightwidgets/LightWidgetAdapter.h"
#include "skin/language/SkinParser.h"
#include "skin/language/factory/SkinModelFactory.h"
#include "skin/ui/SkinUI.h"
#include "skin/ui/SkinWidgetOpenList.h"
#include "widgets/graphs/CurveViewer.h"
#include "widgets/parameters/ParamControl.h"
#include "widgets/parameters/ParamViewerConfig.h"
#include "widgets/parameters/SurfaceViewer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvik::GUI::OpenGL
{
class I3DObject;
}

namespace Orvik::SkinEngine
{

class CSkinUICollectionItemFactory;

// Turns the elements of a skin into layout cells, widgets and model objects while the skin parser reads
// the file: registers the element table with the parser, keeps the build stacks that say where the next
// element goes (container, table, parent pair, font, text colour) over a base state that stands in for empty
// stacks, embeds the model factory that handles the model elements of a skin and binds widgets to model
// objects, and queues the native openings until the skin's end (it is its own open list). Every object it
// creates is registered with the skin data it was given. Each element's open records what it pushed and its
// close undoes exactly that, so a failed open never unbalances the stacks.
//
// Owns the queued commands and its fonts; borrows the log, the parser, the skin data and the resources
// manager, which must outlive it. One parse at a time, on the thread that loads the skin; no lock.
class CSkinUIElementsHandler : public virtual ISkinWidgetOpenList
{
public:
    // Where the next element goes when the stacks are empty; a collection item starts from a snapshot of
    // the place where its collection element stood.
    struct CHandlerState
    {
        CHandlerState();

        Layout::IGroupLayoutCell* container = nullptr;
        Layout::ILayoutCell* containerInsertPoint = nullptr;
        Layout::CTableLayoutCell* table = nullptr;
        Layout::ITableLayoutRow* tableInsertRow = nullptr;
        GUI::IWidget* nativeParent = nullptr;
        GUI::ILightWidget* lightParent = nullptr;
        GUI::IWidget* previousNative = nullptr;
        GUI::ILightWidget* previousLight = nullptr;
        GUI::OpenGL::I3DObject* parent3D = nullptr;
        Graphics::CSharedFont font;
        // R in bits 0-7, G in bits 8-15, B in bits 16-23.
        uint32_t textColor = 0;
        bool lightMode = true;
        // Widget levels above the state's parent (those of the items a collection item sits in).
        int widgetDepth = 0;
    };

    // Widgets nest at most this many levels deep, collection items included.
    static constexpr int kMaxWidgetDepth = 256;

    struct CParentPair
    {
        GUI::IWidget* native = nullptr;
        GUI::ILightWidget* light = nullptr;
    };

    // parentUI: the enclosing skin's data for a collection item (whose model then receives the item's model
    // objects); null for a skin.
    CSkinUIElementsHandler(CoreUtilities::CMemMessageLog* log, CSkinParser* parser, ISkinUI* skinUI,
                           GUI::CResourcesManager* resources, ISkinUI* parentUI);
    ~CSkinUIElementsHandler() override;

    CSkinUIElementsHandler(const CSkinUIElementsHandler&) = delete;
    CSkinUIElementsHandler& operator=(const CSkinUIElementsHandler&) = delete;

    // ISkinWidgetOpenList
    void Add(void* key, Core::ICommand* command) override;
    void Remove(void* key) override;

    void RegisterElementHandlers();
    void RegisterPreParseHandlers();
    // Elements that a layer above adds to the table of every handler, registered after the table's own
    // (for instance element creators that live with the widgets they make). Process-wide; set it before
    // skins load.
    using CTableExtension = void (*)(CSkinUIElementsHandler& handler, CSkinParser& parser);
    static void SetTableExtension(CTableExtension extension);

    // Deletes the queued commands unrun, forgets the item factories of the parse, empties every stack and
    // resets the model factory.
    void Reset();
    void SetState(const CHandlerState& state);
    CHandlerState GetCurrentState();
    CHandlerState GetBaseState();
    const CHandlerState& GetBase() const { return m_base; }
    // Null: the handler itself.
    void SetWidgetOpenList(ISkinWidgetOpenList* list) { m_openList = list != nullptr ? list : this; }
    void SetActivateLayout(bool activate) { m_activateLayout = activate; }
    bool StartItemModel(const Containers::IConstNamedAttributes& attributes);
    // Ends the model (linking the bindings, building the collection items), activates the base container,
    // runs the open queue and lets the collections of this parse open their later items themselves.
    bool BuildWidgets();

    CSkinModelFactory& GetModelFactory() { return m_modelFactory; }
    ISkinUI* GetSkinUI() { return m_skinUI; }
    // The skin model's parameter placeholder, which a control is made with until a binding links it.
    ModelTypes::ParamCapture& ParamPlaceholder() { return *m_skinUI->GetSkinModel().GetParamPlaceholder(); }
    CSkinParser* GetParser() { return m_parser; }
    int GetQueuedOpenCount() const { return static_cast<int>(m_openQueue.size()); }

    // The current values: the top of each stack, or the base state's field.
    Layout::IGroupLayoutCell* CurrentContainer() const;
    Layout::CTableLayoutCell* CurrentTable() const;
    CParentPair CurrentParent() const;
    // The innermost open 3D view or 3D object element, where 3D objects go; null outside a 3D view.
    GUI::OpenGL::I3DObject* Current3DParent() const;
    const Graphics::CSharedFont& CurrentFont() const;
    uint32_t CurrentTextColor() const;

    // The element operations that the element creators share.
    void PushTextStyle(const Containers::IConstNamedAttributes& attributes);
    bool AddCellToContainer(Layout::IGroupLayoutCell* cell,
                            const Containers::IConstNamedAttributes& attributes);
    bool ReadLayoutOptions(Layout::ILayoutOptions* options,
                           const Containers::IConstNamedAttributes& attributes);
    bool ReadGroupCellAttributes(Layout::IGroupLayoutCell& cell,
                                 const Containers::IConstNamedAttributes& attributes);
    bool ReadGroupLayoutAttributes(Layout::CGroupLayoutCell& cell,
                                   const Containers::IConstNamedAttributes& attributes);
    bool CreateGroupCell(const Containers::IConstNamedAttributes& attributes, int layoutType);
    GUI::CWidgetLayoutCell* CreateWidgetCell(GUI::IWidget& widget,
                                             const Containers::IConstNamedAttributes& attributes,
                                             const Core::C2DSize& size, bool autoWidth, bool autoHeight,
                                             bool fixedSize);
    GUI::CLightWidgetLayoutCell* CreateLightWidgetCell(GUI::ILightWidget& widget,
                                                       const Containers::IConstNamedAttributes& attributes,
                                                       const Core::C2DSize& size, bool autoWidth,
                                                       bool autoHeight, bool fixedSize);
    bool AddWidgetElement(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes,
                          bool sensitiveByDefault, const Core::C2DSize& size, bool autoWidth, bool autoHeight,
                          bool fixedSize);
    bool AddAdapterWidget(GUI::CLightWidgetAdapter* adapter,
                          const Containers::IConstNamedAttributes& attributes, const Core::C2DSize& size,
                          bool autoWidth, bool autoHeight, bool fixedSize);
    bool AddNativeWidget(GUI::ICreatableWidget* widget, const Containers::IConstNamedAttributes& attributes,
                         const Core::C2DSize& size, bool autoWidth, bool autoHeight, bool fixedSize);
    bool ReadWidgetAttributes(GUI::IWidget& widget, const Containers::IConstNamedAttributes& attributes);
    bool ReadLightWidgetAttributes(GUI::ILightWidget& widget,
                                   const Containers::IConstNamedAttributes& attributes);
    void QueueWindowOpen(GUI::IChildCreate* window);
    void QueueWidgetOpen(GUI::ICreatableWidget* widget);
    void PushParent(const CParentPair& pair);
    void Push3DParent(GUI::OpenGL::I3DObject* object);

    // Every open handler of an element that pushes starts a record of its pushes; its close undoes them.
    void BeginElement() { m_records.emplace_back(); }
    // True, with an error, when a widget element would nest deeper than kMaxWidgetDepth: it is then not
    // built, and its end has nothing to undo. Building stays linear in the elements however deep the skin.
    bool RefuseTooDeepWidget(const char* name);
    // The parents pushed so far (the skin window and its root) are the skin's own, not nested widgets.
    void MarkRootParents() { m_rootParents = static_cast<int>(m_parents.size()); }
    int GetWidgetDepth() const
    {
        return m_base.widgetDepth + static_cast<int>(m_parents.size()) - m_rootParents;
    }
    bool EndElement();

    // Element handlers.
    bool OnColumnStart(const Containers::IConstNamedAttributes& attributes);
    bool OnRowStart(const Containers::IConstNamedAttributes& attributes);
    bool OnLayerStackStart(const Containers::IConstNamedAttributes& attributes);
    bool OnCellStart(const Containers::IConstNamedAttributes& attributes);
    bool OnTableStart(const Containers::IConstNamedAttributes& attributes);
    bool OnTableRowStart(const Containers::IConstNamedAttributes& attributes);
    bool OnCollectionStart(const Containers::IConstNamedAttributes& attributes);
    bool OnForEachStart(const Containers::IConstNamedAttributes& attributes);
    bool OnCollectionEnd();
    bool OnForEachEnd();
    bool PreExposeIds(const Containers::IConstNamedAttributes& attributes);

    // Bindings by id: a command looks the id of the attribute (prefix + name) up when the model ends and
    // connects the object found; the skin data keeps a command that reconnects the placeholder when the
    // skin's objects are cleared. Defined with the element creators.
    void ConnectParam(Core::TIConnect<ModelTypes::ParamCapture>& target,
                      const Containers::IConstNamedAttributes& attributes, const char* prefix);
    void ConnectConstParam(Core::TIConnect<ModelTypes::ConstParamCapture>& target,
                           const Containers::IConstNamedAttributes& attributes);
    void ConnectParamInfo(DataModel::Controls::CParamViewerConfig& target,
                          const Containers::IConstNamedAttributes& attributes, const char* prefix);
    void ConnectString(Core::TIConnect<ModelTypes::StringCapture>& target,
                       const Containers::IConstNamedAttributes& attributes, const char* prefix);
    void ConnectConstString(Core::TIConnect<ModelTypes::ConstStringCapture>& target,
                            const Containers::IConstNamedAttributes& attributes, const char* prefix);
    void ConnectConstCurve(Core::TIConnect<ModelTypes::ConstCurveCapture>& target,
                           const Containers::IConstNamedAttributes& attributes, const char* prefix);
    void ConnectConstSurface(Core::TIConnect<ModelTypes::ConstSurfaceCapture>& target,
                             const Containers::IConstNamedAttributes& attributes);
    void ConnectAction(Core::TIConnect<DataModel::Objects::IConstAction>& target,
                       const Containers::IConstNamedAttributes& attributes);

    // Visual resources. The state image of the joined name parts (image, "_mask" transparency mask and
    // "_mouse"/"_mask" hit-test mask, each found by the parser's variant rules); image and hitTest get new
    // shares the caller deletes, or null. Result: whether the image is masked.
    bool LoadStateImage(const Containers::IConstNamedAttributes& attributes,
                        const CSkinParser::CTextParts& parts, Graphics::ISharedImage*& image,
                        Graphics::ISharedBitmap*& hitTest);
    // Counts a decoded picture of bytes (plus transient bytes while it is made) under the key against the
    // window's image budget, once per key; false, with an error naming the path, when it does not fit.
    bool AdmitImage(const char* key, const char* path, int64_t bytes, int64_t transient);
    // Counts the image file's decoded pixels; false, with an error, for a path that is not a regular file or
    // an image past the budget. A missing file or one that is not a PNG passes (its load fails on its own).
    bool AdmitImageFile(const char* path, Graphics::CImageFileHeader& header);
    bool LoadImageAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                            Graphics::ISharedImage*& image, Graphics::ISharedBitmap*& hitTest);
    // The LOAD_FONT element: loads the font file of "file" for the process (remembered by the skin data).
    bool OnLoadFont(const Containers::IConstNamedAttributes& attributes);
    // The cursor of "cursor" (a "system::" name or a file); null for the widget's default cursor. The caller
    // owns the result.
    GUI::ICursor* ReadCursor(const Containers::IConstNamedAttributes& attributes);
    // Gives the widget the cursor of "cursor", when one was made.
    void ReadCursorAttribute(GUI::IWidgetBase& widget, const Containers::IConstNamedAttributes& attributes);

    // The viewer configuration of one axis (prefix + "positions_count", "response_curve", "reverse", "zoom",
    // "offset", "zoom_positions", "scale") and its exposed "positions_count", "zoom" and "offset".
    bool ReadViewerConfig(DataModel::Controls::IParamViewerConfig& config,
                          const Containers::IConstNamedAttributes& attributes, const char* prefix);
    // The x and y axes of a curve viewer (prefix + "x_", prefix + "y_"), its orientation from the unprefixed
    // "orientation" ("vertical" or not) and the exposed id + "." + prefix + "orientation". Prefix may be
    // null.
    bool ReadCurveViewerAxes(DataModel::Controls::ICurveViewer& viewer,
                             const Containers::IConstNamedAttributes& attributes, const char* prefix);
    // The x, y and z axes of a surface viewer (prefix + "x_", "y_", "z_"), all three whatever the others
    // gave. Prefix may be null.
    bool ReadSurfaceViewerAxes(DataModel::Controls::ISurfaceViewer& viewer,
                               const Containers::IConstNamedAttributes& attributes, const char* prefix);
    // What every parameter control reads: its axis, its fine ratio, its "<id>.<prefix>value" exposure;
    // the control's gestures count as the skin's.
    bool ReadParamControlAttributes(DataModel::Controls::CParamControl& control,
                                    const Containers::IConstNamedAttributes& attributes, const char* prefix);
    // What every read-only parameter viewer reads: its axis and its read-only "<id>.value" exposure.
    bool ReadParamViewerAttributes(DataModel::Controls::IParamViewer& viewer,
                                   const Containers::IConstNamedAttributes& attributes);
    bool ExposeControlValue(DataModel::Controls::CParamControl& control,
                            const Containers::IConstNamedAttributes& attributes, const char* prefix);
    // What every 3D object reads ("opacity", "visible", its position) and its "opacity" and "visible"
    // exposures. Defined with the 3D elements.
    bool Read3DObjectAttributes(GUI::OpenGL::I3DObject& object,
                                const Containers::IConstNamedAttributes& attributes);
    // The exposer of an element's properties, under its "id": it registers in this skin's model what the
    // skin asks for (in a collection item, what the enclosing skin asks for).
    DataModel::SkinWrappers::CPropertyExposer Exposer(const Containers::IConstNamedAttributes& attributes);

    // Logs a message of the skin (type 0 error, 1 warning, 2 information).
    void Log(int type, const char* text) { m_log->AddMessage(type, text, 0); }

private:
    // What one element's open pushed, per stack.
    struct CPushes
    {
        int fonts = 0;
        int colours = 0;
        int containers = 0;
        int tables = 0;
        int parents = 0;
        int objects3D = 0;
    };
    struct CQueued
    {
        void* key;
        Core::ICommand* command;
    };

    // The layout cell of a widget element, added to the current container; null when the element failed.
    template <class Cell, class Widget>
    Cell* CreateCell(Widget& widget, const Containers::IConstNamedAttributes& attributes,
                     const Core::C2DSize& size, bool autoWidth, bool autoHeight, bool fixedSize);
    CPushes* Record() { return m_records.empty() ? nullptr : &m_records.back(); }
    void PushContainer(Layout::IGroupLayoutCell* cell);
    void PopParent();
    bool OnCollectionOrForEachEnd(bool forEach);
    void DiscardQueue();

    CSkinParser* m_parser;
    std::vector<Layout::IGroupLayoutCell*> m_containers;
    std::vector<Layout::CTableLayoutCell*> m_tables;
    std::vector<CParentPair> m_parents;
    std::vector<GUI::OpenGL::I3DObject*> m_parents3D;
    std::vector<std::unique_ptr<Graphics::CSharedFont>> m_fonts;
    std::vector<uint32_t> m_colours;
    std::vector<CPushes> m_records;
    bool m_depthRefused = false;
    int m_rootParents = 0;
    CParentPair m_previous;
    std::vector<CQueued> m_openQueue;
    std::vector<CSkinUICollectionItemFactory*> m_itemFactories;
    CoreUtilities::CMemMessageLog* m_log;
    GUI::CResourcesManager* m_resources;
    ISkinUI* m_skinUI;
    ISkinUI* m_parentUI;
    CSkinModelFactory m_modelFactory;
    ISkinWidgetOpenList* m_openList;
    bool m_activateLayout = true;
    CHandlerState m_base;
};

} // namespace Orvik::SkinEngine
