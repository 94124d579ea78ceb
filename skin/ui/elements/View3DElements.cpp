/*
 * Builds the 3D view elements while the skin is parsed. OnView3D creates the OpenGL viewer and its
 * scene root, and pushes the root as the handler's 3D parent. Each 3D object element goes through
 * Open3DObject, which adds the new object to the innermost 3D parent and then pushes it in turn.
 * That parent stack is the state these functions share, so a 3D object can only be built once a
 * VIEW_3D has opened. Each element answers true only when every step that reports failure
 * succeeded, and later steps still run after an earlier one fails.
 */
#include "skin/ui/elements/View3DElements.h"

#include "core/attributes/AttributeHelpers.h"
#include "core/log/MessageLog.h"
#include "datamodel/skinwrappers/View3DWrappers.h"
#include "gui/opengl/GUI3DObjectViewer.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "skin/ui/elements/PackedColor.h"
#include "widgets/graphs3d/3DGrid.h"
#include "widgets/graphs3d/3DXYZCurves.h"

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;
using DataModel::SkinWrappers::CPropertyExposer;
using GUI::OpenGL::I3DObject;

namespace
{

using Core::kError;

float ReadFloat(const IConstNamedAttributes& attributes, const char* name, float defaultValue)
{
    return Containers::GetFloatAttribute(attributes, name, defaultValue);
}

// The viewer's scale and default viewpoint, which becomes the current one.
void ReadViewpoint(GUI::OpenGL::CGUI3DObjectViewer& viewer, const IConstNamedAttributes& attributes)
{
    using Viewer = GUI::OpenGL::COpenGLWidget;
    // Each row pairs an attribute with its default and the setter it feeds, so the loop below
    // applies all nine in one pass. "transform.tz" defaults to -2, which sets the default
    // viewpoint back along z.
    const struct
    {
        const char* name;
        float defaultValue;
        // These are setters of COpenGLWidget, called on the viewer through .*, which needs
        // CGUI3DObjectViewer to derive from it.
        void (Viewer::*set)(float);
    } settings[] = {
        {"x_ratio", 1.0f, &Viewer::SetXRatio},
        {"y_ratio", 1.0f, &Viewer::SetYRatio},
        {"z_ratio", 1.0f, &Viewer::SetZRatio},
        {"transform.tx", 0.0f, &Viewer::SetDefaultTranslationX},
        {"transform.ty", 0.0f, &Viewer::SetDefaultTranslationY},
        {"transform.tz", -2.0f, &Viewer::SetDefaultTranslationZ},
        {"transform.rx", 0.0f, &Viewer::SetDefaultRotationX},
        {"transform.ry", 0.0f, &Viewer::SetDefaultRotationY},
        {"transform.rz", 0.0f, &Viewer::SetDefaultRotationZ},
    };
    for (const auto& setting : settings)
        (viewer.*setting.set)(ReadFloat(attributes, setting.name, setting.defaultValue));
    // Runs only after every default translation and rotation is set, so the viewpoint starts from
    // all six values and not from a partly set default.
    viewer.ResetViewpoint();
}

// Makes the viewpoint's exposures persistent: those the skin asked for, which the pre-parse always does
// for a persistent viewpoint.
void MakeViewpointPersistent(CSkinUIElementsHandler& handler, const char* id)
{
    ISkinModelExposure* exposure = handler.GetSkinUI()->GetSkinModel().GetExposure();
    for (const char* suffix : {".transform.rx", ".transform.ry", ".transform.rz", ".transform.tx",
                               ".transform.ty", ".transform.tz"})
    {
        // Builds the full exposure name, e.g. id "view" with ".transform.rx" gives
        // "view.transform.rx".
        Core::CCharString name(id);
        name.Append(suffix, false);
        // A name with no exposure in the skin model (result 0) is skipped rather than registered
        // as persistent.
        if (exposure->GetParamExposure(name.GetText()) != 0)
            handler.GetModelFactory().AddPersistentId(name.GetText());
    }
}

// Steps every 3D object element shares: the parent, the object's joining and its common attributes.
// create() builds the object; null when there is no 3D parent, then nothing is built.
template <class Object, class Create>
Object* Open3DObject(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes, Create create,
                     bool& read)
{
    handler.BeginElement();
    I3DObject* parent = handler.Current3DParent();
    // With no enclosing VIEW_3D or 3D object, the error is logged and null returned before
    // anything is created or pushed, and read keeps the caller's value.
    if (parent == nullptr)
    {
        handler.Log(kError, "Cannot create 3D Object outside of a 3D Viewer");
        return nullptr;
    }
    // create() must return a new, non-null object, because it is dereferenced at once to join the
    // parent.
    Object* object = create();
    parent->AddChild(*object);
    // A collection item builds into its skin's scene; the item's object leaves that scene with the item,
    // before the model objects it is bound to.
    if (parent == handler.GetBase().parent3D)
        handler.GetSkinUI()->Add3DObject(object, parent);
    // Pushing the object makes it the 3D parent of the 3D object elements nested inside this one.
    handler.Push3DParent(object);
    // The object is returned even when its attributes failed, so the caller still configures it
    // and only folds read into its result.
    read = handler.Read3DObjectAttributes(*object, attributes);
    return object;
}

} // namespace

// The attribute read is prefix + "draw_style": "x_" reads "x_draw_style", and a null prefix reads
// plain "draw_style".
DataModel::GUIWidgets::E3DDrawStyle ReadDrawStyleAttribute(const IConstNamedAttributes& attributes,
                                                           const char* prefix)
{
    Core::CCharString name(prefix != nullptr ? prefix : "");
    name.Append("draw_style", false);
    if (Containers::IsAttributeEqual(attributes, name.GetText(), "points"))
        return DataModel::GUIWidgets::k3DDrawPoints;
    if (Containers::IsAttributeEqual(attributes, name.GetText(), "wireframe"))
        return DataModel::GUIWidgets::k3DDrawWireframe;
    return DataModel::GUIWidgets::k3DDrawSolid;
}

bool CSkinUIElementsHandler::Read3DObjectAttributes(I3DObject& object,
                                                    const IConstNamedAttributes& attributes)
{
    // Opacity defaults to 1, the object is visible unless "visible" is exactly "false", and the
    // position defaults to the origin. Only the exposure reports failure.
    object.SetOpacity(ReadFloat(attributes, "opacity", 1.0f));
    object.SetVisible(!Containers::IsAttributeEqual(attributes, "visible", "false"));
    const float position[3] = {ReadFloat(attributes, "x_position", 0.0f),
                               ReadFloat(attributes, "y_position", 0.0f),
                               ReadFloat(attributes, "z_position", 0.0f)};
    object.SetPosition(position);
    CPropertyExposer exposer = Exposer(attributes);
    return DataModel::SkinWrappers::Expose3DObject(exposer, object);
}

bool OnView3D(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    handler.BeginElement();
    handler.PushTextStyle(attributes);
    // A viewer is refused whenever a 3D parent already exists, that is inside another VIEW_3D or
    // inside any 3D object element.
    if (handler.Current3DParent() != nullptr)
    {
        handler.Log(kError, "Cannot instantiate a 3D viewer within another");
        return false;
    }
    auto* root = new GUI::OpenGL::C3DCompositeObject;
    // The root is pushed before the viewer is built, so every 3D object element nested in this one
    // is added to it.
    handler.Push3DParent(root);
    auto* viewer = new GUI::OpenGL::CGUI3DObjectViewer(*root);
    ReadViewpoint(*viewer, attributes);
    // -1 marks a missing side, which starts at 0 and is flagged to AddNativeWidget below as
    // following the layout. For example, width 300 with no height gives a 300 by 0 viewer whose
    // height the layout sets.
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    viewer->SetSize(Core::C2DSize(width != -1 ? width : 0, height != -1 ? height : 0));

    // Stays true without an id, since nothing is exposed then.
    bool exposed = true;
    const char* id = attributes.GetValue("id");
    CPropertyExposer exposer = handler.Exposer(attributes);
    if (exposer.HasId())
    {
        exposed = DataModel::SkinWrappers::ExposeViewScale(exposer, *viewer);
        // Turning or moving the scene with the mouse is an edit gesture of the skin.
        handler.GetSkinUI()->AddCaptureSource(viewer->GetViewpointCapture());
        exposed = DataModel::SkinWrappers::ExposeViewpoint(exposer, *viewer) && exposed;
        // Only the exact value "true" makes the viewpoint persistent, and only for a viewer with
        // an id.
        if (Containers::IsAttributeEqual(attributes, "persistent_viewpoint", "true"))
            MakeViewpointPersistent(handler, id);
        exposed = DataModel::SkinWrappers::ExposeGLTexts(exposer, *viewer) && exposed;
    }
    const bool read = handler.ReadWidgetAttributes(*viewer, attributes);
    // Placement comes last, after the size, attributes and exposures are set, and it is passed the
    // size set above.
    const bool placed =
        handler.AddNativeWidget(viewer, attributes, viewer->GetSize(), width == -1, height == -1, true);
    return read && exposed && placed;
}

bool OnColorSurface3D(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    using DataModel::GUIWidgets::C3DColorSurface;
    // Open3DObject sets read. A null result means nothing was built, and the element fails.
    bool read = false;
    auto* surface = Open3DObject<C3DColorSurface>(
        handler, attributes,
        [&handler]
        { return new C3DColorSurface(*handler.GetSkinUI()->GetSkinModel().GetSurfacePlaceholder()); },
        read);
    if (surface == nullptr)
        return false;
    handler.ConnectConstSurface(surface->GetViewer(), attributes);
    // With a null prefix the three axes read their attributes as "x_", "y_" and "z_" names, e.g.
    // "x_zoom".
    const bool axes = handler.ReadSurfaceViewerAxes(surface->GetViewer(), attributes, nullptr);
    // Low defaults to black and high to white.
    surface->SetLowColor(
        Containers::GetColorAttribute(attributes, "low_color", Graphics::CRGBColor(0, 0, 0)));
    surface->SetHighColor(
        Containers::GetColorAttribute(attributes, "high_color", Graphics::CRGBColor(255, 255, 255)));
    surface->SetDrawStyle(ReadDrawStyleAttribute(attributes, nullptr));
    CPropertyExposer exposer = handler.Exposer(attributes);
    const bool exposed = DataModel::SkinWrappers::ExposeDrawStyle(exposer, *surface);
    return axes && read && exposed;
}

bool OnXYCurves3D(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    using DataModel::GUIWidgets::C3DXYZCurves;
    bool read = false;
    auto* curves = Open3DObject<C3DXYZCurves>(
        handler, attributes,
        [&handler]
        {
            auto& placeholder = *handler.GetSkinUI()->GetSkinModel().GetCurvePlaceholder();
            return new C3DXYZCurves(placeholder, placeholder);
        },
        read);
    if (curves == nullptr)
        return false;
    // Each curve has its own connection prefix, and its axes have their own attribute prefix. The
    // X curve's horizontal axis therefore reads names such as "x_curve.x_zoom".
    handler.ConnectConstCurve(curves->GetXViewer(), attributes, "x_");
    handler.ConnectConstCurve(curves->GetYViewer(), attributes, "y_");
    const bool xAxes = handler.ReadCurveViewerAxes(curves->GetXViewer(), attributes, "x_curve.");
    const bool yAxes = handler.ReadCurveViewerAxes(curves->GetYViewer(), attributes, "y_curve.");
    // Without "color", the curves take the current text style's colour, unpacked from its packed
    // form.
    curves->SetColor(
        Containers::GetColorAttribute(attributes, "color", UnpackColor(handler.CurrentTextColor())));
    curves->SetPositionsCount(Containers::GetIntAttribute(attributes, "positions_count", 1024));
    CPropertyExposer exposer = handler.Exposer(attributes);
    const bool exposed = DataModel::SkinWrappers::ExposePositionsCount(exposer, *curves);
    return xAxes && read && yAxes && exposed;
}

bool OnGrid3D(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    using DataModel::GUIWidgets::C3DGrid;
    bool read = false;
    auto* grid = Open3DObject<C3DGrid>(
        handler, attributes,
        [&handler]
        {
            // All three axes start on the placeholder's info until ConnectParamInfo reads each
            // axis's own connection.
            auto& placeholder = handler.GetSkinUI()->GetSkinModel().GetParamPlaceholder()->GetInfo();
            return new C3DGrid(placeholder, placeholder, placeholder);
        },
        read);
    if (grid == nullptr)
        return false;
    const struct
    {
        const char* prefix;
        DataModel::Controls::CParamViewerConfig& axis;
    } axes[] = {{"x_", grid->GetXConfig()}, {"y_", grid->GetYConfig()}, {"z_", grid->GetZConfig()}};
    for (const auto& axis : axes)
    {
        // The read comes before "&& read", so every axis is read even after a failure. read starts
        // as the common attributes' result.
        read = handler.ReadViewerConfig(axis.axis, attributes, axis.prefix) && read;
        handler.ConnectParamInfo(axis.axis, attributes, axis.prefix);
    }
    return read;
}

} // namespace Orvik::SkinEngine
